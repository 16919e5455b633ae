#pragma once

#include "wifi_connection_state.h"

#include "application/platform_interfaces/app_lifecycle.h"
#include "application/platform_interfaces/i_wifi_connection_repository.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/state_holder.h"
#include "core/subscription.h"

#include <memory>

namespace orbilume::application {

/// Follows the PC's network connection: whether it is connected and whether
/// it is still the network of the login. A loss shorter than three seconds
/// is never shown; an unnamed connection reported while the program is not
/// in the foreground is published once, then ignored until a named network
/// is reported again.
class WifiConnectionCubit : public core::StateHolder<WifiConnectionState>
{
public:
    static constexpr core::Milliseconds kNotConnectedDelay{3000};

    WifiConnectionCubit(std::shared_ptr<IWifiConnectionRepository> repository,
                        const core::EventBus &eventBus, const IAppLifecycle &lifecycle,
                        core::Clock &clock);

    /// Starts the platform's connectivity reports.
    void connectionInit();
    QCoro::Task<> close() override;

private:
    void handleStatus(const WifiConnectivityStatus &status);
    void handleConnected(const QString &networkName);
    void handleLifecycle(AppLifecycleState state);

    std::shared_ptr<IWifiConnectionRepository> m_repository;
    core::Clock &m_clock;
    QString m_currentNetworkName;
    QString m_loginNetworkName;
    AppLifecycleState m_currentLifecycle = AppLifecycleState::resumed;
    AppLifecycleState m_rememberedLifecycle = AppLifecycleState::resumed;
    core::Subscription m_statusSubscription;
    core::Subscription m_lifecycleSubscription;
    core::Timer m_notConnectedTimer;
};

} // namespace orbilume::application
