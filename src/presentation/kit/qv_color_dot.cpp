/*
 * Paints a filled circle and turns a click that ends inside its bounds into the tap action. The
 * press settles who owns the click: it is accepted only when there is an action, and otherwise Qt
 * passes it to the parent widget.
 */
#include "qv_color_dot.h"

#include "presentation/kit/control_callback.h"

#include <QMouseEvent>
#include <QPainter>

namespace orbilume::presentation {

QvColorDot::QvColorDot(QColor color, int diameter, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_onTap(std::move(onTap))
{
    setFixedSize(diameter, diameter);
    // Goes through the setter so that the cursor matches the action from the start.
    setTapAction(std::move(m_onTap));
}

void QvColorDot::setColor(QColor color)
{
    m_color = color;
    update();
}

void QvColorDot::setTapAction(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QvColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
}

void QvColorDot::mousePressEvent(QMouseEvent *event)
{
    // Without a tap action the press belongs to the row around the dot.
    event->setAccepted(bool(m_onTap));
}

void QvColorDot::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the bounding rectangle cancels the tap.
    if (m_onTap && rect().contains(event->position().toPoint())) {
        callControlCallback(this, [this] { m_onTap(); });
    }
}

} // namespace orbilume::presentation
