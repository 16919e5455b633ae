/*
 * Carries out one sign-in as a one-way sequence of stages: handing out the address moves the grant
 * from `initial` to `awaitingCode`, and receiving a code moves it to `finished`. Each step checks
 * the stage before it does anything else. The first step stores the redirect address that the
 * second must send again. The returned state is not a parameter of the exchange, so comparing it
 * with `state()` is up to the caller.
 */
#include "authorization_code_grant.h"

#include "pkce.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

AuthorizationCodeGrant::AuthorizationCodeGrant(QString clientId, QString clientSecret,
                                               Endpoints endpoints, QString codeVerifier,
                                               QString state, std::shared_ptr<CloudHttpClient> http,
                                               core::Clock &clock)
    : m_clientId(std::move(clientId))
    , m_clientSecret(std::move(clientSecret))
    , m_endpoints(std::move(endpoints))
    , m_codeVerifier(std::move(codeVerifier))
    , m_state(std::move(state))
    , m_http(std::move(http))
    , m_clock(clock)
{}

QUrl AuthorizationCodeGrant::getAuthorizationUrl(const QString &redirectUri)
{
    if (m_stage != Stage::initial) {
        throw OAuth2StateError("The authorization URL was already handed out");
    }
    m_stage = Stage::awaitingCode;
    // The token request must repeat exactly this value (RFC 6749 section 4.1.3).
    m_redirectUri = redirectUri;
    QUrl url = m_endpoints.authorization;
    // Read in encoded form so that existing escapes survive. An endpoint query "a=b" becomes
    // "a=b&response_type=code&..."; an empty one gets no leading "&".
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray parameters = formEncode({
        {u"response_type"_s, u"code"_s},
        {u"client_id"_s, m_clientId},
        {u"redirect_uri"_s, redirectUri},
        {u"code_challenge"_s, pkce::codeChallenge(m_codeVerifier)},
        {u"code_challenge_method"_s, u"S256"_s},
        {u"state"_s, m_state},
    });
    query += query.isEmpty() ? parameters : '&' + parameters;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::shared_ptr<OAuth2Client>>
AuthorizationCodeGrant::handleAuthorizationCode(QString code)
{
    auto alive = m_lifetime.token();
    if (m_stage == Stage::initial) {
        throw OAuth2StateError("No authorization URL was handed out for this code");
    }
    if (m_stage == Stage::finished) {
        throw OAuth2StateError("This grant has received a code already");
    }
    // Set before the request goes out, so a second code is refused even while the first is being
    // exchanged. A failed exchange uses up the grant as well; another attempt needs a new one.
    m_stage = Stage::finished;
    // Taken before sending, so this time is not later than the moment the server issues the token,
    // however long the answer takes.
    const QDateTime started = m_clock.now();
    CloudRequest request{
        .method = "POST",
        .url = m_endpoints.token,
        .headers = {{"Authorization", basicAuthorization(m_clientId, m_clientSecret)},
                    {"Content-Type", "application/x-www-form-urlencoded"},
                    {"Accept", "application/json"}},
        .body = formEncode({{u"grant_type"_s, u"authorization_code"_s},
                            {u"code"_s, code},
                            {u"redirect_uri"_s, m_redirectUri},
                            {u"code_verifier"_s, m_codeVerifier}}),
    };
    // The coroutine's own reference keeps the HTTP client alive during the wait, even if the grant
    // is released; members are read again only after the lifetime check.
    std::shared_ptr<CloudHttpClient> http = m_http;
    auto sending = http->send(std::move(request));
    const CloudAnswer answer = co_await sending;
    alive.ensure();
    OAuth2Credentials credentials =
        readTokenAnswer(answer, started,
                        OAuth2Credentials{.accessToken = {},
                                          .refreshToken = std::nullopt,
                                          .tokenEndpoint = m_endpoints.token,
                                          .expiration = std::nullopt,
                                          .clientId = m_clientId,
                                          .clientSecret = m_clientSecret});
    co_return std::make_shared<OAuth2Client>(m_http, m_clock, std::move(credentials));
}

} // namespace orbilume::infrastructure
