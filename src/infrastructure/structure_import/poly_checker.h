#pragma once

#include "domain/building_structure/point.h"

#include <vector>

namespace orbilume::infrastructure {

/// Whether a point lies inside a polygon, by counting the crossings of a ray
/// towards positive x. An edge is skipped when the point is below, above or
/// right of both its ends, or level with its end corner and not right of it;
/// vertical edges count, others when their crossing lies strictly right of the
/// point. Points on the outline or level with a corner fall on the side this
/// rule gives; comparisons are exact.
class PolyChecker
{
public:
    static bool isPointInPolygon(domain::Point point, const std::vector<domain::Point> &corners);

    /// Whether the edge from `from` to `to` is level with `y` at some point
    /// (an end on the level counts).
    static bool spansLevel(domain::Point from, domain::Point to, double y)
    {
        return !((y < from.y && y < to.y) || (y > from.y && y > to.y));
    }
    /// Where the rule finds a slanted edge crossing the level `y`; no number
    /// for a level edge.
    static double crossingAt(domain::Point from, domain::Point to, double y)
    {
        const double m = (from.y - to.y) / (from.x - to.x);
        return (y - (from.y - m * from.x)) / m;
    }
};

} // namespace orbilume::infrastructure
