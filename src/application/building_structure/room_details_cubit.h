#pragma once

#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/building_structure/room.h"
#include "domain/devices/logical_device.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {
class BuildingRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// One room and what it holds: the logical devices placed at its positions
/// and how many physical lights, sensors and switches they make.
struct RoomDetailsState
{
    domain::Room room = domain::Room::empty();
    core::OrderedSet<domain::AnyLogicalDevice> devices;
    core::OrderedMap<domain::DeviceType, int> separatedDevicesCountMap;

    bool operator==(const RoomDetailsState &) const = default;
};

/// The details of the room a room tile shows. It loads nothing until it is
/// told the room, then follows the room's building and every change of the
/// logical devices. The counts are of physical devices (a sensor with a
/// motion and a light channel counts once); virtual lights count as lights.
class RoomDetailsCubit : public core::StateHolder<RoomDetailsState>
{
public:
    RoomDetailsCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                     std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                     std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
                     std::shared_ptr<domain::VirtualLightRepository> virtualLights);
    ~RoomDetailsCubit() override;

    /// Shows another room; the current one and an unknown id change nothing.
    void updateRoomById(const QString &roomId);
    /// The floor holding the room; empty when there is none.
    QString floorName() const;

private:
    /// Reads the room's devices and counts; nothing happens for an absent room.
    void startLoading(const domain::Room &room);
    QCoro::Task<> load(domain::Room room);

    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    std::shared_ptr<domain::PhysicalDeviceRepository> m_physicalDevices;
    std::shared_ptr<domain::VirtualLightRepository> m_virtualLights;
};

} // namespace orbilume::application
