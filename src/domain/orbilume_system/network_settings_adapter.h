#pragma once

#include "hostname.h"
#include "network_settings.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// Reads and writes the gateway's network settings (implemented on the
/// gateway's system and network APIs).
class NetworkSettingsAdapter
{
public:
    virtual ~NetworkSettingsAdapter() = default;

    virtual QCoro::Task<NetworkSettings> getNetworkSettings() = 0;
    /// `settings` with a freshly read list of visible networks (unchanged on
    /// gateways without Wi-Fi).
    virtual QCoro::Task<NetworkSettings> updateAvailableHotspots(NetworkSettings settings) = 0;
    virtual QCoro::Task<> setHostname(Hostname hostname) = 0;
    /// Restarts the gateway's access point.
    virtual QCoro::Task<> reloadHotspot() = 0;
    virtual QCoro::Task<> updateNetworkInterfaceSettings(NetworkInterfaceSettings settings) = 0;
    /// Makes the gateway a Wi-Fi client of `ssid`; address, netmask and
    /// gateway only for a manually set address (absent for DHCP).
    virtual QCoro::Task<> connectToWifiNetwork(QString ssid, QString password,
                                               std::optional<QString> address,
                                               std::optional<QString> netmask,
                                               std::optional<QString> gateway) = 0;
    virtual QCoro::Task<> disconnectFromWifiNetwork() = 0;
    virtual QCoro::Task<> setWifiChannel(int channel) = 0;
    virtual QCoro::Task<> setActivateWifi(bool active) = 0;
};

} // namespace orbilume::domain
