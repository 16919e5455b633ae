/*
 * Decides by parity: each counted edge flips the result, so an odd number of crossings means
 * inside.
 */
#include "point_in_polygon.h"

namespace orbilume::domain {

bool isPointInPolygon(Point point, const std::vector<Point> &corners)
{
    const double px = point.x;
    const double py = point.y;
    bool inside = false;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point from = corners[i];
        // The modulo joins the last corner to the first; without corners the loop never runs.
        const Point to = corners[(i + 1) % corners.size()];
        if (!spansLevel(from, to, py) || (px > from.x && px > to.x)) {
            continue;
        }
        if (py == to.y && px <= to.x) {
            continue;
        }
        // Handled apart because the slope would divide by 0.
        if (from.x == to.x) {
            inside = !inside;
            continue;
        }
        // A horizontal edge divides by 0 and gives no number: it never counts.
        if (crossingAt(from, to, py) > px) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace orbilume::domain
