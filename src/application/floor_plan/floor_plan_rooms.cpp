/*
 * Works out room geometry, compares position maps together with their attributes, and holds a
 * floor as four shared maps. Attributes are matched to positions by index only, so a list means
 * something only beside the map whose order it follows. Copies of a floor share their maps, which
 * lets a change of devices leave the rooms map and its identity untouched.
 */
#include "floor_plan_rooms.h"

#include <algorithm>
#include <cmath>

namespace orbilume::application {

std::vector<domain::Point> FloorPlanRoom::absoluteCorners() const
{
    std::vector<domain::Point> result;
    result.reserve(corners.size());
    for (const domain::Point &corner : corners) {
        result.push_back({corner.x + offset.x, corner.y + offset.y});
    }
    return result;
}

qint64 FloorPlanRoom::polygonArea() const
{
    if (corners.empty()) {
        return 0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const domain::Point &a = corners[i];
        // The modulo joins the last corner back to the first; without that edge the sum would not
        // describe a closed outline. A 3 by 1.5 rectangle sums to 9 in size, so the area is 4.5
        // and the result 5.
        const domain::Point &b = corners[(i + 1) % corners.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    // std::round rounds an exact half away from zero.
    return static_cast<qint64>(std::round(std::abs(sum) / 2.0));
}

QRectF FloorPlanRoom::cornerBox() const
{
    if (corners.empty()) {
        return {};
    }
    // Starting from a corner rather than from 0 keeps the origin out of a box that does not reach
    // it.
    double left = corners.front().x;
    double right = left;
    double top = corners.front().y;
    double bottom = top;
    for (const domain::Point &corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

FloorPlanPositionAttributes attributesAt(const FloorPlanAttributeList &list, size_t index)
{
    return index < list.size() ? list[index] : FloorPlanPositionAttributes();
}

bool sameAttributedPositions(const core::SharedValue<FloorPlanPositionMap> &a,
                             const core::SharedValue<FloorPlanAttributeList> &aAttributes,
                             const core::SharedValue<FloorPlanPositionMap> &b,
                             const core::SharedValue<FloorPlanAttributeList> &bAttributes)
{
    if (!(a == b)) {
        return false;
    }
    // A shared list alone proves nothing: under maps of different order, the same index belongs to
    // different positions.
    if (aAttributes.isSharedWith(bAttributes) && a.isSharedWith(b)) {
        return true;
    }
    // Equal maps may list their positions in another order: each position
    // is compared with its own entry in the other map.
    const bool sameOrder = a.isSharedWith(b);
    size_t i = 0;
    for (const auto &[id, position] : *a) {
        // The dereference relies on the equality check above, which ensures that `b` holds every
        // id of `a`. An id at index 0 in `a` and 2 in `b` compares entry 0 with entry 2.
        const size_t other = sameOrder ? i : *b->indexOf(id);
        if (!(attributesAt(*aAttributes, i) == attributesAt(*bAttributes, other))) {
            return false;
        }
        ++i;
    }
    return true;
}

FloorPlanRooms::FloorPlanRooms() = default;

FloorPlanRooms::FloorPlanRooms(FloorPlanRoomMap rooms, FloorPlanPositionMap devicePositions,
                               FloorPlanDeviceMap devices, FloorPlanGroupMap groups)
    : m_rooms(std::move(rooms))
    , m_devicePositions(std::move(devicePositions))
    , m_devices(std::move(devices))
    , m_groups(std::move(groups))
{}

bool FloorPlanRooms::hasAnyErrors() const
{
    return std::any_of(m_devices->begin(), m_devices->end(),
                       [](const auto &entry) { return entry.second.hasError; });
}

FloorPlanRooms FloorPlanRooms::copyWithDevices(FloorPlanDeviceMap devices) const
{
    FloorPlanRooms copy = *this;
    // Replaces the copy's devices only; the groups are carried over, not derived again from the
    // new devices.
    copy.m_devices = std::move(devices);
    return copy;
}

bool FloorPlanRooms::operator==(const FloorPlanRooms &other) const
{
    return m_rooms == other.m_rooms && m_devicePositions == other.m_devicePositions
           && m_devices == other.m_devices && m_groups == other.m_groups;
}

} // namespace orbilume::application
