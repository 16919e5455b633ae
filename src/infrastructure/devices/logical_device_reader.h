#pragma once

#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"

#include <QCoro/QCoroTask>

namespace orbilume::infrastructure {

/// One kind of logical device (lights, sensors or pushbuttons) as the
/// logical-device repository reads it from the gateway.
class LogicalDeviceReader
{
public:
    virtual ~LogicalDeviceReader() = default;

    virtual QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> findAll() = 0;
    /// The devices of this kind whose id is among `ids`.
    virtual QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) = 0;
};

/// A kind of logical device whose configuration the system writes back
/// (sensors, pushbuttons).
class LogicalDeviceWriter : public LogicalDeviceReader
{
public:
    /// Writes what differs between the stored and the changed device;
    /// answers the device as the gateway then holds it.
    virtual QCoro::Task<domain::AnyLogicalDevice>
    applyChangedAttributes(domain::AnyLogicalDevice stored, domain::AnyLogicalDevice changed) = 0;
};

} // namespace orbilume::infrastructure
