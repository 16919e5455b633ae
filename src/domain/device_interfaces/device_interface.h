#pragma once

#include "device_interface_enums.h"

#include "domain/connectivity/mac.h"
#include "domain/entity.h"
#include "domain/light_management/brightness.h"
#include "domain/orbilume_system/credentials.h"

#include <optional>

namespace orbilume::domain {

/// State of the last or running bus scan of a line and what it found.
struct InterfaceScanInformation
{
    InterfaceScanType type = InterfaceScanType::unknown;
    bool active = false;
    int progress = 0;
    int deviceCount = 0;
    int lightCount = 0;
    int sensorCount = 0;
    int switchCount = 0;

    /// Only the running state and the progress change.
    InterfaceScanInformation copyWith(std::optional<bool> newActive,
                                      std::optional<int> newProgress) const;
    /// "InterfaceScanInformation(type: ..., active: ..., ...)".
    QString toString() const;

    bool operator==(const InterfaceScanInformation &) const = default;
};

/// What identifies an Ethernet line on the gateway: the coupler's MAC and
/// the port of its lane; plus its address.
struct EthernetDeviceInterfaceDetails
{
    MAC mac;
    IP ip;
    DaliLane lane = DaliLane::none;

    bool operator==(const EthernetDeviceInterfaceDetails &) const = default;
};

/// Progress of a firmware update of the Ethernet couplers.
struct DeviceInterfaceFirmwareUpdateProgress
{
    int total = 0;
    int updated = 0;
    bool isFinished = false;

    bool operator==(const DeviceInterfaceFirmwareUpdateProgress &) const = default;
};

/// One DALI line of the gateway: on its serial port or on an Ethernet
/// coupler. Compares over every field; sorts by name.
class DeviceInterface : public IEntity
{
public:
    struct Fields
    {
        QString id = {};
        Name name = {};
        DeviceInterfaceConnectionState connectionState = DeviceInterfaceConnectionState::unknown;
        DeviceInterfaceType type = DeviceInterfaceType::unknown;
        LightParameter interfaceLightParameter = {};
        std::optional<EthernetDeviceInterfaceDetails> details = std::nullopt;
        InterfaceScanInformation scanInformation = {};
        InterfaceScanError interfaceError = InterfaceScanError::none;
        bool isInUse = false;
        bool firmwareUpdatePossible = false;
        std::optional<DaliBusPower> powerSupplyMode = std::nullopt;

        bool operator==(const Fields &) const = default;
    };

    explicit DeviceInterface(Fields fields)
        : m_fields(std::move(fields))
    {}

    QString id() const override { return m_fields.id; }
    Name name() const override { return m_fields.name; }
    const Fields &fields() const { return m_fields; }
    DeviceInterfaceConnectionState connectionState() const { return m_fields.connectionState; }
    DeviceInterfaceType type() const { return m_fields.type; }
    const LightParameter &interfaceLightParameter() const
    {
        return m_fields.interfaceLightParameter;
    }
    const std::optional<EthernetDeviceInterfaceDetails> &details() const
    {
        return m_fields.details;
    }
    const InterfaceScanInformation &scanInformation() const { return m_fields.scanInformation; }
    InterfaceScanError interfaceError() const { return m_fields.interfaceError; }
    /// Taken into use by this gateway (an available Ethernet line is not).
    bool isInUse() const { return m_fields.isInUse; }
    bool firmwareUpdatePossible() const { return m_fields.firmwareUpdatePossible; }
    /// Absent when the line reports none.
    const std::optional<DaliBusPower> &powerSupplyMode() const { return m_fields.powerSupplyMode; }

    /// `powerSupplyMode` may be set to absent explicitly.
    DeviceInterface
    copyWith(std::optional<bool> firmwareUpdatePossible = std::nullopt,
             std::optional<LightParameter> interfaceLightParameter = std::nullopt,
             std::optional<bool> isInUse = std::nullopt,
             std::optional<std::optional<DaliBusPower>> powerSupplyMode = std::nullopt,
             std::optional<InterfaceScanInformation> scanInformation = std::nullopt) const;
    /// The on state and brightness of `parameter`, where present, replace the
    /// stored ones; the colour temperature stays.
    DeviceInterface updateLightParameter(const LightParameter &parameter) const;

    int compareTo(const DeviceInterface &other) const { return name().compareTo(other.name()); }
    /// "DeviceInterface(id: ..., name: ..., ...)".
    QString toString() const;

    bool operator==(const DeviceInterface &other) const { return m_fields == other.m_fields; }

private:
    Fields m_fields;
};

} // namespace orbilume::domain
