/*
 * Keeps what its lookups need in one shared State, so a coroutine waiting on the platform can
 * finish after the repository itself is gone. The repository holds just a pointer to that State
 * and the subscription to connectivity changes. The lookup steps are static and take the State as
 * a parameter, and statuses go out through the channel inside it.
 */
#pragma once

#include "connectivity_service.h"

#include "application/platform_interfaces/i_wifi_connection_repository.h"
#include "core/broadcast_channel.h"

#include <memory>

namespace orbilume::infrastructure {

class LocationPermissionInvoker;

/// Turns the platform's connectivity into `WifiConnectivityStatus` values,
/// reading the Wi-Fi network's name when the location permission allows it.
class WifiConnectionRepository final : public application::IWifiConnectionRepository
{
public:
    WifiConnectionRepository(ConnectivityService &connectivity, NetworkInfoService &networkInfo,
                             std::shared_ptr<LocationPermissionInvoker> locationPermission);
    ~WifiConnectionRepository() override;

    core::Stream<application::WifiConnectivityStatus> wifiConnectivityChanges() override;
    void subscribeToConnectivityChanges() override;
    QCoro::Task<> triggerCheck() override;
    QCoro::Task<> dispose() override;

private:
    enum class PermissonState
    {
        unknown,
        requesting,
        granted,
        denied
    };

    // State shared with running lookups, which may outlive the repository.
    struct State
    {
        State(ConnectivityService &connectivity, NetworkInfoService &networkInfo,
              std::shared_ptr<LocationPermissionInvoker> locationPermission);
        ~State();

        // Plain references: the shared pointer to State does not keep these two services alive, so
        // they must outlive every running lookup as well as the repository.
        ConnectivityService &connectivity;
        NetworkInfoService &networkInfo;
        std::shared_ptr<LocationPermissionInvoker> locationPermission;
        core::BroadcastChannel<application::WifiConnectivityStatus> statusChannel;
        PermissonState permissionState = PermissonState::unknown;
        bool locationServiceEnabled = false;
    };

    // Static, so there is no `this` to dangle; the pointer taken by value keeps State alive while
    // the coroutine is suspended.
    static QCoro::Task<> handleConnectivity(std::shared_ptr<State> state,
                                            QList<ConnectivityResult> results);
    static QCoro::Task<std::optional<QString>> retrieveWifiName(std::shared_ptr<State> state);
    static QCoro::Task<bool> requestLocationPermission(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    // Declared after m_state, so it is destroyed first.
    core::Subscription m_connectivitySubscription;
};

} // namespace orbilume::infrastructure
