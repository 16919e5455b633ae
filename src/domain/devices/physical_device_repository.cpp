/*
 * Narrows the gateway's devices to one interface or a chosen set of ids and splits them by type.
 * Both asynchronous mapping calls first await a device set and then hand it to the static
 * getMappedDevices. The interface filter runs here, over whatever findAll delivers.
 */
#include "physical_device_repository.h"

namespace orbilume::domain {

// The id is taken by value so that the coroutine owns it while it is suspended.
QCoro::Task<core::OrderedSet<AnyPhysicalDevice>>
PhysicalDeviceRepository::findByDeviceInterfaceId(QString id)
{
    auto finding = findAll();
    const core::OrderedSet<AnyPhysicalDevice> all = co_await finding;
    core::OrderedSet<AnyPhysicalDevice> result;
    for (const AnyPhysicalDevice &device : all) {
        if (device->deviceInterfaceId() == id) {
            result.insert(device);
        }
    }
    co_return result;
}

PhysicalDeviceRepository::MappedDevices
PhysicalDeviceRepository::getMappedDevices(const core::OrderedSet<AnyPhysicalDevice> &devices)
{
    MappedDevices result;
    // This list fixes the keys and their order. A type without devices still gets an entry,
    // holding an empty set.
    for (DeviceType type : {DeviceType::light, DeviceType::basicSensor, DeviceType::basicSwitch}) {
        core::OrderedSet<AnyPhysicalDevice> ofType;
        for (const AnyPhysicalDevice &device : devices) {
            if (device->type() == type) {
                ofType.insert(device);
            }
        }
        result.set(type, std::move(ofType));
    }
    return result;
}

QCoro::Task<PhysicalDeviceRepository::MappedDevices>
PhysicalDeviceRepository::getMappedDevicesOfDeviceInterface(QString id)
{
    auto finding = findByDeviceInterfaceId(std::move(id));
    const core::OrderedSet<AnyPhysicalDevice> devices = co_await finding;
    co_return getMappedDevices(devices);
}

QCoro::Task<PhysicalDeviceRepository::MappedDevices>
PhysicalDeviceRepository::getMappedDevicesOfSelectedDevices(core::OrderedSet<QString> ids)
{
    auto finding = findByIds(std::move(ids));
    const core::OrderedSet<AnyPhysicalDevice> devices = co_await finding;
    co_return getMappedDevices(devices);
}

} // namespace orbilume::domain
