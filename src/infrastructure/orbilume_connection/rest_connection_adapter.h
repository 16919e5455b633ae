#pragma once

#include "application/platform_interfaces/platform_info.h"
#include "core/broadcast_channel.h"
#include "core/clock.h"
#include "core/lifetime.h"
#include "core/subscription.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <memory>
#include <optional>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::infrastructure {

/// Logs in to a gateway over its REST interface: configures the REST caller,
/// probes the login, reads the user, the firmware version and (for super
/// users) the gateway's own advertisement, sets the gateway clock, tells the
/// hardware variant and the request filter, and builds the `Orbilume` the
/// session works with. While connected it relays the communication monitor's
/// errors as `SessionError`s.
class RestConnectionAdapter final : public domain::OrbilumeConnectionAdapter
{
public:
    /// `registry` is where `renewOrbilumeRegistration` replaces the session's
    /// gateway object; without one nothing is registered.
    RestConnectionAdapter(std::shared_ptr<ISystemRestApi> systemApi,
                          std::shared_ptr<INetworkRestApi> networkApi,
                          std::shared_ptr<application::PlatformInfo> platformInfo,
                          std::shared_ptr<CommunicationMonitor> monitor,
                          std::shared_ptr<IRestCaller> restCaller, core::Clock &clock,
                          core::ServiceRegistry *registry);
    ~RestConnectionAdapter() override;

    /// Throws `InputError` (address `wrong` when the gateway does not answer,
    /// password `wrong` with the gateway's wait when it refuses the
    /// credentials), `DomainErrorException` for other refusals, and rethrows
    /// whatever fails after the login was accepted. An adapter released
    /// while a request is in flight ends the call with
    /// `core::ObjectReleasedError`.
    QCoro::Task<domain::Orbilume> connect(domain::OrbilumeAddress address,
                                          domain::Username username,
                                          domain::Password password) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> reconnect() override;
    core::Stream<domain::SessionError> sessionErrorState() const override;
    void updateHostname(const QString &hostname) override;
    void updatePassword(const domain::Password &password) override;
    std::optional<domain::Orbilume> currentOrbilume() const override { return m_current; }

    /// Replaces the registered `Orbilume` with `orbilume`.
    void renewOrbilumeRegistration(const domain::Orbilume &orbilume);

private:
    QCoro::Task<dto::User> readUser(domain::Username username);
    QCoro::Task<domain::OrbilumeFeatures>
    readFeatures(std::optional<domain::OrbilumeAdvertisement> advertisement);
    QCoro::Task<> updateClock();
    void relayCommunicationErrors();

    std::shared_ptr<ISystemRestApi> m_systemApi;
    std::shared_ptr<INetworkRestApi> m_networkApi;
    std::shared_ptr<application::PlatformInfo> m_platformInfo;
    std::shared_ptr<CommunicationMonitor> m_monitor;
    std::shared_ptr<IRestCaller> m_restCaller;
    core::Clock &m_clock;
    core::ServiceRegistry *m_registry;

    core::Subscription m_errorSubscription;
    core::BroadcastChannel<domain::SessionError> m_sessionErrors{
        QStringLiteral("Session error listener")};
    std::optional<domain::Orbilume> m_current;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
