/*
 * Wraps another device API and keeps one cache for each kind of answer. Lists sit in single-value
 * caches; answers about one device sit in keyed caches, by device id or, for sensor technology, by
 * URL. Reads go through the caches, and writes go to the wrapped API and then drop what they made
 * stale. Because the state answers have caches of their own, a brightness change need not discard
 * a light's details.
 */
#pragma once

#include "multiple_dto_cache.h"
#include "single_dto_cache.h"

#include "core/lifetime.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/i_cachable_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The device API with its answers kept until a write through it, or an
/// invalidation by a repository, says they may be stale. Filled from the
/// show-children answer at session start.
class CachedDeviceRestApi final : public IDeviceRestApi, public ICachableApi
{
public:
    explicit CachedDeviceRestApi(std::shared_ptr<IDeviceRestApi> rest);

    QCoro::Task<dto::LightList> getLightList() override;
    QCoro::Task<dto::Light> getLightDetails(QString id) override;
    QCoro::Task<dto::LightParameterOnOff> getLightOnOffState(QString id) override;
    QCoro::Task<dto::LightParameterLevelControl> getLightLevelControlState(QString id) override;
    QCoro::Task<> putLightOnState(QString id, bool on) override;
    QCoro::Task<> putLightBrightness(QString id, int level) override;
    // Passed straight on, with no effect on the caches.
    QCoro::Task<> putLightIdentify(QString id, bool identify,
                                   std::chrono::seconds duration = kIdentifyTime) override;
    QCoro::Task<> deleteLight(QString deviceId) override;

    QCoro::Task<dto::SensorList> getSensorList() override;
    QCoro::Task<dto::Sensor> getSensorDetails(QString id) override;
    QCoro::Task<bool> getSensorMotionDetection(QString id) override;
    QCoro::Task<> putBasicSensorIdentify(QString id, bool identify) override;
    QCoro::Task<> setSensorTags(QString id, core::OrderedSet<dto::Tag> tags) override;
    /// Cached under the URL.
    QCoro::Task<dto::SensorExtendedTechnologyInfo>
    getSensorExtendedTechnologyInfo(QString url,
                                    core::OrderedSet<int> codesIgnoredByMonitoring) override;
    QCoro::Task<> deleteSensor(QString deviceId) override;

    QCoro::Task<dto::SwitchList> getSwitchList() override;
    QCoro::Task<dto::Switch> getSwitchDetails(QString id) override;
    QCoro::Task<> deleteSwitch(QString deviceId) override;

    QCoro::Task<dto::DaliDeviceInformationList>
    getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring = {}) override;

    void invalidateLight(const QString &id) override;
    void invalidateSensor(const QString &id) override;
    void invalidateSwitch(const QString &id) override;
    // Drops the motion answer alone; the sensor's details and the list stay.
    void invalidateSensorMotionDetectionCache(const QString &id) override;
    void invalidateSwitchesCache(const QString &id) override;
    /// The four lists: sensors, switches, lights, DALI information.
    void invalidateList();
    /// The general caches at once; the details of the interface's devices
    /// once their loads have completed (a failed load is kept).
    void invalidateByDeviceInterfaceId(const QString &interfaceId);
    // Also drops the technology information, which invalidateByDeviceInterfaceId leaves in place.
    void invalidateAll();

    // Decodes without changing a cache. The contents change when the returned commit is run, which
    // must happen at most once and while this object lives.
    Commit readShowChildren(const ShowChildrenMap &map) override;

private:
    void invalidateGeneral();
    template<typename T>
    void forgetDevicesOf(MultipleDtoCache<T> &cache, const QString &interfaceId);
    // Waits for one held load and forgets its entry if the device belongs to the interface.
    template<typename T>
    QCoro::Task<> forgetIfOf(MultipleDtoCache<T> &cache, QString key, HeldLoad<T> load,
                             QString interfaceId);

    // Shared with the loaders, which hold copies of this pointer while they run.
    std::shared_ptr<IDeviceRestApi> m_rest;
    SingleDtoCache<dto::LightList> m_lightList;
    MultipleDtoCache<dto::Light> m_lights;
    MultipleDtoCache<dto::LightParameterOnOff> m_lightOnOff;
    MultipleDtoCache<dto::LightParameterLevelControl> m_lightLevel;
    SingleDtoCache<dto::SensorList> m_sensorList;
    MultipleDtoCache<dto::Sensor> m_sensors;
    MultipleDtoCache<dto::SensorExtendedTechnologyInfo> m_sensorTechnology;
    // Filled for those sensors whose JSON object carries a motion field.
    MultipleDtoCache<bool> m_motion;
    SingleDtoCache<dto::SwitchList> m_switchList;
    MultipleDtoCache<dto::Switch> m_switches;
    SingleDtoCache<dto::DaliDeviceInformationList> m_daliInformation;
    // Declared last and so destroyed first, before the caches that the callbacks and detached
    // tasks reach after checking their tokens. Keep it below them.
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
