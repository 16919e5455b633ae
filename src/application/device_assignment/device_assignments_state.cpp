/*
 * Builds the combined device lists from the state's sets per kind and compares two states field by
 * field.
 */
#include "device_assignments_state.h"

namespace orbilume::application {

namespace {

// The vectors are compared so that position counts: A, B and B, A hold the same devices but are
// different here.
template<typename T>
bool sameInOrder(const core::OrderedSet<T> &a, const core::OrderedSet<T> &b)
{
    return a.toVector() == b.toVector();
}

} // namespace

DeviceAssignmentsState::Devices DeviceAssignmentsState::devices() const
{
    Devices all = lights;
    all.insertAll(sensors);
    all.insertAll(switches);
    return all;
}

std::vector<domain::AnyPhysicalDevice> DeviceAssignmentsState::autoplayList() const
{
    // Indexes run on across both kinds: with two lights and three sensors, the sensors take
    // indexes 2 to 4.
    std::vector<domain::AnyPhysicalDevice> list = lights.toVector();
    list.insert(list.end(), sensors.begin(), sensors.end());
    return list;
}

// A field added to the state must be added here too, or states that differ only in it would
// compare as equal.
bool DeviceAssignmentsState::operator==(const DeviceAssignmentsState &other) const
{
    return sameInOrder(lights, other.lights) && sameInOrder(sensors, other.sensors)
           && sameInOrder(switches, other.switches)
           && sameInOrder(selectedDevices, other.selectedDevices)
           && sameInOrder(assignedDevices, other.assignedDevices)
           && sameInOrder(logicalLights, other.logicalLights)
           && sameInOrder(logicalSwitches, other.logicalSwitches)
           && autoplayActive == other.autoplayActive && autoplayIndex == other.autoplayIndex
           && deviceInterfacesCount == other.deviceInterfacesCount
           && isSingleSelectMode == other.isSingleSelectMode
           && isFloorPlanDeviceIdentifying == other.isFloorPlanDeviceIdentifying
           && selectedDeviceInterface == other.selectedDeviceInterface;
}

} // namespace orbilume::application
