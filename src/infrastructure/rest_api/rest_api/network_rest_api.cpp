/*
 * Turns each network operation into a single call on the REST endpoint, with a path from
 * `resource_paths` and, for configuration writes, the JSON of the passed object. No method is a
 * coroutine itself: each hands back the endpoint's task unawaited, so the outcome of the request,
 * a failure included, reaches whoever awaits that task. Configurations go out as PUT to the
 * resource; actions such as reload, connect and apply are a POST without a body argument to the
 * same resource with a query word.
 */
#include "network_rest_api.h"

#include "resource_paths.h"

namespace orbilume::infrastructure {

NetworkRestApi::NetworkRestApi(std::shared_ptr<IRestCaller> restCaller,
                               std::shared_ptr<ApiUtils> apiUtils)
    : m_endpoint(std::move(restCaller), std::move(apiUtils))
{}

QCoro::Task<dto::EthernetSettings> NetworkRestApi::getEthernetSettings()
{
    return m_endpoint.read<dto::EthernetSettings>(paths::uri(paths::kEthernet));
}

QCoro::Task<> NetworkRestApi::putEthernetSettings(dto::EthernetSettingsOutput settings)
{
    // `toJson()` runs during this call and not when the task is awaited, so the body shows the
    // settings as they were passed in.
    return m_endpoint.write(RequestType::put, paths::uri(paths::kEthernet), settings.toJson());
}

QCoro::Task<dto::NetworkHotspot> NetworkRestApi::getNetworkHotspot()
{
    return m_endpoint.read<dto::NetworkHotspot>(paths::uri(paths::kHotspot));
}

QCoro::Task<> NetworkRestApi::putNetworkHotspot(dto::NetworkHotspotOutput hotspot)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kHotspot), hotspot.toJson());
}

QCoro::Task<> NetworkRestApi::reloadHotspot()
{
    return m_endpoint.write(RequestType::post, paths::hotspotReloadUri());
}

QCoro::Task<dto::NetworkClientData> NetworkRestApi::getNetworkClient()
{
    return m_endpoint.read<dto::NetworkClientData>(paths::uri(paths::kNetworkClient));
}

QCoro::Task<> NetworkRestApi::putNetworkClientConfiguration(dto::NetworkClientOutput client)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kNetworkClient), client.toJson());
}

QCoro::Task<> NetworkRestApi::postNetworkClientConnect()
{
    return m_endpoint.write(RequestType::post, paths::networkClientConnectUri());
}

QCoro::Task<> NetworkRestApi::postNetworkClientDisconnect()
{
    return m_endpoint.write(RequestType::post, paths::networkClientDisconnectUri());
}

QCoro::Task<dto::NetworkInterfacesData> NetworkRestApi::getNetworkInterfaces()
{
    return m_endpoint.read<dto::NetworkInterfacesData>(paths::uri(paths::kNetworkInterfaces));
}

QCoro::Task<> NetworkRestApi::putNetworkInterfaces(dto::NetworkInterfacesDataOutput interfaces)
{
    // A configuration the gateway refuses is the caller's to show.
    return m_endpoint.write(RequestType::put, paths::uri(paths::kNetworkInterfaces),
                            interfaces.toJson(), {400});
}

QCoro::Task<> NetworkRestApi::postNetworkInterfacesApply()
{
    return m_endpoint.write(RequestType::post, paths::networkInterfacesApplyUri());
}

} // namespace orbilume::infrastructure
