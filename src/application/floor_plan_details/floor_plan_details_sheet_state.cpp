/*
 * Derives what the sheet shows from the sets held in the state: the devices expected after
 * applying, the numbers to add and remove, and whether there is anything to apply. Picking a
 * device on the plan means toggling its membership, so the lists and counts compare the group's
 * devices with the picked ones. Nothing is cached; each call works on the current sets.
 */
#include "floor_plan_details_sheet_state.h"

#include <QStringList>

namespace orbilume::application {

using Devices = FloorPlanDetailsSheetState::Devices;
using Functions = FloorPlanDetailsSheetState::Functions;

namespace {

Devices united(const Devices &a, const Devices &b)
{
    Devices result = a;
    result.insertAll(b);
    return result;
}

/// Members and selected devices, without the members that are selected.
Devices toggled(const Devices &members, const Devices &selected)
{
    Devices result;
    // With members {a, b} and selected {b, c}, the union is {a, b, c}; b is in both and drops out,
    // leaving {a, c}.
    for (const auto &device : united(members, selected)) {
        if (!(members.contains(device) && selected.contains(device))) {
            result.insert(device);
        }
    }
    return result;
}

// With `wanted` true this counts the devices that both sets share, with false those missing from
// `in`.
qsizetype countIn(const Devices &devices, const Devices &in, bool wanted)
{
    qsizetype count = 0;
    for (const auto &device : devices) {
        if (in.contains(device) == wanted) {
            ++count;
        }
    }
    return count;
}

template<typename Set>
QString listed(const Set &set)
{
    QStringList ids;
    for (const auto &element : set) {
        ids.append(element.id());
    }
    return u'{' + ids.join(QStringLiteral(", ")) + u'}';
}

} // namespace

Devices FloorPlanDetailsSheetState::assignedDevices() const
{
    return united(united(physicalLights, physicalSensors), physicalSwitches);
}

Devices FloorPlanDetailsSheetState::selectedDevices() const
{
    return united(selectedPhysicalLights, selectedPhysicalSensors);
}

Devices FloorPlanDetailsSheetState::allLights() const
{
    return toggled(physicalLights, selectedPhysicalLights);
}

Devices FloorPlanDetailsSheetState::allSensors() const
{
    return toggled(physicalSensors, selectedPhysicalSensors);
}

// For members {a, b} and selected {b, c}, one light is to be added (c) and one removed (b). The
// members plus additions less removals, 2 + 1 - 1, equal the size of allLights.
qsizetype FloorPlanDetailsSheetState::physicalLightsToAdd() const
{
    return countIn(selectedPhysicalLights, physicalLights, false);
}

qsizetype FloorPlanDetailsSheetState::physicalLightsToRemove() const
{
    return countIn(physicalLights, selectedPhysicalLights, true);
}

qsizetype FloorPlanDetailsSheetState::physicalSensorsToAdd() const
{
    return countIn(selectedPhysicalSensors, physicalSensors, false);
}

qsizetype FloorPlanDetailsSheetState::physicalSensorsToRemove() const
{
    return countIn(physicalSensors, selectedPhysicalSensors, true);
}

// A picked device is a change whether it comes in or goes out. The function sets are checked one
// way, for elements that the initial sets lack, because selectedLogicalDevices does not start with
// the members and full equality would fail at once. If s2 starts unticked, ticking it puts it in
// the selected set, which is a change; unticking it again returns to no change.
bool FloorPlanDetailsSheetState::hasChanges() const
{
    const auto anyNotIn = [](const Functions &set, const Functions &initial) {
        for (const auto &device : set) {
            if (!initial.contains(device)) {
                return true;
            }
        }
        return false;
    };
    return !selectedDevices().isEmpty()
           || anyNotIn(deselectedLogicalDevices, initialDeselectedLogicalDevices)
           || anyNotIn(selectedLogicalDevices, initialSelectedLogicalDevices);
}

// Searches the functions loaded so far, so an id of the device that is not among them is left out
// without notice.
Functions FloorPlanDetailsSheetState::getLogicalDevicesOfPhysicalDevice(
    const domain::PhysicalDevice &device) const
{
    Functions result;
    for (const auto &logical : allLogicalDevices) {
        if (device.logicalDeviceIds().contains(logical.id())) {
            result.insert(logical);
        }
    }
    return result;
}

QString FloorPlanDetailsSheetState::toString() const
{
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    QStringList ids;
    for (const QString &id : selectedIds) {
        ids.append(id);
    }
    // The first call fills %1 to %9; the second starts at the lowest marker left, %10, and goes on
    // to %16. The arguments must therefore keep the order of the markers. multiSelectedIds appears
    // as a count, not as ids.
    return QStringLiteral("FloorPlanDetailsSheetState(group: %1, isExpanded: %2, selectionActive: "
                          "%3, multiSelectedIds: %4, selectedIds: {%5}, physicalLights: %6, "
                          "physicalSensors: %7, physicalSwitches: %8, selectedPhysicalLights: %9, "
                          "selectedPhysicalSensors: %10, allLogicalDevices: %11, "
                          "selectedLogicalDevices: %12, deselectedLogicalDevices: %13, "
                          "initialSelectedLogicalDevices: %14, initialDeselectedLogicalDevices: "
                          "%15, identifyingSensors: %16)")
        .arg(group.id(), flag(isExpanded), flag(selectionActive),
             QString::number(multiSelectedIds.size()), ids.join(QStringLiteral(", ")),
             listed(physicalLights), listed(physicalSensors), listed(physicalSwitches),
             listed(selectedPhysicalLights))
        .arg(listed(selectedPhysicalSensors), listed(allLogicalDevices),
             listed(selectedLogicalDevices), listed(deselectedLogicalDevices),
             listed(initialSelectedLogicalDevices), listed(initialDeselectedLogicalDevices),
             listed(identifyingSensors));
}

} // namespace orbilume::application
