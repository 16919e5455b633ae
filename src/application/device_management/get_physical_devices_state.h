#pragma once

#include "core/ordered_set.h"
#include "domain/devices/physical_device.h"
#include "domain/domain_error.h"

#include <optional>

namespace orbilume::application {

using PhysicalDevices = core::OrderedSet<domain::AnyPhysicalDevice>;

/// The physical devices by kind (virtual lights after the physical lights),
/// or the device found for a switch, or the error of the last read.
struct GetPhysicalDevicesState
{
    enum class Kind
    {
        initial,
        loading,
        loaded,
        loadedPhysicalDeviceWithLogicalDevice,
        failure,
    };

    Kind kind = Kind::initial;
    PhysicalDevices lights;
    PhysicalDevices sensors;
    PhysicalDevices switches;
    std::optional<domain::AnyPhysicalDevice> physicalDevice;
    std::optional<domain::AnyLogicalDevice> logicalDevice;
    std::optional<domain::DomainError> error;

    static GetPhysicalDevicesState of(Kind kind)
    {
        GetPhysicalDevicesState state;
        state.kind = kind;
        return state;
    }

    bool isLoaded() const { return kind == Kind::loaded; }
    /// Lights, sensors and switches, in that order.
    PhysicalDevices devices() const;
    PhysicalDevices devicesWithError() const;
    bool hasDevices() const
    {
        return !lights.isEmpty() || !sensors.isEmpty() || !switches.isEmpty();
    }
    PhysicalDevices filterLightsByDeviceInterfaceId(const QString &id) const;
    PhysicalDevices filterSensorsByDeviceInterfaceId(const QString &id) const;
    PhysicalDevices filterSwitchesByDeviceInterfaceId(const QString &id) const;

    bool operator==(const GetPhysicalDevicesState &) const = default;
};

} // namespace orbilume::application
