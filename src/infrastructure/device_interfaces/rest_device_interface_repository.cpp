/*
 * Builds the DALI interfaces from several gateway answers that are joined by interface id. The
 * instance list is read first and narrowed to the requested ids; the firmware edition then selects
 * the UART or the Ethernet path. Both paths fetch the scan information, then the broadcast lights,
 * then the light state line by line, because a running full scan decides whether a light is read
 * at all. The Ethernet path adds the update possibility and, for an unrestricted read, the lanes
 * not in use. A failed request ends the whole read, except that a domain error while reading a
 * light's state only leaves its values empty.
 */
#include "rest_device_interface_repository.h"

#include "line_broadcast_light.h"

#include "domain/domain_error.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::DeviceInterface;
using domain::InterfaceScanInformation;

// The comparison is exact, including case and spaces; a text that is not listed, an empty one
// included, becomes `unknown` instead of failing the read.
domain::DeviceInterfaceConnectionState connectionStateOf(const QString &text)
{
    using State = domain::DeviceInterfaceConnectionState;
    if (text == u"connected"_s) {
        return State::connected;
    }
    if (text == u"not connected"_s) {
        return State::notConnected;
    }
    if (text == u"reconnecting or connecting"_s) {
        return State::reConnecting;
    }
    return State::unknown;
}

domain::DeviceInterfaceType interfaceTypeOf(const QString &text)
{
    if (text == u"uart"_s) {
        return domain::DeviceInterfaceType::daliUart;
    }
    if (text == u"ethernet"_s) {
        return domain::DeviceInterfaceType::daliEthernet;
    }
    return domain::DeviceInterfaceType::unknown;
}

// The short-circuit flag arrives as text, not as a boolean. That leaves room for a third result:
// anything but "true" or "false" is `unknown` and is not taken for a healthy bus.
domain::InterfaceScanError busErrorOf(const QString &text)
{
    if (text == u"false"_s) {
        return domain::InterfaceScanError::none;
    }
    if (text == u"true"_s) {
        return domain::InterfaceScanError::shorted;
    }
    return domain::InterfaceScanError::unknown;
}

/// What an interface without scan information shows: nothing running, done.
const InterfaceScanInformation kDefaultScanInformation{
    .type = domain::InterfaceScanType::unknown, .active = false, .progress = 100};

/// The MAC text upper-cased, unvalidated; the IP validated (`InputError`).
domain::EthernetDeviceInterfaceDetails ethernetDetails(const QString &mac, const QString &ip,
                                                       qint64 port)
{
    return domain::EthernetDeviceInterfaceDetails{
        .mac = domain::MAC::withoutValidation(mac),
        .ip = domain::IP(ip),
        .lane = domain::daliLaneByPort(int(port)),
    };
}

// An active scan of another type does not count, and neither does a full scan that has ended.
// `kDefaultScanInformation` therefore gives false, and the light of such a line is read.
bool fullScanRunning(const InterfaceScanInformation &scan)
{
    return scan.active && scan.type == domain::InterfaceScanType::full;
}

// An offered lane has no instance to take an id from, so one is composed from the MAC without
// colons and the port: "AA:BB:CC:00:11:22" with port 1 gives "ethernet_AABBCC001122_1".
// `findEthernetInterfaces` looks for this text inside the ids of the lanes in use, so a change of
// the format would break that match. Light values and power supply mode stay unset.
DeviceInterface availableEthernetInterface(const dto::DaliEthernetInterfaceDetails &entry)
{
    QString mac = entry.macAddress();
    mac.remove(u':');
    return DeviceInterface({
        .id = u"ethernet_"_s + mac + u'_' + QString::number(entry.port()),
        .name = domain::Name::withoutValidation(entry.name().trimmed()),
        .connectionState = domain::DeviceInterfaceConnectionState::unknown,
        .type = domain::DeviceInterfaceType::daliEthernet,
        .details = ethernetDetails(entry.macAddress(), entry.ipAddress(), entry.port()),
        .scanInformation = kDefaultScanInformation,
        .interfaceError = domain::InterfaceScanError::none,
        .isInUse = false,
    });
}

std::optional<dto::Light> lightOfLine(const QHash<QString, dto::Light> &lights, const QString &id)
{
    const auto found = lights.constFind(id);
    return found == lights.constEnd() ? std::nullopt : std::optional(*found);
}

} // namespace

RestDeviceInterfaceRepository::RestDeviceInterfaceRepository(
    std::shared_ptr<IDeviceInterfaceRestApi> interfaces,
    std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
    std::shared_ptr<IDeviceRestApi> devices,
    std::shared_ptr<RestDeviceScanInformationAdapter> scanInformation)
    : m_interfaces(std::move(interfaces))
    , m_connection(std::move(connection))
    , m_devices(std::move(devices))
    , m_scanInformation(std::move(scanInformation))
{}

QCoro::Task<std::vector<DeviceInterface>> RestDeviceInterfaceRepository::findAll()
{
    return findDeviceInterfaces(std::nullopt);
}

QCoro::Task<std::vector<DeviceInterface>>
RestDeviceInterfaceRepository::findByIds(core::OrderedSet<QString> ids)
{
    return findDeviceInterfaces(std::move(ids));
}

// No set at all means every instance, while an empty set matches none. A requested id that the
// gateway does not list is simply absent from the result; it raises no error.
QCoro::Task<RestDeviceInterfaceRepository::Interfaces>
RestDeviceInterfaceRepository::findDeviceInterfaces(std::optional<core::OrderedSet<QString>> ids)
{
    auto alive = m_lifetime.token();
    auto reading = m_interfaces->getDaliInterfaces();
    const dto::DaliInterfaces interfaces = co_await reading;
    alive.ensure();

    QList<dto::DaliInstance> instances;
    for (const dto::DaliInstance &instance : interfaces.daliInstances()) {
        if (!ids || ids->contains(dto::DaliInstance::idFromTechUrl(instance.baseTechUrl()))) {
            instances.append(instance);
        }
    }
    // The edition is checked after the instance list has been read, so without a usable gateway
    // version the call still fails, whatever the list held. Any known edition other than premium
    // takes the UART path.
    if (getAndCheckFirmwareEdition() != domain::FirmwareEdition::premium) {
        auto finding = findUartInterfaces(std::move(instances));
        Interfaces found = co_await finding;
        co_return found;
    }
    auto finding = findEthernetInterfaces(std::move(instances), ids.has_value());
    Interfaces found = co_await finding;
    co_return found;
}

domain::FirmwareEdition RestDeviceInterfaceRepository::getAndCheckFirmwareEdition() const
{
    const auto gateway = m_connection->currentOrbilume();
    if (!gateway) {
        throw domain::DomainErrorException(domain::DomainError::technicalError);
    }
    const domain::FirmwareVersion &version = gateway->firmwareVersion();
    // An unknown edition is refused here because the caller only compares with premium and would
    // otherwise treat such a gateway as a UART one.
    if (version.isInvalid() || version.edition() == domain::FirmwareEdition::unknown) {
        throw domain::DomainErrorException(domain::DomainError::unsupported);
    }
    return version.edition();
}

// Scan information and broadcast lights are each fetched once for all lines; only the light states
// are requested per line, in sequence. The result keeps the order of the instances. These
// instances carry no name of their own here, so the id serves as the name too.
QCoro::Task<RestDeviceInterfaceRepository::Interfaces>
RestDeviceInterfaceRepository::findUartInterfaces(QList<dto::DaliInstance> instances)
{
    auto alive = m_lifetime.token();
    core::OrderedSet<QString> ids;
    for (const dto::DaliInstance &instance : instances) {
        ids.insert(dto::DaliInstance::idFromTechUrl(instance.baseTechUrl()));
    }
    auto readingScans = m_scanInformation->getScanInformationOfInterfaces(ids);
    const auto scans = co_await readingScans;
    alive.ensure();

    auto readingBroadcast = broadcastLightsOf(!instances.isEmpty());
    const QHash<QString, dto::Light> broadcast = co_await readingBroadcast;
    alive.ensure();
    Interfaces result;
    for (const dto::DaliInstance &instance : instances) {
        const QString id = dto::DaliInstance::idFromTechUrl(instance.baseTechUrl());
        // Points into `scans`, which lives in the coroutine frame and is not changed, so the
        // pointer stays valid across the wait for the light below.
        const InterfaceScanInformation *scan = scans.find(id);
        if (scan == nullptr) {
            // Every UART line has a bus scan; an answer without it is broken.
            throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
        }
        auto readingLight =
            getInterfaceLightParameter(lightOfLine(broadcast, id), fullScanRunning(*scan));
        domain::LightParameter light = co_await readingLight;
        alive.ensure();
        result.push_back(DeviceInterface({
            .id = id,
            .name = domain::Name::withoutValidation(id.trimmed()),
            .connectionState = connectionStateOf(instance.connectionState()),
            .type = interfaceTypeOf(instance.daliInstanceType()),
            .interfaceLightParameter = std::move(light),
            .details = std::nullopt,
            .scanInformation = *scan,
            .interfaceError = busErrorOf(instance.busShortCircuit()),
            .isInUse = true,
        }));
    }
    co_return result;
}

// With ids given, the lanes in use are the whole answer and the list of offered lanes is not
// requested. Otherwise the offered lanes follow after them, once those already taken have been
// filtered out in two steps: by the gateway's own list of interfaces in use, then by the ids
// already in the result.
QCoro::Task<RestDeviceInterfaceRepository::Interfaces>
RestDeviceInterfaceRepository::findEthernetInterfaces(QList<dto::DaliInstance> instances,
                                                      bool idsGiven)
{
    auto alive = m_lifetime.token();
    auto readingInUse = getInUseEthernetDeviceInterfaces(std::move(instances));
    Interfaces result = co_await readingInUse;
    alive.ensure();
    if (idsGiven) {
        co_return result;
    }

    auto readingList = m_interfaces->getDaliEthernetInterfaceDetailsList();
    const dto::DaliEthernetInterfaceDetailsList list = co_await readingList;
    alive.ensure();
    Interfaces available;
    for (const auto &entry : list.availableInstances()) {
        // A lane is the pair of MAC and port, since one Ethernet interface can offer several
        // ports: with port 0 of a MAC in use, its port 1 is still available. The MAC texts are
        // compared as sent, both coming from the same answer.
        const bool inUse = std::any_of(list.interfacesInUse().begin(), list.interfacesInUse().end(),
                                       [&](const dto::DaliEthernetInterfaceDetails &used) {
                                           return used.macAddress() == entry.macAddress()
                                                  && used.port() == entry.port();
                                       });
        if (!inUse) {
            available.push_back(availableEthernetInterface(entry));
        }
    }
    // Fixed before the loop appends to `result`, so that offered lanes are compared with the lanes
    // in use and not with each other. The iterators are taken anew on each turn, because
    // `push_back` may move the storage.
    const qsizetype inUseCount = qsizetype(result.size());
    for (DeviceInterface &interface : available) {
        // The composed id only has to occur within the id in use, so an id that carries extra text
        // around "ethernet_AABBCC001122_1" still marks that lane as known.
        const bool known = std::any_of(
            result.begin(), result.begin() + inUseCount,
            [&](const DeviceInterface &used) { return used.id().contains(interface.id()); });
        if (!known) {
            result.push_back(std::move(interface));
        }
    }
    co_return result;
}

// Joins three answers by id: the instance gives connection, type and bus error, the details give
// name, address and power, and the scan adapter gives the progress. The details lead, so an
// instance without details does not appear, and the result follows their order.
QCoro::Task<RestDeviceInterfaceRepository::Interfaces>
RestDeviceInterfaceRepository::getInUseEthernetDeviceInterfaces(QList<dto::DaliInstance> instances)
{
    auto alive = m_lifetime.token();
    core::OrderedMap<QString, dto::DaliInstance> byId;
    core::OrderedSet<QString> urls;
    for (const dto::DaliInstance &instance : instances) {
        byId.set(dto::DaliInstance::idFromTechUrl(instance.baseTechUrl()), instance);
        urls.insert(instance.baseTechUrl());
    }
    auto readingDetails = m_interfaces->getInstanceDetails(urls);
    const auto details = co_await readingDetails;
    alive.ensure();
    auto readingScans = m_scanInformation->getScanInformationOfInterfaces(details.keys());
    const auto scans = co_await readingScans;
    alive.ensure();

    auto readingBroadcast = broadcastLightsOf(!details.isEmpty());
    const QHash<QString, dto::Light> broadcast = co_await readingBroadcast;
    alive.ensure();
    Interfaces inUse;
    for (const auto &[id, detail] : details) {
        const dto::DaliInstance *instance = byId.find(id);
        // Details whose id matches none of the instances passed in are left out, since connection
        // state and type could not be filled.
        if (instance == nullptr) {
            continue;
        }
        // Missing scan information is tolerated here, unlike on the UART path: the lane is shown
        // with no scan running and progress 100, and its light is read as usual.
        const InterfaceScanInformation scan = scans.value(id).value_or(kDefaultScanInformation);
        auto readingLight =
            getInterfaceLightParameter(lightOfLine(broadcast, id), fullScanRunning(scan));
        domain::LightParameter light = co_await readingLight;
        alive.ensure();
        // Stays empty when the details name no bus power, which keeps "not reported" apart from a
        // real mode.
        std::optional<domain::DaliBusPower> power;
        if (detail.daliBusPower()) {
            power = domain::daliBusPowerByString(*detail.daliBusPower());
        }
        inUse.push_back(DeviceInterface({
            .id = id,
            .name = domain::Name::withoutValidation(detail.name().trimmed()),
            .connectionState = connectionStateOf(instance->connectionState()),
            .type = interfaceTypeOf(instance->daliInstanceType()),
            .interfaceLightParameter = std::move(light),
            .details = ethernetDetails(detail.macAddress(), detail.ipAddress(), detail.port()),
            .scanInformation = scan,
            .interfaceError = busErrorOf(instance->busShortCircuit()),
            .isInUse = true,
            .powerSupplyMode = power,
        }));
    }
    auto adding = addUpdateInformation(std::move(inUse));
    Interfaces withUpdates = co_await adding;
    co_return withUpdates;
}

// Matches by IP text, because the update list is kept per gateway and not per lane: two lanes
// behind the same address get the same answer. A lane whose address is not in the list counts as
// not updatable. The order of the interfaces is kept.
QCoro::Task<RestDeviceInterfaceRepository::Interfaces>
RestDeviceInterfaceRepository::addUpdateInformation(Interfaces interfaces)
{
    auto alive = m_lifetime.token();
    auto reading = m_interfaces->getDaliEthernetInterfaceUpdateList();
    const dto::DaliEthernetInterfaceUpdateList updates = co_await reading;
    alive.ensure();

    QHash<QString, bool> possibleByIp;
    for (const auto &gateway : updates.gateways()) {
        // If an address occurs twice in the list, the later entry replaces the earlier one.
        possibleByIp.insert(gateway.ip(), gateway.updatePossible());
    }
    Interfaces result;
    for (const DeviceInterface &interface : interfaces) {
        if (interface.details() && interface.isInUse()) {
            result.push_back(
                interface.copyWith(possibleByIp.value(interface.details()->ip.text(), false)));
        } else {
            result.push_back(interface);
        }
    }
    co_return result;
}

QCoro::Task<QHash<QString, dto::Light>>
RestDeviceInterfaceRepository::broadcastLightsOf(bool anyLine)
{
    if (!anyLine) {
        co_return {};
    }
    // Once per read: a search of the light list per line grew with the
    // square of the site.
    auto finding = findLineBroadcastLights(m_devices);
    QHash<QString, dto::Light> lights = co_await finding;
    co_return lights;
}

// Returns an empty parameter, not an error, when there is no broadcast light, a full scan runs or
// the gateway refuses the state. One unreadable light therefore does not cost the caller the whole
// interface list.
QCoro::Task<domain::LightParameter>
RestDeviceInterfaceRepository::getInterfaceLightParameter(std::optional<dto::Light> light,
                                                          bool fullScanRunning)
{
    auto alive = m_lifetime.token();
    // During a full scan the line's devices are being re-addressed; their
    // state means nothing yet.
    if (fullScanRunning || !light) {
        co_return domain::LightParameter{};
    }
    // The two states are read in sequence and returned together: if the level fails after the
    // on/off state was read, both are dropped. Exceptions other than domain errors pass through to
    // the caller.
    try {
        auto readingOnOff = m_devices->getLightOnOffState(light->id());
        const dto::LightParameterOnOff onOff = co_await readingOnOff;
        alive.ensure();
        auto readingLevel = m_devices->getLightLevelControlState(light->id());
        const dto::LightParameterLevelControl level = co_await readingLevel;
        alive.ensure();
        co_return domain::LightParameter{
            .newOnState = domain::OnState{onOff.state()},
            .newBrightness = domain::Brightness::fromDali(int(level.level())),
            .newColorTemperature = std::nullopt,
        };
    } catch (const domain::DomainErrorException &) {
        co_return domain::LightParameter{};
    }
}

} // namespace orbilume::infrastructure
