/*
 * Keeps the importer's polygon test a plain forward to the domain function, adding no tolerance.
 */
#include "poly_checker.h"

#include "domain/building_structure/point_in_polygon.h"

namespace orbilume::infrastructure {

bool PolyChecker::isPointInPolygon(domain::Point point, const std::vector<domain::Point> &corners)
{
    return domain::isPointInPolygon(point, corners);
}

} // namespace orbilume::infrastructure
