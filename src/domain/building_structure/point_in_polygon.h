#pragma once

#include "domain/building_structure/point.h"

#include <vector>

namespace orbilume::domain {

/// Whether a point lies inside a polygon, by counting the crossings of a ray
/// towards positive x. An edge is skipped when the point is below, above or
/// right of both its ends, or level with its end corner and not right of it;
/// vertical edges count, others when their crossing lies strictly right of the
/// point. Points on the outline or level with a corner fall on the side this
/// rule gives; comparisons are exact. The importer pairs items with rooms and
/// the floor plan finds the tapped room by this one rule.
bool isPointInPolygon(Point point, const std::vector<Point> &corners);

/// Whether the edge from `from` to `to` is level with `y` at some point (an
/// end on the level counts).
inline bool spansLevel(Point from, Point to, double y)
{
    return !((y < from.y && y < to.y) || (y > from.y && y > to.y));
}

/// Where the rule finds a slanted edge crossing the level `y`; no number for a
/// level edge.
inline double crossingAt(Point from, Point to, double y)
{
    const double m = (from.y - to.y) / (from.x - to.x);
    return (y - (from.y - m * from.x)) / m;
}

} // namespace orbilume::domain
