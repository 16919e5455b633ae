#pragma once

#include "device_list_states.h"

#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class PhysicalDeviceRepository;
}

namespace orbilume::application {

/// The counts of lights, sensors and switches for the dashboard; reloads on
/// every finished physical-device update.
class GetDeviceCountCubit : public core::StateHolder<GetDeviceCountState>
{
public:
    /// `bus` outlives the holder.
    GetDeviceCountCubit(std::shared_ptr<domain::PhysicalDeviceRepository> devices,
                        const core::EventBus &bus);

    QCoro::Task<> getDeviceCount();

private:
    std::shared_ptr<domain::PhysicalDeviceRepository> m_devices;
};

} // namespace orbilume::application
