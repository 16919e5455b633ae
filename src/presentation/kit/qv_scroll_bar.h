#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace orbilume::presentation {

/// The kit's scroll bar: a thin rounded thumb in the theme's text colour at
/// a low opacity (stronger under the pointer) on a transparent track,
/// without arrow buttons. It follows the theme.
class QvScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit QvScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    /// The breadth of the bar, thumb and margins together.
    static constexpr int kExtent = 10;
    /// The margin around the thumb, on every side.
    static constexpr int kMargin = 2;

private:
    void applyTheme();
};

/// Gives `area` the kit's scroll bars in both directions.
void useQvScrollBars(QAbstractScrollArea *area);

} // namespace orbilume::presentation
