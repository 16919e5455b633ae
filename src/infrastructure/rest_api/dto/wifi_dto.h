/*
 * Declares the data classes for both Wi-Fi resources, each from one field list that gives a
 * member's type, C++ name, JSON key and kind. A class hands its list to `ORBILUME_DTO` or, for a
 * PUT body, to `ORBILUME_DTO_BODY`, and wifi_dto.cpp expands the matching define macro. Answers
 * and bodies are separate classes, since an answer carries state that a body has no field for.
 * Element classes stand before the answers that list them, because their names must be declared
 * first.
 */
#pragma once

// The gateway's Wi-Fi: the client side ("rest/system/network/client") and its
// own access point ("rest/system/network/hotspot"). Pre-shared keys and pass
// phrases are masked in the text forms, which reach the log.

#include "light_dto.h"

namespace orbilume::infrastructure::dto {

class AvailableNetwork
{
// Each line of the list but the last must end in a backslash. A `//` comment inside would swallow
// the fields after it, because lines are joined before comments are removed, so notes on fields
// belong above the list.
#define ORBILUME_AVAILABLE_NETWORK_FIELDS(X)                                                       \
    X(QString, bssid, "bssid", Required)                                                           \
    X(qint64, channel, "channel", Required)                                                        \
    X(qint64, signalQuality, "signalQuality", Required)                                            \
    X(QString, ssid, "ssid", Required)                                                             \
    X(QList<QString>, types, "types", Required)
    // The list is passed by name without parentheses, so it travels unexpanded and the macro can
    // apply it with its own `X`. The `#undef` has to follow this line; it keeps the list out of
    // the files that include this header, as macros ignore class scope.
    ORBILUME_DTO(AvailableNetwork, "AvailableNetwork", ORBILUME_AVAILABLE_NETWORK_FIELDS)
#undef ORBILUME_AVAILABLE_NETWORK_FIELDS
};

/// The answer of GET "rest/system/network/client".
class NetworkClientData
{
// `networks` has the JSON key "clients", so a member name and its key need not be equal.
// `networkCount` has its own key and is not computed from the list; bound a loop by the list's own
// size.
#define ORBILUME_NETWORK_CLIENT_DATA_FIELDS(X)                                                     \
    X(QList<AvailableNetwork>, networks, "clients", Required)                                      \
    X(bool, configIsActive, "configIsActive", Required)                                            \
    X(bool, connected, "connected", Required)                                                      \
    X(bool, connecting, "connecting", Required)                                                    \
    X(bool, enabled, "enabled", Required)                                                          \
    X(QString, gateway, "gateway", Required)                                                       \
    X(QString, ip, "ip", Required)                                                                 \
    X(QString, ipMode, "ipMode", Required)                                                         \
    X(bool, isLocked, "isLocked", Required)                                                        \
    X(qint64, networkCount, "networkCount", Required)                                              \
    X(QString, psk, "psk", Secret)                                                                 \
    X(QString, security, "security", Required)                                                     \
    X(QString, ssid, "ssid", Required)                                                             \
    X(QString, subnet, "subnet", Required)                                                         \
    X(QString, wpaState, "wpaState", Required)                                                     \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    // `EventSupport` reaches this header through light_dto.h, so that include must stay.
    ORBILUME_DTO(NetworkClientData, "NetworkClientData", ORBILUME_NETWORK_CLIENT_DATA_FIELDS)
#undef ORBILUME_NETWORK_CLIENT_DATA_FIELDS
};

/// The body of PUT "rest/system/network/client".
class NetworkClientOutput
{
// `ssid` and `password` are plain values and can at most be empty, while the address fields can be
// left unset, which differs from an empty text. The key is "password" here but "psk" in the
// answer.
#define ORBILUME_NETWORK_CLIENT_OUTPUT_FIELDS(X)                                                   \
    X(QString, ssid, "ssid", Required)                                                             \
    X(QString, password, "password", Secret)                                                       \
    X(std::optional<QString>, security, "security", NotWritten)                                    \
    X(std::optional<QString>, ip, "ip", Optional)                                                  \
    X(std::optional<QString>, subnet, "subnet", Optional)                                          \
    X(std::optional<QString>, gateway, "gateway", Optional)
    ORBILUME_DTO_BODY(NetworkClientOutput, "NetworkClientOutput",
                      ORBILUME_NETWORK_CLIENT_OUTPUT_FIELDS)
#undef ORBILUME_NETWORK_CLIENT_OUTPUT_FIELDS
};

// An element of `clients` in `NetworkHotspot`: a device on the gateway's access point, whereas
// `NetworkClientData` describes the gateway as a client itself.
class HotspotClient
{
#define ORBILUME_HOTSPOT_CLIENT_FIELDS(X)                                                          \
    X(QString, ip, "ip", Required)                                                                 \
    X(QString, mac, "mac", Required)                                                               \
    X(QString, name, "name", Required)
    ORBILUME_DTO(HotspotClient, "HotspotClient", ORBILUME_HOTSPOT_CLIENT_FIELDS)
#undef ORBILUME_HOTSPOT_CLIENT_FIELDS
};

/// The answer of GET "rest/system/network/hotspot".
class NetworkHotspot
{
// `clientCount` arrives beside `clients`, and nothing here makes the two agree. There is no
// password field, so the one in `NetworkHotspotOutput` has no counterpart to be read back from.
#define ORBILUME_NETWORK_HOTSPOT_FIELDS(X)                                                         \
    X(qint64, channel, "channel", Required)                                                        \
    X(qint64, clientCount, "clientCount", Required)                                                \
    X(QList<HotspotClient>, clients, "clients", Required)                                          \
    X(bool, hidden, "hidden", Required)                                                            \
    X(bool, isLocked, "isLocked", Required)                                                        \
    X(QString, name, "name", Required)                                                             \
    X(bool, shutOffDelayActive, "shutOffDelayActive", Required)                                    \
    X(qint64, shutOffDelayMinutes, "shutOffDelayMinutes", Required)                                \
    X(QString, subnet, "subnet", Required)                                                         \
    X(bool, usingAlternativeSubnet, "usingAlternativeSubnet", Required)                            \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(NetworkHotspot, "NetworkHotspot", ORBILUME_NETWORK_HOTSPOT_FIELDS)
#undef ORBILUME_NETWORK_HOTSPOT_FIELDS
};

/// The body of PUT "rest/system/network/hotspot": only the keys that change.
class NetworkHotspotOutput
{
// Each field is optional so that an unset one differs from a set false or 0: `shutOffDelayActive`
// holding false is a value, an unset one says nothing about the delay. A new field needs
// `std::optional` too, or each body would carry a value for it.
#define ORBILUME_NETWORK_HOTSPOT_OUTPUT_FIELDS(X)                                                  \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<bool>, hidden, "hidden", NotWritten)                                           \
    X(std::optional<qint64>, channel, "channel", Optional)                                         \
    X(std::optional<QString>, subnet, "subnet", NotWritten)                                        \
    X(std::optional<QString>, password, "password", NotWritten)                                    \
    X(std::optional<bool>, shutOffDelayActive, "shutOffDelayActive", Optional)                     \
    X(std::optional<qint64>, shutOffDelayMinutes, "shutOffDelayMinutes", Optional)
    ORBILUME_DTO_BODY(NetworkHotspotOutput, "NetworkHotspotOutput",
                      ORBILUME_NETWORK_HOTSPOT_OUTPUT_FIELDS)
#undef ORBILUME_NETWORK_HOTSPOT_OUTPUT_FIELDS
};

} // namespace orbilume::infrastructure::dto
