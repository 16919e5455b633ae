#pragma once

#include "device_position.h"
#include "room_geometry.h"

#include <functional>
#include <optional>

namespace orbilume::domain {

/// A room of a floor: its outline and the device positions inside it. The
/// positions form an insertion-ordered set, so two rooms that gained the
/// same positions in another order are equal.
class Room : public IStructureEntity
{
public:
    Room(QString id, Name name, RoomGeometry geometry, int sortIndex,
         core::OrderedSet<DevicePosition> devicePositions);

    /// The starting value of room-detail screens: empty id and name, empty
    /// geometry, no positions.
    static Room empty();

    QString id() const override { return m_id; }
    Name name() const override { return m_name; }
    StructureType type() const override { return StructureType::room; }
    /// The positions in set order.
    const std::vector<DevicePosition> &children() const { return m_devicePositions.toVector(); }

    const RoomGeometry &geometry() const { return m_geometry; }
    int sortIndex() const { return m_sortIndex; }
    const core::OrderedSet<DevicePosition> &devicePositions() const { return m_devicePositions; }

    bool hasChildren() const { return !m_devicePositions.isEmpty(); }
    bool hasGeometry() const { return !m_geometry.isEmpty(); }
    /// All device ids of all positions.
    core::OrderedSet<QString> deviceIds() const;
    std::optional<DevicePosition> getDevicePosition(const QString &positionId) const;
    std::optional<DevicePosition> getDevicePositionByDeviceId(const QString &deviceId) const;
    /// Top-left corner of the bounding rectangle of the absolute corners;
    /// (0, 0) without corners.
    Point origin() const;
    /// Width and height of that rectangle; (0, 0) without corners.
    Point size() const;

    Room
    copyWith(std::optional<Name> name = std::nullopt,
             std::optional<core::OrderedSet<DevicePosition>> devicePositions = std::nullopt) const;
    /// Replaces every position with the position's id by it, appended last.
    Room addDevicePosition(const DevicePosition &position) const;
    Room removeDevicePosition(const QString &positionId) const;
    /// Every position loses those ids; positions stay, also when empty.
    Room removeDevices(const core::OrderedSet<QString> &deviceIds) const;
    /// The position gets the generic info of `deviceType` and keeps its
    /// devices only when its type stays the same. Throws
    /// `DomainErrorException(unknown)` when the room has no such position.
    Room editDevicePosition(const QString &positionId, DeviceType deviceType) const;
    /// Applies `change` to the position with the id and puts the result back.
    /// Throws `DomainErrorException(unknown)` when there is none.
    Room
    updateDevicePosition(const QString &positionId,
                         const std::function<DevicePosition(const DevicePosition &)> &change) const;
    /// Every position replaced by its clone without id and devices.
    Room cloneDevicePositions() const;

    /// The same room without positions.
    Room toShallowCopy() const;
    /// Equal shallow copies, and `other` holds every position of this room
    /// unchanged: a room that only lost positions is shallow-equal.
    bool isShallowEqualTo(const Room &other) const;
    /// The room and its positions without ids, for comparing rooms by content.
    Room toValueObject() const;

    bool operator==(const Room &other) const;

private:
    QString m_id;
    Name m_name;
    RoomGeometry m_geometry;
    int m_sortIndex;
    core::OrderedSet<DevicePosition> m_devicePositions;
};

size_t qHash(const Room &room, size_t seed = 0);

} // namespace orbilume::domain
