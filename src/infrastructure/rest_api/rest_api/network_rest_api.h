/*
 * Declares the network operations as an abstract interface and one implementation that forwards
 * them to a `RestEndpoint`. Reads and writes use separate types: a getter answers what the gateway
 * reports, a put takes the matching `Output` type, so editing a setting means filling the second
 * from the first. A put answers no data, so a caller that wants the resulting values issues
 * another get.
 */
#pragma once

#include "infrastructure/rest_api/dto/wifi_dto.h"
#include "infrastructure/rest_api/dto/wired_network_dto.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's network configuration below "rest/system/network": the
/// Ethernet port, its own hotspot, the Wi-Fi client and the interfaces.
/// Every operation is one request; a non-2xx status throws
/// `DomainErrorException`.
class INetworkRestApi
{
public:
    virtual ~INetworkRestApi() = default;

    virtual QCoro::Task<dto::EthernetSettings> getEthernetSettings() = 0;
    virtual QCoro::Task<> putEthernetSettings(dto::EthernetSettingsOutput settings) = 0;
    virtual QCoro::Task<dto::NetworkHotspot> getNetworkHotspot() = 0;
    virtual QCoro::Task<> putNetworkHotspot(dto::NetworkHotspotOutput hotspot) = 0;
    // Carries no settings; a changed hotspot configuration travels by `putNetworkHotspot`.
    virtual QCoro::Task<> reloadHotspot() = 0;
    virtual QCoro::Task<dto::NetworkClientData> getNetworkClient() = 0;
    virtual QCoro::Task<> putNetworkClientConfiguration(dto::NetworkClientOutput client) = 0;
    // Takes no network to join: the request names none, and the client's configuration is sent
    // separately by `putNetworkClientConfiguration`.
    virtual QCoro::Task<> postNetworkClientConnect() = 0;
    virtual QCoro::Task<> postNetworkClientDisconnect() = 0;
    virtual QCoro::Task<dto::NetworkInterfacesData> getNetworkInterfaces() = 0;
    /// A 400 (a configuration the gateway refuses) still throws but raises
    /// no session error.
    virtual QCoro::Task<> putNetworkInterfaces(dto::NetworkInterfacesDataOutput interfaces) = 0;
    // A request of its own: `putNetworkInterfaces` does not issue it, so a caller that needs both
    // awaits the put before calling this.
    virtual QCoro::Task<> postNetworkInterfacesApply() = 0;
};

class NetworkRestApi final : public INetworkRestApi
{
public:
    NetworkRestApi(std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<ApiUtils> apiUtils);

    QCoro::Task<dto::EthernetSettings> getEthernetSettings() override;
    QCoro::Task<> putEthernetSettings(dto::EthernetSettingsOutput settings) override;
    QCoro::Task<dto::NetworkHotspot> getNetworkHotspot() override;
    QCoro::Task<> putNetworkHotspot(dto::NetworkHotspotOutput hotspot) override;
    QCoro::Task<> reloadHotspot() override;
    QCoro::Task<dto::NetworkClientData> getNetworkClient() override;
    QCoro::Task<> putNetworkClientConfiguration(dto::NetworkClientOutput client) override;
    QCoro::Task<> postNetworkClientConnect() override;
    QCoro::Task<> postNetworkClientDisconnect() override;
    QCoro::Task<dto::NetworkInterfacesData> getNetworkInterfaces() override;
    QCoro::Task<> putNetworkInterfaces(dto::NetworkInterfacesDataOutput interfaces) override;
    QCoro::Task<> postNetworkInterfacesApply() override;

private:
    // The class's only data member: the overrides all go through it, and no answer is kept beside
    // it.
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
