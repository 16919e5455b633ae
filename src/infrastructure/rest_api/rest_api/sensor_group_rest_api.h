#pragma once

#include "infrastructure/rest_api/dto/sensor_group_dto.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's light-sensor and motion-sensor groups below
/// "rest/devices/controls/sensors/groups". A non-2xx status throws
/// `DomainErrorException` with the status's error.
class ISensorGroupRestApi
{
public:
    virtual ~ISensorGroupRestApi() = default;

    virtual QCoro::Task<dto::SensorGroupList> getSensorGroupList() = 0;
    virtual QCoro::Task<dto::SensorGroup> getSensorGroup(QString sensorGroupId) = 0;
    /// `type` is "lightsensorgroup" or "motionsensorgroup"; answers the new
    /// group's id, the empty text when the gateway gave none.
    virtual QCoro::Task<QString> createSensorGroup(QString name, QString type) = 0;
    virtual QCoro::Task<> addSensorToSensorGroup(QString sensorId, QString sensorGroupId) = 0;
    virtual QCoro::Task<> removeSensorFromSensorGroup(QString sensorId, QString sensorGroupId) = 0;
    virtual QCoro::Task<> deleteSensorGroup(QString sensorGroupId) = 0;
};

/// The uncached sensor-group API: one request per operation.
class SensorGroupRestApi final : public ISensorGroupRestApi
{
public:
    explicit SensorGroupRestApi(std::shared_ptr<IRestCaller> restCaller);

    QCoro::Task<dto::SensorGroupList> getSensorGroupList() override;
    QCoro::Task<dto::SensorGroup> getSensorGroup(QString sensorGroupId) override;
    QCoro::Task<QString> createSensorGroup(QString name, QString type) override;
    QCoro::Task<> addSensorToSensorGroup(QString sensorId, QString sensorGroupId) override;
    QCoro::Task<> removeSensorFromSensorGroup(QString sensorId, QString sensorGroupId) override;
    QCoro::Task<> deleteSensorGroup(QString sensorGroupId) override;

private:
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
