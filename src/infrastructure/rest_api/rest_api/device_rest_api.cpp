#include "device_rest_api.h"

#include "resource_paths.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString jsonText(const Json &json)
{
    return QString::fromStdString(json.dump());
}

/// The body of an identify request. The gateway is always asked for the
/// standard time, which the identify state holders renew before it runs out.
QString identifyBody(bool identify)
{
    return jsonText(
        Json{{"identify", identify}, {"identifyTime", IDeviceRestApi::kIdentifyTime.count()}});
}

} // namespace

DeviceRestApi::DeviceRestApi(std::shared_ptr<IRestCaller> restCaller,
                             std::shared_ptr<ApiUtils> apiUtils)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
{}

template<typename Dto>
QCoro::Task<Dto> DeviceRestApi::read(QString path, core::OrderedSet<int> ignored)
{
    RequestOptions options;
    options.codesIgnoredByMonitoring = std::move(ignored);
    // Held here so that an answer arriving after this API is gone is still safe.
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(RequestType::get, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    co_return apiUtils->handleJsonResponse(response, &Dto::fromJson);
}

QCoro::Task<> DeviceRestApi::write(RequestType type, QString path, QString body)
{
    RequestOptions options;
    options.body = std::move(body);
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(type, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    apiUtils->checkResponseWithoutData(response);
}

// --- lights ---------------------------------------------------------------

QCoro::Task<dto::LightList> DeviceRestApi::getLightList()
{
    return read<dto::LightList>(QString::fromLatin1(paths::kLights));
}

QCoro::Task<dto::Light> DeviceRestApi::getLightDetails(QString id)
{
    return read<dto::Light>(paths::lightUri(id));
}

QCoro::Task<dto::LightParameterOnOff> DeviceRestApi::getLightOnOffState(QString id)
{
    return read<dto::LightParameterOnOff>(paths::lightsOnStateUri(id));
}

QCoro::Task<dto::LightParameterLevelControl> DeviceRestApi::getLightLevelControlState(QString id)
{
    return read<dto::LightParameterLevelControl>(paths::lightsLevelControlUri(id));
}

QCoro::Task<> DeviceRestApi::putLightOnState(QString id, bool on)
{
    return write(RequestType::put, paths::lightsOnStateUri(id), jsonText(Json{{"on", on}}));
}

QCoro::Task<> DeviceRestApi::putLightBrightness(QString id, int level)
{
    return write(RequestType::put, paths::lightsLevelControlUri(id),
                 jsonText(Json{{"level", level}}));
}

QCoro::Task<> DeviceRestApi::putLightIdentify(QString id, bool identify, std::chrono::seconds)
{
    return write(RequestType::put, paths::lightsIdentifyUri(id), identifyBody(identify));
}

QCoro::Task<> DeviceRestApi::deleteLight(QString deviceId)
{
    return write(RequestType::delete_, paths::lightDeleteUri(deviceId));
}

// --- sensors --------------------------------------------------------------

QCoro::Task<dto::SensorList> DeviceRestApi::getSensorList()
{
    return read<dto::SensorList>(QString::fromLatin1(paths::kSensors));
}

QCoro::Task<dto::Sensor> DeviceRestApi::getSensorDetails(QString id)
{
    return read<dto::Sensor>(paths::sensorDetailsUri(id));
}

QCoro::Task<bool> DeviceRestApi::getSensorMotionDetection(QString id)
{
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(RequestType::get, paths::sensorDetailsUri(id));
    const QvResponse response = co_await requesting;
    // Read from the body text: an answer without the flag is a type error of
    // the caller's, not a monitor event.
    co_return apiUtils->handleResponse(response, &dto::Sensor::motionDetected);
}

QCoro::Task<> DeviceRestApi::putBasicSensorIdentify(QString id, bool identify)
{
    return write(RequestType::put, paths::sensorsIdentifyUri(id), identifyBody(identify));
}

QCoro::Task<> DeviceRestApi::setSensorTags(QString id, core::OrderedSet<dto::Tag> tags)
{
    QList<dto::Tag> list;
    for (const dto::Tag &tag : tags) {
        list.append(tag);
    }
    return write(RequestType::post, paths::sensorDetailsUri(id), dto::tagsToJsonString(list));
}

QCoro::Task<dto::SensorExtendedTechnologyInfo>
DeviceRestApi::getSensorExtendedTechnologyInfo(QString url,
                                               core::OrderedSet<int> codesIgnoredByMonitoring)
{
    // The path comes from the gateway's own sensor object and is used as given.
    return read<dto::SensorExtendedTechnologyInfo>(std::move(url),
                                                   std::move(codesIgnoredByMonitoring));
}

QCoro::Task<> DeviceRestApi::deleteSensor(QString deviceId)
{
    return write(RequestType::delete_, paths::sensorDeleteUri(deviceId));
}

// --- switches -------------------------------------------------------------

QCoro::Task<dto::SwitchList> DeviceRestApi::getSwitchList()
{
    return read<dto::SwitchList>(QString::fromLatin1(paths::kSwitches));
}

QCoro::Task<dto::Switch> DeviceRestApi::getSwitchDetails(QString id)
{
    return read<dto::Switch>(paths::switchDetailsUri(id));
}

QCoro::Task<> DeviceRestApi::deleteSwitch(QString deviceId)
{
    return write(RequestType::delete_, paths::switchDeleteUri(deviceId));
}

// --- DALI information -----------------------------------------------------

QCoro::Task<dto::DaliDeviceInformationList>
DeviceRestApi::getDaliDeviceInformationList(core::OrderedSet<int> codesIgnoredByMonitoring)
{
    return read<dto::DaliDeviceInformationList>(paths::daliInterfacesWithChildrenUri(),
                                                std::move(codesIgnoredByMonitoring));
}

} // namespace orbilume::infrastructure
