#pragma once

#include "domain/stored_credentials/oauth_tokens.h"
#include "domain/stored_credentials/qv_one_user_details.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

namespace orbilume::infrastructure {

/// The cloud portal as the sign-in life cycle sees it: the sign-in steps of
/// the shared portal client, who is signed in, whether the portal accepts
/// the client, and signing out.
class QuentaOneApi
{
public:
    virtual ~QuentaOneApi() = default;

    virtual QUrl getAuthorizationUri() = 0;
    virtual bool isPendingSignInLink(QString link) const = 0;
    virtual QCoro::Task<> extractAuthCodeAndLogin(QString link) = 0;
    virtual domain::OAuthTokens getAccessAndRefreshToken() = 0;
    virtual QCoro::Task<> createClientWithoutTokens() = 0;
    virtual QCoro::Task<> createClientWithTokens(domain::OAuthTokens tokens) = 0;
    /// The signed-in user; none when the portal does not name one or cannot
    /// be reached. Never fails.
    virtual QCoro::Task<std::optional<domain::QvOneUserDetails>> getUserStatus() = 0;
    /// Whether the portal accepts the client; `QvOneException(reLoginNecessary)`
    /// when it refuses the sign-in (403).
    virtual QCoro::Task<bool> pingQvOnePortal() = 0;
    /// Signs out at the account service; the client is dropped whatever the
    /// outcome, and an error then reaches the caller.
    virtual QCoro::Task<> logout() = 0;
    /// Drops the client without asking the account service.
    virtual void clearConfig() = 0;
    /// The portal's web address.
    virtual QUrl portalUri() const = 0;
};

} // namespace orbilume::infrastructure
