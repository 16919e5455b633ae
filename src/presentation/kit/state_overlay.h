#pragma once

#include <QColor>
#include <QPainterPath>

class QAbstractButton;
class QPainter;

namespace orbilume::presentation {

/// The tint a pressable control lays over itself while hovered or pressed:
/// its content colour at a low opacity, clipped to its shape.
void paintStateOverlay(QPainter &painter, const QPainterPath &shape, const QColor &content,
                       const QAbstractButton &button);

/// A rounded rectangle inside `rect`, inset by half the pen width.
QPainterPath roundedShape(const QRectF &rect, qreal radius, qreal penWidth = 0);

} // namespace orbilume::presentation
