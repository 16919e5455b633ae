#pragma once

#include "device_list_states.h"

#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class LogicalDeviceRepository;
}

namespace orbilume::application {

/// All logical devices; reloads on every logical-device update on the bus.
class GetLogicalDevicesCubit : public core::StateHolder<GetLogicalDevicesState>
{
public:
    /// `bus` outlives the holder.
    GetLogicalDevicesCubit(std::shared_ptr<domain::LogicalDeviceRepository> devices,
                           const core::EventBus &bus);

    QCoro::Task<> getDevices();
    /// The cached logical devices of the physical device, in its order.
    core::OrderedSet<domain::AnyLogicalDevice>
    getLogicalDevicesOfPhysicalDevice(const domain::PhysicalDevice &device) const;

private:
    std::shared_ptr<domain::LogicalDeviceRepository> m_devices;
};

} // namespace orbilume::application
