#pragma once

#include "oauth2_client.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

/// A grant step was used out of order: a second authorization address, a
/// code before the address, or a second code.
class OAuth2StateError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// One authorization-code grant with PKCE (RFC 6749 section 4.1, RFC 7636):
/// it yields its authorization address once, then exchanges one code for a
/// client, authenticating with HTTP Basic and proving the code verifier.
class AuthorizationCodeGrant
{
public:
    struct Endpoints
    {
        /// May carry a query of its own, which the address keeps first.
        QUrl authorization;
        QUrl token;
    };

    /// `state` binds the redirect to this grant (RFC 6749 section 10.12): a
    /// link that does not carry it back was not started here.
    AuthorizationCodeGrant(QString clientId, QString clientSecret, Endpoints endpoints,
                           QString codeVerifier, QString state,
                           std::shared_ptr<CloudHttpClient> http, core::Clock &clock);

    /// The address to open in the browser: "response_type", "client_id",
    /// "redirect_uri", "code_challenge", "code_challenge_method" (S256) and
    /// "state" behind the endpoint's own query. `OAuth2StateError` the second
    /// time.
    QUrl getAuthorizationUrl(const QString &redirectUri);
    /// Exchanges `code` for the signed-in client. `OAuth2StateError` before
    /// the address or for a second code; `OAuth2AuthorizationError` when the
    /// server refuses it.
    QCoro::Task<std::shared_ptr<OAuth2Client>> handleAuthorizationCode(QString code);

    const QString &state() const { return m_state; }
    /// Whether the grant handed out its address and still waits for the code.
    bool awaitsCode() const { return m_stage == Stage::awaitingCode; }

private:
    enum class Stage
    {
        initial,
        awaitingCode,
        finished,
    };

    QString m_clientId;
    QString m_clientSecret;
    Endpoints m_endpoints;
    QString m_codeVerifier;
    QString m_state;
    QString m_redirectUri;
    std::shared_ptr<CloudHttpClient> m_http;
    core::Clock &m_clock;
    Stage m_stage = Stage::initial;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
