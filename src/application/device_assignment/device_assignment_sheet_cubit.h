#pragma once

#include "core/factory_params.h"
#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/building_structure/building.h"
#include "domain/devices/physical_device.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class BuildingRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The devices placed on one floor-plan position.
struct DeviceAssignmentSheetState
{
    QString devicePositionId = {};
    /// The position's logical devices that the logical-device store knows.
    core::OrderedSet<domain::AnyLogicalDevice> devices = {};
    /// For each of `devices`, the physical device that provides it.
    core::OrderedMap<QString, domain::AnyPhysicalDevice> physicalDeviceMap = {};

    /// One entry per physical device, in map order (a pushbutton coupler
    /// with two inputs on the position is listed once).
    core::OrderedSet<domain::AnyPhysicalDevice> physicalDevices() const;
    /// The first of `devices` that the physical device provides.
    std::optional<domain::AnyLogicalDevice>
    firstLogicalDeviceOfPhysical(const domain::AnyPhysicalDevice &device) const;

    bool operator==(const DeviceAssignmentSheetState &) const = default;
};

/// The side sheet of one floor-plan position: what is placed there, taking
/// one device off it, deleting the position. It follows every change of
/// the building until it closes; a position that disappears leaves the
/// state as it was.
class DeviceAssignmentSheetCubit : public core::StateHolder<DeviceAssignmentSheetState>
{
public:
    using FactoryParams = core::FactoryParams<QString>;

    DeviceAssignmentSheetCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                               std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
                               std::shared_ptr<domain::VirtualLightRepository> virtualLights,
                               std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                               QString devicePositionId);
    ~DeviceAssignmentSheetCubit() override;

    /// The edited position; it must exist.
    domain::DevicePosition getDevicePosition() const;
    /// Takes every logical device of `device` off the position.
    QCoro::Task<domain::Building> deleteDeviceFromDevicePosition(domain::AnyPhysicalDevice device);
    QCoro::Task<domain::Building> deleteDevicePosition();

private:
    QCoro::Task<> onUpdate();

    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::PhysicalDeviceRepository> m_physicalDevices;
    std::shared_ptr<domain::VirtualLightRepository> m_virtualLights;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
};

} // namespace orbilume::application
