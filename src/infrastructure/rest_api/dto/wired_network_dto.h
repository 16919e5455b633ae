/*
 * Declares the data classes for the two wired network resources, which differ in shape and share
 * no class of this header. A field list feeds each class macro, and wired_network_dto.cpp expands
 * the matching define macro. The interfaces answer nests four levels deep: the data holds
 * interfaces, an interface holds a mode and address entries, and a mode may hold a config. Nested
 * classes stand first because a field list can only use names already declared.
 */
#pragma once

// The gateway's wired network: the single Ethernet port
// ("rest/system/network/ethernet") or all interfaces
// ("rest/system/network/interfaces").

#include "light_dto.h"

namespace orbilume::infrastructure::dto {

// Has the same three keys as `NetworkInterfaceAddressEntry`, but each is optional here, so the two
// cannot be merged without changing the member types of one resource.
class EthernetAddress
{
#define ORBILUME_ETHERNET_ADDRESS_FIELDS(X)                                                        \
    X(std::optional<QString>, address, "address", Optional)                                        \
    X(std::optional<QString>, broadcast, "broadcast", Optional)                                    \
    X(std::optional<QString>, netmask, "netmask", Optional)
    ORBILUME_DTO(EthernetAddress, "EthernetAddress", ORBILUME_ETHERNET_ADDRESS_FIELDS)
#undef ORBILUME_ETHERNET_ADDRESS_FIELDS
};

/// The answer of GET "rest/system/network/ethernet".
class EthernetSettings
{
// Only `mode` is a plain value. The two lists are optional, so an absent list and an empty one
// stay apart; test the optional before reading the list inside it.
#define ORBILUME_ETHERNET_SETTINGS_FIELDS(X)                                                       \
    X(QString, mode, "mode", Required)                                                             \
    X(std::optional<QString>, gateway, "gateway", Optional)                                        \
    X(std::optional<QString>, hwAddress, "hwAddress", Optional)                                    \
    X(std::optional<QList<EthernetAddress>>, addressEntries, "addressEntries", Optional)           \
    X(std::optional<QList<QString>>, dnsServers, "dnsServers", Optional)
    ORBILUME_DTO(EthernetSettings, "EthernetSettings", ORBILUME_ETHERNET_SETTINGS_FIELDS)
#undef ORBILUME_ETHERNET_SETTINGS_FIELDS
};

/// The body of PUT "rest/system/network/ethernet".
class EthernetSettingsOutput
{
// The body takes one `address` with its `netmask`, whereas the answer holds a list of entries, so
// code that edits what it read has to choose one entry. `hwAddress` and `broadcast` have no
// counterpart here.
#define ORBILUME_ETHERNET_SETTINGS_OUTPUT_FIELDS(X)                                                \
    X(QString, mode, "mode", Required)                                                             \
    X(std::optional<QString>, address, "address", Optional)                                        \
    X(std::optional<QString>, netmask, "netmask", Optional)                                        \
    X(std::optional<QString>, gateway, "gateway", Optional)                                        \
    X(std::optional<QList<QString>>, dnsServers, "dnsServers", Optional)
    ORBILUME_DTO_BODY(EthernetSettingsOutput, "EthernetSettingsOutput",
                      ORBILUME_ETHERNET_SETTINGS_OUTPUT_FIELDS)
#undef ORBILUME_ETHERNET_SETTINGS_OUTPUT_FIELDS
};

class NetworkInterfaceModeConfig
{
// `dns` is a single text here, unlike the `dnsServers` lists of the other classes, and there is no
// netmask field.
#define ORBILUME_NETWORK_INTERFACE_MODE_CONFIG_FIELDS(X)                                           \
    X(std::optional<QString>, address, "address", Optional)                                        \
    X(std::optional<QString>, dns, "dns", Optional)                                                \
    X(std::optional<QString>, gateway, "gateway", Optional)
    ORBILUME_DTO(NetworkInterfaceModeConfig, "NetworkInterfaceModeConfig",
                 ORBILUME_NETWORK_INTERFACE_MODE_CONFIG_FIELDS)
#undef ORBILUME_NETWORK_INTERFACE_MODE_CONFIG_FIELDS
};

// Serves both the answer, through `NetworkInterface`, and the PUT body
// `NetworkInterfacesDataOutput`, so a change to its fields affects what is read and what is sent.
class NetworkInterfaceMode
{
// An unset `config` is not the same as a config whose three fields are unset. Code after an
// address has to test `config` first and then `address`: a mode that holds only a role has no
// config to look into.
#define ORBILUME_NETWORK_INTERFACE_MODE_FIELDS(X)                                                  \
    X(QString, role, "role", Required)                                                             \
    X(std::optional<QString>, description, "description", Optional)                                \
    X(std::optional<NetworkInterfaceModeConfig>, config, "config", Optional)
    ORBILUME_DTO(NetworkInterfaceMode, "NetworkInterfaceMode",
                 ORBILUME_NETWORK_INTERFACE_MODE_FIELDS)
#undef ORBILUME_NETWORK_INTERFACE_MODE_FIELDS
};

class NetworkInterfaceAddressEntry
{
#define ORBILUME_NETWORK_INTERFACE_ADDRESS_ENTRY_FIELDS(X)                                         \
    X(QString, address, "address", Required)                                                       \
    X(QString, broadcast, "broadcast", Required)                                                   \
    X(QString, netmask, "netmask", Required)
    ORBILUME_DTO(NetworkInterfaceAddressEntry, "NetworkInterfaceAddressEntry",
                 ORBILUME_NETWORK_INTERFACE_ADDRESS_ENTRY_FIELDS)
#undef ORBILUME_NETWORK_INTERFACE_ADDRESS_ENTRY_FIELDS
};

class NetworkInterface
{
// `mode` is a nested object here, not a text as in `EthernetSettings`, so its role is one level
// further down.
#define ORBILUME_NETWORK_INTERFACE_FIELDS(X)                                                       \
    X(QList<NetworkInterfaceAddressEntry>, addressEntries, "addressEntries", Required)             \
    X(QString, hwAddress, "hwAddress", Required)                                                   \
    X(NetworkInterfaceMode, mode, "mode", Required)                                                \
    X(QString, name, "name", Required)
    ORBILUME_DTO(NetworkInterface, "NetworkInterface", ORBILUME_NETWORK_INTERFACE_FIELDS)
#undef ORBILUME_NETWORK_INTERFACE_FIELDS
};

/// The answer of GET "rest/system/network/interfaces".
class NetworkInterfacesData
{
// `defaultGateway` and `dnsServers` belong to the answer as a whole, while the config in an
// interface's mode can hold a gateway and dns of its own.
#define ORBILUME_NETWORK_INTERFACES_DATA_FIELDS(X)                                                 \
    X(QList<NetworkInterface>, interfaces, "interfaces", Required)                                 \
    X(QString, defaultGateway, "defaultGateway", Required)                                         \
    X(QList<QString>, dnsServers, "dnsServers", Required)                                          \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(NetworkInterfacesData, "NetworkInterfacesData",
                 ORBILUME_NETWORK_INTERFACES_DATA_FIELDS)
#undef ORBILUME_NETWORK_INTERFACES_DATA_FIELDS
};

/// The body of PUT "rest/system/network/interfaces", one interface each.
class NetworkInterfacesDataOutput
{
// `name` tells which interface the body is about, so changing two interfaces takes two bodies.
// `mode` is a plain value and goes in whole, not as a difference from the mode read before.
#define ORBILUME_NETWORK_INTERFACES_DATA_OUTPUT_FIELDS(X)                                          \
    X(QString, name, "name", Required)                                                             \
    X(NetworkInterfaceMode, mode, "mode", Required)                                                \
    X(std::optional<QList<QString>>, dnsServers, "dnsServers", NotWritten)
    ORBILUME_DTO_BODY(NetworkInterfacesDataOutput, "NetworkInterfacesDataOutput",
                      ORBILUME_NETWORK_INTERFACES_DATA_OUTPUT_FIELDS)
#undef ORBILUME_NETWORK_INTERFACES_DATA_OUTPUT_FIELDS
};

} // namespace orbilume::infrastructure::dto
