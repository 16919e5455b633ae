#pragma once

#include "physical_device.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The physical devices of the gateway (implemented over the REST APIs).
class PhysicalDeviceRepository
{
public:
    using MappedDevices = core::OrderedMap<DeviceType, core::OrderedSet<AnyPhysicalDevice>>;

    virtual ~PhysicalDeviceRepository() = default;

    /// All physical devices, virtual lights excluded.
    virtual QCoro::Task<core::OrderedSet<AnyPhysicalDevice>> findAll() = 0;
    virtual QCoro::Task<core::OrderedSet<AnyPhysicalDevice>>
    findByIds(core::OrderedSet<QString> ids) = 0;
    /// The devices that provide at least one of the logical ids.
    virtual QCoro::Task<core::OrderedSet<AnyPhysicalDevice>>
    findByLogicalDeviceIds(core::OrderedSet<QString> ids) = 0;
    virtual QCoro::Task<PhysicalDeviceCount> count() = 0;
    virtual QCoro::Task<> reload() = 0;
    /// Deletes the device on the gateway (`delete` is a C++ keyword).
    virtual QCoro::Task<> delete_(AnyPhysicalDevice device) = 0;
    /// The logical ids of the physical device providing `id`; {`id`} when
    /// none does.
    virtual core::OrderedSet<QString>
    getAllLogicalIdsFromPhysicalSensorByLogicalIds(const QString &id) const = 0;

    QCoro::Task<core::OrderedSet<AnyPhysicalDevice>> findByDeviceInterfaceId(QString id);
    /// Exactly the keys `light`, `basicSensor`, `basicSwitch`, in that order,
    /// each to the given devices of that type.
    static MappedDevices getMappedDevices(const core::OrderedSet<AnyPhysicalDevice> &devices);
    QCoro::Task<MappedDevices> getMappedDevicesOfDeviceInterface(QString id);
    QCoro::Task<MappedDevices> getMappedDevicesOfSelectedDevices(core::OrderedSet<QString> ids);
};

} // namespace orbilume::domain
