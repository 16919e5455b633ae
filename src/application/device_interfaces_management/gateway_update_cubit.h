#pragma once

#include "gateway_update_state.h"

#include "core/state_holder.h"

#include <functional>
#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class DeviceInterfaceAdapter;
}

namespace orbilume::application {

/// Whether the Ethernet couplers have a firmware update (asked only on
/// premium gateways), whether one may start now (the interface adapter is
/// idle), and the progress of a running update.
class GatewayUpdateCubit : public core::StateHolder<GatewayUpdateState>
{
public:
    /// `bus` outlives the holder; `isPremium` tells whether the connected
    /// gateway has the premium feature.
    GatewayUpdateCubit(std::shared_ptr<domain::DeviceInterfaceAdapter> adapter,
                       const core::EventBus &bus, std::function<bool()> isPremium);

    QCoro::Task<> load();
    QCoro::Task<> startUpdate();
    /// Stops following the progress (the couplers go on updating) and reads
    /// the availability again.
    QCoro::Task<> stopUpdate();

private:
    QCoro::Task<> readAvailability();
    void emitFields();

    std::shared_ptr<domain::DeviceInterfaceAdapter> m_adapter;
    std::function<bool()> m_isPremium;
    GatewayUpdateState m_fields;
    core::Subscription m_adapterState;
    core::Subscription m_progress;
    bool m_following = false;
};

} // namespace orbilume::application
