#pragma once

#include "application/selection/selected_lights_cubit.h" // AutoplayUpdateIndex
#include "core/ordered_set.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"

#include <optional>

namespace orbilume::application {

/// What the device assignment page shows of one DALI line: its devices not
/// yet placed in the building (lights in light-type order, sensors,
/// pushbutton couplers), the user's selection among them, the placed ones,
/// and the autoplay walk over the lights and sensors. Sets compare element
/// by element, so a new order is a new state.
struct DeviceAssignmentsState
{
    using Devices = core::OrderedSet<domain::AnyPhysicalDevice>;

    Devices lights = {};
    Devices sensors = {};
    Devices switches = {};
    Devices selectedDevices = {};
    Devices assignedDevices = {};
    core::OrderedSet<domain::AnyLogicalDevice> logicalLights = {};
    core::OrderedSet<domain::BasicSwitch> logicalSwitches = {};
    bool autoplayActive = false;
    int autoplayIndex = 0;
    /// Written only when the gateway does not have exactly one line.
    int deviceInterfacesCount = 0;
    /// At most one device may be selected (floor-plan presentation).
    bool isSingleSelectMode = false;
    /// A placed device was tapped on the floor plan to make it blink.
    bool isFloorPlanDeviceIdentifying = false;
    std::optional<domain::DeviceInterface> selectedDeviceInterface = {};

    /// Lights, then sensors, then switches.
    Devices devices() const;
    bool hasPhysicalDevices() const
    {
        return !lights.isEmpty() || !sensors.isEmpty() || !switches.isEmpty();
    }
    /// The order autoplay walks: the lights, then the sensors.
    std::vector<domain::AnyPhysicalDevice> autoplayList() const;

    bool operator==(const DeviceAssignmentsState &other) const;
};

} // namespace orbilume::application
