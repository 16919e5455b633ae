/*
 * Collects what the acceptance protocol shows, from the REST interfaces and the app's
 * repositories, into one AcceptanceProtocolData. fetchData runs one collection at a time; collect
 * first reads the lists several parts share, then sizes the progress, then lets each part fill its
 * piece. Later parts lean on members set earlier: the scenes need the group details the light
 * groups left behind, push buttons and threshold switches need the name indexes. The awaited calls
 * inside a collection go through checked, which is where a cancelled run ends. The result becomes
 * visible only once it is complete.
 */
#include "rest_acceptance_protocol_data_fetcher.h"

#include "protocol_device_labels.h"

#include "core/current_value_stream.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/orbilume_system/network_settings_adapter.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/user_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <algorithm>
#include <cmath>

namespace orbilume::infrastructure {

using namespace domain;

namespace {

const QString kMask = QStringLiteral("***");

/// The DALI level in the app's display scale, kept within the DALI range.
int displayValue(qint64 level)
{
    // Clamped as a 64-bit value first, so that a level too large for int cannot wrap around in the
    // cast.
    return Brightness::fromDali(
               int(std::clamp<qint64>(level, Brightness::kMinDali, Brightness::kMaxDali)))
        .value();
}

// Returns a copy of the first entry for the scene, or nothing if the module has none. One template
// serves the presence, automatic-light and colour modules, which share no common type here but
// list their scenes alike.
template<typename Module>
std::optional<dto::TaskModuleScene> sceneEntry(const Module &module, const QString &sceneId)
{
    for (const dto::TaskModuleScene &scene : module.scenes()) {
        if (scene.id() == sceneId) {
            return scene;
        }
    }
    return std::nullopt;
}

void addOutputNames(const std::optional<QList<dto::Output>> &outputs, QStringList &names)
{
    // Absent outputs count as an empty list. A name already there is skipped, so the names keep
    // the order of first appearance.
    for (const dto::Output &output : outputs.value_or(QList<dto::Output>())) {
        if (!names.contains(output.name())) {
            names.append(output.name());
        }
    }
}

/// The own scenes of schedules and twilight switches are no scenes of the
/// protocol.
bool isAutomationScene(const dto::Scene &scene)
{
    // A tag with one of the two values is enough, whatever its key; texts that parse to no tag are
    // passed over.
    const QList<QString> tagList = scene.tagList();
    return std::any_of(tagList.begin(), tagList.end(), [](const QString &text) {
        const std::optional<dto::Tag> tag = dto::Tag::parseTag(text);
        return tag
               && (tag->value() == QLatin1String("thresholdcontrol")
                   || tag->value() == QLatin1String("schedule"));
    });
}

/// The sensor group a module's input names: the whole path segment after the
/// sensor groups' path, with or without a leading "/". A module of group
/// "301" is no module of group "30".
std::optional<QString> inputSensorGroupOf(const std::optional<QString> &input)
{
    if (!input) {
        return std::nullopt;
    }
    const QLatin1StringView groups(dto::detail::sensorGroupInputPrefix);
    // The prefix followed by "30" gives "30" with or without the slash; a path that ends right at
    // the prefix names no group and gives nothing.
    const QStringView path = QStringView(*input).mid(input->startsWith(u'/') ? 1 : 0);
    if (!path.startsWith(groups) || path.size() == groups.size()) {
        return std::nullopt;
    }
    return path.mid(groups.size()).toString();
}

/// The names of the groups the presence and automatic-light modules of
/// each sensor group drive: those of the presence modules first, each
/// kind in the modules' order.
QHash<QString, QStringList> drivenGroupNames(const std::vector<dto::TaskModule> &modules)
{
    // Two maps keep the kinds apart until all modules are read, so that the presence names come
    // first however the modules are mixed. Presence names A, B and automatic names B, C for one
    // sensor group end as A, B, C. Modules of other kinds, or without a sensor group as input, are
    // passed over.
    QHash<QString, QStringList> presence;
    QHash<QString, QStringList> automatic;
    for (const dto::TaskModule &module : modules) {
        if (const auto *motion = module.as<dto::MotionSensorControl>()) {
            if (const std::optional<QString> group = inputSensorGroupOf(motion->input())) {
                addOutputNames(motion->outputs(), presence[*group]);
            }
        } else if (const auto *light = module.as<dto::AutomaticLightControl>()) {
            if (const std::optional<QString> group = inputSensorGroupOf(light->input())) {
                addOutputNames(light->outputs(), automatic[*group]);
            }
        }
    }
    for (auto it = automatic.cbegin(); it != automatic.cend(); ++it) {
        // Creates the entry for a sensor group that has only automatic-light modules.
        QStringList &names = presence[it.key()];
        for (const QString &name : it.value()) {
            if (!names.contains(name)) {
                names.append(name);
            }
        }
    }
    return presence;
}

} // namespace

/// The percentage and the channel it is sent on.
struct RestAcceptanceProtocolDataFetcher::Progress
{
    // Kept so that a stream taken in the middle of a run can start with the present value.
    int percent = 0;
    core::BroadcastChannel<int> channel{QStringLiteral("Acceptance protocol progress")};
};

RestAcceptanceProtocolDataFetcher::RestAcceptanceProtocolDataFetcher(Collaborators collaborators)
    : m_with(std::move(collaborators))
    , m_progress(std::make_shared<Progress>())
{}

RestAcceptanceProtocolDataFetcher::~RestAcceptanceProtocolDataFetcher() = default;

core::Stream<int> RestAcceptanceProtocolDataFetcher::progress() const
{
    // The streams handed out may outlive the fetcher.
    std::weak_ptr<Progress> progress = m_progress;
    // The stored percentage is what a new listener starts from, before the channel's values. It is
    // read through the weak pointer and gives 0 once Progress is gone.
    return core::withCurrentValue<int>(
        [progress] {
            const auto alive = progress.lock();
            return alive ? alive->percent : 0;
        },
        m_progress->channel.stream());
}

// Whole percent, rounded down: 3 of 21 steps give 300 / 21 = 14. A total below 1 gives 0 instead
// of a division by zero.
void RestAcceptanceProtocolDataFetcher::publish()
{
    m_progress->percent = m_total < 1 ? 0 : m_done * 100 / m_total;
    m_progress->channel.add(m_progress->percent);
}

void RestAcceptanceProtocolDataFetcher::step()
{
    ++m_done;
    publish();
}

// Only raises the flag; a request already under way runs to its end, and checked then ends the
// collection. collect lowers the flag at its start, so a cancel between two runs does not touch
// the next one.
QCoro::Task<> RestAcceptanceProtocolDataFetcher::cancel()
{
    m_cancelled = true;
    co_return;
}

QCoro::Task<> RestAcceptanceProtocolDataFetcher::fetchData()
{
    // A second call during a collection returns at once, without waiting for the running one or
    // for its data.
    if (m_mutex.isLocked()) {
        co_return;
    }
    // The token is taken before the first wait and asked straight after it, since the fetcher may
    // be gone by the time the coroutine resumes.
    auto alive = m_lifetime.token();
    auto locking = m_mutex.lock();
    auto guard = co_await locking;
    alive.ensure();
    // Only Cancelled stops here; other errors go on to the caller. Once collect has cleared
    // m_data, either way leaves it empty, as it is filled only at the end.
    try {
        auto collecting = collect();
        co_await collecting;
    } catch (const Cancelled &) {
        // A cancelled collection is no failure: it ends without data.
    }
}

void RestAcceptanceProtocolDataFetcher::endIfCancelled() const
{
    if (m_cancelled) {
        throw Cancelled();
    }
}

// Wraps each awaited call of a collection. The order after the wait matters: the token is asked
// before endIfCancelled reads a member, and only then is the value handed on. The parts wrapped
// here use it inside as well, so a cancel takes effect after the innermost call that is running
// and unwinds through all levels.
template<typename T>
QCoro::Task<T> RestAcceptanceProtocolDataFetcher::checked(QCoro::Task<T> running)
{
    auto alive = m_lifetime.token();
    T value = co_await running;
    alive.ensure();
    endIfCancelled();
    co_return value;
}

// Needs the lists and the device counts, so collect calls it after reading them. With 2 sensor
// groups, 3 light groups, 4 sensors, 1 push-button device and 5 scenes the total is 15 + 3 + 3 =
// 21; all 18 steps done give 85, and collect sends the 100 itself.
int RestAcceptanceProtocolDataFetcher::totalSteps() const
{
    // One step per loaded sensor group, light group, logical sensor,
    // push-button device and listed scene.
    const int itemSteps = int(m_sensorGroupList.groupCount()) + int(m_groupList.groupCount())
                          + int(m_sensorList.size()) + m_physicalDeviceCount.switches
                          + int(m_sceneList.sceneCount());
    // One step each after the sensor groups, for the network and for the
    // hardware.
    constexpr int singleSteps = 3;
    // Kept back for the parts that make no step, so the bar shows 100 only
    // once the data is complete.
    constexpr int heldBack = 3;
    return itemSteps + singleSteps + heldBack;
}

QCoro::Task<> RestAcceptanceProtocolDataFetcher::collect()
{
    const Orbilume orbilume = *m_with.orbilume();
    m_cancelled = false;
    m_data.reset();
    m_done = 0;
    // With m_done at 0 this sends 0, even if m_total is still that of an earlier run.
    publish();

    auto readingSensors = checked(m_with.logicalDevices->findByType<BasicSensor>());
    const core::OrderedSet<AnyLogicalDevice> sensors = co_await readingSensors;
    m_sensorList = sensors.toVector();
    auto readingScenes = checked(m_with.sceneApi->getSceneList());
    m_sceneList = co_await readingScenes;
    auto readingGroups = checked(m_with.groupApi->getGroupList());
    m_groupList = co_await readingGroups;
    auto readingSensorGroups = checked(m_with.sensorGroupApi->getSensorGroupList());
    m_sensorGroupList = co_await readingSensorGroups;
    m_taskModules = m_with.taskModuleApi->values();
    // Must follow the group, scene and sensor lists it indexes, and precede the parts that look
    // names up.
    indexNames();
    auto counting = checked(m_with.physicalDevices->count());
    m_physicalDeviceCount = co_await counting;
    // Read once for the device counts, the push buttons and the labels.
    auto readingDevices = checked(m_with.physicalDevices->findAll());
    m_physicalDevices = co_await readingDevices;
    // Only now are all counts known. No step is made before this point, so the bar stays at 0
    // while the lists are read.
    m_total = totalSteps();
    publish();
    // Aggregated groups belong to one collection; entries left from an earlier run would bring old
    // module settings into the new data.
    m_aggregated.clear();

    m_sensorGroups.clear();
    for (const dto::SensorGroup &entry : m_sensorGroupList.groups()) {
        auto loading = checked(m_with.sensorGroupApi->getSensorGroup(entry.id()));
        dto::SensorGroup loaded = co_await loading;
        m_sensorGroups.push_back(std::move(loaded));
        step();
    }
    step();

    // The parts fill a local, so a cancel or an error halfway does not leave half a protocol in
    // m_data. The order is bound: lightGroupPart comes before scenePart, which reads
    // m_groupDetails, and hardwarePart before structurePart, which needs isPremium.
    AcceptanceProtocolData data;
    auto network = checked(networkPart(orbilume));
    data.network = co_await network;
    auto hardware = checked(hardwarePart(orbilume));
    data.hardware = co_await hardware;
    auto users = checked(usersPart(orbilume));
    data.users = co_await users;
    auto devices = checked(devicesPart());
    data.devices = co_await devices;
    auto lightGroups = checked(lightGroupPart());
    data.lightGroups = co_await lightGroups;
    data.sensors = sensorPart();
    auto switches = checked(pushButtonPart());
    data.switches = co_await switches;
    auto scenes = checked(scenePart());
    data.scenes = co_await scenes;
    data.sequences = schedulePart();
    data.buildingStructure = structurePart(data.hardware.isPremium);
    data.thresholdSwitches = thresholdSwitchPart();

    m_data = std::move(data);
    m_progress->percent = 100;
    m_progress->channel.add(100);
}

// A gateway on Wi-Fi fills hotspot, another one fills ethernet, and the member not filled keeps
// its default. The Orbilume comes by value, as the coroutine goes on after waits and must own what
// it reads then.
QCoro::Task<AcceptanceProtocolNetworkData>
RestAcceptanceProtocolDataFetcher::networkPart(Orbilume orbilume)
{
    AcceptanceProtocolNetworkData network;
    if (orbilume.isWifi() || orbilume.isWifiDr()) {
        // Both are read even when only the client is shown, because wifiActive comes from the
        // hotspot in either case.
        auto readingClient = checked(m_with.networkApi->getNetworkClient());
        const dto::NetworkClientData client = co_await readingClient;
        auto readingHotspot = checked(m_with.networkApi->getNetworkHotspot());
        const dto::NetworkHotspot hotspot = co_await readingHotspot;
        step();
        AcceptanceProtocolHotspotData wifi;
        if (client.connected()) {
            wifi.ssid = client.ssid();
            wifi.mode = QStringLiteral("Client");
            wifi.dhcpActive = client.ipMode() == QLatin1String("dhcp");
            wifi.ip = client.ip();
        } else {
            // Not connected as a client, the gateway is shown as its own hotspot: the address
            // comes from the Orbilume instead of the client data, and DHCP is entered as active.
            wifi.ssid = hotspot.name();
            wifi.mode = QStringLiteral("Hotspot");
            wifi.dhcpActive = true;
            wifi.ip = orbilume.address().ip().text();
        }
        wifi.wifiActive = !hotspot.shutOffDelayActive();
        network.hotspot = wifi;
        co_return network;
    }
    auto reading = checked(m_with.networkSettings->getNetworkSettings());
    const NetworkSettings settings = co_await reading;
    // Without ethernet settings there are no interfaces to list, and the result leaves both kinds
    // of network unset.
    if (!settings.ethernetSettings) {
        co_return network;
    }
    QList<AcceptanceProtocolEthernetData> interfaces;
    for (const NetworkInterfaceSettings &entry : settings.ethernetSettings->interfaces) {
        // An interface without an address shows "-" for address and mask.
        const NetworkAddress address = entry.address.value_or(NetworkAddress{});
        interfaces.append(AcceptanceProtocolEthernetData{
            .name = entry.name,
            .ipAddress = address.address,
            .subnetMask = address.netmask,
            .mode = entry.interfaceMode,
            .gateway = address.gateway,
            .broadcast = address.broadcast,
            .dnsServer = address.dnsServer,
        });
    }
    step();
    network.ethernet = interfaces;
    co_return network;
}

QCoro::Task<AcceptanceProtocolHardwareData>
RestAcceptanceProtocolDataFetcher::hardwarePart(Orbilume orbilume)
{
    auto readingSystem = checked(m_with.systemApi->getSystemInformation());
    const dto::SystemInformation system = co_await readingSystem;
    auto readingZeroConf = checked(m_with.systemApi->getZeroConf());
    const dto::ZeroConf zeroConf = co_await readingZeroConf;
    step();
    AcceptanceProtocolHardwareData hardware;
    hardware.isPremium = orbilume.features().contains(OrbilumeFeature::premium);
    // The "-" stays if no record has the key "product"; otherwise the first such record counts.
    hardware.controllerName = QStringLiteral("-");
    for (const dto::TxtRecord &record : zeroConf.txtRecords()) {
        if (record.key() == QLatin1String("product")) {
            hardware.controllerName = record.value();
            break;
        }
    }
    hardware.serialNumber = system.hardware().serialNumber();
    const QString revision = system.hardware().systemBoardRev();
    hardware.hardwareVersion = revision.isEmpty() ? QStringLiteral("-") : revision;
    hardware.firmwareVersion = orbilume.firmwareVersion().toString();
    co_return hardware;
}

QCoro::Task<core::OrderedMap<QString, QString>>
RestAcceptanceProtocolDataFetcher::usersPart(Orbilume orbilume)
{
    auto reading = checked(m_with.users->findAll());
    const core::OrderedSet<User> users = co_await reading;
    // No password is ever copied: every user, the logged-in one too, is masked.
    core::OrderedMap<QString, QString> masked;
    for (const User &user : users) {
        masked.set(user.username().text(), kMask);
    }
    // Set by name, so a logged-in user who is already in the list stays one entry, while one
    // missing from it is added.
    masked.set(orbilume.username().text(), kMask);
    co_return masked;
}

QCoro::Task<AcceptanceProtocolDevicesData> RestAcceptanceProtocolDataFetcher::devicesPart()
{
    auto reading = checked(m_with.deviceInterfaces->findAll());
    std::vector<DeviceInterface> interfaces = co_await reading;
    // Stable, so lines that compare equal keep the order the repository gave.
    std::stable_sort(
        interfaces.begin(), interfaces.end(),
        [](const DeviceInterface &a, const DeviceInterface &b) { return a.compareTo(b) < 0; });
    AcceptanceProtocolDevicesData devices;
    if (interfaces.empty()) {
        co_return devices;
    }
    // The devices sorted by line, each line keeping the devices' order; the
    // virtual lights go with the line of their cold-white channel.
    auto readingVirtual = checked(m_with.virtualLights->findAll());
    const std::vector<VirtualLight> virtualLights = co_await readingVirtual;
    QHash<QString, core::OrderedSet<AnyPhysicalDevice>> devicesByLine;
    for (const AnyPhysicalDevice &device : m_physicalDevices) {
        devicesByLine[device->deviceInterfaceId()].insert(device);
    }
    // The pointers lead into virtualLights, which is const and lives to the end of this coroutine.
    QHash<QString, std::vector<const VirtualLight *>> virtualLightsByLine;
    for (const VirtualLight &light : virtualLights) {
        // A light without a cold-white channel has no line to go with and is left out of the
        // counts.
        if (const PhysicalDevice *coldWhite = light.channels().find(LightChannel::coldWhite)) {
            virtualLightsByLine[coldWhite->deviceInterfaceId()].push_back(&light);
        }
    }
    // Goes through the sorted lines, so a device whose line is not among them is not counted.
    for (const DeviceInterface &line : interfaces) {
        PhysicalDeviceRepository::MappedDevices mapped =
            PhysicalDeviceRepository::getMappedDevices(devicesByLine.value(line.id()));
        // A line may have no lights at all; the empty set is then written back, so each line
        // carries a light count, if only 0. Two physical lights and one virtual light on a line
        // count as 3.
        core::OrderedSet<AnyPhysicalDevice> lights =
            mapped.value(DeviceType::light).value_or(core::OrderedSet<AnyPhysicalDevice>());
        for (const VirtualLight *light : virtualLightsByLine.value(line.id())) {
            lights.insert(AnyPhysicalDevice(*light));
        }
        mapped.set(DeviceType::light, lights);
        core::OrderedMap<DeviceType, int> counts;
        for (const auto &[type, set] : mapped) {
            counts.set(type, int(set.size()));
        }
        devices.devicesByInterface.emplace_back(line, counts);
    }
    co_return devices;
}

QCoro::Task<QList<AcceptanceProtocolLightGroupData>>
RestAcceptanceProtocolDataFetcher::lightGroupPart()
{
    // Filled here for scenePart as well, which takes the groups' names, types and scene entries
    // from it without asking the gateway again.
    m_groupDetails = {};
    QList<AcceptanceProtocolLightGroupData> groups;
    for (const dto::Group &group : m_groupList.groups()) {
        auto reading = checked(m_with.groupApi->getGroupInformation(group.id()));
        const dto::GroupInformation information = co_await reading;
        m_groupDetails.set(group.id(), information);
        AcceptanceProtocolLightGroupData row;
        for (const dto::Device &device : information.devices().value_or(QList<dto::Device>())) {
            row.deviceIds.insert(device.id());
        }
        // "#RRGGBB" reads as 0xFFRRGGBB; no number, or a negative one,
        // takes the palette colour of the id.
        const std::optional<dto::Tag> tag = information.tags().value(QStringLiteral("color"));
        const std::optional<qint64> color = tag ? tag->intValue() : std::nullopt;
        row.color =
            color && *color >= 0 ? *color : qint64(m_with.groupPaletteColor(group.id()).rgba());
        row.name = group.name();
        // The count comes from the group list, whereas the ids above come from the group's
        // details.
        row.lightCount = int(group.deviceCount());
        groups.append(row);
        step();
    }
    co_return groups;
}

// Two look-ups lead from a sensor to its light groups: the sensor groups it is a member of, then
// the names their modules drive. A sensor in "30" with A, B and in "31" with B, C gets A, B, C.
// One without a sensor group gets an empty list and so a name-only row in the report.
QList<AcceptanceProtocolSensorData> RestAcceptanceProtocolDataFetcher::sensorPart()
{
    // Indexed once: a sensor's groups, and the names each sensor group's
    // modules drive.
    const QHash<QString, QStringList> driven = drivenGroupNames(m_taskModules);
    QHash<QString, std::vector<QString>> groupsOfSensor;
    for (const dto::SensorGroup &group : m_sensorGroups) {
        for (const dto::SensorDevice &member : group.devices()) {
            // Comparing with the last entry is enough, because a group's members are walked in one
            // go, so a repeat finds its own group at the back.
            std::vector<QString> &groups = groupsOfSensor[member.id()];
            // A sensor listed twice in a group counts once.
            if (groups.empty() || groups.back() != group.id()) {
                groups.push_back(group.id());
            }
        }
    }
    QList<AcceptanceProtocolSensorData> sensors;
    for (const AnyLogicalDevice &device : m_sensorList) {
        const auto *sensor = device.as<BasicSensor>();
        if (!sensor) {
            continue;
        }
        QStringList names;
        for (const QString &group : groupsOfSensor.value(sensor->id())) {
            for (const QString &name : driven.value(group)) {
                if (!names.contains(name)) {
                    names.append(name);
                }
            }
        }
        sensors.append(AcceptanceProtocolSensorData{
            .name = sensor->name().text(),
            .id = sensor->id(),
            .groupNames = names,
            .description = sensor->userDescription(),
        });
        step();
    }
    return sensors;
}

void RestAcceptanceProtocolDataFetcher::indexNames()
{
    // The first entry of an id counts, as in the lists.
    m_groupNames.clear();
    for (const dto::Group &group : m_groupList.groups()) {
        if (!m_groupNames.contains(group.id())) {
            m_groupNames.insert(group.id(), group.name());
        }
    }
    m_sceneNames.clear();
    for (const dto::Scene &scene : m_sceneList.scenes()) {
        if (!m_sceneNames.contains(scene.id())) {
            m_sceneNames.insert(scene.id(), scene.name());
        }
    }
    m_sensorNames.clear();
    for (const AnyLogicalDevice &sensor : m_sensorList) {
        if (!m_sensorNames.contains(sensor.id())) {
            m_sensorNames.insert(sensor.id(), sensor->name().text());
        }
    }
}

// An id that is not in the index is shown itself.
QString RestAcceptanceProtocolDataFetcher::groupName(const QString &id) const
{
    return m_groupNames.value(id, id);
}

// Leaves the fallback to the caller: push buttons show the id for an assigned scene and "-" for a
// toggled one, threshold switches leave the name as it is.
std::optional<QString> RestAcceptanceProtocolDataFetcher::knownSceneName(const QString &id) const
{
    const auto found = m_sceneNames.constFind(id);
    return found == m_sceneNames.constEnd() ? std::nullopt : std::optional(*found);
}

QCoro::Task<QList<AcceptanceProtocolSwitchData>> RestAcceptanceProtocolDataFetcher::pushButtonPart()
{
    QList<AcceptanceProtocolSwitchData> rows;
    auto readingButtons = checked(m_with.logicalDevices->findByType<BasicSwitch>());
    const core::OrderedSet<AnyLogicalDevice> buttons = co_await readingButtons;
    // A coupler lists its push buttons in the order of the buttons' list.
    std::vector<const BasicSwitch *> buttonList;
    QHash<QString, std::vector<std::size_t>> buttonPlaces;
    for (const AnyLogicalDevice &logical : buttons) {
        if (const auto *button = logical.as<BasicSwitch>()) {
            buttonPlaces[button->id()].push_back(buttonList.size());
            buttonList.push_back(button);
        }
    }
    for (const AnyPhysicalDevice &device : m_physicalDevices) {
        if (device->type() != DeviceType::basicSwitch) {
            continue;
        }
        std::vector<std::size_t> places;
        for (const QString &id : device->logicalDeviceIds()) {
            const std::vector<std::size_t> found = buttonPlaces.value(id);
            places.insert(places.end(), found.begin(), found.end());
        }
        // The places were gathered in the order of the device's ids; sorting restores that of the
        // buttons' list. Ids found at 4 and 1 give 1, 4.
        std::sort(places.begin(), places.end());
        AcceptanceProtocolSwitchData coupler;
        for (const std::size_t place : places) {
            const BasicSwitch *button = buttonList[place];
            AcceptanceProtocolSwitchAssignmentData input;
            input.name = button->name().text();
            input.function = button->switchFunction();
            for (const QString &id : button->groupIds()) {
                input.groupNames.append(groupName(id));
            }
            for (const QString &id : button->sceneIds()) {
                input.sceneNames.append(knownSceneName(id).value_or(id));
            }
            input.toggleSceneNames.clear();
            // Filled for inputs of every function and with exactly two entries, first then second;
            // the push-button section tells the two apart by position.
            for (const OutputSceneSetting setting :
                 {OutputSceneSetting::firstScene, OutputSceneSetting::secondScene}) {
                // Two layers of optional fall together here: a setting the button does not have,
                // and one that is there without a scene.
                const std::optional<QString> id =
                    button->outputScenes().value(setting).value_or(std::nullopt);
                // An unset scene, or one no scene has, reads "-".
                input.toggleSceneNames.append(id ? knownSceneName(*id).value_or(QStringLiteral("-"))
                                                 : QStringLiteral("-"));
            }
            coupler.assignments.append(input);
        }
        rows.append(coupler);
        step();
    }
    co_return rows;
}

// Works out how one scene sets one light group, in order of precedence: the group's task modules
// first, then the values stored in the scene, which fill only what the modules left at none.
// Active automatic light therefore hides a stored fixed level. The ids come by value so that they
// last across the wait.
QCoro::Task<AcceptanceProtocolSceneGroupData>
RestAcceptanceProtocolDataFetcher::sceneGroupSettings(QString sceneId, QString groupId)
{
    // scenePart has normally put the group here already; the look-up below is for one it has not.
    std::shared_ptr<AggregatedGroup> aggregated = m_aggregated[groupId];
    if (!aggregated) {
        // The look-up completes the group's light functions on the gateway
        // when some are missing; it is made once per group and collection.
        auto lookingUp = checked(m_with.aggregatedGroups->findByGroupId(groupId));
        aggregated = co_await lookingUp;
        m_aggregated[groupId] = aggregated;
    }
    const dto::GroupInformation details =
        m_groupDetails.value(groupId).value_or(dto::GroupInformation());
    AcceptanceProtocolSceneGroupData settings;
    settings.groupName = details.name();

    if (const std::optional<dto::MotionSensorControl> motion =
            aggregated->motionSensorControlDto()) {
        const std::optional<dto::TaskModuleScene> entry = sceneEntry(*motion, sceneId);
        const auto *memory =
            entry ? entry->sceneMemory().as<dto::MotionSensorControlSceneMemory>() : nullptr;
        if (memory) {
            // An active memory with switchBoth is fully automatic, with another switch mode
            // semi-automatic. An inactive one is shown as off, which differs from none, where no
            // module memory exists for the scene.
            if (memory->active()) {
                settings.motionControl = memory->generalParameters().switchMode()
                                                 == dto::GeneralParametersSwitchMode::switchBoth
                                             ? MotionControlSetting::full
                                             : MotionControlSetting::semi;
                settings.motionDelay = int(memory->generalParameters().shutOffDelay());
            } else {
                settings.motionControl = MotionControlSetting::off;
            }
            // Read for active and inactive memories alike; a level of 0 means no base light.
            if (memory->baseLight() && memory->baseLight()->level() != 0) {
                settings.baseLight = displayValue(memory->baseLight()->level());
                const qint64 minutes = memory->baseLight()->followUpTimeSeconds() / 60;
                // The test is on the seconds: 0 leaves the time unset, while 150 gives 150 / 60 =
                // 2 minutes.
                if (memory->baseLight()->followUpTimeSeconds() != 0) {
                    settings.followUpTime = int(minutes);
                }
            }
        }
    }
    if (const std::optional<dto::AutomaticLightControl> automatic =
            aggregated->automaticLightControlDto()) {
        const std::optional<dto::TaskModuleScene> entry = sceneEntry(*automatic, sceneId);
        const auto *memory =
            entry ? entry->sceneMemory().as<dto::AutomaticLightControlSceneMemory>() : nullptr;
        // An inactive memory leaves dimSetting at none, so the stored on/off state and level below
        // decide.
        if (memory && memory->active()) {
            settings.dimSetting = AutomationDimSetting::automatic;
            settings.dimValue = displayValue(memory->onLevel().value());
        }
    }
    const bool colorGroup = details.type() == QLatin1String("colorgroup");
    if (colorGroup) {
        const std::vector<dto::ColorSequencer> sequencers = aggregated->hclSequencersDtos();
        // Only the first sequencer is asked; if it is active for the scene, the colour is a curve
        // and the stored colour temperature stays out.
        if (!sequencers.empty()) {
            const std::optional<dto::TaskModuleScene> entry =
                sceneEntry(sequencers.front(), sceneId);
            const auto *memory =
                entry ? entry->sceneMemory().as<dto::ColorSequencerSceneMemory>() : nullptr;
            if (memory && memory->active()) {
                settings.colorTemperatureSetting = ColorTemperatureSetting::curve;
                settings.curveName = sequencers.front().name();
            }
        }
    }
    for (const dto::GroupInformationScene &scene :
         details.scenes().value_or(QList<dto::GroupInformationScene>())) {
        if (scene.id() != sceneId) {
            continue;
        }
        const dto::GroupInformationSceneMemory &memory = scene.sceneMemory();
        const auto &onOff = memory.onOffSceneMemory();
        // On gives a fixed value and off gives off. The level is then read only for a fixed value,
        // so neither automatic nor off takes over a stored level.
        if (settings.dimSetting == AutomationDimSetting::none && onOff) {
            settings.dimSetting =
                onOff->on() ? AutomationDimSetting::fixedValue : AutomationDimSetting::off;
        }
        const auto &level = memory.levelControlSceneMemory();
        if (level && level->level() && settings.dimSetting == AutomationDimSetting::fixedValue) {
            settings.dimValue = displayValue(*level->level());
        }
        const auto &color = memory.colorControlSceneMemory();
        // A stored colour temperature counts only for a colour group that the scene switches on
        // and that follows no curve.
        if (settings.colorTemperatureSetting == ColorTemperatureSetting::none && color && onOff
            && onOff->on() && colorGroup) {
            settings.colorTemperature = int(color->colorTemperature());
            settings.colorTemperatureSetting = ColorTemperatureSetting::value;
        }
        break;
    }
    co_return settings;
}

// Builds the rows for plain scenes and scene groups alike; the sections split them later. Runs
// after lightGroupPart, whose details tell which groups each scene is in.
QCoro::Task<QList<AcceptanceProtocolSceneData>> RestAcceptanceProtocolDataFetcher::scenePart()
{
    QList<AcceptanceProtocolSceneData> rows;
    const QList<QString> defaults = m_sceneList.defaultScenes();
    // Indexed once: the groups each scene is in (in the details' order), and
    // the names of the scenes by id.
    QHash<QString, std::vector<QString>> groupsOfScene;
    for (const auto &[groupId, details] : m_groupDetails) {
        for (const dto::GroupInformationScene &entry :
             details.scenes().value_or(QList<dto::GroupInformationScene>())) {
            std::vector<QString> &groups = groupsOfScene[entry.id()];
            if (groups.empty() || groups.back() != groupId) {
                groups.push_back(groupId);
            }
        }
    }
    const QList<dto::Scene> scenes = m_sceneList.scenes();
    QHash<QString, QStringList> namesOfId;
    // Pointers into scenes, the local copy that stays unchanged until the rows are done.
    std::vector<const dto::Scene *> listed;
    core::OrderedSet<QString> lookedUp;
    for (const dto::Scene &scene : scenes) {
        // Names are gathered before the automation scenes are skipped, so a scene group can still
        // name one. An id listed twice keeps both names.
        namesOfId[scene.id()].append(scene.name());
        if (isAutomationScene(scene)) {
            continue;
        }
        listed.push_back(&scene);
        for (const QString &groupId : groupsOfScene.value(scene.id())) {
            if (!m_aggregated.contains(groupId)) {
                lookedUp.insert(groupId);
            }
        }
    }
    if (!lookedUp.isEmpty()) {
        // All groups the rows need in one look-up: one per group would copy
        // and index every task module for each of them.
        auto lookingUp = checked(m_with.aggregatedGroups->findByGroupIds(lookedUp));
        const std::vector<std::shared_ptr<AggregatedGroup>> found = co_await lookingUp;
        for (const std::shared_ptr<AggregatedGroup> &group : found) {
            // Stored where sceneGroupSettings looks first, so the rows below need no look-up of
            // their own for these groups.
            m_aggregated[group->groupId()] = group;
        }
    }
    for (const dto::Scene *listedScene : listed) {
        const dto::Scene &scene = *listedScene;
        const dto::TagMap tags = dto::Tag::getMap(scene.tagList());
        AcceptanceProtocolSceneData row;
        row.name = scene.name();
        row.isDefault = defaults.contains(scene.id());
        const std::optional<dto::Tag> type = tags.value(QStringLiteral("type"));
        row.isSceneGroup = type && type->value() == QLatin1String("scenegroup");
        for (const QString &groupId : groupsOfScene.value(scene.id())) {
            auto reading = checked(sceneGroupSettings(scene.id(), groupId));
            AcceptanceProtocolSceneGroupData settings = co_await reading;
            row.groupSettings.append(std::move(settings));
        }
        if (row.isSceneGroup) {
            for (const QString &id : scene.subScenes()) {
                // Appends all names gathered for the id; an id no scene has appends nothing.
                row.sceneNames.append(namesOfId.value(id));
            }
        }
        rows.append(row);
        step();
    }
    // Sorted by name in character-code order; scenes of equal name keep the order of the scene
    // list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.name.compare(b.name) < 0; });
    co_return rows;
}

QList<AcceptanceProtocolSequenceData> RestAcceptanceProtocolDataFetcher::schedulePart() const
{
    QList<AcceptanceProtocolSequenceData> schedules;
    for (const Schedule &schedule : m_with.schedules->values()) {
        schedules.append({schedule.name(), schedule.entries()});
    }
    return schedules;
}

AcceptanceProtocolBuildingStructureData
RestAcceptanceProtocolDataFetcher::structurePart(bool premium) const
{
    AcceptanceProtocolBuildingStructureData structure;
    // Every building's floors, each equal one once: taken from one copy of
    // the buildings, a floor with its rooms is copied twice (with its
    // building and into the list) instead of at every level of a walk
    // through the structure.
    const std::vector<Building> buildings = m_with.buildings->values();
    for (const Building &building : buildings) {
        for (const Floor &floor : building.floors()) {
            if (std::find(structure.floors.begin(), structure.floors.end(), floor)
                == structure.floors.end()) {
                structure.floors.push_back(floor);
            }
        }
    }
    for (const AnyPhysicalDevice &device : m_physicalDevices) {
        const AcceptanceProtocolDeviceData labels =
            protocolDeviceLabels(device->deviceInterfaceId(), device->daliAddress(), premium);
        // Each logical device of a physical one gets the same labels, so they can be found by any
        // of its ids.
        for (const QString &id : device->logicalDeviceIds()) {
            structure.devices.set(id, labels);
        }
    }
    return structure;
}

QList<AcceptanceProtocolThresholdSwitchData>
RestAcceptanceProtocolDataFetcher::thresholdSwitchPart() const
{
    QList<AcceptanceProtocolThresholdSwitchData> rows;
    const core::OrderedSet<ThresholdSwitch> switches = m_with.thresholdSwitches->state();
    for (const ThresholdSwitch &item : switches) {
        AcceptanceProtocolThresholdSwitchData row;
        row.name = item.name().text();
        // The two arrays run side by side, place 0 for switching on and place 1 for switching off.
        // Only the first scene of a side is shown; a side without scenes, or whose first id is
        // unknown, leaves the row's name untouched.
        QString *names[] = {&row.switchOnSceneName, &row.switchOffSceneName};
        const QStringList *ids[] = {&item.switchOnSceneIds(), &item.switchOffSceneIds()};
        for (int side = 0; side < 2; ++side) {
            if (ids[side]->isEmpty()) {
                continue;
            }
            // A scene's name as the scenes read it: without surrounding spaces.
            if (const std::optional<QString> name = knownSceneName(ids[side]->constFirst())) {
                *names[side] = name->trimmed();
            }
        }
        // The sensor is the switch's input when that names a single sensor.
        if (const std::optional<QString> sensorId =
                m_with.thresholdSwitchAdapter->getInputSensorOfThresholdSwitch(item.id())) {
            // A sensor id that is not in the index gives an empty name.
            row.sensorName = m_sensorNames.value(*sensorId);
        }
        // The hysteresis lies on both sides of the set level: level 500 and hysteresis 50 give on
        // at 450 and off at 550. Halves round away from zero, so 99.5 becomes 100.
        row.switchOnValue = int(std::round(item.setLevel() - item.hysteresis()));
        row.switchOffValue = int(std::round(item.setLevel() + item.hysteresis()));
        rows.append(row);
    }
    return rows;
}

} // namespace orbilume::infrastructure
