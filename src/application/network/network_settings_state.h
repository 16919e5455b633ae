#pragma once

#include "domain/domain_error.h"
#include "domain/orbilume_system/network_settings.h"

#include <QList>
#include <QString>

#include <optional>

namespace orbilume::application {

/// The role of the gateway's Wi-Fi: its own access point, or a client of
/// another network.
enum class WifiHotspotMode
{
    hotspot,
    client,
};

/// How an interface or the Wi-Fi client gets its address.
enum class AddressMode
{
    dhcp,
    manually,
};

/// The settings as edited on the network settings page, with the page's flags.
struct DesiredNetworkSettings
{
    bool isLoading = false;
    bool isSaving = false;
    std::optional<domain::DomainError> error;
    bool wifiEnabled = false;
    WifiHotspotMode hotspotMode = WifiHotspotMode::hotspot;
    /// 0 is automatic.
    int wifiChannel = 0;
    AddressMode wifiAddressMode = AddressMode::dhcp;
    std::optional<domain::NetworkAddress> wifiClientAddress;
    bool enableSaveButton = false;
    /// A save has been done; the user must connect again.
    bool reconnectRequired = false;
    std::optional<QString> wifiClientSsid;
    std::optional<QList<domain::NetworkInterfaceSettings>> interfaces;
    /// Never part of the text form.
    std::optional<QString> wifiClientPassword;

    /// The fields in order, the password masked.
    QString toString() const;
    bool operator==(const DesiredNetworkSettings &) const = default;
};

/// The gateway's settings as last read beside the edited copy, and what the
/// differences between them mean for a save.
struct NetworkSettingsState
{
    std::optional<domain::NetworkSettings> orbilumeNetworkSettings;
    DesiredNetworkSettings desiredNetworkSettings;

    /// The edits derived from `settings`: nothing changed, the save action off.
    static NetworkSettingsState make(std::optional<domain::DomainError> error, bool loading,
                                     std::optional<domain::NetworkSettings> settings);
    static NetworkSettingsState initial() { return make(std::nullopt, false, std::nullopt); }
    static NetworkSettingsState loading() { return make(std::nullopt, true, std::nullopt); }
    static NetworkSettingsState data(domain::NetworkSettings settings)
    {
        return make(std::nullopt, false, std::move(settings));
    }
    static NetworkSettingsState error(domain::DomainError error)
    {
        return make(error, false, std::nullopt);
    }

    /// The gateway is to leave client mode.
    bool isNowHotspotMode() const;
    /// The gateway is to leave hotspot mode.
    bool isNowClientMode() const;
    bool wifiChannelChanged() const;
    bool activeWifiChanged() const;
    /// A save of these edits restarts the gateway's Wi-Fi.
    bool requiresReboot() const;
    bool wifiAddressModeChanged() const;
    bool wifiClientAddressChanged() const;
    bool wifiClientSsidChanged() const;
    bool clientSettingsChanged() const;
    bool hasValidWifiClientAddress() const;
    bool requiresValidClientAddress() const;
    bool requiresWifiClientPassword() const;
    /// Whether the gateway's Wi-Fi client is joined to `ssid`.
    bool isConnectedToHotspot(const QString &ssid) const;
    int getNumberOfInterfaces() const;

    /// All edits dropped; error and loading flag kept.
    NetworkSettingsState reset() const;
    NetworkSettingsState setHotspotClientMode(WifiHotspotMode mode) const;

    QString toString() const;
    bool operator==(const NetworkSettingsState &) const = default;

private:
    const domain::NetworkHotspotSettings *hotspot() const;
};

} // namespace orbilume::application
