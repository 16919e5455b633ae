/*
 * Fills a button's shape with a thin tint chosen by its state, and builds rounded paths.
 */
#include "presentation/kit/state_overlay.h"

#include <QAbstractButton>
#include <QPainter>

namespace orbilume::presentation {

void paintStateOverlay(QPainter &painter, const QPainterPath &shape, const QColor &content,
                       const QAbstractButton &button)
{
    if (!button.isEnabled()) {
        return;
    }
    qreal opacity = 0;
    // The first match wins: a button both pressed and hovered gets 0.16 alone.
    if (button.isDown()) {
        opacity = 0.16;
    } else if (button.underMouse()) {
        opacity = 0.08;
    } else if (button.hasFocus() && button.window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Only focus that came from the keyboard is shown.
        opacity = 0.12;
    }
    if (opacity == 0) {
        return;
    }
    QColor overlay = content;
    overlay.setAlphaF(opacity);
    painter.fillPath(shape, overlay);
}

QPainterPath roundedShape(const QRectF &rect, qreal radius, qreal penWidth)
{
    QPainterPath path;
    // A stroke straddles its path, so a pen of 2 moves each side in by 1 to keep the stroke inside
    // rect.
    const qreal inset = penWidth / 2;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    return path;
}

} // namespace orbilume::presentation
