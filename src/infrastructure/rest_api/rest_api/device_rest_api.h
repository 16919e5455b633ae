#pragma once

#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/dali_interface_dto.h"
#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/dto/light_parameter_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/switch_dto.h"
#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace orbilume::infrastructure {

/// The gateway's devices: lights below "rest/devices/lights", sensors below
/// "rest/devices/controls/sensors", pushbuttons below
/// "rest/devices/controls/switches", and the DALI information of every device
/// from the interfaces' tree. Every operation is one request; a non-2xx status
/// throws `DomainErrorException` with the status's error, an answer of the
/// wrong shape throws it with `wrongObjectType`.
///
/// The `invalidate...` hooks exist for a caching implementation of this
/// interface; an implementation without a cache does nothing in them.
class IDeviceRestApi
{
public:
    /// How long a light or sensor flashes after an identify request.
    static constexpr std::chrono::seconds kIdentifyTime{30};

    virtual ~IDeviceRestApi() = default;

    virtual QCoro::Task<dto::LightList> getLightList() = 0;
    virtual QCoro::Task<dto::Light> getLightDetails(QString id) = 0;
    virtual QCoro::Task<dto::LightParameterOnOff> getLightOnOffState(QString id) = 0;
    virtual QCoro::Task<dto::LightParameterLevelControl> getLightLevelControlState(QString id) = 0;
    virtual QCoro::Task<> putLightOnState(QString id, bool on) = 0;
    /// `level` is a DALI arc level.
    virtual QCoro::Task<> putLightBrightness(QString id, int level) = 0;
    /// The gateway is always asked for `kIdentifyTime`; every caller passes
    /// that duration.
    virtual QCoro::Task<> putLightIdentify(QString id, bool identify,
                                           std::chrono::seconds duration = kIdentifyTime) = 0;
    virtual QCoro::Task<> deleteLight(QString deviceId) = 0;

    virtual QCoro::Task<dto::SensorList> getSensorList() = 0;
    virtual QCoro::Task<dto::Sensor> getSensorDetails(QString id) = 0;
    /// The "motionDetected" flag of the sensor's answer; an answer without a
    /// boolean flag throws the reader's type error.
    virtual QCoro::Task<bool> getSensorMotionDetection(QString id) = 0;
    virtual QCoro::Task<> putBasicSensorIdentify(QString id, bool identify) = 0;
    virtual QCoro::Task<> setSensorTags(QString id, core::OrderedSet<dto::Tag> tags) = 0;
    /// GET of a sensor's technology-information path as the gateway gave it;
    /// `codesIgnoredByMonitoring` still throw but raise no session error.
    virtual QCoro::Task<dto::SensorExtendedTechnologyInfo>
    getSensorExtendedTechnologyInfo(QString url,
                                    core::OrderedSet<int> codesIgnoredByMonitoring) = 0;
    virtual QCoro::Task<> deleteSensor(QString deviceId) = 0;

    virtual QCoro::Task<dto::SwitchList> getSwitchList() = 0;
    virtual QCoro::Task<dto::Switch> getSwitchDetails(QString id) = 0;
    virtual QCoro::Task<> deleteSwitch(QString deviceId) = 0;

    /// The DALI information of every device on every interface, read from
    /// the interfaces with all their children.
    virtual QCoro::Task<dto::DaliDeviceInformationList>
    getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring = {}) = 0;

    virtual void invalidateLight(const QString &id) = 0;
    virtual void invalidateSensor(const QString &id) = 0;
    virtual void invalidateSwitch(const QString &id) = 0;
    virtual void invalidateSensorMotionDetectionCache(const QString &id) = 0;
    /// The switch's own details, not the switch list.
    virtual void invalidateSwitchesCache(const QString &id) = 0;
};

/// The uncached device API: it keeps nothing between calls.
class DeviceRestApi final : public IDeviceRestApi
{
public:
    DeviceRestApi(std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<ApiUtils> apiUtils);

    QCoro::Task<dto::LightList> getLightList() override;
    QCoro::Task<dto::Light> getLightDetails(QString id) override;
    QCoro::Task<dto::LightParameterOnOff> getLightOnOffState(QString id) override;
    QCoro::Task<dto::LightParameterLevelControl> getLightLevelControlState(QString id) override;
    QCoro::Task<> putLightOnState(QString id, bool on) override;
    QCoro::Task<> putLightBrightness(QString id, int level) override;
    QCoro::Task<> putLightIdentify(QString id, bool identify,
                                   std::chrono::seconds duration = kIdentifyTime) override;
    QCoro::Task<> deleteLight(QString deviceId) override;

    QCoro::Task<dto::SensorList> getSensorList() override;
    QCoro::Task<dto::Sensor> getSensorDetails(QString id) override;
    QCoro::Task<bool> getSensorMotionDetection(QString id) override;
    QCoro::Task<> putBasicSensorIdentify(QString id, bool identify) override;
    QCoro::Task<> setSensorTags(QString id, core::OrderedSet<dto::Tag> tags) override;
    QCoro::Task<dto::SensorExtendedTechnologyInfo>
    getSensorExtendedTechnologyInfo(QString url,
                                    core::OrderedSet<int> codesIgnoredByMonitoring) override;
    QCoro::Task<> deleteSensor(QString deviceId) override;

    QCoro::Task<dto::SwitchList> getSwitchList() override;
    QCoro::Task<dto::Switch> getSwitchDetails(QString id) override;
    QCoro::Task<> deleteSwitch(QString deviceId) override;

    QCoro::Task<dto::DaliDeviceInformationList>
    getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring = {}) override;

    void invalidateLight(const QString &) override {}
    void invalidateSensor(const QString &) override {}
    void invalidateSwitch(const QString &) override {}
    void invalidateSensorMotionDetectionCache(const QString &) override {}
    void invalidateSwitchesCache(const QString &) override {}

private:
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
