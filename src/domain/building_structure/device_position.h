#pragma once

#include "point.h"
#include "structure_entity.h"

#include "core/ordered_set.h"
#include "domain/devices/device_type_info.h"

#include <vector>

namespace orbilume::domain {

/// A place in a room where logical devices are mounted. The point (-1, -1)
/// marks the room's virtual position: devices in the room without a place on
/// the floor plan. The id is empty until the gateway has stored the position.
class DevicePosition : public IStructureEntity
{
public:
    DevicePosition(QString id, Point pos, core::OrderedSet<QString> deviceIds, double height,
                   DeviceTypeInfo info);

    /// The marker point of virtual positions.
    static constexpr Point kVirtualPoint{-1.0, -1.0};
    /// The virtual position a room gets when it has none: empty id, no
    /// devices, height 0, the generic info of lights.
    static DevicePosition defaultVirtual();

    QString id() const override { return m_id; }
    /// A position has no name of its own.
    Name name() const override { return Name::emptyName(); }
    StructureType type() const override { return StructureType::devicePosition; }
    /// Always empty: positions are the last level.
    std::vector<DevicePosition> children() const { return {}; }

    const Point &pos() const { return m_pos; }
    const core::OrderedSet<QString> &deviceIds() const { return m_deviceIds; }
    double height() const { return m_height; }
    const DeviceTypeInfo &info() const { return m_info; }

    bool isVirtual() const { return m_pos == kVirtualPoint; }
    bool hasDevices() const { return !m_deviceIds.isEmpty(); }

    /// A virtual position adds the ids to its own; a placed one holds
    /// exactly the given ids afterwards.
    DevicePosition addDeviceIds(const core::OrderedSet<QString> &ids) const;
    DevicePosition removeDeviceIds(const core::OrderedSet<QString> &ids) const;
    /// The same point, height and info with the empty id and no devices.
    DevicePosition clone() const;
    DevicePosition copyWith(QString id, core::OrderedSet<QString> deviceIds,
                            DeviceTypeInfo info) const;

    bool operator==(const DevicePosition &other) const;

private:
    QString m_id;
    Point m_pos;
    core::OrderedSet<QString> m_deviceIds;
    double m_height;
    DeviceTypeInfo m_info;
};

size_t qHash(const DevicePosition &position, size_t seed = 0);

} // namespace orbilume::domain
