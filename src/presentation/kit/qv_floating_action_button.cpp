/*
 * Paints a round button with a soft shadow and passes its clicks to a stored callback. The widget
 * is a 64 px square while the circle measures 56, which leaves room for the shadow; entering and
 * leaving only trigger repaints, so that paintStateOverlay() can draw the current state.
 */
#include "presentation/kit/qv_floating_action_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/state_overlay.h"

#include <QPainter>

namespace orbilume::presentation {

namespace {

constexpr int kDiameter = 56;

} // namespace

int QvFloatingActionButton::margin()
{
    return Insets::px(Insets::lg());
}

int QvFloatingActionButton::clearance()
{
    // Button plus a margin on both sides: a margin of 16 gives 64 + 32 = 96.
    return kSize + 2 * margin();
}

QvFloatingActionButton::QvFloatingActionButton(std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) {
            callControlCallback(this, [this] { m_onPressed(); });
        }
    });
}

void QvFloatingActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred across, but raised by 2 px: the circle starts at x = 4 and y = 2, so more room is
    // left below it for the shadow.
    const QRectF circle((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0 - 2, kDiameter,
                        kDiameter);
    // A soft shadow below the button, as a raised round button has.
    for (int i = 4; i >= 1; --i) {
        // Four nearly transparent ellipses overlap, the widest first, so the shadow is darkest
        // near the circle and fades outwards.
        QColor shadow(0, 0, 0, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(circle.translated(0, 2).adjusted(-i, -i + 1, i, i + 1));
    }
    QPainterPath shape;
    shape.addEllipse(circle);
    painter.fillPath(shape, background());
    paintStateOverlay(painter, shape, Qt::white, *this);
    const QPixmap plus =
        QvIconRenderer::instance().pixmap(AppIcons::fabPlus, 20, Qt::white, devicePixelRatioF());
    painter.drawPixmap(circle.center() - QPointF(10, 10), plus);
}

void QvFloatingActionButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void QvFloatingActionButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orbilume::presentation
