/*
 * Reads and changes a gateway's network settings, translating between the REST data objects and
 * the domain types. Each operation that depends on the hardware first asks the connection adapter
 * for the current gateway: wireless models use the hotspot and client requests, premium models the
 * interface list, and the others the single Ethernet record. The conversion functions are free of
 * requests and fill absent values by fixed rules. Renaming a gateway reached over its own access
 * point also ends the session, so callers then have to log in again.
 */
#include "rest_network_settings_adapter.h"

#include "core/detach.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <QHostAddress>

#include <algorithm>

namespace orbilume::infrastructure {

using namespace Qt::StringLiterals;
using domain::DomainError;
using domain::DomainErrorException;
using domain::NetworkAddress;
using domain::NetworkInterfaceSettings;

namespace {

// Sent by setActivateWifi() for switching on as well as off.
constexpr int kShutOffDelayMinutes = 10;

bool isWireless(const domain::Orbilume &gateway)
{
    return gateway.isWifi() || gateway.isWifiDr();
}

bool isPremium(const domain::Orbilume &gateway)
{
    return gateway.features().contains(domain::OrbilumeFeature::premium);
}

/// The connected network first, then by falling signal quality.
QList<domain::NetworkHotspot> convertAvailableNetworks(const QList<dto::AvailableNetwork> &networks,
                                                       std::optional<QString> connectedSsid)
{
    QList<domain::NetworkHotspot> result;
    for (const dto::AvailableNetwork &network : networks) {
        result.append({network.ssid(), static_cast<int>(network.signalQuality())});
    }
    // Stable, so networks of equal quality keep the gateway's order. With B connected, A at 80, B
    // at 40 and C at 90 come out as B, C, A.
    std::stable_sort(
        result.begin(), result.end(),
        [&connectedSsid](const domain::NetworkHotspot &a, const domain::NetworkHotspot &b) {
            // Without a connected network the optional is empty and equals no name, which leaves
            // the order to signal quality alone.
            const bool aConnected = a.name == connectedSsid;
            const bool bConnected = b.name == connectedSsid;
            if (aConnected != bConnected) {
                return aConnected;
            }
            return a.signalQuality > b.signalQuality;
        });
    return result;
}

// The name counts only while the client is connected; otherwise a network that is merely named in
// the client data would be sorted to the top.
std::optional<QString> connectedSsid(const dto::NetworkClientData &client)
{
    return client.connected() ? std::optional(client.ssid()) : std::nullopt;
}

bool isIPv4(const QString &text)
{
    QHostAddress address;
    // The protocol check is needed because setAddress() also accepts IPv6 text.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

/// The address of a premium interface from its live address entries; none
/// unless the first entry is an IPv4 address.
std::optional<NetworkAddress> interfaceAddressEntry(const dto::NetworkInterface &interface,
                                                    const QString &defaultGateway,
                                                    const QString &dnsFallback)
{
    // Only the first entry decides; a later IPv4 entry is not looked for. The emptiness test has
    // to come first, as first() requires a non-empty list.
    if (interface.addressEntries().isEmpty()
        || !isIPv4(interface.addressEntries().first().address())) {
        return std::nullopt;
    }
    const dto::NetworkInterfaceAddressEntry &entry = interface.addressEntries().first();
    const auto &config = interface.mode().config();
    QStringList parts;
    if (config && config->address()) {
        parts = config->address()->split(u'/');
    }
    NetworkAddress address;
    address.address = parts.isEmpty() ? entry.address() : parts.first();
    address.netmask = parts.size() == 2
                          ? RestNetworkSettingsAdapter::cidrSuffixToNetmask(parts.at(1))
                          : entry.netmask();
    // The interface's own gateway and DNS server take precedence; the values shared by all
    // interfaces fill the gaps.
    address.gateway = config && config->gateway() ? *config->gateway() : defaultGateway;
    address.dnsServer = config && config->dns() ? *config->dns() : dnsFallback;
    return address;
}

/// The address of a premium interface from its configuration alone.
NetworkAddress configuredAddress(const dto::NetworkInterface &interface)
{
    const auto &config = interface.mode().config();
    if (!config || !config->address()) {
        return NetworkAddress{};
    }
    const QStringList parts = config->address()->split(u'/');
    return NetworkAddress{.address = parts.first(),
                          .netmask = RestNetworkSettingsAdapter::cidrSuffixToNetmask(parts.last())};
}

bool isFilteredInterface(const QString &name)
{
    // The loopback name has to match in full, the other two as prefixes, so numbered interfaces
    // such as tunl0 are left out too.
    return name == u"lo"_s || name.startsWith(u"tunl"_s) || name.startsWith(u"ip6"_s);
}

} // namespace

RestNetworkSettingsAdapter::RestNetworkSettingsAdapter(
    std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
    std::shared_ptr<ISystemRestApi> systemApi, std::shared_ptr<INetworkRestApi> networkApi)
    : m_connection(std::move(connection))
    , m_systemApi(std::move(systemApi))
    , m_networkApi(std::move(networkApi))
{}

// Returns a copy, so a caller's value stays usable across waits even if the session ends
// meanwhile. Without a session it throws DomainError::unknown.
domain::Orbilume RestNetworkSettingsAdapter::gateway() const
{
    std::optional<domain::Orbilume> current = m_connection->currentOrbilume();
    if (!current) {
        throw DomainErrorException(DomainError::unknown);
    }
    return *current;
}

// Assembles the settings from the requests that suit the hardware; the parts that do not apply
// stay empty. A failing request fails the whole call, so no partly read settings are returned.
QCoro::Task<domain::NetworkSettings> RestNetworkSettingsAdapter::getNetworkSettings()
{
    auto alive = m_lifetime.token();
    const domain::Orbilume current = gateway();
    domain::NetworkSettings settings;
    if (isWireless(current)) {
        auto readingHotspot = m_networkApi->getNetworkHotspot();
        const dto::NetworkHotspot hotspot = co_await readingHotspot;
        alive.ensure();
        auto readingClient = m_networkApi->getNetworkClient();
        const dto::NetworkClientData client = co_await readingClient;
        alive.ensure();
        // The same flag that setActivateWifi() writes inverted: an active shut-off means the Wi-Fi
        // counts as off.
        settings.hasActiveWifi = !hotspot.shutOffDelayActive();
        settings.hotspotSettings = convertHotspotSettings(hotspot, client);
    }
    if (current.isWifiDr() || current.isLanDr()) {
        auto reading = m_networkApi->getEthernetSettings();
        const dto::EthernetSettings ethernet = co_await reading;
        alive.ensure();
        settings.ethernetSettings = convertEthernetSettings(ethernet);
    }
    if (isPremium(current)) {
        auto reading = m_networkApi->getNetworkInterfaces();
        const dto::NetworkInterfacesData interfaces = co_await reading;
        alive.ensure();
        // The Ethernet record read above takes precedence; the interface list only fills the gap
        // on models without one.
        if (!settings.ethernetSettings) {
            settings.ethernetSettings = convertNetworkInterfacesData(interfaces);
        }
    }
    co_return settings;
}

QCoro::Task<domain::NetworkSettings>
RestNetworkSettingsAdapter::updateAvailableHotspots(domain::NetworkSettings settings)
{
    auto alive = m_lifetime.token();
    const std::optional<domain::Orbilume> current = m_connection->currentOrbilume();
    // Without a session or Wi-Fi the settings go back unchanged. Unlike the methods that use
    // gateway(), this one does not throw for a missing session.
    if (!current || !isWireless(*current)) {
        co_return settings;
    }
    auto reading = m_networkApi->getNetworkClient();
    const dto::NetworkClientData client = co_await reading;
    alive.ensure();
    // Refreshes the network list alone; the other hotspot fields keep the values passed in, even
    // if the client's state has changed.
    if (settings.hotspotSettings) {
        settings.hotspotSettings->availableHotspots =
            convertAvailableNetworks(client.networks(), connectedSsid(client));
    }
    co_return settings;
}

QCoro::Task<> RestNetworkSettingsAdapter::setHostname(domain::Hostname hostname)
{
    const domain::Orbilume current = gateway();
    // Thrown outside the try block, so callers can tell an unsupported model from a failed
    // request, which becomes technicalError below.
    if (isPremium(current)) {
        throw DomainErrorException(DomainError::unsupported);
    }
    auto alive = m_lifetime.token();
    try {
        auto setting = setHostnameOn(current, hostname);
        co_await setting;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        throw DomainErrorException(DomainError::technicalError);
    }
}

// Changes the host name on the gateway first and in the session only once that has succeeded. Over
// the gateway's own access point the hotspot is then renamed to match and reloaded. The reload has
// to come last, because it cuts the connection these requests use.
QCoro::Task<> RestNetworkSettingsAdapter::setHostnameOn(domain::Orbilume current,
                                                        domain::Hostname hostname)
{
    auto alive = m_lifetime.token();
    auto putting = m_systemApi->putHostname(hostname.text());
    co_await putting;
    alive.ensure();
    m_connection->updateHostname(hostname.text());
    if (current.isConnectedToOwnAccessPoint()) {
        auto renaming =
            m_networkApi->putNetworkHotspot(dto::NetworkHotspotOutput({.name = hostname.text()}));
        co_await renaming;
        alive.ensure();
        auto reloading = reloadHotspot();
        co_await reloading;
    }
}

QCoro::Task<> RestNetworkSettingsAdapter::reloadHotspot()
{
    // The gateway drops the connection while it reloads, so its answer is
    // not waited for.
    core::detach(m_networkApi->reloadHotspot(), u"Reloading the hotspot"_s);
    // Ends the session at once, without knowing whether the reload succeeded.
    auto disconnecting = m_connection->disconnect();
    co_await disconnecting;
}

QCoro::Task<>
RestNetworkSettingsAdapter::updateNetworkInterfaceSettings(NetworkInterfaceSettings settings)
{
    auto alive = m_lifetime.token();
    const domain::Orbilume current = gateway();
    // Models without premium take one flat record: the interface name and the DHCP server option
    // are not sent, and an address is passed on even when DHCP is on.
    if (!isPremium(current)) {
        const std::optional<NetworkAddress> &address = settings.address;
        std::optional<QList<QString>> dns;
        // A missing DNS server leaves the list unset instead of sending an empty one.
        if (address && address->dnsServer) {
            dns = QList<QString>{*address->dnsServer};
        }
        auto putting = m_networkApi->putEthernetSettings(dto::EthernetSettingsOutput({
            .mode = settings.useDhcp ? u"dhcp"_s : u"static"_s,
            .address = address ? std::optional(address->address) : std::nullopt,
            .netmask = address ? std::optional(address->netmask) : std::nullopt,
            .gateway = address ? address->gateway : std::nullopt,
            .dnsServers = dns,
        }));
        co_await putting;
        co_return;
    }
    dto::NetworkInterfaceMode::Init mode;
    // DHCP wins over a given address, which is then not sent. Without DHCP, no address means
    // NoConfig; with an address, enableDhcpServer chooses DHCPServer, and false or unset gives
    // StaticIP.
    if (settings.useDhcp) {
        mode.role = u"DHCPClient"_s;
    } else if (!settings.address) {
        mode.role = u"NoConfig"_s;
    } else {
        const NetworkAddress &address = *settings.address;
        mode.role = settings.enableDhcpServer.value_or(false) ? u"DHCPServer"_s : u"StaticIP"_s;
        // Absent and empty values are treated alike, so the configuration sent always has an
        // address, a DNS server and a gateway.
        const QString gateway = address.gateway.value_or(QString());
        const QString dns = address.dnsServer.value_or(QString());
        mode.config = dto::NetworkInterfaceModeConfig({
            .address = ipAndSubnetToCidrNotation(address.address, address.netmask),
            .dns = dns.isEmpty() ? u"1.1.1.1"_s : dns,
            .gateway = gateway.isEmpty() ? u"0.0.0.0"_s : gateway,
        });
    }
    auto putting = m_networkApi->putNetworkInterfaces(dto::NetworkInterfacesDataOutput({
        .name = settings.name,
        .mode = dto::NetworkInterfaceMode(std::move(mode)),
    }));
    co_await putting;
    alive.ensure();
    // Storing and applying are separate requests; applying may only follow a successful store.
    auto applying = m_networkApi->postNetworkInterfacesApply();
    co_await applying;
}

// Stores the network's credentials and then asks the gateway to connect. If storing fails, the
// exception skips the connect request, so the gateway is not told to join with its previous
// configuration.
QCoro::Task<> RestNetworkSettingsAdapter::connectToWifiNetwork(QString ssid, QString password,
                                                               std::optional<QString> address,
                                                               std::optional<QString> netmask,
                                                               std::optional<QString> gateway)
{
    auto alive = m_lifetime.token();
    auto configuring = m_networkApi->putNetworkClientConfiguration(dto::NetworkClientOutput({
        .ssid = ssid,
        .password = password,
        .ip = address,
        .subnet = netmask,
        .gateway = gateway,
    }));
    co_await configuring;
    alive.ensure();
    auto connecting = m_networkApi->postNetworkClientConnect();
    co_await connecting;
}

QCoro::Task<> RestNetworkSettingsAdapter::disconnectFromWifiNetwork()
{
    // Passes the API's task straight on. Nothing of this adapter is used after the wait, so no
    // lifetime token is needed.
    return m_networkApi->postNetworkClientDisconnect();
}

QCoro::Task<> RestNetworkSettingsAdapter::setWifiChannel(int channel)
{
    return m_networkApi->putNetworkHotspot(dto::NetworkHotspotOutput({.channel = channel}));
}

QCoro::Task<> RestNetworkSettingsAdapter::setActivateWifi(bool active)
{
    // The request speaks of switching off, so the flag is inverted: active = true sends
    // shutOffDelayActive = false.
    return m_networkApi->putNetworkHotspot(dto::NetworkHotspotOutput(
        {.shutOffDelayActive = !active, .shutOffDelayMinutes = kShutOffDelayMinutes}));
}

domain::NetworkHotspotSettings
RestNetworkSettingsAdapter::convertHotspotSettings(const dto::NetworkHotspot &hotspot,
                                                   const dto::NetworkClientData &client)
{
    domain::NetworkClient wifiClient{
        .connected = client.connected(),
        .ssid = client.ssid(),
        .gateway = client.gateway(),
        .netmask = client.subnet(),
        .useDhcp = client.ipMode() == u"dhcp"_s,
        .address = NetworkAddress{.address = client.ip(),
                                  .netmask = client.subnet(),
                                  .gateway = client.gateway()},
    };
    return domain::NetworkHotspotSettings{
        .enabled = hotspot.shutOffDelayActive() ? false : !client.connected(),
        .availableHotspots = convertAvailableNetworks(client.networks(), connectedSsid(client)),
        .wifiChannel = static_cast<int>(hotspot.channel()),
        .client = wifiClient,
    };
}

std::optional<domain::NetworkEthernetSettings>
RestNetworkSettingsAdapter::convertEthernetSettings(const dto::EthernetSettings &ethernet)
{
    std::optional<NetworkAddress> address;
    const auto &entries = ethernet.addressEntries();
    // The address is all or nothing: entries, gateway, DNS list, and the first entry's address and
    // netmask must all be present. An empty DNS list is accepted and gives an empty server. The
    // interface itself is returned in any case, with or without an address.
    if (entries && !entries->isEmpty() && ethernet.gateway() && ethernet.dnsServers()) {
        const dto::EthernetAddress &entry = entries->first();
        if (entry.address() && entry.netmask()) {
            const QList<QString> &dns = *ethernet.dnsServers();
            address = NetworkAddress{
                .address = *entry.address(),
                .netmask = *entry.netmask(),
                .gateway = ethernet.gateway(),
                .broadcast = entry.broadcast(),
                .dnsServer = dns.isEmpty() ? QString() : dns.first(),
            };
        }
    }
    return domain::NetworkEthernetSettings{.interfaces = {NetworkInterfaceSettings{
                                               .name = u"eth0"_s,
                                               .useDhcp = ethernet.mode() == u"dhcp"_s,
                                               .address = address,
                                           }}};
}

domain::NetworkEthernetSettings
RestNetworkSettingsAdapter::convertNetworkInterfacesData(const dto::NetworkInterfacesData &data)
{
    // With no DNS server listed, the default gateway stands in for it.
    const QString dnsFallback =
        data.dnsServers().isEmpty() ? data.defaultGateway() : data.dnsServers().first();
    domain::NetworkEthernetSettings result;
    for (const dto::NetworkInterface &interface : data.interfaces()) {
        if (isFilteredInterface(interface.name())) {
            continue;
        }
        const QString role = interface.mode().role();
        // Roles outside these three are reported as NoConfig, one of the names
        // updateNetworkInterfaceSettings() writes back.
        const bool known =
            role == u"DHCPClient"_s || role == u"DHCPServer"_s || role == u"StaticIP"_s;
        std::optional<NetworkAddress> address =
            interfaceAddressEntry(interface, data.defaultGateway(), dnsFallback);
        result.interfaces.append(NetworkInterfaceSettings{
            .name = interface.name(),
            .useDhcp = role == u"DHCPClient"_s,
            .interfaceMode = known ? role : u"NoConfig"_s,
            .address = address ? address : configuredAddress(interface),
            .enableDhcpServer = role == u"DHCPServer"_s,
        });
    }
    return result;
}

QString RestNetworkSettingsAdapter::cidrSuffixToNetmask(const QString &suffix)
{
    bool number = false;
    const int prefix = std::clamp(suffix.toInt(&number), 0, 32);
    // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined in C++.
    const quint32 mask = !number || prefix == 0 ? 0U : ~quint32(0) << (32 - prefix);
    return u"%1.%2.%3.%4"_s.arg((mask >> 24) & 0xFF)
        .arg((mask >> 16) & 0xFF)
        .arg((mask >> 8) & 0xFF)
        .arg(mask & 0xFF);
}

QString RestNetworkSettingsAdapter::ipAndSubnetToCidrNotation(const QString &address,
                                                              const QString &netmask)
{
    int ones = 0;
    for (const QString &part : netmask.split(u'.')) {
        ones += QString::number(part.toUInt(), 2).count(u'1');
    }
    return address + u'/' + QString::number(std::max(ones, 10));
}

} // namespace orbilume::infrastructure
