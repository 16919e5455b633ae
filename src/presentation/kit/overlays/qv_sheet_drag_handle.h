#pragma once

#include <QEasingCurve>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

/// The top strip of a sheet that can be pulled up and down: the drag
/// indicator 100 in from both sides and 5 from the top. A tap runs `onTap`;
/// a drag reports how far it has moved from where it started (downwards
/// positive) and then its end.
class QvSheetDragHandle : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onTap;
        std::function<void(int dy)> onDrag;
        std::function<void()> onRelease;
    };

    explicit QvSheetDragHandle(Actions actions, QWidget *parent = nullptr);

    /// How a sheet moves to its other form after a tap on its handle: over
    /// one second, fast and nearly linear at first, slowly settling.
    static constexpr int kMoveDuration = 1000;
    static QEasingCurve moveCurve();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Actions m_actions;
    int m_start = 0;
    bool m_dragged = false;
};

} // namespace orbilume::presentation
