/*
 * Tells a tap on the handle from a drag by how far the pointer leaves the place of the press. A
 * press resets the state, moves report the distance, and the release picks the action.
 */
#include "qv_sheet_drag_handle.h"

#include "qv_bottom_sheet.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include <cstdlib>

namespace orbilume::presentation {

QEasingCurve QvSheetDragHandle::moveCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.18, 1.0), QPointF(0.04, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QvSheetDragHandle::QvSheetDragHandle(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(100, 5, 100, 0);
    layout->addWidget(new QvDragIndicator);
    setCursor(Qt::SizeVerCursor);
}

void QvSheetDragHandle::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates keep the distance right even if the handle itself moves during the drag.
    m_start = event->globalPosition().toPoint().y();
    m_dragged = false;
}

void QvSheetDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    const int dy = event->globalPosition().toPoint().y() - m_start;
    // A shaking hand is still a tap.
    if (std::abs(dy) > 4) {
        // 4 pixels are still a tap, 5 a drag. The flag holds until the next press, so dragging
        // back to the start still ends as a drag.
        m_dragged = true;
    }
    if (m_dragged && m_actions.onDrag) {
        m_actions.onDrag(dy);
    }
}

void QvSheetDragHandle::mouseReleaseEvent(QMouseEvent *)
{
    const auto &action = m_dragged ? m_actions.onRelease : m_actions.onTap;
    if (action) {
        action();
    }
}

} // namespace orbilume::presentation
