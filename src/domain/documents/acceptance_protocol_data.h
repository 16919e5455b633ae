#pragma once

#include "domain/building_structure/floor.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/device_enums.h"
#include "domain/schedules/schedule.h"

#include "core/ordered_map.h"
#include "core/ordered_set.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orbilume::domain {

// The records of the acceptance protocol, the PDF report of an installed
// system. The collector builds one `AcceptanceProtocolData` per run; every
// text is ready for printing. Plain values: equality only.

/// Whether and how a scene drives a group's presence module.
enum class MotionControlSetting
{
    full, // active, switching both on and off
    semi, // active with any other switch mode
    off,  // the module exists but is inactive in this scene
    none, // no presence module for this scene
};

/// How a scene sets a group's brightness.
enum class AutomationDimSetting
{
    automatic, // daylight regulation active
    fixedValue,
    off, // the scene switches the group off
    none,
};

/// How a scene sets a group's colour temperature.
enum class ColorTemperatureSetting
{
    curve,
    value,
    none,
};

struct AcceptanceProtocolHotspotData
{
    /// The network joined as a client, else the hotspot's name.
    QString name;
    /// The hotspot's automatic shut-off is not active.
    bool isPermanent = false;
    /// "Client" or "Hotspot".
    QString mode;
    /// As a client, whether the address comes from DHCP; true as a hotspot.
    bool usesDhcp = true;
    QString ipAddress;

    bool operator==(const AcceptanceProtocolHotspotData &) const = default;
};

struct AcceptanceProtocolEthernetData
{
    QString name;
    QString address;
    QString netmask;
    QString interfaceMode;
    QString gateway;
    QString broadcast;
    QString dnsServer;

    bool operator==(const AcceptanceProtocolEthernetData &) const = default;
};

/// Both absent: a gateway without network settings.
struct AcceptanceProtocolNetworkData
{
    std::optional<AcceptanceProtocolHotspotData> hotspot = std::nullopt;
    std::optional<QList<AcceptanceProtocolEthernetData>> ethernetInterfaces = std::nullopt;

    bool operator==(const AcceptanceProtocolNetworkData &) const = default;
};

struct AcceptanceProtocolHardwareData
{
    bool isPremium = false;
    /// The zero-configuration text record "product"; "-" when missing.
    QString product;
    QString serialNumber;
    /// "-" when empty.
    QString boardRevision;
    QString firmwareVersion;

    bool operator==(const AcceptanceProtocolHardwareData &) const = default;
};

/// Per interface (in name order), the number of devices of each type;
/// virtual lights count as lights.
struct AcceptanceProtocolDevicesData
{
    std::vector<std::pair<DeviceInterface, core::OrderedMap<DeviceType, int>>> devicesPerInterface;

    bool operator==(const AcceptanceProtocolDevicesData &) const = default;
};

/// The texts printed under a device on the floor plans.
struct AcceptanceProtocolDeviceData
{
    /// Filled on premium gateways, empty otherwise.
    QString interfaceText;
    QString lineText;
    /// The DALI short address, two digits on premium gateways.
    QString addressText;

    bool operator==(const AcceptanceProtocolDeviceData &) const = default;
};

struct AcceptanceProtocolBuildingStructureData
{
    core::OrderedSet<Floor> floors;
    /// By logical device id.
    core::OrderedMap<QString, AcceptanceProtocolDeviceData> devices;

    bool operator==(const AcceptanceProtocolBuildingStructureData &) const = default;
};

struct AcceptanceProtocolLightGroupData
{
    QString name;
    int deviceCount = 0;
    /// The group's display colour as ARGB.
    qint64 color = 0;
    core::OrderedSet<QString> deviceIds;

    bool operator==(const AcceptanceProtocolLightGroupData &) const = default;
};

struct AcceptanceProtocolSensorData
{
    QString name;
    QString id;
    /// The outputs of the presence and daylight modules this sensor feeds.
    QStringList outputIds;
    QString description;

    bool operator==(const AcceptanceProtocolSensorData &) const = default;
};

/// One logical switch of a push-button device.
struct AcceptanceProtocolSwitchAssignmentData
{
    QString name;
    SwitchFunction switchFunction = SwitchFunction::inactive;
    /// Scene names, the id where a name is unknown.
    QStringList sceneNames;
    /// Group names, the id where a name is unknown.
    QStringList groupNames;
    /// The first and second output scene's names, "-" when none.
    std::pair<QString, QString> outputSceneNames;

    bool operator==(const AcceptanceProtocolSwitchAssignmentData &) const = default;
};

/// The logical switches of one physical push-button device.
struct AcceptanceProtocolSwitchData
{
    QList<AcceptanceProtocolSwitchAssignmentData> assignments;

    bool operator==(const AcceptanceProtocolSwitchData &) const = default;
};

/// One group's settings within one scene.
struct AcceptanceProtocolSceneGroupData
{
    QString groupName;
    MotionControlSetting motionControlSetting = MotionControlSetting::none;
    /// Seconds.
    std::optional<int> motionShutOffDelay = std::nullopt;
    /// A DALI level.
    std::optional<int> baseLightLevel = std::nullopt;
    std::optional<int> baseLightFollowUpMinutes = std::nullopt;
    AutomationDimSetting dimSetting = AutomationDimSetting::none;
    /// A DALI level 85..254.
    std::optional<int> brightnessLevel = std::nullopt;
    ColorTemperatureSetting colorTemperatureSetting = ColorTemperatureSetting::none;
    /// The colour sequencer's name when the curve is used.
    std::optional<QString> colorCurveName = std::nullopt;
    /// Kelvin.
    std::optional<int> colorTemperature = std::nullopt;

    bool operator==(const AcceptanceProtocolSceneGroupData &) const = default;
};

struct AcceptanceProtocolSceneData
{
    QString name;
    bool isDefault = false;
    bool isSceneGroup = false;
    QList<AcceptanceProtocolSceneGroupData> groups;
    /// For a scene group, the names of the scenes it calls.
    QStringList subSceneNames;

    bool operator==(const AcceptanceProtocolSceneData &) const = default;
};

/// One schedule.
struct AcceptanceProtocolSequenceData
{
    QString name;
    core::OrderedSet<ScheduleEntry> entries;

    bool operator==(const AcceptanceProtocolSequenceData &) const = default;
};

struct AcceptanceProtocolThresholdSwitchData
{
    QString name;
    /// Empty when none.
    QString sensorName;
    /// The first scene of each side; empty when none.
    QString switchOnSceneName;
    QString switchOffSceneName;
    /// The switch's levels as whole numbers (`ThresholdSwitch::switchOnLevel`).
    int switchOnLevel = 0;
    int switchOffLevel = 0;

    bool operator==(const AcceptanceProtocolThresholdSwitchData &) const = default;
};

struct AcceptanceProtocolData
{
    AcceptanceProtocolNetworkData network;
    AcceptanceProtocolHardwareData hardware;
    /// User name to the text printed in the password column (a mask).
    core::OrderedMap<QString, QString> users;
    AcceptanceProtocolDevicesData devices;
    QList<AcceptanceProtocolLightGroupData> lightGroups;
    QList<AcceptanceProtocolSensorData> sensors;
    QList<AcceptanceProtocolSwitchData> switches;
    QList<AcceptanceProtocolSceneData> scenes;
    QList<AcceptanceProtocolSequenceData> schedules;
    AcceptanceProtocolBuildingStructureData buildingStructure;
    QList<AcceptanceProtocolThresholdSwitchData> thresholdSwitches;

    bool operator==(const AcceptanceProtocolData &) const = default;
};

} // namespace orbilume::domain
