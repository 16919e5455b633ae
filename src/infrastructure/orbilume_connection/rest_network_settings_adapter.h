#pragma once

#include "core/lifetime.h"
#include "domain/orbilume_system/network_settings_adapter.h"

#include <memory>

namespace orbilume::domain {
class Orbilume;
class OrbilumeConnectionAdapter;
} // namespace orbilume::domain

namespace orbilume::infrastructure {

class INetworkRestApi;
class ISystemRestApi;

namespace dto {
class EthernetSettings;
class NetworkClientData;
class NetworkHotspot;
class NetworkInterfacesData;
} // namespace dto

/// The gateway's network settings over its system and network APIs, with
/// the endpoints each variant offers: the Wi-Fi editions read and write
/// their hotspot and Wi-Fi client, the DR editions their one Ethernet port
/// "eth0", premium gateways any number of interfaces with an apply step.
/// It keeps no state: every operation reads the session's gateway object.
class RestNetworkSettingsAdapter final : public domain::NetworkSettingsAdapter
{
public:
    RestNetworkSettingsAdapter(std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
                               std::shared_ptr<ISystemRestApi> systemApi,
                               std::shared_ptr<INetworkRestApi> networkApi);

    QCoro::Task<domain::NetworkSettings> getNetworkSettings() override;
    QCoro::Task<domain::NetworkSettings>
    updateAvailableHotspots(domain::NetworkSettings settings) override;
    /// Premium gateways refuse with `unsupported`; every other failure is a
    /// `technicalError`. Through the gateway's own hotspot the hotspot takes
    /// the name too, and is reloaded (which ends the session).
    QCoro::Task<> setHostname(domain::Hostname hostname) override;
    /// Sends the reload without waiting for its answer and disconnects at once.
    QCoro::Task<> reloadHotspot() override;
    QCoro::Task<>
    updateNetworkInterfaceSettings(domain::NetworkInterfaceSettings settings) override;
    QCoro::Task<> connectToWifiNetwork(QString ssid, QString password,
                                       std::optional<QString> address,
                                       std::optional<QString> netmask,
                                       std::optional<QString> gateway) override;
    QCoro::Task<> disconnectFromWifiNetwork() override;
    QCoro::Task<> setWifiChannel(int channel) override;
    QCoro::Task<> setActivateWifi(bool active) override;

    /// The dotted netmask of a prefix length ("24" gives "255.255.255.0");
    /// a text that is no number counts as 0, a length above 32 as 32.
    static QString cidrSuffixToNetmask(const QString &suffix);
    /// "address/prefix" from a dotted netmask; the prefix is the number of
    /// set bits, at least 10.
    static QString ipAndSubnetToCidrNotation(const QString &address, const QString &netmask);

    static domain::NetworkHotspotSettings
    convertHotspotSettings(const dto::NetworkHotspot &hotspot,
                           const dto::NetworkClientData &client);
    static std::optional<domain::NetworkEthernetSettings>
    convertEthernetSettings(const dto::EthernetSettings &ethernet);
    static domain::NetworkEthernetSettings
    convertNetworkInterfacesData(const dto::NetworkInterfacesData &data);

private:
    domain::Orbilume gateway() const;
    QCoro::Task<> setHostnameOn(domain::Orbilume gateway, domain::Hostname hostname);

    std::shared_ptr<domain::OrbilumeConnectionAdapter> m_connection;
    std::shared_ptr<ISystemRestApi> m_systemApi;
    std::shared_ptr<INetworkRestApi> m_networkApi;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
