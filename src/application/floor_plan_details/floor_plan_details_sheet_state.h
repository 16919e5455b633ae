/*
 * Holds the sheet's state as one comparable value: the group's loaded devices, the picks on the
 * plan, the pending function changes and the starting point they are compared with. The derived
 * lists and counts are computed from these fields at each call.
 */
#pragma once

#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group.h"

namespace orbilume::application {

/// The floor-plan sheet of one group: its devices, the positions selected
/// on the plan (selecting a member takes it out, a non-member comes in) and
/// the sensor functions ticked or unticked, until they are applied.
struct FloorPlanDetailsSheetState
{
    using Devices = core::OrderedSet<domain::AnyPhysicalDevice>;
    using Functions = core::OrderedSet<domain::AnyLogicalDevice>;

    domain::Group group;
    bool isExpanded = false;
    bool selectionActive = false;
    // The ids of the running gesture's last update, also contained in selectedIds until the next
    // update replaces them.
    core::OrderedSet<QString> multiSelectedIds = {};
    core::OrderedSet<QString> selectedIds = {};
    Devices physicalLights = {};
    Devices physicalSensors = {};
    Devices physicalSwitches = {};
    Devices selectedPhysicalLights = {};
    Devices selectedPhysicalSensors = {};
    Functions allLogicalDevices = {};
    // Functions ticked by hand; members that were loaded as ticked are not listed here.
    Functions selectedLogicalDevices = {};
    // Starts as the non-members found by a load, then follows the check boxes.
    Functions deselectedLogicalDevices = {};
    Functions initialSelectedLogicalDevices = {};
    Functions initialDeselectedLogicalDevices = {};
    Devices identifyingSensors = {};

    Devices assignedDevices() const;
    Devices selectedDevices() const;
    Devices allLights() const;
    Devices allSensors() const;
    qsizetype lightsCount() const { return allLights().size(); }
    qsizetype sensorsCount() const { return allSensors().size(); }
    // Switches are not picked on the plan, so the assigned ones are the final count.
    qsizetype switchesCount() const { return physicalSwitches.size(); }
    qsizetype physicalLightsToAdd() const;
    qsizetype physicalLightsToRemove() const;
    qsizetype physicalSensorsToAdd() const;
    qsizetype physicalSensorsToRemove() const;
    bool hasChanges() const;
    bool isLogicalDeviceSelected(const domain::AnyLogicalDevice &device) const
    {
        // Absence decides: a member counts as ticked although selectedLogicalDevices does not hold
        // it.
        return !deselectedLogicalDevices.contains(device);
    }
    Functions getLogicalDevicesOfPhysicalDevice(const domain::PhysicalDevice &device) const;

    /// "FloorPlanDetailsSheetState(group: ..., identifyingSensors: ...)".
    QString toString() const;

    bool operator==(const FloorPlanDetailsSheetState &) const = default;
};

} // namespace orbilume::application
