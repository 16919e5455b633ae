/*
 * Turns device operations into single requests on one shared endpoint: a path builder supplies the
 * address, and the endpoint sends the request and, for a read, decodes the answer into the named
 * dto. The request methods are plain functions, not coroutines, as they hand back the endpoint's
 * task unchanged. Path and body are therefore built during the call itself, before the caller has
 * a task to await. No method relies on an earlier call, and no result is kept.
 */
#include "device_rest_api.h"

#include "resource_paths.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The body of an identify request. The gateway is always asked for the
/// standard time, which the identify state holders renew before it runs out.
Json identifyBody(bool identify)
{
    // count() drops the chrono unit, so the number sent is in seconds: a start gives {"identify":
    // true, "identifyTime": 30}, and a stop carries the same 30 beside false.
    return Json{{"identify", identify}, {"identifyTime", IDeviceRestApi::kIdentifyTime.count()}};
}

} // namespace

DeviceRestApi::DeviceRestApi(std::shared_ptr<IRestCaller> restCaller,
                             std::shared_ptr<ApiUtils> apiUtils)
    : m_endpoint(std::move(restCaller), std::move(apiUtils))
{}

// --- lights ---------------------------------------------------------------

QCoro::Task<dto::LightList> DeviceRestApi::getLightList()
{
    return m_endpoint.read<dto::LightList>(paths::uri(paths::kLights));
}

QCoro::Task<dto::Light> DeviceRestApi::getLightDetails(QString id)
{
    return m_endpoint.read<dto::Light>(paths::lightUri(id));
}

QCoro::Task<dto::LightParameterOnOff> DeviceRestApi::getLightOnOffState(QString id)
{
    return m_endpoint.read<dto::LightParameterOnOff>(paths::lightsOnStateUri(id));
}

QCoro::Task<dto::LightParameterLevelControl> DeviceRestApi::getLightLevelControlState(QString id)
{
    return m_endpoint.read<dto::LightParameterLevelControl>(paths::lightsLevelControlUri(id));
}

// Writes to the address that getLightOnOffState reads; true is sent as {"on": true}.
QCoro::Task<> DeviceRestApi::putLightOnState(QString id, bool on)
{
    return m_endpoint.write(RequestType::put, paths::lightsOnStateUri(id), Json{{"on", on}});
}

// The level goes out exactly as given, so a caller holding a percentage has to convert it to an
// arc level first.
QCoro::Task<> DeviceRestApi::putLightBrightness(QString id, int level)
{
    return m_endpoint.write(RequestType::put, paths::lightsLevelControlUri(id),
                            Json{{"level", level}});
}

// The duration is left unnamed because it has no influence on the request: identifyBody takes the
// time from kIdentifyTime.
QCoro::Task<> DeviceRestApi::putLightIdentify(QString id, bool identify, std::chrono::seconds)
{
    return m_endpoint.write(RequestType::put, paths::lightsIdentifyUri(id), identifyBody(identify));
}

QCoro::Task<> DeviceRestApi::deleteLight(QString deviceId)
{
    return m_endpoint.write(RequestType::delete_, paths::lightDeleteUri(deviceId));
}

// --- sensors --------------------------------------------------------------

QCoro::Task<dto::SensorList> DeviceRestApi::getSensorList()
{
    return m_endpoint.read<dto::SensorList>(paths::uri(paths::kSensors));
}

QCoro::Task<dto::Sensor> DeviceRestApi::getSensorDetails(QString id)
{
    return m_endpoint.read<dto::Sensor>(paths::sensorDetailsUri(id));
}

// Asks the same address as getSensorDetails but hands the endpoint a function that takes the
// single flag out of the text, so no complete Sensor is returned.
QCoro::Task<bool> DeviceRestApi::getSensorMotionDetection(QString id)
{
    // Read from the body text: an answer without the flag is a type error of
    // the caller's, not a monitor event.
    return m_endpoint.getText(paths::sensorDetailsUri(id), &dto::Sensor::motionDetected);
}

QCoro::Task<> DeviceRestApi::putBasicSensorIdentify(QString id, bool identify)
{
    return m_endpoint.write(RequestType::put, paths::sensorsIdentifyUri(id),
                            identifyBody(identify));
}

// Posts to the address that getSensorDetails reads. The body is finished JSON text here, not a
// Json object as in the light writes.
QCoro::Task<> DeviceRestApi::setSensorTags(QString id, core::OrderedSet<dto::Tag> tags)
{
    QList<dto::Tag> list;
    // The set is copied in its iteration order because tagsToJsonString is given a list. An empty
    // set is not skipped: the request still goes out, with the text for an empty list.
    for (const dto::Tag &tag : tags) {
        list.append(tag);
    }
    return m_endpoint.write(RequestType::post, paths::sensorDetailsUri(id),
                            dto::tagsToJsonString(list));
}

QCoro::Task<dto::SensorExtendedTechnologyInfo>
DeviceRestApi::getSensorExtendedTechnologyInfo(QString url,
                                               core::OrderedSet<int> codesIgnoredByMonitoring)
{
    // The path comes from the gateway's own sensor object and is used as given.
    return m_endpoint.read<dto::SensorExtendedTechnologyInfo>(std::move(url),
                                                              std::move(codesIgnoredByMonitoring));
}

QCoro::Task<> DeviceRestApi::deleteSensor(QString deviceId)
{
    return m_endpoint.write(RequestType::delete_, paths::sensorDeleteUri(deviceId));
}

// --- switches -------------------------------------------------------------

QCoro::Task<dto::SwitchList> DeviceRestApi::getSwitchList()
{
    return m_endpoint.read<dto::SwitchList>(paths::uri(paths::kSwitches));
}

QCoro::Task<dto::Switch> DeviceRestApi::getSwitchDetails(QString id)
{
    return m_endpoint.read<dto::Switch>(paths::switchDetailsUri(id));
}

QCoro::Task<> DeviceRestApi::deleteSwitch(QString deviceId)
{
    return m_endpoint.write(RequestType::delete_, paths::switchDeleteUri(deviceId));
}

// --- DALI information -----------------------------------------------------

QCoro::Task<dto::DaliDeviceInformationList>
DeviceRestApi::getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring)
{
    // The codes are a by-value parameter that is not used again, so they can be moved into the
    // read.
    return m_endpoint.read<dto::DaliDeviceInformationList>(paths::daliInterfacesWithChildrenUri(),
                                                           std::move(codesIgnoredByMonitoring));
}

} // namespace orbilume::infrastructure
