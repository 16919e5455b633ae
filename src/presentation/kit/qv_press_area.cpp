/*
 * Times a press from button down to release and then runs the tap or the long-press action. The
 * decision falls at release, so holding the button triggers nothing by itself. The enabled flag is
 * the class's own, so a disabled area still receives and accepts presses.
 */
#include "qv_press_area.h"

#include "presentation/kit/control_callback.h"

#include <QMouseEvent>

namespace orbilume::presentation {

QvPressArea::QvPressArea(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setCursor(Qt::PointingHandCursor);
}

void QvPressArea::setPressEnabled(bool enabled)
{
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QvPressArea::mousePressEvent(QMouseEvent *event)
{
    m_pressed.start();
    event->accept();
}

void QvPressArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_enabled || !rect().contains(event->position().toPoint())) {
        return;
    }
    // With the left button, 499 ms is a tap and 500 ms a long press; the right button counts as
    // long whatever the time.
    const bool isLong = event->button() == Qt::RightButton
                        || (m_pressed.isValid() && m_pressed.elapsed() >= kLongPressMs);
    const auto &action = isLong ? m_actions.onLongPress : m_actions.onTap;
    if (action) {
        callControlCallback(this, action);
    }
}

} // namespace orbilume::presentation
