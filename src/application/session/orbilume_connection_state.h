#pragma once

#include "core/event_bus.h"
#include "domain/orbilume_system/connection_error.h"
#include "domain/orbilume_system/credentials.h"
#include "domain/orbilume_system/orbilume_advertisement.h"
#include "domain/orbilume_system/user.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// The login state, also fired on the event bus so that other holders follow
/// the login without holding the login holder: `unauthorized` (the login
/// form with its reasons and the remaining lock-out seconds; the initial
/// state), `checking`, `authorized` (the user and, for the gateway's super
/// user, its advertisement), `error` (a failure other than the typed
/// credentials) and `notAllowed`.
class OrbilumeConnectionState : public core::BusEvent
{
public:
    enum class Kind
    {
        unauthorized,
        checking,
        authorized,
        error,
        notAllowed,
    };

    static OrbilumeConnectionState
    unauthorized(std::shared_ptr<const domain::CredentialsValidation> validation, int authTimeout)
    {
        OrbilumeConnectionState state(Kind::unauthorized);
        state.m_validation = std::move(validation);
        state.m_authTimeout = authTimeout;
        return state;
    }
    static OrbilumeConnectionState
    authorized(domain::User user, std::optional<domain::OrbilumeAdvertisement> productInfo)
    {
        OrbilumeConnectionState state(Kind::authorized);
        state.m_user = std::move(user);
        state.m_productInfo = std::move(productInfo);
        return state;
    }
    static OrbilumeConnectionState error(domain::ConnectionError connectionError)
    {
        OrbilumeConnectionState state(Kind::error);
        state.m_connectionError = connectionError;
        return state;
    }
    static OrbilumeConnectionState checking() { return OrbilumeConnectionState(Kind::checking); }
    static OrbilumeConnectionState notAllowed()
    {
        return OrbilumeConnectionState(Kind::notAllowed);
    }

    Kind kind() const { return m_kind; }
    const std::shared_ptr<const domain::CredentialsValidation> &validation() const
    {
        return m_validation;
    }
    int authTimeout() const { return m_authTimeout; }
    /// Set in `error` only.
    std::optional<domain::ConnectionError> connectionError() const { return m_connectionError; }
    const std::optional<domain::User> &user() const { return m_user; }
    const std::optional<domain::OrbilumeAdvertisement> &productInfo() const
    {
        return m_productInfo;
    }
    /// The connect button waits while checking and while the lock-out runs.
    bool isLoading() const
    {
        return m_kind == Kind::checking || (m_kind == Kind::unauthorized && m_authTimeout != 0);
    }

    /// `unauthorized` states are equal only with the very same validation
    /// object, so a repeated failure with the same reasons is published again.
    bool operator==(const OrbilumeConnectionState &other) const
    {
        return m_kind == other.m_kind && m_validation == other.m_validation
               && m_authTimeout == other.m_authTimeout && m_user == other.m_user
               && m_productInfo == other.m_productInfo
               && m_connectionError == other.m_connectionError;
    }

private:
    explicit OrbilumeConnectionState(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind;
    std::shared_ptr<const domain::CredentialsValidation> m_validation;
    int m_authTimeout = 0;
    std::optional<domain::User> m_user;
    std::optional<domain::OrbilumeAdvertisement> m_productInfo;
    std::optional<domain::ConnectionError> m_connectionError;
};

} // namespace orbilume::application
