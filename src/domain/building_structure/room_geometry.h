#pragma once

#include "point.h"

#include <vector>

namespace orbilume::domain {

/// A room's outline on the floor plan, in metres: the corners relative to
/// `offset`, the height and the gateway's base-area values.
class RoomGeometry
{
public:
    /// The empty geometry: no corners, everything 0.
    RoomGeometry() = default;
    RoomGeometry(std::vector<Point> corners, double height, Point offset, Point baseArea);

    const std::vector<Point> &corners() const { return m_corners; }
    double height() const { return m_height; }
    const Point &offset() const { return m_offset; }
    const Point &baseArea() const { return m_baseArea; }

    bool isEmpty() const { return m_corners.empty(); }
    /// Every corner plus `offset`, in corner order.
    std::vector<Point> absoluteCorners() const;

    bool operator==(const RoomGeometry &) const = default;

private:
    std::vector<Point> m_corners;
    double m_height = 0.0;
    Point m_offset;
    Point m_baseArea;
};

size_t qHash(const RoomGeometry &geometry, size_t seed = 0);

} // namespace orbilume::domain
