#pragma once

#include "application/utils/update_state_holder.h"
#include "domain/devices/physical_device.h"

#include <memory>

namespace orbilume::domain {
class LogicalDeviceRepository;
}

namespace orbilume::application {

/// Stores the installer's description of a sensor device. It lives on the
/// one of the device's logical sensors whose id comes first in text order.
/// Every state is also an update state of physical devices on the bus, so
/// that the device lists reload.
class InputManagementCubit : public UpdateStateHolder<domain::AnyPhysicalDevice>
{
public:
    /// `bus` outlives the holder.
    InputManagementCubit(std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                         core::EventBus &bus);

    /// No busy guard: a second call runs alongside the first.
    QCoro::Task<> updateUserDescription(domain::AnyPhysicalDevice device, QString description);

private:
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
};

} // namespace orbilume::application
