#pragma once

#include "cloud_http_client.h"

#include "core/completer.h"
#include "core/lifetime.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orbilume::infrastructure {

/// An OAuth error answer of the authorization server (RFC 6749 section
/// 5.2), or a 401 whose Bearer challenge names an error (RFC 6750 section 3).
class OAuth2AuthorizationError : public std::runtime_error
{
public:
    OAuth2AuthorizationError(QString error, QString description);
    QString error() const { return m_error; }
    QString description() const { return m_description; }

private:
    QString m_error;
    QString m_description;
};

/// The access token has expired and there is no refresh token to renew it.
class OAuth2ExpirationError : public std::runtime_error
{
public:
    OAuth2ExpirationError()
        : std::runtime_error("The OAuth2 access token has expired")
    {}
};

/// What an OAuth2 client carries. Its text form never shows a token or the
/// secret.
struct OAuth2Credentials
{
    QString accessToken;
    std::optional<QString> refreshToken = std::nullopt;
    /// Where the client renews itself; none for a client that never does.
    std::optional<QUrl> tokenEndpoint = std::nullopt;
    std::optional<QDateTime> expiration = std::nullopt;
    QString clientId = {};
    QString clientSecret = {};

    bool isExpired(const QDateTime &now) const { return expiration && now >= *expiration; }
};

/// The most a token answer may hold: tokens and a few fields, a few KiB. A
/// larger answer is refused unread, so that parsing it cannot hold up the
/// UI thread.
inline constexpr qsizetype kMaxTokenAnswerBytes = 64 * 1024;

/// The token answer of RFC 6749 section 5.1 read into credentials: the
/// expiry is `started` plus "expires_in", less 10 seconds (time for the
/// answer's way). An OAuth error answer raises `OAuth2AuthorizationError`;
/// any other answer that is not such an object raises std::runtime_error.
OAuth2Credentials readTokenAnswer(const CloudAnswer &answer, const QDateTime &started,
                                  OAuth2Credentials client);

/// "Basic" and the client identifier and secret, each form-encoded (RFC 6749
/// section 2.3.1).
QByteArray basicAuthorization(const QString &clientId, const QString &clientSecret);
/// The form-urlencoded text of `fields`, in their order.
QByteArray formEncode(const QList<std::pair<QString, QString>> &fields);

/// A client that sends requests with "Authorization: Bearer" and its access
/// token. A client with a token endpoint and a refresh token renews an
/// expired access token before its next request; requests that arrive
/// meanwhile wait for that one renewal.
class OAuth2Client
{
public:
    OAuth2Client(std::shared_ptr<CloudHttpClient> http, core::Clock &clock,
                 OAuth2Credentials credentials);

    const OAuth2Credentials &credentials() const { return m_credentials; }
    const std::shared_ptr<CloudHttpClient> &http() const { return m_http; }

    /// `request` with the bearer header (replacing any "Authorization"),
    /// after a renewal when the token has expired; `OAuth2ExpirationError`
    /// when it has expired for good.
    QCoro::Task<CloudRequest> authorize(CloudRequest request);
    /// Sends an authorized request. A 401 whose Bearer challenge names an
    /// error raises `OAuth2AuthorizationError`.
    QCoro::Task<CloudAnswer> send(CloudRequest request);

private:
    QCoro::Task<> renew();

    std::shared_ptr<CloudHttpClient> m_http;
    core::Clock &m_clock;
    OAuth2Credentials m_credentials;
    std::optional<core::Completer<>> m_renewal;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
