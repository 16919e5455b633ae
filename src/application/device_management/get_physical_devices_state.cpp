/*
 * Derives views from the light, sensor and switch sets of a state. Each call builds a new set and
 * leaves the state unchanged, so a result does not follow later states.
 */
#include "get_physical_devices_state.h"

namespace orbilume::application {

namespace {

// An id that matches no device gives an empty set, not an error.
PhysicalDevices onLine(const PhysicalDevices &devices, const QString &id)
{
    PhysicalDevices result;
    for (const auto &device : devices) {
        if (device->deviceInterfaceId() == id) {
            result.insert(device);
        }
    }
    return result;
}

} // namespace

PhysicalDevices GetPhysicalDevicesState::devices() const
{
    PhysicalDevices all = lights;
    all.insertAll(sensors);
    all.insertAll(switches);
    return all;
}

PhysicalDevices GetPhysicalDevicesState::devicesWithError() const
{
    PhysicalDevices failing;
    for (const auto &device : devices()) {
        // Any status other than ok counts as an error; virtual lights are checked too, as they sit
        // among the lights.
        if (device->status() != domain::DeviceStatus::ok) {
            failing.insert(device);
        }
    }
    return failing;
}

PhysicalDevices GetPhysicalDevicesState::filterLightsByDeviceInterfaceId(const QString &id) const
{
    return onLine(lights, id);
}

PhysicalDevices GetPhysicalDevicesState::filterSensorsByDeviceInterfaceId(const QString &id) const
{
    return onLine(sensors, id);
}

PhysicalDevices GetPhysicalDevicesState::filterSwitchesByDeviceInterfaceId(const QString &id) const
{
    return onLine(switches, id);
}

} // namespace orbilume::application
