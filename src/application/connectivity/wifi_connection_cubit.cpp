/*
 * Turns connectivity reports into the shown connection state, using the login events and the
 * program's lifecycle as context. The constructor subscribes to all three sources, and
 * connectionInit() then starts the reports. handleStatus() delays a loss and passes a connection
 * on to handleConnected(), which compares it with the network of the login and filters unnamed
 * ones.
 */
#include "wifi_connection_cubit.h"

#include "application/session/orbilume_connection_state.h"
#include "core/detach.h"
#include "core/event_listeners.h"

namespace orbilume::application {

WifiConnectionCubit::WifiConnectionCubit(std::shared_ptr<IWifiConnectionRepository> repository,
                                         const core::EventBus &eventBus,
                                         const IAppLifecycle &lifecycle, core::Clock &clock)
    : StateHolder(WifiConnectionState::unknown())
    , m_repository(std::move(repository))
    , m_clock(clock)
{
    const auto alive = lifetime().token();
    m_statusSubscription = m_repository->wifiConnectivityChanges().listen(
        [this, alive](const WifiConnectivityStatus &status) {
            if (alive) {
                handleStatus(status);
            }
        });
    core::listenToEvent<OrbilumeConnectionState>(
        listeners(), eventBus, [this, alive](const OrbilumeConnectionState &login) {
            if (!alive) {
                return;
            }
            if (login.kind() == OrbilumeConnectionState::Kind::authorized) {
                // The last reported name becomes the network of the login; login kinds other than
                // these two leave it unchanged.
                m_loginNetworkName = m_currentNetworkName;
            } else if (login.kind() == OrbilumeConnectionState::Kind::unauthorized) {
                m_loginNetworkName.clear();
            }
        });
    m_lifecycleSubscription =
        lifecycle.changes().listen([this, alive](const AppLifecycleState &state) {
            if (alive) {
                handleLifecycle(state);
            }
        });
}

void WifiConnectionCubit::connectionInit()
{
    m_repository->subscribeToConnectivityChanges();
}

void WifiConnectionCubit::handleLifecycle(AppLifecycleState state)
{
    m_currentLifecycle = state;
    if (state == AppLifecycleState::resumed) {
        // The network may have changed while the program was in the background, so a fresh check
        // is requested without waiting for it.
        core::detach(m_repository->triggerCheck(), QStringLiteral("Connectivity check"));
    }
}

void WifiConnectionCubit::handleStatus(const WifiConnectivityStatus &status)
{
    switch (status.status) {
    case WifiConnectionStatus::unknown:
        // A loss still waiting to be shown would otherwise replace this newer state later.
        m_notConnectedTimer.cancel();
        emit(WifiConnectionState::unknown());
        return;
    case WifiConnectionStatus::notConnected: {
        const auto alive = lifetime().token();
        // The earlier state stays visible meanwhile. A connection reported 2000 ms after the loss
        // cancels the timer, and the loss is never published.
        m_notConnectedTimer = m_clock.startTimer(kNotConnectedDelay, [this, alive] {
            if (alive) {
                emit(WifiConnectionState::notConnected());
            }
        });
        return;
    }
    case WifiConnectionStatus::connected:
        m_notConnectedTimer.cancel();
        handleConnected(status.networkName.value_or(QString()));
        return;
    }
}

void WifiConnectionCubit::handleConnected(const QString &networkName)
{
    // After a login on "Home", "Cafe" gives false and "Home" true again. Without a remembered
    // name, every network counts as the original one.
    const bool isOriginalNetwork =
        m_loginNetworkName.isEmpty() || networkName == m_loginNetworkName;
    if (!networkName.isEmpty()) {
        m_rememberedLifecycle = m_currentLifecycle;
        // A named network is always published, and the lifecycle stored with it decides what
        // happens to unnamed reports that follow.
        emit(WifiConnectionState::connected(networkName, isOriginalNetwork));
    } else if (m_rememberedLifecycle == AppLifecycleState::resumed) {
        emit(WifiConnectionState::connected(QString(), isOriginalNetwork));
        // Named while resumed, then two unnamed reports while inactive: the first is published and
        // stores inactive here, so the second is ignored.
        if (m_currentLifecycle == AppLifecycleState::inactive) {
            m_rememberedLifecycle = AppLifecycleState::inactive;
        }
    }
    // Stored even when nothing was emitted, since the next login takes its network name from here.
    m_currentNetworkName = networkName;
}

QCoro::Task<> WifiConnectionCubit::close()
{
    // The sources and the timer are stopped before the base class closes, so none of them emits
    // into a closing object.
    m_statusSubscription.cancel();
    m_lifecycleSubscription.cancel();
    m_notConnectedTimer.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
