#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orbilume::domain {

// The gateway's network settings as the network-settings screens edit them.
// Plain values with structural equality; lists compare element by element
// in order.

/// One IPv4 configuration.
struct NetworkAddress
{
    QString address;
    QString netmask;
    std::optional<QString> gateway = std::nullopt;
    std::optional<QString> broadcast = std::nullopt;
    std::optional<QString> dnsServer = std::nullopt;

    bool hasValidAddress() const;
    bool hasValidNetmask() const;
    /// A gateway is present and a valid address.
    bool hasValidGateway() const;

    QString toString() const;
    bool operator==(const NetworkAddress &) const = default;
};

/// A Wi-Fi network the gateway sees.
struct NetworkHotspot
{
    QString name;
    int signalQuality = 0;

    QString toString() const;
    bool operator==(const NetworkHotspot &) const = default;
};

/// The gateway as Wi-Fi client of another network.
struct NetworkClient
{
    bool connected = false;
    QString ssid;
    QString gateway;
    QString netmask;
    bool useDhcp = false;
    NetworkAddress address;

    QString toString() const;
    bool operator==(const NetworkClient &) const = default;
};

/// The gateway's own access point and its view of other networks.
struct NetworkHotspotSettings
{
    /// False while Wi-Fi is off or the gateway is a client elsewhere.
    bool enabled = false;
    /// The connected network first, then by falling signal quality.
    QList<NetworkHotspot> availableHotspots;
    int wifiChannel = 0;
    NetworkClient client;

    QString toString() const;
    bool operator==(const NetworkHotspotSettings &) const = default;
};

/// One wired interface.
struct NetworkInterfaceSettings
{
    /// For example "eth0".
    QString name;
    bool useDhcp = false;
    /// "DHCPClient", "DHCPServer", "StaticIP" or "NoConfig"; absent where the
    /// gateway reports its single interface without a mode.
    std::optional<QString> interfaceMode = std::nullopt;
    std::optional<NetworkAddress> address = std::nullopt;
    std::optional<bool> enableDhcpServer = std::nullopt;

    QString toString() const;
    bool operator==(const NetworkInterfaceSettings &) const = default;
};

struct NetworkEthernetSettings
{
    QList<NetworkInterfaceSettings> interfaces;

    QString toString() const;
    bool operator==(const NetworkEthernetSettings &) const = default;
};

/// Everything the gateway reports; the Wi-Fi parts are absent on gateways
/// without Wi-Fi, the Ethernet part when it reports no wired configuration.
struct NetworkSettings
{
    std::optional<bool> hasActiveWifi = std::nullopt;
    std::optional<NetworkHotspotSettings> hotspotSettings = std::nullopt;
    std::optional<NetworkEthernetSettings> ethernetSettings = std::nullopt;

    QString toString() const;
    bool operator==(const NetworkSettings &) const = default;
};

size_t qHash(const NetworkAddress &value, size_t seed = 0);
size_t qHash(const NetworkHotspot &value, size_t seed = 0);
size_t qHash(const NetworkClient &value, size_t seed = 0);
size_t qHash(const NetworkHotspotSettings &value, size_t seed = 0);
size_t qHash(const NetworkInterfaceSettings &value, size_t seed = 0);
size_t qHash(const NetworkEthernetSettings &value, size_t seed = 0);
size_t qHash(const NetworkSettings &value, size_t seed = 0);

} // namespace orbilume::domain
