#pragma once

#include "point.h"

#include <memory>
#include <vector>

namespace orbilume::domain {

/// A room's outline on the floor plan, in metres: the corners relative to
/// `offset`, the height and the gateway's base-area values. The corner list
/// is shared and immutable: copies of a geometry hold the very same list,
/// while a geometry built anew holds a list of its own even with equal
/// corners (the structure writer sends the corners unless the list is the
/// stored one).
class RoomGeometry
{
public:
    /// The empty geometry: no corners, everything 0.
    RoomGeometry() = default;
    RoomGeometry(std::vector<Point> corners, double height, Point offset, Point baseArea);

    const std::vector<Point> &corners() const { return *m_corners; }
    /// Whether both hold the very same corner list, not just equal corners.
    bool sharesCornersWith(const RoomGeometry &other) const { return m_corners == other.m_corners; }
    double height() const { return m_height; }
    const Point &offset() const { return m_offset; }
    const Point &baseArea() const { return m_baseArea; }

    bool isEmpty() const { return m_corners->empty(); }
    /// Every corner plus `offset`, in corner order.
    std::vector<Point> absoluteCorners() const;

    /// Equal values, whether or not the corner list is shared.
    bool operator==(const RoomGeometry &other) const;

private:
    std::shared_ptr<const std::vector<Point>> m_corners =
        std::make_shared<const std::vector<Point>>();
    double m_height = 0.0;
    Point m_offset;
    Point m_baseArea;
};

size_t qHash(const RoomGeometry &geometry, size_t seed = 0);

} // namespace orbilume::domain
