/*
 * Builds physical devices by grouping the gateway's logical lights, sensors and pushbuttons under
 * a shared key. `findAll` and `findByIds` fetch the DALI information and pass it with an id filter
 * to `readAll`, which reads the three lists in turn, fetches details for sensors and pushbuttons,
 * and lets the helpers turn each group into one device. `count` works from the lists without
 * building devices. The only state kept besides the API is `m_physicalSensors`, set by a `findAll`
 * run and consulted by the synchronous id lookup at the end.
 */
#include "rest_physical_device_repository.h"

#include "rest_light_repository.h"

#include "core/qv_logger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::PhysicalDevice;

// The technology type that `count` leaves out for sensors; for lights,
// `RestLightRepository::isVirtual` makes the same comparison.
const QString kClusterDevice = u"ClusterDevice"_s;

/// Logical devices by group key, in the order the keys were first met.
template<typename Member>
using Groups = core::OrderedMap<QString, std::vector<Member>>;

// A group comes into being together with its first member, so no group is ever empty.
// `commonFields` and its callers rely on that when they take `front()`.
template<typename Member>
void addMember(Groups<Member> &groups, const QString &key, const Member &member)
{
    if (std::vector<Member> *members = groups.find(key)) {
        members->push_back(member);
    } else {
        groups.set(key, {member});
    }
}

// Exact, case-sensitive match. Any other text, including the empty string that stands in for a
// missing sensor location, gives `unknown`.
domain::DeviceLocation locationOf(const QString &location)
{
    if (location == u"Internal"_s) {
        return domain::DeviceLocation::internal;
    }
    if (location == u"External"_s) {
        return domain::DeviceLocation::external;
    }
    return domain::DeviceLocation::unknown;
}

/// The fields every kind fills alike: the members sorted by id, the first
/// one's name and DALI state.
template<typename Member>
PhysicalDevice::Fields commonFields(const QString &key, domain::DeviceType type,
                                    std::vector<Member> &members,
                                    const dto::DaliDeviceInformationMap &dali)
{
    // Ids are compared as text, so "10" sorts before "2". The sort works on the caller's vector on
    // purpose: the callers read `members.front()` afterwards and must get the same member that
    // supplied the name here.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member &a, const Member &b) { return a.id() < b.id(); });
    const Member &first = members.front();
    PhysicalDevice::Fields fields{
        .id = key,
        .storedName = first.name().value_or(QString()).trimmed(),
        .type = type,
    };
    for (const Member &member : members) {
        fields.logicalDeviceIds.insert(member.id());
    }
    // Only the first member's entry is looked up; entries of the other members have no effect.
    // Without one, address and status keep their defaults. Unreachable takes precedence over a
    // lamp failure, and a missing lamp failure flag counts as none.
    if (const dto::DaliDeviceInformation *information = dali.find(first.id())) {
        fields.daliAddress = QString::number(information->daliAddress().address());
        // Absent counts as reachable.
        if (!information->deviceIsReachable().value_or(true)) {
            fields.status = domain::DeviceStatus::unreachable;
        } else if (information->lampFailure().value_or(false)) {
            fields.status = domain::DeviceStatus::lampFailure;
        }
    }
    return fields;
}

/// The product data of a sensor's or a pushbutton's device information.
template<typename Information>
void copyProduct(PhysicalDevice::Fields &fields, const std::optional<Information> &information)
{
    // Without device information the three product fields keep their defaults.
    if (information) {
        fields.gtin = information->gtin();
        fields.manufacturer = information->manufacturerName();
        fields.productName = information->productName();
    }
}

// Lights without technology information or with an empty URL have no key and do not appear in the
// result. Three lights with one URL become one device with three logical ids.
core::OrderedSet<domain::AnyPhysicalDevice>
physicalLights(const QList<dto::Light> &lights, const dto::DaliDeviceInformationMap &dali)
{
    Groups<dto::Light> groups;
    for (const dto::Light &light : lights) {
        if (light.technologyInfo() && !light.technologyInfo()->url().isEmpty()) {
            addMember(groups, light.technologyInfo()->url(), light);
        }
    }
    core::OrderedSet<domain::AnyPhysicalDevice> devices;
    for (auto [key, members] : groups) {
        PhysicalDevice::Fields fields = commonFields(key, domain::DeviceType::light, members, dali);
        // Dereferenced without a check because the loop above admits only lights that have
        // technology information.
        const dto::LightTechnologyInfo &technology = *members.front().technologyInfo();
        fields.deviceInterfaceId = technology.interfaceId().value_or(QString());
        fields.location = locationOf(technology.location());
        devices.insert(PhysicalDevice(std::move(fields)));
    }
    return devices;
}

// Expects groups made from sensor details, as `physicalSensors` builds them. Interface, location,
// product data and description come from the member with the lowest id, the one that also gives
// the name.
core::OrderedSet<domain::AnyPhysicalDevice> sensorDevices(Groups<dto::Sensor> groups,
                                                          const dto::DaliDeviceInformationMap &dali)
{
    core::OrderedSet<domain::AnyPhysicalDevice> devices;
    for (auto [key, members] : groups) {
        PhysicalDevice::Fields fields =
            commonFields(key, domain::DeviceType::basicSensor, members, dali);
        const dto::Sensor &first = members.front();
        // Interface id and location are optional for a sensor: a missing interface id becomes an
        // empty string, a missing location `unknown`.
        if (const auto &technology = first.technologyInfo()) {
            fields.deviceInterfaceId = technology->interfaceId().value_or(QString());
            fields.location = locationOf(technology->location().value_or(QString()));
        }
        copyProduct(fields, first.deviceInformation());
        fields.userDescription = first.userDescription();
        devices.insert(PhysicalDevice(std::move(fields)));
    }
    return devices;
}

/// The gateway's own pushbutton: "rest/mods/dali/interfaces/<id>/button".
bool isBuiltInButton(const dto::Switch &button)
{
    // All conditions must hold together; a pushbutton that merely has this name but is not
    // internal does not qualify. The URL must be present because `switchInterfaceId` takes it
    // apart.
    return button.name() == u"button"_s && button.technologyInfo()
           && locationOf(button.technologyInfo()->location()) == domain::DeviceLocation::internal
           && !button.technologyInfo()->url().isEmpty();
}

// Requires technology information, which is dereferenced at once. An interface id given by the
// gateway wins; the URL is consulted only for the built-in button, and any other pushbutton
// without an id gets an empty string.
QString switchInterfaceId(const dto::Switch &button)
{
    if (const std::optional<QString> id = button.technologyInfo()->interfaceId()) {
        return *id;
    }
    if (isBuiltInButton(button)) {
        // The id is the segment before the last: "rest/mods/dali/interfaces/7/button" splits into
        // six parts, and the one at index 4 is "7". A URL without a slash gives one part and
        // therefore an empty id.
        const QStringList segments = button.technologyInfo()->url().split(u'/');
        return segments.size() >= 2 ? segments.at(segments.size() - 2) : QString();
    }
    return QString();
}

// Every member must have technology information, since it is read here unchecked.
// `physicalSwitches` ensures this by grouping only pushbuttons with a URL.
core::OrderedSet<domain::AnyPhysicalDevice> switchDevices(Groups<dto::Switch> groups,
                                                          const dto::DaliDeviceInformationMap &dali)
{
    core::OrderedSet<domain::AnyPhysicalDevice> devices;
    for (auto [key, members] : groups) {
        PhysicalDevice::Fields fields =
            commonFields(key, domain::DeviceType::basicSwitch, members, dali);
        const dto::Switch &first = members.front();
        fields.deviceInterfaceId = switchInterfaceId(first);
        fields.location = locationOf(first.technologyInfo()->location());
        copyProduct(fields, first.deviceInformation());
        devices.insert(PhysicalDevice(std::move(fields)));
    }
    return devices;
}

// Shared by `readAll` and `count`, so both leave out the same virtual lights.
QList<dto::Light> lightsWithoutVirtualDevices(const dto::LightList &list)
{
    QList<dto::Light> lights;
    for (const dto::Light &light : list.devices()) {
        if (!RestLightRepository::isVirtual(light)) {
            lights.append(light);
        }
    }
    return lights;
}

// Keeps the list order. `readAll` applies it before the details are fetched, so unwanted sensors
// and pushbuttons cost no request of their own.
template<typename Device>
QList<Device> wantedOf(const QList<Device> &devices,
                       const std::function<bool(const QString &)> &wanted)
{
    QList<Device> result;
    for (const Device &device : devices) {
        if (wanted(device.id())) {
            result.append(device);
        }
    }
    return result;
}

/// The number of distinct URLs; all devices without one count as one.
qsizetype distinctUrls(const QList<std::optional<QString>> &urls)
{
    // For example, the URLs a, a, b and two missing ones give 3: two distinct URLs plus one for
    // all the missing ones.
    core::OrderedSet<QString> seen;
    bool withoutUrl = false;
    for (const std::optional<QString> &url : urls) {
        if (url) {
            seen.insert(*url);
        } else {
            withoutUrl = true;
        }
    }
    return seen.size() + (withoutUrl ? 1 : 0);
}

} // namespace

RestPhysicalDeviceRepository::RestPhysicalDeviceRepository(std::shared_ptr<CachedDeviceRestApi> api)
    : m_api(std::move(api))
{}

QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>> RestPhysicalDeviceRepository::findAll()
{
    auto alive = m_lifetime.token();
    // Declared outside the try block so that it is simply an empty map when the read fails.
    dto::DaliDeviceInformationMap dali;
    try {
        auto reading = m_api->getDaliDeviceInformationList(core::OrderedSet<int>{401});
        const dto::DaliDeviceInformationList list = co_await reading;
        dali = list.deviceInformations();
    } catch (const domain::DomainErrorException &error) {
        core::QvLogger::instance().logData(u"Error "_s + QString::fromUtf8(error.what())
                                           + u" thrown in RestPhysicalDeviceRepository"_s);
    }
    // Runs after a logged failure too, since `readAll` uses the members in either case.
    alive.ensure();
    // The filter accepts every id, and the final `true` lets this complete read replace
    // `m_physicalSensors`.
    auto reading = readAll(
        std::move(dali), [](const QString &) { return true; }, true);
    Devices devices = co_await reading;
    co_return devices;
}

// Unlike in `findAll`, a failed read of the DALI information fails the call. The filter works on
// logical ids before grouping: if sensors 4 and 5 form one device and only 5 is asked for, the
// device keeps its key but lists just 5 and takes its name from it.
QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
RestPhysicalDeviceRepository::findByIds(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    auto informing = m_api->getDaliDeviceInformationList();
    const dto::DaliDeviceInformationList dali = co_await informing;
    alive.ensure();
    // The lambda holds its own copy of the ids, as it is called after later suspensions. `false`
    // keeps this partial read from replacing the sensors remembered by `findAll`.
    auto reading = readAll(
        dali.deviceInformations(), [ids](const QString &id) { return ids.contains(id); }, false);
    Devices devices = co_await reading;
    co_return devices;
}

// The arguments are taken by value so that they live in the coroutine's frame across all the
// waits. An exception from any of the lists ends the whole read.
QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
RestPhysicalDeviceRepository::readAll(dto::DaliDeviceInformationMap dali,
                                      std::function<bool(const QString &)> wanted, bool keepSensors)
{
    auto alive = m_lifetime.token();
    auto readingLights = m_api->getLightList();
    const dto::LightList lightList = co_await readingLights;
    alive.ensure();
    Devices devices =
        physicalLights(wantedOf(lightsWithoutVirtualDevices(lightList), wanted), dali);

    auto readingSensors = m_api->getSensorList();
    const dto::SensorList sensorList = co_await readingSensors;
    alive.ensure();
    auto groupingSensors = physicalSensors(wantedOf(sensorList.devices(), wanted), dali);
    const Devices sensors = co_await groupingSensors;
    alive.ensure();
    // Happens before the pushbuttons are read, so the remembered sensors are already the new ones
    // even if that later read fails.
    if (keepSensors) {
        m_physicalSensors = sensors;
    }
    devices.insertAll(sensors);

    auto readingSwitches = m_api->getSwitchList();
    const dto::SwitchList switchList = co_await readingSwitches;
    alive.ensure();
    auto groupingSwitches = physicalSwitches(wantedOf(switchList.devices(), wanted), dali);
    const Devices switches = co_await groupingSwitches;
    devices.insertAll(switches);
    // No lifetime check is needed after the last wait, because only local variables are used from
    // there on.
    co_return devices;
}

// The list entries supply only the ids; grouping uses the details, fetched with one awaited
// request per sensor. A failed request ends the read, unlike an undecodable pushbutton in
// `physicalSwitches`.
QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
RestPhysicalDeviceRepository::physicalSensors(QList<dto::Sensor> sensors,
                                              dto::DaliDeviceInformationMap dali)
{
    auto alive = m_lifetime.token();
    Groups<dto::Sensor> groups;
    for (const dto::Sensor &sensor : std::as_const(sensors)) {
        auto reading = m_api->getSensorDetails(sensor.id());
        const dto::Sensor details = co_await reading;
        alive.ensure();
        const std::optional<dto::SensorTechnologyInfo> &technology = details.technologyInfo();
        if (!technology) {
            continue;
        }
        // The extended device id takes precedence over the URL: two sensors with different URLs
        // but the same extended id become one device. A sensor with neither is left out.
        if (const std::optional<QString> key = technology->extendedDeviceId()
                                                   ? technology->extendedDeviceId()
                                                   : technology->url()) {
            addMember(groups, *key, details);
        }
    }
    co_return sensorDevices(std::move(groups), dali);
}

// Works like `physicalSensors`, but groups by URL only and tolerates a pushbutton whose details
// cannot be decoded.
QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
RestPhysicalDeviceRepository::physicalSwitches(QList<dto::Switch> switches,
                                               dto::DaliDeviceInformationMap dali)
{
    auto alive = m_lifetime.token();
    Groups<dto::Switch> groups;
    for (const dto::Switch &button : std::as_const(switches)) {
        auto reading = m_api->getSwitchDetails(button.id());
        // Stays empty when decoding fails, which makes the check after the try block skip this
        // pushbutton.
        std::optional<dto::Switch> details;
        try {
            details = co_await reading;
        } catch (...) {
            // The helper decides whether the failure may be passed over. If it answers false, the
            // original exception is rethrown and the read ends; otherwise the loop goes on with
            // the next pushbutton.
            if (!dto::warnIfUndecodable(button.id(), std::current_exception())) {
                throw;
            }
        }
        alive.ensure();
        // This condition also upholds what `switchDevices` needs: each grouped pushbutton has
        // technology information.
        if (details && details->technologyInfo() && !details->technologyInfo()->url().isEmpty()) {
            addMember(groups, details->technologyInfo()->url(), *details);
        }
    }
    co_return switchDevices(std::move(groups), dali);
}

// Searches a complete `findAll`, so a match carries all its logical ids. With sensors 4 and 5 in
// one device, asking for 5 returns the device with both, where `findByIds` would list only 5. It
// also refreshes the remembered sensors.
QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
RestPhysicalDeviceRepository::findByLogicalDeviceIds(core::OrderedSet<QString> ids)
{
    auto finding = findAll();
    const Devices all = co_await finding;
    Devices devices;
    for (const domain::AnyPhysicalDevice &device : all) {
        const auto &logicalIds = device->logicalDeviceIds();
        // One shared id is enough, and a device matched by several ids is still added once.
        if (std::any_of(logicalIds.begin(), logicalIds.end(),
                        [&ids](const QString &id) { return ids.contains(id); })) {
            devices.insert(device);
        }
    }
    co_return devices;
}

// Needs neither DALI information nor details, so it takes three list reads however many devices
// there are.
QCoro::Task<domain::PhysicalDeviceCount> RestPhysicalDeviceRepository::count()
{
    auto alive = m_lifetime.token();
    auto readingLights = m_api->getLightList();
    const dto::LightList lightList = co_await readingLights;
    alive.ensure();
    auto readingSensors = m_api->getSensorList();
    const dto::SensorList sensorList = co_await readingSensors;
    alive.ensure();
    auto readingSwitches = m_api->getSwitchList();
    const dto::SwitchList switchList = co_await readingSwitches;

    QList<std::optional<QString>> sensorUrls;
    for (const dto::Sensor &sensor : sensorList.devices()) {
        const auto &technology = sensor.technologyInfo();
        // Sensors without technology information are kept and fall into the single group without a
        // URL; only those of the cluster type are left out.
        if (!technology || technology->type() != kClusterDevice) {
            sensorUrls.append(technology ? technology->url() : std::nullopt);
        }
    }
    QList<std::optional<QString>> switchUrls;
    for (const dto::Switch &button : switchList.devices()) {
        const auto &technology = button.technologyInfo();
        // An empty URL is turned into a missing one, so that all such pushbuttons count together
        // as one.
        switchUrls.append(technology && !technology->url().isEmpty()
                              ? std::optional<QString>(technology->url())
                              : std::nullopt);
    }
    // Lights are counted singly, not by URL: three lights sharing a URL count as 3 here, although
    // `findAll` returns one device for them.
    co_return domain::PhysicalDeviceCount{
        .lights = int(lightsWithoutVirtualDevices(lightList).size()),
        .sensors = int(distinctUrls(sensorUrls)),
        .switches = int(distinctUrls(switchUrls)),
    };
}

// The cache must be dropped first, or `findAll` could be answered from it. The devices are
// discarded; what remains is the refilled cache and the renewed `m_physicalSensors`.
QCoro::Task<> RestPhysicalDeviceRepository::reload()
{
    m_api->invalidateAll();
    auto reading = findAll();
    co_await reading;
}

QCoro::Task<> RestPhysicalDeviceRepository::delete_(domain::AnyPhysicalDevice device)
{
    auto alive = m_lifetime.token();
    // Refers into `device`, which the coroutine holds by value, so the ids stay valid across the
    // waits below.
    const core::OrderedSet<QString> &ids = device->logicalDeviceIds();
    // A device without logical ids has nothing to address on the gateway, so the call ends without
    // a request.
    if (ids.isEmpty()) {
        co_return;
    }
    // Each case picks the matching cache function after its delete has succeeded. A failed delete
    // throws out of the switch, and no cached answer is dropped.
    void (CachedDeviceRestApi::*forget)(const QString &) = nullptr;
    switch (device->type()) {
    case domain::DeviceType::light: {
        auto deleting = m_api->deleteLight(ids.first());
        co_await deleting;
        forget = &CachedDeviceRestApi::invalidateLight;
        break;
    }
    case domain::DeviceType::basicSensor: {
        auto deleting = m_api->deleteSensor(ids.first());
        co_await deleting;
        forget = &CachedDeviceRestApi::invalidateSensor;
        break;
    }
    case domain::DeviceType::basicSwitch: {
        auto deleting = m_api->deleteSwitch(ids.first());
        co_await deleting;
        forget = &CachedDeviceRestApi::invalidateSwitch;
        break;
    }
    }
    alive.ensure();
    // For a sensor device with ids 4 and 5, the request above names 4, while the cached answers of
    // both 4 and 5 go.
    for (const QString &id : ids) {
        (m_api.get()->*forget)(id);
    }
}

// Answers at once, without asking the gateway. Before a `findAll` has stored sensors, or for an id
// that belongs to none of them, the result is the given id alone, so it always contains `id`.
core::OrderedSet<QString>
RestPhysicalDeviceRepository::getAllLogicalIdsFromPhysicalSensorByLogicalIds(
    const QString &id) const
{
    for (const domain::AnyPhysicalDevice &sensor : m_physicalSensors) {
        const core::OrderedSet<QString> &ids = sensor->logicalDeviceIds();
        if (!ids.isEmpty() && ids.contains(id)) {
            return ids;
        }
    }
    return {id};
}

} // namespace orbilume::infrastructure
