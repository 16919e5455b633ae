/*
 * Gives the network settings their address checks, text forms and hashes. The address checks
 * delegate to the IP rules. Text and hashes are built field by field, with lists handled by two
 * shared templates, and the larger settings include the smaller ones they contain.
 */
#include "network_settings.h"

#include "credentials.h"

#include "domain/value_text.h"

#include <QStringList>

namespace orbilume::domain {

namespace {

bool isValidIp(const QString &text)
{
    return IP::isIPValid(text) == InputErrorReason::none;
}

// Needs a toString() on the element type. Two elements give "[a, b]" and an empty list gives "[]".
template<typename T>
QString listText(const QList<T> &values)
{
    QStringList texts;
    for (const T &value : values) {
        texts.append(value.toString());
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The result for one element is the seed for the next, which makes the hash depend on the order,
// just as list equality does. An empty list returns the seed unchanged.
template<typename T>
size_t listHash(const QList<T> &values, size_t seed)
{
    for (const T &value : values) {
        seed = detail::hashFields(seed, value);
    }
    return seed;
}

} // namespace

bool NetworkAddress::hasValidAddress() const
{
    return isValidIp(address);
}

bool NetworkAddress::hasValidNetmask() const
{
    // The netmask is held to the same rule as an address, four octets of 0 to 255.
    return isValidIp(netmask);
}

bool NetworkAddress::hasValidGateway() const
{
    // The presence test must come first, because dereferencing an empty optional is undefined. A
    // missing gateway and a malformed one both give false.
    return gateway && isValidIp(*gateway);
}

QString NetworkAddress::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkAddress"))
        .field("address", address)
        .field("netmask", netmask)
        .field("gateway", gateway)
        .field("broadcast", broadcast)
        .field("dnsServer", dnsServer)
        .text();
}

QString NetworkHotspot::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkHotspot"))
        .field("name", name)
        .field("signalQuality", signalQuality)
        .text();
}

QString NetworkClient::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkClient"))
        .field("connected", connected)
        .field("ssid", ssid)
        .field("gateway", gateway)
        .field("netmask", netmask)
        .field("useDhcp", useDhcp)
        .field("address", address)
        .text();
}

QString NetworkHotspotSettings::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkHotspotSettings"))
        .field("enabled", enabled)
        .field("availableHotspots", listText(availableHotspots))
        .field("wifiChannel", wifiChannel)
        .field("client", client)
        .text();
}

QString NetworkInterfaceSettings::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkInterfaceSettings"))
        .field("name", name)
        .field("useDhcp", useDhcp)
        .field("interfaceMode", interfaceMode)
        .field("address", address)
        .field("enableDhcpServer", enableDhcpServer)
        .text();
}

QString NetworkEthernetSettings::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkEthernetSettings"))
        .field("interfaces", listText(interfaces))
        .text();
}

QString NetworkSettings::toString() const
{
    return detail::TextForm(QStringLiteral("NetworkSettings"))
        .field("hasActiveWifi", hasActiveWifi)
        .field("hotspotSettings", hotspotSettings)
        .field("ethernetSettings", ethernetSettings)
        .text();
}

size_t qHash(const NetworkAddress &v, size_t seed)
{
    // Covers the fields that the defaulted equality compares. Equal values must hash equally, so a
    // field that equality ignores must not be added here.
    return detail::hashFields(seed, v.address, v.netmask, v.gateway, v.broadcast, v.dnsServer);
}

size_t qHash(const NetworkHotspot &v, size_t seed)
{
    return detail::hashFields(seed, v.name, v.signalQuality);
}

size_t qHash(const NetworkClient &v, size_t seed)
{
    // The client's own gateway and netmask are separate members from those inside address, so both
    // pairs count.
    return detail::hashFields(seed, v.connected, v.ssid, v.gateway, v.netmask, v.useDhcp,
                              v.address);
}

size_t qHash(const NetworkHotspotSettings &v, size_t seed)
{
    // The hotspot list is folded into the seed first, and the remaining fields are then hashed on
    // top of that result.
    return detail::hashFields(listHash(v.availableHotspots, seed), v.enabled, v.wifiChannel,
                              v.client);
}

size_t qHash(const NetworkInterfaceSettings &v, size_t seed)
{
    return detail::hashFields(seed, v.name, v.useDhcp, v.interfaceMode, v.address,
                              v.enableDhcpServer);
}

size_t qHash(const NetworkEthernetSettings &v, size_t seed)
{
    // The list is the only member, so settings without interfaces hash to the seed itself.
    return listHash(v.interfaces, seed);
}

size_t qHash(const NetworkSettings &v, size_t seed)
{
    return detail::hashFields(seed, v.hasActiveWifi, v.hotspotSettings, v.ethernetSettings);
}

} // namespace orbilume::domain
