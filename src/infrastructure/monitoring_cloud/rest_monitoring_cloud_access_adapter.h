#pragma once

#include "monitoring_state_factory.h"
#include "token_handler.h"

#include "core/lifetime.h"
#include "domain/monitoring_cloud/monitoring_cloud_access_adapter.h"

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

class CloudHttpClient;
class IRestCaller;
class OAuth2Caller;

/// The monitoring cloud seen from the connected gateway: its cloud settings
/// ("rest/system/cloud") tell the state; switching monitoring on registers
/// the gateway with the cloud for the portal's signed-in user and writes
/// the connection data the cloud returns into the gateway.
///
/// The portal client only exchanges the portal token for a monitoring token;
/// the registration then goes out over the monitoring cloud's own HTTP
/// client with that token, so that the monitoring token never reaches the
/// portal client (nor a portal request).
class RestMonitoringCloudAccessAdapter final : public domain::MonitoringCloudAccessAdapter
{
public:
    /// `cloudHost`: the monitoring cloud's host ("name" or "name:port").
    RestMonitoringCloudAccessAdapter(std::shared_ptr<OAuth2Caller> portal,
                                     std::shared_ptr<IRestCaller> gateway,
                                     std::shared_ptr<TokenHandler> tokens,
                                     std::shared_ptr<CloudHttpClient> cloud, QString cloudHost);

    QString createTokenExchangeUri() const;
    QString createRegisterMonitoringCloudUri(const QString &serialNumber) const;

    QCoro::Task<domain::MonitoringState>
    getCurrentMonitoringState(bool doConnectionCheck = false) override;
    QCoro::Task<domain::MonitoringState> activateMonitoring(QString hostname,
                                                            QString serialNumber) override;
    QCoro::Task<domain::MonitoringState> deactivateMonitoring() override;

private:
    QCoro::Task<domain::MonitoringState> checkedState(bool doConnectionCheck);
    /// PUT of `body` to the gateway's cloud settings; whether it took it.
    QCoro::Task<bool> putCloudSettings(QString body);
    QCoro::Task<domain::MonitoringState> registerOrbiLume(QString hostname, QString serialNumber);
    QCoro::Task<std::optional<QString>> exchangeToken(QString portalAccessToken);
    QCoro::Task<domain::MonitoringState> sendCloudActivationDataToOrbiLume(QString answer,
                                                                           QString serialNumber);

    std::shared_ptr<OAuth2Caller> m_portal;
    std::shared_ptr<IRestCaller> m_gateway;
    std::shared_ptr<TokenHandler> m_tokens;
    std::shared_ptr<CloudHttpClient> m_cloud;
    QString m_cloudHost;
    MonitoringStateFactory m_factory;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
