#pragma once

#include "monitoring_cloud_state.h"

#include "core/state_holder.h"
#include "domain/monitoring_cloud/monitoring_state.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::domain {
class MonitoringCloudAccessAdapter;
}

namespace orbilume::application {

/// Tells the screens whether the connected gateway pushes its data to the
/// monitoring cloud, and switches that on or off. The state is kept over a
/// gateway logout; the next check replaces it.
class MonitoringCloudCubit : public core::StateHolder<MonitoringCloudState>
{
public:
    /// `registry` is the root registry, which outlives the holder; the
    /// activation takes the connected gateway from its session scope.
    MonitoringCloudCubit(std::shared_ptr<domain::MonitoringCloudAccessAdapter> adapter,
                         core::ServiceRegistry &registry);

    static MonitoringCloudState stateOf(domain::MonitoringState state);

    /// Reads the gateway's state (without its connection check) and publishes it.
    QCoro::Task<> checkCurrentMonitoringState();
    /// Publishes `activating`, then the result of the activation or
    /// registration of the connected gateway.
    QCoro::Task<> activateMonitoring();
    /// Publishes the result; a failed deactivation publishes `active`.
    QCoro::Task<> deactivateMonitoring();

private:
    QCoro::Task<> publish(QCoro::Task<domain::MonitoringState> result);

    std::shared_ptr<domain::MonitoringCloudAccessAdapter> m_adapter;
    core::ServiceRegistry &m_registry;
};

} // namespace orbilume::application
