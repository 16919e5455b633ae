/*
 * Reads, creates, fills and deletes sensor groups, one request per operation over a single
 * endpoint. Creating goes to the collection path, the rest to the path of one group. A sensor is
 * added by naming its path in the body but removed by putting its id into the request path.
 */
#include "sensor_group_rest_api.h"

#include "created_resource.h"
#include "resource_paths.h"

namespace orbilume::infrastructure {

SensorGroupRestApi::SensorGroupRestApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<dto::SensorGroupList> SensorGroupRestApi::getSensorGroupList()
{
    return m_endpoint.read<dto::SensorGroupList>(paths::uri(paths::kSensorGroups));
}

QCoro::Task<dto::SensorGroup> SensorGroupRestApi::getSensorGroup(QString sensorGroupId)
{
    return m_endpoint.read<dto::SensorGroup>(paths::sensorGroupUri(sensorGroupId));
}

QCoro::Task<QString> SensorGroupRestApi::createSensorGroup(QString name, QString type)
{
    return postForResourceId(m_endpoint, paths::uri(paths::kSensorGroups),
                             Json{{"name", name.toStdString()}, {"type", type.toStdString()}});
}

QCoro::Task<> SensorGroupRestApi::addSensorToSensorGroup(QString sensorId, QString sensorGroupId)
{
    // Resource paths are relative and start without a slash, so one is put in front for the
    // reference in the body. The request path below stays without it.
    const QString deviceUrl = u'/' + paths::sensorDetailsUri(sensorId);
    return m_endpoint.write(RequestType::post, paths::sensorGroupUri(sensorGroupId),
                            Json{{"deviceUrl", deviceUrl.toStdString()}});
}

QCoro::Task<> SensorGroupRestApi::removeSensorFromSensorGroup(QString sensorId,
                                                              QString sensorGroupId)
{
    // The helper takes the group first, while this method takes the sensor first. Both are
    // QString, so swapped arguments would compile and address the wrong resource.
    return m_endpoint.write(RequestType::delete_,
                            paths::sensorGroupUriForDevice(sensorGroupId, sensorId));
}

QCoro::Task<> SensorGroupRestApi::deleteSensorGroup(QString sensorGroupId)
{
    // Same path as getSensorGroup and addSensorToSensorGroup; only the request type makes this a
    // deletion of the group.
    return m_endpoint.write(RequestType::delete_, paths::sensorGroupUri(sensorGroupId));
}

} // namespace orbilume::infrastructure
