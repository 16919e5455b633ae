#pragma once

class QWidget;

namespace orbilume::presentation {

/// A stack of pages that a page can leave backwards: what the back arrow of
/// a page's app bar pops. The shell's router is one; the kit knows only this.
class QvPageStack
{
public:
    virtual ~QvPageStack() = default;

    /// Removes the top page unless it is the last; answers whether it did.
    virtual bool pop() = 0;

    /// The nearest stack of pages that holds `widget`, or null.
    static QvPageStack *of(const QWidget *widget);
};

} // namespace orbilume::presentation
