#pragma once

#include "application/session/orbilume_connection_state.h"
#include "core/clock.h"
#include "core/state_holder.h"
#include "core/subscription.h"
#include "domain/orbilume_system/orbilume_address.h"
#include "domain/orbilume_system/user.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
class ServiceRegistry;
} // namespace orbilume::core

namespace orbilume::domain {
class InputError;
class Orbilume;
class OrbilumeConnectionService;
class OrbilumeFirmwareUpdateService;
class UserRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class ConnectionPreferences;
class ScopeService;

/// Logs the user in to a gateway, keeps the session and ends it. A login
/// validates the typed address and user name, connects, looks up the user's
/// role, refuses an administrator while the gateway installs firmware, and
/// then pushes the session scope "loggedIn" with the connected `Orbilume`
/// in it before it publishes `authorized`. The scope exists exactly while
/// the state is `authorized`. Every state is also fired on the event bus.
///
/// The holder lives as long as the program: one login at a time, a login
/// arriving while one runs is dropped.
class OrbilumeConnectionCubit : public core::StateHolder<OrbilumeConnectionState>
{
public:
    static QString port() { return QStringLiteral("8443"); }

    /// `eventBus`, `registry` and `clock` outlive the holder.
    OrbilumeConnectionCubit(std::shared_ptr<domain::OrbilumeConnectionService> connectionService,
                            std::shared_ptr<domain::OrbilumeFirmwareUpdateService> firmwareUpdate,
                            std::shared_ptr<domain::UserRepository> userRepository,
                            std::shared_ptr<ScopeService> scopeService, core::EventBus &eventBus,
                            std::shared_ptr<ConnectionPreferences> preferences,
                            core::ServiceRegistry &registry, core::Clock &clock);
    ~OrbilumeConnectionCubit() override;

    /// Remembers (or forgets) the credentials, then logs in to the address
    /// with port 8443. Refused input ends in `unauthorized` with its reasons,
    /// other failures in `error` or `notAllowed`.
    QCoro::Task<> connect(QString address, QString password, QString username,
                          std::optional<QString> serialNumber = std::nullopt);
    /// Ends the session (only from `authorized`).
    QCoro::Task<> disconnect();
    /// Builds the session anew over the existing connection (only from
    /// `authorized`).
    QCoro::Task<> reconnect();
    /// Back to a clean login form from `notAllowed`, `error` or
    /// `unauthorized`.
    QCoro::Task<> resetFailureEvent();

    /// The logged-in user.
    const std::optional<domain::User> &user() const { return m_user; }

    QCoro::Task<> close() override;

private:
    QCoro::Task<> logIn(domain::OrbilumeAddress address, QString password, QString username);
    /// The login proper after a successful connect: checks who may come in.
    QCoro::Task<> admit(domain::Orbilume orbilume, QString password, domain::Username username);
    void openSession(const domain::Orbilume &orbilume);
    QCoro::Task<> endSession();
    void publishRefusal(const domain::InputError &error);
    void publishClean();

    std::shared_ptr<domain::OrbilumeConnectionService> m_connectionService;
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> m_firmwareUpdate;
    std::shared_ptr<domain::UserRepository> m_userRepository;
    std::shared_ptr<ScopeService> m_scopeService;
    std::shared_ptr<ConnectionPreferences> m_preferences;
    core::ServiceRegistry &m_registry;
    core::Clock &m_clock;
    std::optional<domain::User> m_user;
    core::Timer m_lockoutTimer;
    core::Subscription m_busBridge;
};

} // namespace orbilume::application
