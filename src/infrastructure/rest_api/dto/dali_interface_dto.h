#pragma once

// The DALI interfaces of the gateway ("rest/mods/dali/interfaces") and the
// DALI state of the devices on them.

#include "light_dto.h"
#include "resource_map.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure::dto {

class DaliInstance
{
#define ORBILUME_DALI_INSTANCE_FIELDS(X)                                                           \
    X(QString, baseTechUrl, "baseTechUrl", Required)                                               \
    X(QString, busShortCircuit, "busShortCircuit", Required)                                       \
    X(QString, connectionState, "connectionState", Required)                                       \
    X(QString, daliInstanceType, "daliInstanceType", Required)                                     \
    X(QString, setupInformation, "setupInformation", Required)
    ORBILUME_DTO(DaliInstance, "DaliInstance", ORBILUME_DALI_INSTANCE_FIELDS)
#undef ORBILUME_DALI_INSTANCE_FIELDS

    /// The interface id of a technology url: its last "/"-separated piece.
    static QString idFromTechUrl(const QString &techUrl);
};

/// The answer of "rest/mods/dali/interfaces".
class DaliInterfaces
{
#define ORBILUME_DALI_INTERFACES_FIELDS(X)                                                         \
    X(qint64, daliInstancesCount, "daliInstancesCount", Required)                                  \
    X(qint64, daliInstancesFoundCount, "daliInstancesFoundCount", Required)                        \
    X(QList<DaliInstance>, daliInstances, "daliInstances", Default)                                \
    X(QList<DaliInstance>, daliInstancesFound, "daliInstancesFound", Default)                      \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(DaliInterfaces, "DaliInterfaces", ORBILUME_DALI_INTERFACES_FIELDS)
#undef ORBILUME_DALI_INTERFACES_FIELDS
};

/// The answer of a GET of an Ethernet interface's `baseTechUrl`.
class DaliInstanceDetails
{
#define ORBILUME_DALI_INSTANCE_DETAILS_FIELDS(X)                                                   \
    X(QString, busscanUrl, "busscanUrl", Required)                                                 \
    X(QString, daliBusState, "daliBusState", Required)                                             \
    X(bool, currentlyInUse, "currentlyInUse", Required)                                            \
    X(QString, currentlyInUseBy, "currentlyInUseBy", Required)                                     \
    X(QString, ipAddress, "ipAddress", Required)                                                   \
    X(QString, macAddress, "macAddress", Required)                                                 \
    X(bool, manualEntry, "manualEntry", Required)                                                  \
    X(QString, name, "name", Required)                                                             \
    X(qint64, port, "port", Required)                                                              \
    X(std::optional<QString>, daliBusPower, "daliBusPower", Optional)
    ORBILUME_DTO(DaliInstanceDetails, "DaliInstanceDetails", ORBILUME_DALI_INSTANCE_DETAILS_FIELDS)
#undef ORBILUME_DALI_INSTANCE_DETAILS_FIELDS
};

class DaliAddress
{
#define ORBILUME_DALI_ADDRESS_FIELDS(X)                                                            \
    X(qint64, address, "address", Required)                                                        \
    X(bool, is24bit, "is24bit", Required)
    ORBILUME_DTO(DaliAddress, "DaliAddress", ORBILUME_DALI_ADDRESS_FIELDS)
#undef ORBILUME_DALI_ADDRESS_FIELDS
};

/// The DALI state of one device resource.
class DaliDeviceInformation
{
#define ORBILUME_DALI_DEVICE_INFORMATION_FIELDS(X)                                                 \
    X(DaliAddress, daliAddress, "daliAddress", Required)                                           \
    X(std::optional<bool>, deviceIsReachable, "deviceIsReachable", Optional)                       \
    X(QString, serialNumber, "serialNumber", Required)                                             \
    X(QString, gtin, "GTIN", Required)                                                             \
    X(std::optional<bool>, lampFailure, "lampFailure", Optional)
    ORBILUME_DTO(DaliDeviceInformation, "DaliDeviceInformation",
                 ORBILUME_DALI_DEVICE_INFORMATION_FIELDS)
#undef ORBILUME_DALI_DEVICE_INFORMATION_FIELDS
};

using DaliDeviceInformationMap = core::OrderedMap<QString, DaliDeviceInformation>;

/// The DALI information of every physical device, filed under the id of each
/// logical device it carries; built only from a resource map, never encoded.
class DaliDeviceInformationList
{
public:
    DaliDeviceInformationList() = default;

    /// Reads the device resources below "rest/mods/dali/interfaces/<id>/devices/"
    /// of a resource map (path -> resource object), nested inside the
    /// interfaces entry or beside it. Throws JsonTypeError for a resource of
    /// the wrong shape and std::out_of_range for a url with too few pieces.
    static DaliDeviceInformationList fromJson(const Json &resourceMap);
    /// The same from a map read one resource at a time.
    static DaliDeviceInformationList fromResources(const ResourceMap &resources);

    const DaliDeviceInformationMap &deviceInformations() const { return m_deviceInformations; }
    QString toString() const;
    bool operator==(const DaliDeviceInformationList &other) const
    {
        return m_deviceInformations == other.m_deviceInformations;
    }
    std::size_t hashValue(std::size_t seed) const;
    friend std::size_t qHash(const DaliDeviceInformationList &list, std::size_t seed = 0)
    {
        return list.hashValue(seed);
    }

private:
    explicit DaliDeviceInformationList(DaliDeviceInformationMap map)
        : m_deviceInformations(std::move(map))
    {}
    DaliDeviceInformationMap m_deviceInformations;
};

} // namespace orbilume::infrastructure::dto
