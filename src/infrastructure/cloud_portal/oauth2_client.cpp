/*
 * Sends requests under an OAuth2 access token and renews that token when it has expired. A request
 * passes from send to authorize, which runs renew if needed and then sets the bearer header; renew
 * posts the refresh token and has readTokenAnswer turn the answer into new credentials. The
 * credentials and the pending renewal are shared by the requests of one client, so a renewal is
 * announced in m_renewal before its first wait and cleared before the waiting requests are told.
 */
#include "oauth2_client.h"

#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using Json = nlohmann::json;

// A century of 365-day years in seconds, 3,153,600,000: too much for 32 bits, but harmless as a
// qint64 and when added to a date.
constexpr double kLongestExpiry = 100.0 * 365 * 24 * 3600;

// A missing key and a value of another type both give an empty text, so an odd error description
// cannot hide the error itself.
QString textOf(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string()
               ? QString::fromStdString(found->get<std::string>())
               : QString();
}

/// The error a Bearer challenge names ("Bearer error=\"invalid_token\""), if any.
std::optional<QString> bearerChallengeError(const QByteArray &challenge)
{
    // The name must be followed directly by the equals sign, so error_description is not taken for
    // error. From Bearer realm="x", error="invalid_token" it captures invalid_token; an empty
    // error="" still counts as a named error.
    static const QRegularExpression form(u"^\\s*Bearer\\b.*\\berror=\"([^\"]*)\""_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(challenge));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

} // namespace

// The base class is built before the members, so the message reads both texts before they are
// moved from. With "invalid_grant" and "expired" it ends in "(invalid_grant): expired"; without a
// description the colon is left out too.
OAuth2AuthorizationError::OAuth2AuthorizationError(QString error, QString description)
    : std::runtime_error((u"OAuth authorization error (%1)%2"_s.arg(
                              error, description.isEmpty() ? QString() : u": "_s + description))
                             .toStdString())
    , m_error(std::move(error))
    , m_description(std::move(description))
{}

// Each half is encoded before joining, so a colon inside the identifier cannot be mistaken for the
// separator.
QByteArray basicAuthorization(const QString &clientId, const QString &clientSecret)
{
    const QByteArray pair =
        QUrl::toPercentEncoding(clientId) + ':' + QUrl::toPercentEncoding(clientSecret);
    return "Basic " + pair.toBase64();
}

// Names and values are encoded one by one, so their own "&" and "=" cannot split a field: a = "1
// 2" and b = "x&y" give a=1%202&b=x%26y.
QByteArray formEncode(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray form;
    for (const auto &[name, value] : fields) {
        if (!form.isEmpty()) {
            form += '&';
        }
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return form;
}

// The client argument supplies what the answer does not carry: identifier, secret and token
// endpoint, and its refresh token when the answer brings no new one. It is taken by value, so a
// throw leaves the caller's credentials as they were.
OAuth2Credentials readTokenAnswer(const CloudAnswer &answer, const QDateTime &started,
                                  OAuth2Credentials client)
{
    if (answer.body.size() > kMaxTokenAnswerBytes) {
        throw std::runtime_error("the token answer is too large");
    }
    // Parsed without exceptions: a parser message would quote the answer,
    // which carries tokens.
    const Json body = Json::parse(answer.body.toStdString(), nullptr, false);
    if (answer.status != 200) {
        // The contains test must come before the index, because reading an absent key of a const
        // JSON object is undefined. An error body without such a text falls through to the message
        // that holds only the status.
        if ((answer.status == 400 || answer.status == 401) && body.is_object()
            && body.contains("error") && body["error"].is_string()) {
            throw OAuth2AuthorizationError(textOf(body, "error"),
                                           textOf(body, "error_description"));
        }
        throw std::runtime_error("the token endpoint answered with status "
                                 + std::to_string(answer.status));
    }
    if (!body.is_object()) {
        throw std::runtime_error("the token answer is no JSON object");
    }
    const auto accessToken = body.find("access_token");
    const auto tokenType = body.find("token_type");
    if (accessToken == body.end() || !accessToken->is_string() || tokenType == body.end()
        || !tokenType->is_string()
        || QString::fromStdString(tokenType->get<std::string>())
                   .compare(u"bearer"_s, Qt::CaseInsensitive)
               != 0) {
        throw std::runtime_error("the token answer has no bearer access token");
    }
    OAuth2Credentials credentials = std::move(client);
    credentials.accessToken = QString::fromStdString(accessToken->get<std::string>());
    if (const auto refresh = body.find("refresh_token"); refresh != body.end()) {
        if (!refresh->is_string()) {
            throw std::runtime_error("the token answer's refresh_token is no text");
        }
        credentials.refreshToken = QString::fromStdString(refresh->get<std::string>());
    }
    // The old expiry belonged to the replaced token. Without expires_in it stays unset, and
    // isExpired is then false for good.
    credentials.expiration = std::nullopt;
    if (const auto expiresIn = body.find("expires_in"); expiresIn != body.end()) {
        if (!expiresIn->is_number()) {
            throw std::runtime_error("the token answer's expires_in is no number");
        }
        // Bounded before the conversion: a huge or negative number from the
        // answer must not overflow; a century counts as never expiring.
        const double raw = expiresIn->get<double>();
        const double seconds = raw >= 0.0 ? std::min(raw, kLongestExpiry) : 0.0;
        // With expires_in 3600 the token counts as expired 3590 seconds after started.
        credentials.expiration = started.addSecs(qint64(seconds) - 10);
    }
    return credentials;
}

OAuth2Client::OAuth2Client(std::shared_ptr<CloudHttpClient> http, core::Clock &clock,
                           OAuth2Credentials credentials)
    : m_http(std::move(http))
    , m_clock(clock)
    , m_credentials(std::move(credentials))
{}

QCoro::Task<CloudRequest> OAuth2Client::authorize(CloudRequest request)
{
    auto alive = m_lifetime.token();
    // A loop rather than a single test, because a request that waited for another's renewal has to
    // look at the resulting credentials again.
    while (m_credentials.isExpired(m_clock.now())) {
        if (!m_credentials.refreshToken || !m_credentials.tokenEndpoint) {
            throw OAuth2ExpirationError();
        }
        if (!m_renewal) {
            // Set before the first wait, so that requests arriving during the renewal take the
            // waiting branch instead of posting the refresh token a second time. The local copy is
            // needed to tell them after the member has been cleared.
            m_renewal.emplace();
            core::Completer<> renewal = *m_renewal;
            try {
                auto renewing = renew();
                co_await renewing;
            } catch (...) {
                alive.ensure();
                // Cleared before the error is handed on: the requests already waiting fail with
                // it, while a later one can try a new renewal.
                m_renewal.reset();
                renewal.completeError(std::current_exception());
                throw;
            }
            alive.ensure();
            m_renewal.reset();
            renewal.complete();
        } else {
            auto waiting = m_renewal->wait();
            co_await waiting;
            alive.ensure();
        }
    }
    request.setHeader("Authorization", "Bearer " + m_credentials.accessToken.toUtf8());
    co_return request;
}

// Expects a token endpoint and a refresh token, both of which authorize has checked; they are
// dereferenced here without a test.
QCoro::Task<> OAuth2Client::renew()
{
    auto alive = m_lifetime.token();
    // Taken before sending, so the time the answer needs shortens the assumed life of the token
    // instead of lengthening it.
    const QDateTime started = m_clock.now();
    CloudRequest request{
        .method = "POST",
        .url = *m_credentials.tokenEndpoint,
        .headers = {{"Authorization",
                     basicAuthorization(m_credentials.clientId, m_credentials.clientSecret)},
                    {"Content-Type", "application/x-www-form-urlencoded"},
                    {"Accept", "application/json"}},
        .body = formEncode({{u"grant_type"_s, u"refresh_token"_s},
                            {u"refresh_token"_s, *m_credentials.refreshToken}}),
    };
    auto sending = m_http->send(std::move(request));
    const CloudAnswer answer = co_await sending;
    alive.ensure();
    OAuth2Credentials renewed = readTokenAnswer(answer, started, m_credentials);
    if (!renewed.refreshToken) {
        renewed.refreshToken = m_credentials.refreshToken;
    }
    // Reached only when the answer was read in full; a failed renewal keeps the old credentials,
    // refresh token included.
    m_credentials = std::move(renewed);
}

QCoro::Task<CloudAnswer> OAuth2Client::send(CloudRequest request)
{
    auto authorizing = authorize(std::move(request));
    CloudRequest authorized = co_await authorizing;
    // The HTTP client is kept by the frame: a request in flight ends on the
    // client it started with.
    std::shared_ptr<CloudHttpClient> http = m_http;
    auto sending = http->send(std::move(authorized));
    CloudAnswer answer = co_await sending;
    // A 401 without a Bearer error is returned like other answers, so callers still have to look
    // at the status.
    if (answer.status == 401) {
        if (const auto error = bearerChallengeError(answer.header("WWW-Authenticate"))) {
            throw OAuth2AuthorizationError(*error, {});
        }
    }
    co_return answer;
}

} // namespace orbilume::infrastructure
