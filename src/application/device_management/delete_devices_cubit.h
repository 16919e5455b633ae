#pragma once

#include "application/utils/update_state_holder.h"
#include "core/clock.h"
#include "domain/devices/physical_device.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class Clock;
}
namespace orbilume::domain {
class BuildingRepository;
class GroupRepository;
class PhysicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The success of a deletion: every physical-device reader reloads.
class DeletePhysicalDevicesFinished : public UpdateFinished<domain::AnyPhysicalDevice>
{
public:
    DeletePhysicalDevicesFinished()
        : UpdateFinished({}, true)
    {}
};

/// Deletes physical devices one after the other, then lets the groups and
/// the buildings that held their logical devices catch up. A deletion while
/// one runs is ignored.
class DeleteDevicesCubit : public UpdateStateHolder<domain::AnyPhysicalDevice>
{
public:
    /// The gateway needs this long before groups and buildings read right.
    static constexpr core::Milliseconds settleDelay{1500};

    /// `bus` and `clock` outlive the holder.
    DeleteDevicesCubit(std::shared_ptr<domain::PhysicalDeviceRepository> devices,
                       std::shared_ptr<domain::GroupRepository> groups,
                       std::shared_ptr<domain::BuildingRepository> buildings, core::EventBus &bus,
                       core::Clock &clock);

    QCoro::Task<> deleteDevices(core::OrderedSet<domain::AnyPhysicalDevice> devices);

private:
    std::shared_ptr<domain::PhysicalDeviceRepository> m_devices;
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    core::EventBus &m_bus;
    core::Clock &m_clock;
};

} // namespace orbilume::application
