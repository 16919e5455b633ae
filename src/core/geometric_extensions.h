#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace orbilume::core {

/// The smallest rectangle containing all points; the empty rectangle at the
/// origin for none.
QRectF toBoundingRect(const std::vector<QPointF> &points);

/// The offset (width, height) of a size.
inline QPointF toOffset(QSizeF size)
{
    return QPointF(size.width(), size.height());
}

/// Turns `offset` by `quarterTurns` right angles around `center`; with
/// `isFlipped` the single and triple turns go the other way. Any count other
/// than 1, 2 or 3 leaves the offset unchanged.
QPointF rotateByRightAngle(QPointF offset, int quarterTurns, QPointF center = {},
                           bool isFlipped = false);

} // namespace orbilume::core
