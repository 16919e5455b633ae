#include "network_rest_api.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kEthernet = u"rest/system/network/ethernet"_s;
const QString kHotspot = u"rest/system/network/hotspot"_s;
const QString kClient = u"rest/system/network/client"_s;
const QString kInterfaces = u"rest/system/network/interfaces"_s;

QString jsonText(const Json &json)
{
    return QString::fromStdString(json.dump());
}

} // namespace

NetworkRestApi::NetworkRestApi(std::shared_ptr<IRestCaller> restCaller,
                               std::shared_ptr<ApiUtils> apiUtils)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
{}

template<typename Dto>
QCoro::Task<Dto> NetworkRestApi::read(QString path)
{
    auto requesting = m_restCaller->request(RequestType::get, std::move(path));
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &Dto::fromJson);
}

QCoro::Task<> NetworkRestApi::write(RequestType type, QString path, QString body,
                                    core::OrderedSet<int> ignored)
{
    RequestOptions options;
    options.body = std::move(body);
    options.codesIgnoredByMonitoring = std::move(ignored);
    auto requesting = m_restCaller->request(type, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<dto::EthernetSettings> NetworkRestApi::getEthernetSettings()
{
    return read<dto::EthernetSettings>(kEthernet);
}

QCoro::Task<> NetworkRestApi::putEthernetSettings(dto::EthernetSettingsOutput settings)
{
    return write(RequestType::put, kEthernet, jsonText(settings.toJson()));
}

QCoro::Task<dto::NetworkHotspot> NetworkRestApi::getNetworkHotspot()
{
    return read<dto::NetworkHotspot>(kHotspot);
}

QCoro::Task<> NetworkRestApi::putNetworkHotspot(dto::NetworkHotspotOutput hotspot)
{
    return write(RequestType::put, kHotspot, jsonText(hotspot.toJson()));
}

QCoro::Task<> NetworkRestApi::reloadHotspot()
{
    return write(RequestType::post, kHotspot + u"?reload"_s, QString());
}

QCoro::Task<dto::NetworkClientData> NetworkRestApi::getNetworkClient()
{
    return read<dto::NetworkClientData>(kClient);
}

QCoro::Task<> NetworkRestApi::putNetworkClientConfiguration(dto::NetworkClientOutput client)
{
    return write(RequestType::put, kClient, jsonText(client.toJson()));
}

QCoro::Task<> NetworkRestApi::postNetworkClientConnect()
{
    return write(RequestType::post, kClient + u"?connect"_s, QString());
}

QCoro::Task<> NetworkRestApi::postNetworkClientDisconnect()
{
    return write(RequestType::post, kClient + u"?disconnect"_s, QString());
}

QCoro::Task<dto::NetworkInterfacesData> NetworkRestApi::getNetworkInterfaces()
{
    return read<dto::NetworkInterfacesData>(kInterfaces);
}

QCoro::Task<> NetworkRestApi::putNetworkInterfaces(dto::NetworkInterfacesDataOutput interfaces)
{
    core::OrderedSet<int> ignored;
    ignored.insert(400);
    return write(RequestType::put, kInterfaces, jsonText(interfaces.toJson()), std::move(ignored));
}

QCoro::Task<> NetworkRestApi::postNetworkInterfacesApply()
{
    return write(RequestType::post, kInterfaces + u"?apply"_s, QString());
}

} // namespace orbilume::infrastructure
