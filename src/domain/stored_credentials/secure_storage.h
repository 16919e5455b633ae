#pragma once

#include "oauth_tokens.h"
#include "qv_one_user_details.h"
#include "user_credentials.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// The user's secrets kept on the PC in the platform's secure store, never
/// in plain text. Reading never fails towards the caller: a missing key or
/// unreadable content answers nothing (and the failure is logged without
/// the stored text).
class SecureStorage
{
public:
    virtual ~SecureStorage() = default;

    static QString oauthTokensKey() { return QStringLiteral("oauth2_tokens"); }
    static QString qvOneUserDetailsKey() { return QStringLiteral("qv_one_user_details"); }
    static QString monitoringCloudTokenKey() { return QStringLiteral("MonitoringCloudToken"); }

    virtual QCoro::Task<> storeCredentialsForKey(UserCredentials credentials, QString key) = 0;
    /// Nothing when the key is missing, a text is missing or the stored text
    /// is no JSON object.
    virtual QCoro::Task<std::optional<UserCredentials>> getCredentialsForKey(QString key) = 0;
    virtual QCoro::Task<> deleteCredentialsForKey(QString key) = 0;

    virtual QCoro::Task<> storeOAuthTokens(OAuthTokens tokens) = 0;
    virtual QCoro::Task<std::optional<OAuthTokens>> getOAuthTokens() = 0;
    virtual QCoro::Task<> removeOAuthTokens() = 0;

    virtual QCoro::Task<> storeQvOneUserDetails(QvOneUserDetails details) = 0;
    virtual QCoro::Task<std::optional<QvOneUserDetails>> getQvOneUserDetails() = 0;
    virtual QCoro::Task<> deleteQvOneUserDetails() = 0;

    virtual QCoro::Task<> storeMonitoringCloudToken(QString token) = 0;

    /// Whether what is stored outlives the program's run; without a secret
    /// service the store keeps it in memory only.
    virtual bool isPersistent() const = 0;
};

} // namespace orbilume::domain
