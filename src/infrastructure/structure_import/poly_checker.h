#pragma once

#include "domain/building_structure/point_in_polygon.h"

#include <vector>

namespace orbilume::infrastructure {

/// The importer's point-in-polygon test (`domain::isPointInPolygon`, whose
/// rule the floor plan's hit test shares) and the parts of it that the room
/// pairing's sweep uses.
class PolyChecker
{
public:
    static bool isPointInPolygon(domain::Point point, const std::vector<domain::Point> &corners);

    static bool spansLevel(domain::Point from, domain::Point to, double y)
    {
        return domain::spansLevel(from, to, y);
    }
    static double crossingAt(domain::Point from, domain::Point to, double y)
    {
        return domain::crossingAt(from, to, y);
    }
};

} // namespace orbilume::infrastructure
