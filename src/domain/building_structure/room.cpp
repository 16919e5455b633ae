/*
 * Answers questions about a room's devices and outline and derives changed copies of it. Edits
 * build a new position set and pass it to copyWith, which carries id, geometry and sort index
 * over. Changes to a single position run through updateDevicePosition: look up, change, then put
 * back with addDevicePosition. toValueObject calls the constructor instead, since copyWith can't
 * blank the room's id.
 */
#include "room.h"

#include "core/id_extensions.h"
#include "domain/domain_error.h"

#include <algorithm>
#include <tuple>

namespace orbilume::domain {

namespace {

struct Bounds
{
    Point topLeft;
    Point size;
};

// The smallest box around the points, with its top left at the smallest x and y. Corners (1, 2),
// (4, 2) and (4, 6) give top left (1, 2) and size (3, 4).
Bounds boundsOf(const std::vector<Point> &points)
{
    // Without points minmax_element returns end iterators, which must not be dereferenced; a room
    // without corners gets origin and size (0, 0).
    if (points.empty()) {
        return {};
    }
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](Point a, Point b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](Point a, Point b) { return a.y < b.y; });
    return {Point{minX->x, minY->y}, Point{maxX->x - minX->x, maxY->y - minY->y}};
}

} // namespace

Room::Room(QString id, Name name, RoomGeometry geometry, int sortIndex,
           core::OrderedSet<DevicePosition> devicePositions)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_geometry(std::move(geometry))
    , m_sortIndex(sortIndex)
    , m_devicePositions(std::move(devicePositions))
{}

Room Room::empty()
{
    return Room(QString(), Name::emptyName(), RoomGeometry(), 0, {});
}

// A device held by several positions appears once.
core::OrderedSet<QString> Room::deviceIds() const
{
    core::OrderedSet<QString> result;
    for (const DevicePosition &position : m_devicePositions) {
        result.insertAll(position.deviceIds());
    }
    return result;
}

std::optional<DevicePosition> Room::getDevicePosition(const QString &positionId) const
{
    return core::getById(m_devicePositions, positionId);
}

// The first position in stored order wins if several hold the device.
std::optional<DevicePosition> Room::getDevicePositionByDeviceId(const QString &deviceId) const
{
    for (const DevicePosition &position : m_devicePositions) {
        if (position.deviceIds().contains(deviceId)) {
            return position;
        }
    }
    return std::nullopt;
}

Point Room::origin() const
{
    return boundsOf(m_geometry.absoluteCorners()).topLeft;
}

Point Room::size() const
{
    return boundsOf(m_geometry.absoluteCorners()).size;
}

Room Room::copyWith(std::optional<Name> name,
                    std::optional<core::OrderedSet<DevicePosition>> devicePositions) const
{
    return Room(m_id, name.value_or(m_name), m_geometry, m_sortIndex,
                devicePositions.value_or(m_devicePositions));
}

// A position already stored under the same id is replaced, which updateDevicePosition relies on.
Room Room::addDevicePosition(const DevicePosition &position) const
{
    return copyWith(std::nullopt, core::replaceById(m_devicePositions, position));
}

Room Room::removeDevicePosition(const QString &positionId) const
{
    return copyWith(std::nullopt, core::OrderedSet<DevicePosition>(
                                      core::removeById(m_devicePositions, positionId)));
}

// A position that loses its last device stays in the room, now empty.
Room Room::removeDevices(const core::OrderedSet<QString> &deviceIds) const
{
    core::OrderedSet<DevicePosition> positions;
    for (const DevicePosition &position : m_devicePositions) {
        positions.insert(position.removeDeviceIds(deviceIds));
    }
    return copyWith(std::nullopt, std::move(positions));
}

// The info becomes the generic one of the type in either case, even if the type stays. Devices
// survive only an unchanged type: a light position holding {a} keeps {a} when edited to light and
// is emptied by another type.
Room Room::editDevicePosition(const QString &positionId, DeviceType deviceType) const
{
    return updateDevicePosition(positionId, [deviceType](const DevicePosition &position) {
        const bool sameType = position.info().type() == deviceType;
        return position.copyWith(position.id(),
                                 sameType ? position.deviceIds() : core::OrderedSet<QString>(),
                                 DeviceTypeInfo::generic(deviceType));
    });
}

// `change` must keep the position's id, because the result is put back by that id. An unknown id
// throws before `change` is called.
Room Room::updateDevicePosition(
    const QString &positionId,
    const std::function<DevicePosition(const DevicePosition &)> &change) const
{
    const std::optional<DevicePosition> position = getDevicePosition(positionId);
    if (!position) {
        throw DomainErrorException(DomainError::unknown);
    }
    return addDevicePosition(change(*position));
}

// The room keeps its own id; only its positions lose ids and devices.
Room Room::cloneDevicePositions() const
{
    core::OrderedSet<DevicePosition> clones;
    for (const DevicePosition &position : m_devicePositions) {
        clones.insert(position.clone());
    }
    return copyWith(std::nullopt, std::move(clones));
}

Room Room::toShallowCopy() const
{
    // The empty set is spelled out because `{}` would make an empty optional, which copyWith takes
    // as "keep the positions".
    return copyWith(std::nullopt, core::OrderedSet<DevicePosition>());
}

bool Room::isShallowEqualTo(const Room &other) const
{
    if (!(toShallowCopy() == other.toShallowCopy())) {
        return false;
    }
    return std::all_of(m_devicePositions.begin(), m_devicePositions.end(),
                       [&other](const DevicePosition &position) {
                           return other.m_devicePositions.contains(position);
                       });
}

// Strips the ids of the room and its positions but, unlike cloneDevicePositions, keeps the
// devices. Two rooms that differ only in those ids thus give equal results.
Room Room::toValueObject() const
{
    core::OrderedSet<DevicePosition> positions;
    for (const DevicePosition &position : m_devicePositions) {
        positions.insert(position.copyWith(QString(), position.deviceIds(), position.info()));
    }
    return Room(QString(), m_name, m_geometry, m_sortIndex, std::move(positions));
}

bool Room::operator==(const Room &other) const
{
    return std::tie(m_id, m_name, m_geometry, m_sortIndex, m_devicePositions)
           == std::tie(other.m_id, other.m_name, other.m_geometry, other.m_sortIndex,
                       other.m_devicePositions);
}

// Geometry and positions are left out, so a room keeps its hash when its devices change;
// operator== still sees the difference.
size_t qHash(const Room &room, size_t seed)
{
    return qHashMulti(seed, room.id(), room.name(), room.sortIndex());
}

} // namespace orbilume::domain
