/*
 * Describes the JSON objects exchanged about DALI-over-Ethernet interfaces as DTO classes, each
 * built from one table of fields. A table row ties a C++ member to its JSON key and states what a
 * missing key means, and the ORBILUME_DTO macros turn the table into the class. The answers nest:
 * a list class holds the interface or firmware classes, which therefore stand before it.
 * PostDeviceInterfaces goes the other way, wrapping the interfaces a client wants to use. A new
 * class also needs its definition macro in the .cpp file.
 */
#pragma once

// DALI-over-Ethernet interfaces ("rest/mods/dali/ethernet") and their
// firmware updates ("rest/mods/dali/ethernet/update").

#include "light_dto.h"

namespace orbilume::infrastructure::dto {

// One Ethernet interface as the gateway reports it. The same class serves for interfaces that are
// merely available and for those in use; currentlyInUse tells them apart within the object.
class DaliEthernetInterfaceDetails
{
// A row reads: C++ type, member name, JSON key, treatment of a missing key. currentlyInUseBy is
// Required as well, so an interface that nobody uses must still send it as a non-null string,
// whereas baseTechUrl and hostname may be missing.
#define ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_FIELDS(X)                                         \
    X(QString, name, "name", Required)                                                             \
    X(bool, currentlyInUse, "currentlyInUse", Required)                                            \
    X(QString, currentlyInUseBy, "currentlyInUseBy", Required)                                     \
    X(QString, ipAddress, "ipAddress", Required)                                                   \
    X(qint64, port, "port", Required)                                                              \
    X(QString, macAddress, "macAddress", Required)                                                 \
    X(bool, manualEntry, "manualEntry", Required)                                                  \
    X(QString, baseTechUrl, "baseTechUrl", Default)                                                \
    X(QString, hostname, "hostname", Default)
    // Expands the rows above, so the #undef has to follow this call. The class name appears here
    // twice, as a token and as text, and once more in the .cpp file; a rename must change all of
    // them.
    ORBILUME_DTO(DaliEthernetInterfaceDetails, "DaliEthernetInterfaceDetails",
                 ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_FIELDS)
#undef ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_FIELDS
};

/// The answer of "rest/mods/dali/ethernet".
class DaliEthernetInterfaceDetailsList
{
// Both lists are Required: with no interfaces to report, the answer must still carry empty arrays.
// eventSupport may be missing and is then an empty optional.
#define ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_LIST_FIELDS(X)                                    \
    X(QList<DaliEthernetInterfaceDetails>, availableInstances, "availableInstances", Required)     \
    X(QList<DaliEthernetInterfaceDetails>, interfacesInUse, "interfacesInUse", Required)           \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(DaliEthernetInterfaceDetailsList, "DaliEthernetInterfaceDetailsList",
                 ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_LIST_FIELDS)
#undef ORBILUME_DALI_ETHERNET_INTERFACE_DETAILS_LIST_FIELDS
};

/// The firmware state of one Ethernet interface.
class DaliEthernetInterfaceUpdateGateway
{
// The last two rows name their own fallback. A missing progress becomes -1, which keeps it
// distinct from a reported 0, while a missing updateSuccessfull cannot be told from an explicit
// false.
#define ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_GATEWAY_FIELDS(X)                                  \
    X(QString, hardware, "hardware", Required)                                                     \
    X(QString, ip, "ip", Required)                                                                 \
    X(bool, isConnected, "isConnected", Required)                                                  \
    X(QString, name, "name", Required)                                                             \
    X(bool, updatePossible, "updatePossible", Required)                                            \
    X(QString, version, "version", Required)                                                       \
    X(bool, updateSuccessfull, "updateSuccessfull", Default, false)                                \
    X(qint64, progress, "progress", Default, -1)
    ORBILUME_DTO(DaliEthernetInterfaceUpdateGateway, "DaliEthernetInterfaceUpdateGateway",
                 ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_GATEWAY_FIELDS)
#undef ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_GATEWAY_FIELDS
};

// Pairs a hardwareMajor with a newestVersion. It names no gateway, so it stands in a list beside
// the gateways and not inside one of them.
class DaliEthernetInterfaceUpdateFirmware
{
// Both values are text and compare as text: "1.10" sorts before "1.9", so finding the newer of two
// versions needs more than a string comparison.
#define ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_FIRMWARE_FIELDS(X)                                 \
    X(QString, hardwareMajor, "hardwareMajor", Required)                                           \
    X(QString, newestVersion, "newestVersion", Required)
    ORBILUME_DTO(DaliEthernetInterfaceUpdateFirmware, "DaliEthernetInterfaceUpdateFirmware",
                 ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_FIRMWARE_FIELDS)
#undef ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_FIRMWARE_FIELDS
};

/// The answer of "rest/mods/dali/ethernet/update".
class DaliEthernetInterfaceUpdateList
{
// An answer without firmwares still decodes, but one without gateways fails.
#define ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_LIST_FIELDS(X)                                     \
    X(QList<DaliEthernetInterfaceUpdateGateway>, gateways, "gateways", Required)                   \
    X(QList<DaliEthernetInterfaceUpdateFirmware>, firmwares, "firmwares", Default)                 \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(DaliEthernetInterfaceUpdateList, "DaliEthernetInterfaceUpdateList",
                 ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_LIST_FIELDS)
#undef ORBILUME_DALI_ETHERNET_INTERFACE_UPDATE_LIST_FIELDS
};

/// One interface to take into use.
class PostDeviceInterface
{
// The interface is named by macAddress and port, both Required; ipAddress is an optional, so "no
// address given" stays distinct from an empty text.
#define ORBILUME_POST_DEVICE_INTERFACE_FIELDS(X)                                                   \
    X(QString, macAddress, "macAddress", Required)                                                 \
    X(qint64, port, "port", Required)                                                              \
    X(std::optional<QString>, ipAddress, "ipAddress", Optional)
    ORBILUME_DTO_BODY(PostDeviceInterface, "PostDeviceInterface",
                      ORBILUME_POST_DEVICE_INTERFACE_FIELDS)
#undef ORBILUME_POST_DEVICE_INTERFACE_FIELDS
};

/// The body of POST "rest/mods/dali/ethernet".
class PostDeviceInterfaces
{
// The member is called interfaces in C++ but "ethernetDevicesToUse" in the JSON; the key is what
// the gateway sees, so only the member name can be changed freely.
#define ORBILUME_POST_DEVICE_INTERFACES_FIELDS(X)                                                  \
    X(QList<PostDeviceInterface>, interfaces, "ethernetDevicesToUse", Required)
    ORBILUME_DTO_BODY(PostDeviceInterfaces, "PostDeviceInterfaces",
                      ORBILUME_POST_DEVICE_INTERFACES_FIELDS)
#undef ORBILUME_POST_DEVICE_INTERFACES_FIELDS
};

} // namespace orbilume::infrastructure::dto
