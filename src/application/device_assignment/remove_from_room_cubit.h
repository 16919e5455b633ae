#pragma once

#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/building_structure/room.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/physical_device.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class BuildingRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The devices placed in one room, by kind, and those chosen to leave it.
struct RemoveFromRoomState
{
    using Devices = core::OrderedSet<domain::AnyPhysicalDevice>;

    domain::Room room = domain::Room::empty();
    Devices lights = {};
    Devices sensors = {};
    Devices switches = {};
    core::OrderedSet<domain::AnyLogicalDevice> logicalLights = {};
    core::OrderedSet<domain::BasicSwitch> logicalSwitches = {};
    Devices selectedDevices = {};
    /// The devices the last removal took out of the room.
    Devices removedDevices = {};

    bool operator==(const RemoveFromRoomState &) const = default;
};

/// The side sheet that takes devices out of a room: lists what the room
/// holds and removes the chosen devices from all its positions (the
/// positions stay). It follows the building until it closes; a room that is
/// deleted meanwhile leaves the state as it was.
class RemoveFromRoomCubit : public core::StateHolder<RemoveFromRoomState>
{
public:
    using FactoryParams = core::FactoryParams<domain::Room>;

    RemoveFromRoomCubit(std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
                        std::shared_ptr<domain::VirtualLightRepository> virtualLights,
                        std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                        std::shared_ptr<domain::BuildingRepository> buildings, domain::Room room);
    ~RemoveFromRoomCubit() override;

    /// Toggles the device in the removal selection.
    void selectPhysicalDevice(const domain::AnyPhysicalDevice &device);
    /// Removes the selected devices from the room; a failed write reaches
    /// the caller with the state unchanged.
    QCoro::Task<> removeDevices();

private:
    QCoro::Task<> loadDevices(domain::Room room);

    std::shared_ptr<domain::PhysicalDeviceRepository> m_physicalDevices;
    std::shared_ptr<domain::VirtualLightRepository> m_virtualLights;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    std::shared_ptr<domain::BuildingRepository> m_buildings;
};

} // namespace orbilume::application
