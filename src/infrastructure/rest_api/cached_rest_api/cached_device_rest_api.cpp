/*
 * Answers device reads from memory and falls back on the wrapped API. Each getter gives its cache
 * a loader, which the cache can use when it has no answer. Writes go to the wrapped API, and those
 * that affect a cached answer drop it afterwards. The invalidate methods differ in reach, from one
 * entry to everything. readShowChildren fills the caches in two steps: it decodes the whole answer
 * first, then returns a commit that stores the results.
 */
#include "cached_device_rest_api.h"

#include "flat_map.h"

#include "infrastructure/rest_api/dto/value_pool.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>

namespace orbilume::infrastructure {

CachedDeviceRestApi::CachedDeviceRestApi(std::shared_ptr<IDeviceRestApi> rest)
    : m_rest(std::move(rest))
{}

QCoro::Task<dto::LightList> CachedDeviceRestApi::getLightList()
{
    // The loader captures a copy of the shared pointer instead of `this`, so a load that is still
    // running keeps the wrapped API alive even if this object is gone. The other getters do the
    // same.
    return m_lightList.get([rest = m_rest] { return rest->getLightList(); });
}

QCoro::Task<dto::Light> CachedDeviceRestApi::getLightDetails(QString id)
{
    return m_lights.get([rest = m_rest](QString key) { return rest->getLightDetails(key); }, id);
}

QCoro::Task<dto::LightParameterOnOff> CachedDeviceRestApi::getLightOnOffState(QString id)
{
    return m_lightOnOff.get([rest = m_rest](QString key) { return rest->getLightOnOffState(key); },
                            id);
}

QCoro::Task<dto::LightParameterLevelControl>
CachedDeviceRestApi::getLightLevelControlState(QString id)
{
    return m_lightLevel.get(
        [rest = m_rest](QString key) { return rest->getLightLevelControlState(key); }, id);
}

QCoro::Task<> CachedDeviceRestApi::putLightOnState(QString id, bool on)
{
    // This is no coroutine, so its parameters are gone when the callback runs; `[=, this]`
    // therefore copies the id. The callback also touches a member, which is why it is tied to the
    // lifetime token. Only the on/off answer of this light is dropped; its brightness has a cache
    // of its own.
    return core::thenWhileAlive(m_lifetime.token(), m_rest->putLightOnState(id, on),
                                [=, this] { m_lightOnOff.invalidateById(id); });
}

QCoro::Task<> CachedDeviceRestApi::putLightBrightness(QString id, int level)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->putLightBrightness(id, level),
                                [=, this] { m_lightLevel.invalidateById(id); });
}

QCoro::Task<> CachedDeviceRestApi::putLightIdentify(QString id, bool identify,
                                                    std::chrono::seconds duration)
{
    // Identifying a light alters none of the cached answers, so nothing is dropped.
    return m_rest->putLightIdentify(id, identify, duration);
}

QCoro::Task<> CachedDeviceRestApi::deleteLight(QString deviceId)
{
    // The list has to go along with the details, or it would still name the deleted light.
    return core::thenWhileAlive(m_lifetime.token(), m_rest->deleteLight(deviceId),
                                [=, this] { invalidateLight(deviceId); });
}

QCoro::Task<dto::SensorList> CachedDeviceRestApi::getSensorList()
{
    return m_sensorList.get([rest = m_rest] { return rest->getSensorList(); });
}

QCoro::Task<dto::Sensor> CachedDeviceRestApi::getSensorDetails(QString id)
{
    return m_sensors.get([rest = m_rest](QString key) { return rest->getSensorDetails(key); }, id);
}

QCoro::Task<bool> CachedDeviceRestApi::getSensorMotionDetection(QString id)
{
    return m_motion.get(
        [rest = m_rest](QString key) { return rest->getSensorMotionDetection(key); }, id);
}

QCoro::Task<> CachedDeviceRestApi::putBasicSensorIdentify(QString id, bool identify)
{
    return m_rest->putBasicSensorIdentify(id, identify);
}

QCoro::Task<> CachedDeviceRestApi::setSensorTags(QString id, core::OrderedSet<dto::Tag> tags)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->setSensorTags(id, tags),
                                [=, this] { m_sensors.invalidateById(id); });
}

QCoro::Task<dto::SensorExtendedTechnologyInfo>
CachedDeviceRestApi::getSensorExtendedTechnologyInfo(QString url,
                                                     core::OrderedSet<int> codesIgnoredByMonitoring)
{
    return m_sensorTechnology.get(
        [rest = m_rest, codes = std::move(codesIgnoredByMonitoring)](QString key) {
            return rest->getSensorExtendedTechnologyInfo(key, codes);
        },
        url);
}

QCoro::Task<> CachedDeviceRestApi::deleteSensor(QString deviceId)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->deleteSensor(deviceId),
                                [=, this] { invalidateSensor(deviceId); });
}

QCoro::Task<dto::SwitchList> CachedDeviceRestApi::getSwitchList()
{
    return m_switchList.get([rest = m_rest] { return rest->getSwitchList(); });
}

QCoro::Task<dto::Switch> CachedDeviceRestApi::getSwitchDetails(QString id)
{
    return m_switches.get([rest = m_rest](QString key) { return rest->getSwitchDetails(key); }, id);
}

QCoro::Task<> CachedDeviceRestApi::deleteSwitch(QString deviceId)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->deleteSwitch(deviceId),
                                [=, this] { invalidateSwitch(deviceId); });
}

QCoro::Task<dto::DaliDeviceInformationList>
CachedDeviceRestApi::getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring)
{
    return m_daliInformation.get([rest = m_rest, codes = std::move(codesIgnoredByMonitoring)] {
        return rest->getDaliDeviceInformationList(codes);
    });
}

// Drops the details and the list together, since both describe the light. Its on/off and level
// answers stay.
void CachedDeviceRestApi::invalidateLight(const QString &id)
{
    m_lights.invalidateById(id);
    m_lightList.invalidate();
}

void CachedDeviceRestApi::invalidateSensor(const QString &id)
{
    m_sensors.invalidateById(id);
    m_sensorList.invalidate();
}

void CachedDeviceRestApi::invalidateSwitch(const QString &id)
{
    m_switches.invalidateById(id);
    m_switchList.invalidate();
}

void CachedDeviceRestApi::invalidateSensorMotionDetectionCache(const QString &id)
{
    m_motion.invalidateById(id);
}

// Narrower than invalidateSwitch: the details of one switch are dropped and the list is kept.
void CachedDeviceRestApi::invalidateSwitchesCache(const QString &id)
{
    m_switches.invalidateById(id);
}

void CachedDeviceRestApi::invalidateList()
{
    m_sensorList.invalidate();
    m_switchList.invalidate();
    m_lightList.invalidate();
    m_daliInformation.invalidate();
}

// Drops the lists and the state answers but keeps the details of lights, sensors and switches and
// the sensor technology. invalidateAll drops those as well, while invalidateByDeviceInterfaceId
// picks out details by their interface.
void CachedDeviceRestApi::invalidateGeneral()
{
    m_lightList.invalidate();
    m_lightOnOff.invalidate();
    m_lightLevel.invalidate();
    m_sensorList.invalidate();
    m_motion.invalidate();
    m_switchList.invalidate();
    m_daliInformation.invalidate();
}

// Details are cached by device id, so the interface is known only from the loaded object and each
// entry has to be examined. With light "a" on interface "X" and light "b" on "Y", a call for "X"
// forgets "a" and keeps "b", while the lists and state answers go for both.
void CachedDeviceRestApi::invalidateByDeviceInterfaceId(const QString &interfaceId)
{
    invalidateGeneral();
    forgetDevicesOf(m_sensors, interfaceId);
    forgetDevicesOf(m_switches, interfaceId);
    forgetDevicesOf(m_lights, interfaceId);
}

template<typename T>
void CachedDeviceRestApi::forgetDevicesOf(MultipleDtoCache<T> &cache, const QString &interfaceId)
{
    for (const auto &[key, load] : cache.held()) {
        // Not waited for: an entry whose load is still running is judged when that load completes,
        // so it may outlast this call.
        core::detach(forgetIfOf(cache, key, load, interfaceId),
                     QStringLiteral("Forgetting the devices of an interface"));
    }
}

// Key, load and interface id are taken by value because the caller's loop variables are gone once
// this coroutine suspends. The cache is a member passed by reference, so it may be used only while
// the object lives.
template<typename T>
QCoro::Task<> CachedDeviceRestApi::forgetIfOf(MultipleDtoCache<T> &cache, QString key,
                                              HeldLoad<T> load, QString interfaceId)
{
    auto alive = m_lifetime.token();
    std::optional<QString> loadedInterface;
    try {
        auto loading = load.result();
        const T device = co_await loading;
        loadedInterface = device.interfaceId();
    } catch (...) {
        // A failed load stays until it is forgotten otherwise.
        co_return;
    }
    // The cache reference dangles once the object is destroyed. Returning quietly is enough, as
    // this task runs detached and has no caller waiting for a result.
    if (!alive) {
        co_return;
    }
    if (loadedInterface == interfaceId) {
        // The load is passed along with the key because the entry may have changed during the
        // wait. If key "7" held load A and now holds a newer load B, the check made on A says
        // nothing about B.
        cache.forgetIfHolding(key, load);
    }
}

void CachedDeviceRestApi::invalidateAll()
{
    invalidateGeneral();
    m_sensors.invalidate();
    m_sensorTechnology.invalidate();
    m_switches.invalidate();
    m_lights.invalidate();
}

// No cache is touched while decoding, so an answer that fails halfway leaves the earlier contents
// as they were. The returned commit holds a plain `this` and must run while this object exists.
ICachableApi::Commit CachedDeviceRestApi::readShowChildren(const ShowChildrenMap &map)
{
    // The bus information of every device is read beside the device lists;
    // this read waits for it however it ends, since it reads `map`.
    struct DaliRead
    {
        std::optional<dto::DaliDeviceInformationList> information;
        std::exception_ptr failure;
    };
    // Runs on a pool thread while this one decodes the devices. An exception is carried back as a
    // value and rethrown below.
    QFuture<DaliRead> readingDali = QtConcurrent::run([&map] {
        const dto::ValuePool values;
        try {
            return DaliRead{dto::DaliDeviceInformationList::fromResources(map), nullptr};
        } catch (...) {
            return DaliRead{std::nullopt, std::current_exception()};
        }
    });
    // Declared after the future, so it runs before the future is destroyed. If a light fails to
    // decode, unwinding stops here until the other thread has finished with `map`.
    const auto waitForDali = qScopeGuard([&readingDali] { readingDali.waitForFinished(); });

    dto::LightList lights =
        dto::LightList::fromJson(requiredEntry(map, paths::uri(paths::kLights)));
    std::vector<std::pair<QString, dto::Light>> lightDetails;
    for (const dto::Light &light : lights.devices()) {
        lightDetails.emplace_back(
            light.id(), dto::Light::fromJson(requiredEntry(map, light.url().value_or(QString()))));
    }

    dto::SensorList sensors =
        dto::SensorList::fromJson(requiredEntry(map, paths::uri(paths::kSensors)));
    std::vector<std::pair<QString, dto::Sensor>> sensorDetails;
    std::vector<std::pair<QString, bool>> motion;
    std::vector<std::pair<QString, dto::SensorExtendedTechnologyInfo>> sensorTechnology;
    for (const dto::Sensor &sensor : sensors.devices()) {
        const Json object = requiredEntry(map, sensor.url().value_or(QString()));
        sensorDetails.emplace_back(sensor.id(), dto::Sensor::fromJson(object));
        // Not every sensor object has this field; one without it adds no motion answer, rather
        // than a made-up false.
        if (object.contains("motionDetected")) {
            motion.emplace_back(sensor.id(), getBool(object, "motionDetected"));
        }
        // Missing technology information and a missing URL both end up as an empty string, which
        // skips the entry. The URL is also the cache key, matching
        // getSensorExtendedTechnologyInfo.
        const QString technologyUrl = sensor.technologyInfo()
                                          ? sensor.technologyInfo()->url().value_or(QString())
                                          : QString();
        if (!technologyUrl.isEmpty()) {
            sensorTechnology.emplace_back(
                technologyUrl,
                dto::SensorExtendedTechnologyInfo::fromJson(requiredEntry(map, technologyUrl)));
        }
    }

    dto::SwitchList switches =
        dto::SwitchList::fromJson(requiredEntry(map, paths::uri(paths::kSwitches)));
    std::vector<std::pair<QString, dto::Switch>> switchDetails;
    for (const dto::Switch &pushbutton : switches.devices()) {
        // A switch whose details do not decode is left out of the fill, not
        // the site: its own read asks the gateway and fails with the error.
        try {
            switchDetails.emplace_back(pushbutton.id(),
                                       dto::Switch::fromJson(requiredEntry(map, pushbutton.url())));
        } catch (...) {
            // An error that is not accepted as a decoding failure still ends the whole read.
            if (!dto::warnIfUndecodable(pushbutton.id(), std::current_exception())) {
                throw;
            }
        }
    }

    // Blocks until the other thread is done.
    DaliRead dali = readingDali.result();
    if (dali.failure) {
        std::rethrow_exception(dali.failure);
    }
    // Without a failure the information is set, so the optional can be dereferenced.
    dto::DaliDeviceInformationList daliInformation = std::move(*dali.information);

    // Mutable, so the captured values can be moved into the caches instead of copied. This makes
    // the commit good for one run only: a second would store moved-from values.
    return [this, lights = std::move(lights), lightDetails = std::move(lightDetails),
            sensors = std::move(sensors), sensorDetails = std::move(sensorDetails),
            motion = std::move(motion), sensorTechnology = std::move(sensorTechnology),
            switches = std::move(switches), switchDetails = std::move(switchDetails),
            daliInformation = std::move(daliInformation)]() mutable {
        // The on/off and level caches get nothing from this fill; their answers come from their
        // own reads.
        m_lightList.set(std::move(lights));
        m_lights.replaceAll(std::move(lightDetails));
        m_sensorList.set(std::move(sensors));
        m_sensors.setAll(std::move(sensorDetails));
        m_motion.setAll(std::move(motion));
        m_sensorTechnology.setAll(std::move(sensorTechnology));
        m_switchList.set(std::move(switches));
        m_switches.replaceAll(std::move(switchDetails));
        m_daliInformation.set(std::move(daliInformation));
    };
}

} // namespace orbilume::infrastructure
