#pragma once

#include <QString>

#include <optional>

namespace orbilume::application {

enum class WifiConnectionStatus
{
    unknown,
    connected,
    notConnected
};

/// The PC's network state as the connection page shows it.
struct WifiConnectivityStatus
{
    WifiConnectionStatus status = WifiConnectionStatus::unknown;
    /// The Wi-Fi network's name (SSID), when known.
    std::optional<QString> networkName;

    bool operator==(const WifiConnectivityStatus &) const = default;

    static WifiConnectivityStatus unknown() { return {}; }
    static WifiConnectivityStatus connectedWithoutName()
    {
        return {WifiConnectionStatus::connected, {}};
    }
    static WifiConnectivityStatus notConnected()
    {
        return {WifiConnectionStatus::notConnected, {}};
    }
};

} // namespace orbilume::application
