/*
 * Finds the bounds of a point set with a min/max scan and makes exact quarter turns by swapping
 * and negating coordinates, with no trigonometry.
 */
#include "geometric_extensions.h"

#include <algorithm>

namespace orbilume::core {

QRectF toBoundingRect(const std::vector<QPointF> &points)
{
    if (points.empty()) {
        return QRectF(0, 0, 0, 0);
    }
    qreal left = points.front().x();
    // Starting from the first point, not zero, keeps the origin out of the bounds.
    qreal right = left;
    qreal top = points.front().y();
    qreal bottom = top;
    for (const QPointF &point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF rotateByRightAngle(QPointF offset, int quarterTurns, QPointF center, bool isFlipped)
{
    const QPointF d = offset - center;
    const qreal s = isFlipped ? -1 : 1;
    switch (quarterTurns) {
    // Around (0, 0), (2, 1) becomes (1, -2); flipped it becomes (-1, 2), the unflipped result of
    // case 3.
    case 1: return center + QPointF(d.y() * s, -d.x() * s);
    case 2: return center - d;
    case 3: return center + QPointF(-d.y() * s, d.x() * s);
    default: return offset;
    }
}

} // namespace orbilume::core
