/*
 * Builds, compares and hashes a room outline whose corner list is allocated once in the
 * constructor and shared afterwards, so copying a geometry does not copy its points.
 */
#include "room_geometry.h"

namespace orbilume::domain {

RoomGeometry::RoomGeometry(std::vector<Point> corners, double height, Point offset, Point baseArea)
    : m_corners(std::make_shared<const std::vector<Point>>(std::move(corners)))
    , m_height(height)
    , m_offset(offset)
    , m_baseArea(baseArea)
{}

std::vector<Point> RoomGeometry::absoluteCorners() const
{
    std::vector<Point> result;
    result.reserve(m_corners->size());
    for (const Point &corner : *m_corners) {
        result.push_back(Point{corner.x + m_offset.x, corner.y + m_offset.y});
    }
    return result;
}

bool RoomGeometry::operator==(const RoomGeometry &other) const
{
    return *m_corners == *other.m_corners && m_height == other.m_height
           && m_offset == other.m_offset && m_baseArea == other.m_baseArea;
}

size_t qHash(const RoomGeometry &geometry, size_t seed)
{
    // Of the corners only their count is hashed: two different four-corner outlines with the same
    // remaining values collide, and operator== tells them apart.
    return qHashMulti(seed, qsizetype(geometry.corners().size()), geometry.height(),
                      geometry.offset(), geometry.baseArea());
}

} // namespace orbilume::domain
