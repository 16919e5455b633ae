/*
 * Derives what the network page needs from two sides: the settings read from the gateway and the
 * desired copy being edited. make fills the desired side from the read one, and the predicates
 * compare the two to tell which edits matter, whether Wi-Fi must restart and which input is
 * lacking. They work through hotspot(), whose null result makes the comparisons report no change.
 */
#include "network_settings_state.h"

namespace orbilume::application {

using namespace Qt::StringLiterals;

namespace {

QString text(const std::optional<QString> &value)
{
    return value ? *value : u"null"_s;
}

QString flag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

// Shows only whether a password is set, never its text. The arg calls are chained because the
// channel is a number: each call fills the lowest places still open, so their order must follow
// the numbering.
QString DesiredNetworkSettings::toString() const
{
    QStringList interfaceTexts;
    if (interfaces) {
        for (const auto &interface : *interfaces) {
            interfaceTexts << interface.toString();
        }
    }
    return u"DesiredNetworkSettings(isLoading: %1, isSaving: %2, error: %3, wifiEnabled: %4, "
           "hotspotMode: %5, wifiChannel: %6, wifiAddressMode: %7, wifiClientAddress: %8, "
           "enableSaveButton: %9, reconnectRequired: %10, wifiClientSsid: %11, interfaces: %12, "
           "wifiClientPassword: %13)"_s
               .arg(flag(isLoading), flag(isSaving), error ? domain::toString(*error) : u"null"_s,
                    flag(wifiEnabled),
                    hotspotMode == WifiHotspotMode::hotspot ? u"hotspot"_s : u"client"_s)
               .arg(wifiChannel)
               .arg(wifiAddressMode == AddressMode::dhcp ? u"dhcp"_s : u"manually"_s,
                    wifiClientAddress ? wifiClientAddress->toString() : u"null"_s,
                    flag(enableSaveButton), flag(reconnectRequired), text(wifiClientSsid),
                    interfaces ? u"["_s + interfaceTexts.join(u", "_s) + u']' : u"null"_s,
                    wifiClientPassword ? u"***"_s : u"null"_s);
}

// The password is left unset, so a value there means one was entered after the settings were read.
NetworkSettingsState NetworkSettingsState::make(std::optional<domain::DomainError> error,
                                                bool loading,
                                                std::optional<domain::NetworkSettings> settings)
{
    DesiredNetworkSettings desired;
    desired.isLoading = loading;
    desired.error = error;
    if (settings) {
        // Unknown counts as off for the switch, although activeWifiChanged still sees a difference
        // from the empty value.
        desired.wifiEnabled = settings->hasActiveWifi.value_or(false);
        if (const auto &hotspot = settings->hotspotSettings) {
            const domain::NetworkClient &client = hotspot->client;
            desired.hotspotMode =
                client.connected ? WifiHotspotMode::client : WifiHotspotMode::hotspot;
            desired.wifiChannel = hotspot->wifiChannel;
            desired.wifiAddressMode = client.useDhcp ? AddressMode::dhcp : AddressMode::manually;
            desired.wifiClientAddress = client.address;
            // Without a connection the SSID stays unset, which wifiClientSsidChanged treats as no
            // change.
            if (client.connected) {
                desired.wifiClientSsid = client.ssid;
            }
        }
        if (settings->ethernetSettings) {
            desired.interfaces = settings->ethernetSettings->interfaces;
        }
    }
    // `settings` is moved last, after everything needed has been copied out of it.
    return NetworkSettingsState{std::move(settings), std::move(desired)};
}

// The pointer refers into this state and is valid only as long as the state lives and its settings
// are not replaced.
const domain::NetworkHotspotSettings *NetworkSettingsState::hotspot() const
{
    if (!orbilumeNetworkSettings || !orbilumeNetworkSettings->hotspotSettings) {
        return nullptr;
    }
    return &*orbilumeNetworkSettings->hotspotSettings;
}

// Reports a switch, not a role: true when hotspot is wanted while the gateway's hotspot is off.
// With the hotspot already on, it is false.
bool NetworkSettingsState::isNowHotspotMode() const
{
    const auto *h = hotspot();
    return h && desiredNetworkSettings.hotspotMode == WifiHotspotMode::hotspot && !h->enabled;
}

bool NetworkSettingsState::isNowClientMode() const
{
    const auto *h = hotspot();
    return h && desiredNetworkSettings.hotspotMode == WifiHotspotMode::client && h->enabled;
}

// A channel edit counts only in the hotspot role, matching the condition under which saving sends
// it.
bool NetworkSettingsState::wifiChannelChanged() const
{
    const auto *h = hotspot();
    return h && desiredNetworkSettings.hotspotMode == WifiHotspotMode::hotspot
           && desiredNetworkSettings.wifiChannel != h->wifiChannel;
}

bool NetworkSettingsState::activeWifiChanged() const
{
    // hotspot() comes first because it also proves that orbilumeNetworkSettings has a value before
    // it is dereferenced.
    return hotspot()
           && std::optional(desiredNetworkSettings.wifiEnabled)
                  != orbilumeNetworkSettings->hasActiveWifi;
}

bool NetworkSettingsState::requiresReboot() const
{
    return isNowHotspotMode() || isNowClientMode() || wifiChannelChanged() || activeWifiChanged();
}

bool NetworkSettingsState::wifiAddressModeChanged() const
{
    const auto *h = hotspot();
    if (!h) {
        return false;
    }
    const AddressMode mode = desiredNetworkSettings.wifiAddressMode;
    return (mode == AddressMode::manually && h->client.useDhcp)
           || (mode == AddressMode::dhcp && !h->client.useDhcp);
}

bool NetworkSettingsState::wifiClientAddressChanged() const
{
    const auto *h = hotspot();
    return h && desiredNetworkSettings.wifiClientAddress != std::optional(h->client.address);
}

bool NetworkSettingsState::wifiClientSsidChanged() const
{
    const auto *h = hotspot();
    return h && desiredNetworkSettings.wifiClientSsid
           && *desiredNetworkSettings.wifiClientSsid != h->client.ssid;
}

bool NetworkSettingsState::clientSettingsChanged() const
{
    const auto *h = hotspot();
    // An entered password counts only while the client is not connected. With an existing
    // connection, a password alone starts no new join; an address or SSID edit does.
    return wifiAddressModeChanged() || wifiClientAddressChanged()
           || (h && desiredNetworkSettings.wifiClientPassword && !h->client.connected)
           || wifiClientSsidChanged();
}

bool NetworkSettingsState::hasValidWifiClientAddress() const
{
    const auto &address = desiredNetworkSettings.wifiClientAddress;
    return address && address->hasValidAddress() && address->hasValidNetmask()
           && address->hasValidGateway();
}

// True means the input is still lacking; DHCP and the hotspot role need no address.
bool NetworkSettingsState::requiresValidClientAddress() const
{
    return desiredNetworkSettings.hotspotMode == WifiHotspotMode::client
           && desiredNetworkSettings.wifiAddressMode == AddressMode::manually
           && !hasValidWifiClientAddress();
}

// Asks for a password when none has been entered and the edit leads to a new join: a switch to the
// client role, another address mode or another manual address. Changing from DHCP to manual on a
// connected client thus returns true at the second check.
bool NetworkSettingsState::requiresWifiClientPassword() const
{
    const auto *h = hotspot();
    const DesiredNetworkSettings &d = desiredNetworkSettings;
    if (d.wifiClientPassword || !h) {
        return false;
    }
    if (d.hotspotMode == WifiHotspotMode::client && h->enabled) {
        return true;
    }
    if (wifiAddressModeChanged()) {
        return true;
    }
    if (d.wifiAddressMode == AddressMode::manually) {
        return d.wifiClientAddress != std::optional(h->client.address);
    }
    return false;
}

bool NetworkSettingsState::isConnectedToHotspot(const QString &ssid) const
{
    const auto *h = hotspot();
    return h && h->client.ssid == ssid && h->client.connected;
}

int NetworkSettingsState::getNumberOfInterfaces() const
{
    return desiredNetworkSettings.interfaces
               ? static_cast<int>(desiredNetworkSettings.interfaces->size())
               : 0;
}

// Rebuilds the desired side from the settings last read. Error and loading flag are carried over;
// the entered password and the saving and reconnect flags return to their defaults.
NetworkSettingsState NetworkSettingsState::reset() const
{
    return make(desiredNetworkSettings.error, desiredNetworkSettings.isLoading,
                orbilumeNetworkSettings);
}

NetworkSettingsState NetworkSettingsState::setHotspotClientMode(WifiHotspotMode mode) const
{
    NetworkSettingsState next = *this;
    next.desiredNetworkSettings.hotspotMode = mode;
    const auto *h = hotspot();
    // With the gateway's hotspot already on, the choice changes nothing and saving is withdrawn;
    // with it off, or with no hotspot settings read, saving is offered.
    next.desiredNetworkSettings.enableSaveButton = !(h && h->enabled);
    return next;
}

QString NetworkSettingsState::toString() const
{
    return u"NetworkSettingsState(orbilumeNetworkSettings: %1, desiredNetworkSettings: %2)"_s.arg(
        orbilumeNetworkSettings ? orbilumeNetworkSettings->toString() : u"null"_s,
        desiredNetworkSettings.toString());
}

} // namespace orbilume::application
