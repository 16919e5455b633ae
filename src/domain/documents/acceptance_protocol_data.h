#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/building_structure/floor.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/device_enums.h"
#include "domain/schedules/schedule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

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

/// The Wi-Fi side of a Wi-Fi gateway.
struct AcceptanceProtocolHotspotData
{
    /// The network joined as a client, else the hotspot's name.
    QString ssid = {};
    /// The hotspot has no automatic shut-off.
    bool wifiActive = false;
    /// "Client" or "Hotspot".
    QString mode = {};
    /// As a client, whether the address comes from DHCP; true as a hotspot.
    bool dhcpActive = true;
    QString ip = {};

    bool operator==(const AcceptanceProtocolHotspotData &) const = default;
};

/// One wired interface of a wired gateway.
struct AcceptanceProtocolEthernetData
{
    QString name = {};
    QString ipAddress = {};
    QString subnetMask = {};
    /// "DHCPClient", "DHCPServer", "StaticIP" or another text; absent counts
    /// as "DHCPClient".
    std::optional<QString> mode = std::nullopt;
    std::optional<QString> gateway = std::nullopt;
    std::optional<QString> broadcast = std::nullopt;
    std::optional<QString> dnsServer = std::nullopt;

    bool operator==(const AcceptanceProtocolEthernetData &) const = default;
};

/// Both absent: a wired gateway without network settings.
struct AcceptanceProtocolNetworkData
{
    std::optional<AcceptanceProtocolHotspotData> hotspot = std::nullopt;
    std::optional<QList<AcceptanceProtocolEthernetData>> ethernet = std::nullopt;

    bool operator==(const AcceptanceProtocolNetworkData &) const = default;
};

struct AcceptanceProtocolHardwareData
{
    bool isPremium = false;
    /// The zero-configuration text record "product"; "-" when missing.
    QString controllerName = {};
    QString serialNumber = {};
    /// The system board revision; "-" when empty.
    QString hardwareVersion = {};
    QString firmwareVersion = {};

    bool operator==(const AcceptanceProtocolHardwareData &) const = default;
};

/// Per interface (in name order), the number of devices of each type;
/// virtual lights count as lights.
struct AcceptanceProtocolDevicesData
{
    std::vector<std::pair<DeviceInterface, core::OrderedMap<DeviceType, int>>> devicesByInterface =
        {};

    bool operator==(const AcceptanceProtocolDevicesData &) const = default;
};

struct AcceptanceProtocolLightGroupData
{
    QString name = {};
    int lightCount = 0;
    /// The group's colour as 32-bit ARGB.
    qint64 color = 0;
    core::OrderedSet<QString> deviceIds = {};

    bool operator==(const AcceptanceProtocolLightGroupData &) const = default;
};

struct AcceptanceProtocolSensorData
{
    QString name = {};
    QString id = {};
    /// The groups its presence and daylight modules drive, without repeats.
    QStringList groupNames = {};
    std::optional<QString> description = std::nullopt;

    bool operator==(const AcceptanceProtocolSensorData &) const = default;
};

/// One input of a push-button coupler.
struct AcceptanceProtocolSwitchAssignmentData
{
    QString name = {};
    SwitchFunction function = SwitchFunction::inactive;
    /// Group names, the id where a name is unknown.
    QStringList groupNames = {};
    /// Scene names, the id where a name is unknown.
    QStringList sceneNames = {};
    /// The first and second toggle scene's names, "-" for an unset one.
    QStringList toggleSceneNames = {QStringLiteral("-"), QStringLiteral("-")};

    bool operator==(const AcceptanceProtocolSwitchAssignmentData &) const = default;
};

/// The inputs of one physical push-button coupler.
struct AcceptanceProtocolSwitchData
{
    QList<AcceptanceProtocolSwitchAssignmentData> assignments = {};

    bool operator==(const AcceptanceProtocolSwitchData &) const = default;
};

/// One group's settings within one scene. Brightness values are in the
/// display scale chosen in the app.
struct AcceptanceProtocolSceneGroupData
{
    QString groupName = {};
    MotionControlSetting motionControl = MotionControlSetting::none;
    /// Seconds.
    std::optional<int> motionDelay = std::nullopt;
    std::optional<int> baseLight = std::nullopt;
    /// Whole minutes.
    std::optional<int> followUpTime = std::nullopt;
    AutomationDimSetting dimSetting = AutomationDimSetting::none;
    std::optional<int> dimValue = std::nullopt;
    ColorTemperatureSetting colorTemperatureSetting = ColorTemperatureSetting::none;
    /// The colour sequencer's name when the curve is used.
    std::optional<QString> curveName = std::nullopt;
    /// Kelvin.
    std::optional<int> colorTemperature = std::nullopt;

    bool operator==(const AcceptanceProtocolSceneGroupData &) const = default;
};

struct AcceptanceProtocolSceneData
{
    QString name = {};
    bool isDefault = false;
    bool isSceneGroup = false;
    QList<AcceptanceProtocolSceneGroupData> groupSettings = {};
    /// For a scene group, the names of the scenes it calls.
    QStringList sceneNames = {};

    bool operator==(const AcceptanceProtocolSceneData &) const = default;
};

/// One schedule.
struct AcceptanceProtocolSequenceData
{
    QString name = {};
    core::OrderedSet<ScheduleEntry> entries = {};

    bool operator==(const AcceptanceProtocolSequenceData &) const = default;
};

/// The texts printed under a device on the floor plans.
struct AcceptanceProtocolDeviceData
{
    /// Empty on gateways without the premium feature.
    QString interfaceLabel = {};
    QString lineLabel = {};
    /// The DALI short address, two digits on premium gateways.
    QString address = {};

    bool operator==(const AcceptanceProtocolDeviceData &) const = default;
};

struct AcceptanceProtocolBuildingStructureData
{
    /// The floors of all buildings.
    std::vector<Floor> floors = {};
    /// By logical device id.
    core::OrderedMap<QString, AcceptanceProtocolDeviceData> devices = {};

    bool operator==(const AcceptanceProtocolBuildingStructureData &) const = default;
};

struct AcceptanceProtocolThresholdSwitchData
{
    QString name = {};
    /// Empty when unknown.
    QString sensorName = {};
    /// The first scene of each side; empty when unknown.
    QString switchOnSceneName = {};
    QString switchOffSceneName = {};
    int switchOnValue = 0;
    int switchOffValue = 0;

    bool operator==(const AcceptanceProtocolThresholdSwitchData &) const = default;
};

struct AcceptanceProtocolData
{
    AcceptanceProtocolNetworkData network = {};
    AcceptanceProtocolHardwareData hardware = {};
    /// User name to the text printed in the password column ("***").
    core::OrderedMap<QString, QString> users = {};
    AcceptanceProtocolDevicesData devices = {};
    QList<AcceptanceProtocolLightGroupData> lightGroups = {};
    QList<AcceptanceProtocolSensorData> sensors = {};
    QList<AcceptanceProtocolSwitchData> switches = {};
    /// Sorted by name.
    QList<AcceptanceProtocolSceneData> scenes = {};
    QList<AcceptanceProtocolSequenceData> sequences = {};
    AcceptanceProtocolBuildingStructureData buildingStructure = {};
    QList<AcceptanceProtocolThresholdSwitchData> thresholdSwitches = {};

    bool operator==(const AcceptanceProtocolData &) const = default;
};

} // namespace orbilume::domain
