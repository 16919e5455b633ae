/*
 * Translates the adapter's monitoring results into the state shown on the screens. The check, the
 * activation and the deactivation each start an adapter task and pass it to publish, which awaits
 * it and emits the translated result. Only the activation emits something earlier, and it needs a
 * connected gateway.
 */
#include "monitoring_cloud_cubit.h"

#include "core/service_registry.h"
#include "domain/monitoring_cloud/monitoring_cloud_access_adapter.h"
#include "domain/orbilume_system/orbilume.h"

namespace orbilume::application {

using domain::MonitoringState;

MonitoringCloudCubit::MonitoringCloudCubit(
    std::shared_ptr<domain::MonitoringCloudAccessAdapter> adapter, core::ServiceRegistry &registry)
    : StateHolder(MonitoringCloudState::inactive)
    , m_adapter(std::move(adapter))
    , m_registry(registry)
{}

MonitoringCloudState MonitoringCloudCubit::stateOf(MonitoringState state)
{
    // Without a default label, compilers can warn about an enumerator that is not handled; an
    // error or an unknown value reaches the return below.
    switch (state) {
    case MonitoringState::orbilumeAlreadyRegistered: return MonitoringCloudState::alreadyRegistered;
    case MonitoringState::orbilumeNotRegistered: return MonitoringCloudState::notRegistered;
    case MonitoringState::monitoringInactive: return MonitoringCloudState::inactive;
    case MonitoringState::monitoringActive: return MonitoringCloudState::active;
    case MonitoringState::error: break;
    }
    return MonitoringCloudState::error;
}

QCoro::Task<> MonitoringCloudCubit::publish(QCoro::Task<MonitoringState> result)
{
    // Taken before the wait, since the holder may be released while the task is suspended; it is
    // checked before emit touches the holder.
    auto alive = lifetime().token();
    const MonitoringState state = co_await result;
    alive.ensure();
    emit(stateOf(state));
}

QCoro::Task<> MonitoringCloudCubit::checkCurrentMonitoringState()
{
    auto publishing = publish(m_adapter->getCurrentMonitoringState(false));
    co_await publishing;
}

QCoro::Task<> MonitoringCloudCubit::activateMonitoring()
{
    const auto gateway = m_registry.getOrNull<domain::Orbilume>();
    // Emitted before the gateway is checked, so a missing gateway shows as `activating` followed
    // by `error`.
    emit(MonitoringCloudState::activating);
    // Without advertisement data the gateway has no serial number to register.
    if (!gateway || !gateway->advertisement()) {
        emit(MonitoringCloudState::error);
        co_return;
    }
    auto publishing = publish(m_adapter->activateMonitoring(
        gateway->hostname(), gateway->advertisement()->serialNumber()));
    co_await publishing;
}

QCoro::Task<> MonitoringCloudCubit::deactivateMonitoring()
{
    auto publishing = publish(m_adapter->deactivateMonitoring());
    co_await publishing;
}

} // namespace orbilume::application
