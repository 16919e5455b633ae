#pragma once

#include "get_physical_devices_state.h"

#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The installation's physical devices split into lights, sensors and
/// switches; reloads on every physical-device update on the bus.
class GetPhysicalDevicesCubit : public core::StateHolder<GetPhysicalDevicesState>
{
public:
    /// `bus` outlives the holder.
    GetPhysicalDevicesCubit(std::shared_ptr<domain::PhysicalDeviceRepository> devices,
                            std::shared_ptr<domain::VirtualLightRepository> virtualLights,
                            const core::EventBus &bus);

    /// Later loads keep showing the previous list until the new one arrives.
    QCoro::Task<> getDevices();
    /// Makes both repositories read the gateway again first.
    QCoro::Task<> reloadDevices();
    QCoro::Task<> getPhysicalDeviceFromLogicalDevice(domain::AnyLogicalDevice basicSwitch);
    /// Nothing when no physical device holds the id.
    QCoro::Task<std::optional<domain::AnyPhysicalDevice>>
    getPhysicalDeviceByLogicalDeviceId(QString id);

private:
    std::shared_ptr<domain::PhysicalDeviceRepository> m_devices;
    std::shared_ptr<domain::VirtualLightRepository> m_virtualLights;
};

} // namespace orbilume::application
