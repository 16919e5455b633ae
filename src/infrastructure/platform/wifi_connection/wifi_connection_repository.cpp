/*
 * Turns raw connectivity reports into a Wi-Fi status and publishes it to listeners. Reports come
 * from the subscription or from a triggered check, and both lead to the same handling, which looks
 * up the Wi-Fi address, picks a status and, for Wi-Fi, asks for the network's name. Reading the
 * name needs the location permission, whose outcome is remembered. All of this works on a shared
 * State instead of the repository, so handling that is already under way can finish after the
 * repository is gone.
 */
#include "wifi_connection_repository.h"

#include "core/detach.h"
#include "core/qv_logger.h"
#include "infrastructure/platform/permission_invoker.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using application::WifiConnectionStatus;
using application::WifiConnectivityStatus;

WifiConnectionRepository::WifiConnectionRepository(
    ConnectivityService &connectivity, NetworkInfoService &networkInfo,
    std::shared_ptr<LocationPermissionInvoker> locationPermission)
    : m_state(std::make_shared<State>(connectivity, networkInfo, std::move(locationPermission)))
{}

WifiConnectionRepository::State::State(
    ConnectivityService &connectivity, NetworkInfoService &networkInfo,
    std::shared_ptr<LocationPermissionInvoker> locationPermission)
    : connectivity(connectivity)
    , networkInfo(networkInfo)
    , locationPermission(std::move(locationPermission))
{}

WifiConnectionRepository::State::~State() = default;

WifiConnectionRepository::~WifiConnectionRepository() = default;

// Gives each listener its own stream that begins with "unknown" and then follows the shared
// channel.
core::Stream<WifiConnectivityStatus> WifiConnectionRepository::wifiConnectivityChanges()
{
    auto channelStream = m_state->statusChannel.stream();
    return core::Stream<WifiConnectivityStatus>(
        [channelStream](core::Stream<WifiConnectivityStatus>::Handler onData,
                        core::Stream<WifiConnectivityStatus>::DoneHandler onDone) {
            // Shared by the queued "unknown", the channel handler and the cancellation, so that
            // none of them delivers after the listener has left.
            auto active = std::make_shared<bool>(true);
            // Queued before anything the channel can deliver to this
            // listener, so "unknown" always comes first.
            core::postToEventLoop([active, onData] {
                if (*active) {
                    onData(WifiConnectivityStatus::unknown());
                }
            });
            // Listening starts at once and not after "unknown" is delivered, so a status published
            // in between is not missed.
            auto inner = std::make_shared<core::Subscription>(channelStream.listen(
                [active, onData](const WifiConnectivityStatus &status) {
                    if (*active) {
                        onData(status);
                    }
                },
                std::move(onDone)));
            return core::Subscription([active, inner] {
                *active = false;
                inner->cancel();
            });
        });
}

void WifiConnectionRepository::subscribeToConnectivityChanges()
{
    if (m_connectivitySubscription.isActive()) {
        return;
    }
    // The handler holds State weakly, so the subscription does not keep it alive. A delivery that
    // can still lock it passes ownership on to the detached handling.
    std::weak_ptr<State> weak = m_state;
    m_connectivitySubscription = m_state->connectivity.onConnectivityChanged().listen(
        [weak](const QList<ConnectivityResult> &results) {
            if (auto state = weak.lock()) {
                core::detach(handleConnectivity(state, results),
                             u"Handling a connectivity change"_s);
            }
        });
}

QCoro::Task<> WifiConnectionRepository::triggerCheck()
{
    // The local copy keeps State alive across the waits below, which no longer touch the
    // repository.
    auto state = m_state;
    auto checking = state->connectivity.checkConnectivity();
    const auto results = co_await checking;
    if (!results) {
        // The platform cannot tell: the status stays as it is.
        co_return;
    }
    auto handling = handleConnectivity(state, *results);
    co_await handling;
}

QCoro::Task<> WifiConnectionRepository::dispose()
{
    // Cancelled first, so that this subscription starts no new handling while the channel closes.
    m_connectivitySubscription.cancel();
    auto closing = m_state->statusChannel.close();
    co_await closing;
}

// Ethernet takes precedence, then Wi-Fi or the mere presence of a Wi-Fi address. {wifi, ethernet}
// gives connected without a name, {other} with a Wi-Fi address gives connected with the name
// looked up, and {other} without one gives not connected.
QCoro::Task<> WifiConnectionRepository::handleConnectivity(std::shared_ptr<State> state,
                                                           QList<ConnectivityResult> results)
{
    auto firstLookup = state->networkInfo.getWifiIP();
    const auto wifiIp = co_await firstLookup;
    if (results.contains(ConnectivityResult::ethernet)) {
        state->statusChannel.add(WifiConnectivityStatus::connectedWithoutName());
    } else if (results.contains(ConnectivityResult::wifi) || wifiIp) {
        auto naming = retrieveWifiName(state);
        const auto name = co_await naming;
        state->statusChannel.add({WifiConnectionStatus::connected, name});
    } else {
        state->statusChannel.add(WifiConnectivityStatus::notConnected());
    }

    // With {none} and no address at first, listeners get "not connected"; if the second lookup
    // then finds an address, "connected" follows.
    if (results.contains(ConnectivityResult::none)) {
        // The platform may report "none" while the Wi-Fi is still coming up.
        auto secondLookup = state->networkInfo.getWifiIP();
        const auto wifiIpNow = co_await secondLookup;
        if (wifiIpNow) {
            auto naming = retrieveWifiName(state);
            const auto name = co_await naming;
            state->statusChannel.add({WifiConnectionStatus::connected, name});
        }
    }
}

// Returns nothing when the permission or the location service is missing or the lookup throws. The
// caller still publishes "connected", just without a name.
QCoro::Task<std::optional<QString>>
WifiConnectionRepository::retrieveWifiName(std::shared_ptr<State> state)
{
    auto asking = requestLocationPermission(state);
    const bool permitted = co_await asking;
    if (!permitted || !state->locationServiceEnabled) {
        co_return std::nullopt;
    }
    QString failure;
    try {
        auto lookup = state->networkInfo.getWifiName();
        auto name = co_await lookup;
        if (name) {
            // Removes every double quote, also one inside the name: "Home" in quotes becomes Home.
            name->remove(u'"');
        }
        co_return name;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = u"unknown error"_s;
    }
    core::QvLogger::instance().logData(u"networkInfo getWifiName threw: "_s + failure,
                                       core::LogLevel::exception, u"connection"_s);
    co_return std::nullopt;
}

// Asks at most once per State: the permission goes from unknown to requesting and ends as granted
// or denied, and later calls answer from that. A call that arrives while the request is open gets
// false at once, so its status carries no name.
QCoro::Task<bool> WifiConnectionRepository::requestLocationPermission(std::shared_ptr<State> state)
{
    switch (state->permissionState) {
    case PermissonState::requesting:
    case PermissonState::denied: co_return false;
    case PermissonState::granted: co_return true;
    case PermissonState::unknown: break;
    }
    // Set before the first wait, so an overlapping call cannot open a second request.
    state->permissionState = PermissonState::requesting;
    const QString section = u"permissions"_s;
    auto &logger = core::QvLogger::instance();
    PermissionInvoker::Callbacks callbacks;
    callbacks.onGranted = [state, section, &logger](bool serviceEnabled) {
        logger.logData(u"Location permission granted, Service is "_s
                           + (serviceEnabled ? u"enabled"_s : u"disabled"_s),
                       core::LogLevel::verbose, section);
        // Kept in State because later calls skip the request and still need to know whether the
        // service was on.
        state->locationServiceEnabled = serviceEnabled;
    };
    callbacks.onDenied = [section, &logger] {
        logger.logData(u"Location permission denied"_s, core::LogLevel::verbose, section);
    };
    callbacks.onPermanentlyDenied = [section, &logger] {
        logger.logData(u"Location permission permanently denied"_s, core::LogLevel::verbose,
                       section);
    };
    bool granted = false;
    try {
        auto request = state->locationPermission->request(std::move(callbacks));
        // The returned value alone decides the permission; the callbacks log and record the
        // service flag.
        granted = co_await request;
    } catch (...) {
        // A request that throws counts as denied, so the state does not stay at requesting.
        granted = false;
    }
    state->permissionState = granted ? PermissonState::granted : PermissonState::denied;
    co_return granted;
}

} // namespace orbilume::infrastructure
