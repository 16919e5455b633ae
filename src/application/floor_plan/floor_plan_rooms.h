#pragma once

#include "application/utils/qv_opacity.h"
#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "core/shared_value.h"
#include "domain/building_structure/point.h"
#include "domain/devices/device_enums.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::application {

/// A room of the floor plan. Plan coordinates are metres with y downwards
/// and the origin at the top-left of the box of all rooms; the corners are
/// relative to `offset`, the top-left corner of the room's own box.
struct FloorPlanRoom
{
    QString id;
    QString name;
    /// All of the room's positions, also those not placed on the plan.
    core::OrderedSet<QString> devicePositions;
    domain::Point offset;
    std::vector<domain::Point> corners;

    std::vector<domain::Point> absoluteCorners() const;
    /// The shoelace area over the corners in their order, rounded half away
    /// from zero; 0 without corners.
    qint64 polygonArea() const;
    /// The box of the corners (relative to `offset`).
    QRectF cornerBox() const;

    bool operator==(const FloorPlanRoom &) const = default;
};

/// A device position of the floor. The renderer keeps what it computes of
/// each position for its mode beside the floor's map
/// (`FloorPlanPositionAttributes`), so that it shares the map.
struct FloorPlanDevicePosition
{
    QString id;
    domain::DeviceType plannedType = domain::DeviceType::light;
    /// Centre relative to the room's `offset`.
    domain::Point position;
    core::OrderedSet<QString> devices;
    /// A copy of the room's `offset`.
    domain::Point offset;

    domain::Point centre() const { return {position.x + offset.x, position.y + offset.y}; }

    bool operator==(const FloorPlanDevicePosition &) const = default;
};

/// What the renderer computes of a position for its render mode; the
/// defaults are those of a position as the services build it.
struct FloorPlanPositionAttributes
{
    bool isSelectable = true;
    bool isFilled = true;
    bool hasError = false;
    QvOpacity opacity = QvOpacity::active;

    bool operator==(const FloorPlanPositionAttributes &) const = default;
};

/// A logical device found at a position.
struct FloorPlanDevice
{
    QString id;
    core::OrderedSet<QString> groups;
    std::optional<domain::LightType> lightType;
    bool hasError = false;

    bool operator==(const FloorPlanDevice &) const = default;
};

/// A group of the devices on the floor, with the colour its devices get.
struct FloorPlanGroup
{
    QString id;
    bool isOn = false;
    quint32 paletteColor = 0;
    core::OrderedSet<QString> deviceIds;

    bool operator==(const FloorPlanGroup &) const = default;
};

using FloorPlanRoomMap = core::OrderedMap<QString, FloorPlanRoom>;
using FloorPlanPositionMap = core::OrderedMap<QString, FloorPlanDevicePosition>;
using FloorPlanDeviceMap = core::OrderedMap<QString, FloorPlanDevice>;
using FloorPlanGroupMap = core::OrderedMap<QString, FloorPlanGroup>;
/// The attributes of a position map's entries, in the map's order; an
/// entry past its end has the defaults.
using FloorPlanAttributeList = std::vector<FloorPlanPositionAttributes>;

/// The attributes of entry `index`, the defaults past the end of `list`.
FloorPlanPositionAttributes attributesAt(const FloorPlanAttributeList &list, size_t index);
/// Whether two position maps hold the same positions with the same
/// attributes, whatever their order.
bool sameAttributedPositions(const core::SharedValue<FloorPlanPositionMap> &a,
                             const core::SharedValue<FloorPlanAttributeList> &aAttributes,
                             const core::SharedValue<FloorPlanPositionMap> &b,
                             const core::SharedValue<FloorPlanAttributeList> &bAttributes);

/// One floor as the floor-plan services publish it. Equality is by content;
/// each conversion also makes a new rooms map, whose identity
/// (`roomsIdentity`) tells a floor built anew from one that only had its
/// devices replaced.
class FloorPlanRooms
{
public:
    FloorPlanRooms();
    FloorPlanRooms(FloorPlanRoomMap rooms, FloorPlanPositionMap devicePositions,
                   FloorPlanDeviceMap devices, FloorPlanGroupMap groups);

    const FloorPlanRoomMap &rooms() const { return *m_rooms; }
    const FloorPlanPositionMap &devicePositions() const { return *m_devicePositions; }
    const FloorPlanDeviceMap &devices() const { return *m_devices; }
    const FloorPlanGroupMap &groups() const { return *m_groups; }
    const void *roomsIdentity() const { return m_rooms.operator->(); }
    // The maps themselves, for holders that keep them without copying.
    const core::SharedValue<FloorPlanRoomMap> &sharedRooms() const { return m_rooms; }
    const core::SharedValue<FloorPlanPositionMap> &sharedDevicePositions() const
    {
        return m_devicePositions;
    }
    const core::SharedValue<FloorPlanDeviceMap> &sharedDevices() const { return m_devices; }
    const core::SharedValue<FloorPlanGroupMap> &sharedGroups() const { return m_groups; }

    bool hasAnyErrors() const;
    /// The same rooms map (same identity) with other devices.
    FloorPlanRooms copyWithDevices(FloorPlanDeviceMap devices) const;

    bool operator==(const FloorPlanRooms &other) const;

private:
    core::SharedValue<FloorPlanRoomMap> m_rooms;
    core::SharedValue<FloorPlanPositionMap> m_devicePositions;
    core::SharedValue<FloorPlanDeviceMap> m_devices;
    core::SharedValue<FloorPlanGroupMap> m_groups;
};

} // namespace orbilume::application
