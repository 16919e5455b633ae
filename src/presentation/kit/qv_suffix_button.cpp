/*
 * Paints an icon centred over a round state overlay, and repaints on hover and when the icon is
 * replaced.
 */
#include "presentation/kit/qv_suffix_button.h"

#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QPainter>

namespace orbilume::presentation {

QvSuffixButton::QvSuffixButton(QvStandardIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setAttribute(Qt::WA_Hover);
    // Neither a click nor Tab gives the button the focus, so pressing it leaves the keyboard focus
    // where it was, such as in a text field.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
}

void QvSuffixButton::setIcon(QvStandardIcon icon)
{
    m_icon = icon;
    update();
}

void QvSuffixButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    paintStateOverlay(painter, circle, qvTheme().primaryColor, *this);
    // The icon of 20 sits (32 - 20) / 2 = 6 from each edge. The pixel ratio is passed on so it can
    // be rendered for the screen's density.
    painter.drawPixmap(
        (width() - 20) / 2, (height() - 20) / 2,
        QvIconRenderer::instance().pixmap(m_icon, 20, qvTheme().primaryColor, devicePixelRatioF()));
}

bool QvSuffixButton::event(QEvent *e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(e);
}

} // namespace orbilume::presentation
