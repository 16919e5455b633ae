#pragma once

#include "core/clock.h"

#include <QScrollArea>

namespace orbilume::presentation {

class QvScrollBar;

/// A frameless area that scrolls its one widget vertically and fits it to
/// its width. Its scroll bar lies over the content's right edge and takes
/// no width from it: it shows while the content scrolls and while the
/// pointer is over its strip, and goes `kBarLingers` after the last of
/// both (on the kit's animation clock; without one it stays until the
/// pointer leaves the area). The area itself is no stop of the keyboard
/// focus (it could not show one); the widgets inside it are, and a focused
/// one is scrolled into view. The page shows through it.
class QvScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit QvScrollArea(QWidget *content, QWidget *parent = nullptr);

    static constexpr core::Milliseconds kBarLingers{1000};

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followRange(int minimum, int maximum);
    void followValue(int value);
    void placeBar();
    void showBar();
    void hideBarLater();
    bool onBarStrip(QPoint position) const;

    QvScrollBar *m_bar;
    bool m_pointerOnStrip = false;
    core::Timer m_hide;
};

} // namespace orbilume::presentation
