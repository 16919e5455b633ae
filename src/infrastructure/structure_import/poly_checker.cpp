#include "poly_checker.h"

namespace orbilume::infrastructure {

bool PolyChecker::isPointInPolygon(domain::Point point, const std::vector<domain::Point> &corners)
{
    const double px = point.x;
    const double py = point.y;
    bool inside = false;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto [x1, y1] = corners[i];
        const auto [x2, y2] = corners[(i + 1) % corners.size()];
        if ((py < y1 && py < y2) || (py > y1 && py > y2) || (px > x1 && px > x2)) {
            continue;
        }
        if (py == y2 && px <= x2) {
            continue;
        }
        if (x1 == x2) {
            inside = !inside;
            continue;
        }
        const double m = (y1 - y2) / (x1 - x2);
        const double crossing = (py - (y1 - m * x1)) / m;
        // A horizontal edge divides by 0 and gives no number: it never counts.
        if (crossing > px) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace orbilume::infrastructure
