/*
 * Answers the requests of a cloud portal, its OAuth sign-in and a monitoring cloud from memory.
 * The transport hands each request to answer(), which looks for an override of the path first and
 * otherwise picks a route by path and method. The routes read credentials and fields from the
 * request and leave decisions on codes and tokens to one shared OAuthAuthority. A client goes
 * through them in order: authorize gives a code, token a portal token, the exchange a monitoring
 * token, and register accepts that last one and gives a password.
 */
#include "portal_stand_in.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// The trailing slash belongs to the prefix, so what answer() cuts off leaves a relative path such
// as "token/exchange".
const QString kMonitoringPrefix = u"/api/quenta-cloud-business-service/"_s;

/// The fields of an "application/x-www-form-urlencoded" text ("+" is a space).
std::map<QString, QString> formFields(const QByteArray &body)
{
    std::map<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray text) {
            // The plus signs are replaced before percent-decoding, so "a+b%2Bc" becomes "a b+c";
            // the other order would turn the encoded plus into a space too.
            return QUrl::fromPercentEncoding(text.replace('+', ' '));
        };
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        // The first value of a repeated name wins: "a=1&a=2&b" gives a as "1" and b as an empty
        // text.
        if (!fields.contains(name)) {
            fields[name] = equals < 0 ? QString() : decode(pair.mid(equals + 1));
        }
    }
    return fields;
}

QString field(const std::map<QString, QString> &fields, const QString &name)
{
    const auto found = fields.find(name);
    // A missing field and an empty one look the same to the caller.
    return found == fields.end() ? QString() : found->second;
}

/// The token of an "Authorization: Bearer <token>" header; empty otherwise.
QString bearerToken(const LoggedRequest &request)
{
    const QByteArray value = request.header("authorization");
    // The scheme is compared with its case and its space, seven characters in all, which mid(7)
    // then skips.
    if (!value.startsWith("Bearer ")) {
        return {};
    }
    return QString::fromLatin1(value.mid(7).trimmed());
}

/// The client identifier and secret of an "Authorization: Basic" header
/// (each form-encoded, RFC 6749 section 2.3.1).
std::optional<std::pair<QString, QString>> basicCredentials(const LoggedRequest &request)
{
    const QByteArray value = request.header("authorization");
    if (!value.startsWith("Basic ")) {
        return std::nullopt;
    }
    // Aborting on errors makes a damaged header count as no credentials, instead of decoding to
    // some other text.
    const auto result = QByteArray::fromBase64Encoding(value.mid(6).trimmed(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    const QByteArray *decoded = &result.decoded;
    // Splits at the first colon and decodes only afterwards, so a colon inside the identifier must
    // arrive as "%3A" to stay part of it.
    const qsizetype colon = decoded->indexOf(':');
    if (colon < 0) {
        return std::nullopt;
    }
    auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
    return std::pair{decode(decoded->left(colon)), decode(decoded->mid(colon + 1))};
}

HttpAnswer oauthError(int status, const OAuthAuthority::Refusal &refusal)
{
    HttpAnswer answer =
        HttpAnswer::json(status, Json{{"error", refusal.error.toStdString()},
                                      {"error_description", refusal.description.toStdString()}});
    // HTTP requires a 401 answer to name the scheme the client should use.
    if (status == 401) {
        answer.headers.emplaceBack("WWW-Authenticate", "Basic realm=\"portal\"");
    }
    return answer;
}

/// A bearer token that is missing, expired or for another audience.
HttpAnswer invalidToken()
{
    HttpAnswer answer = HttpAnswer::empty(401);
    answer.headers.emplaceBack("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    return answer;
}

QString randomPassword()
{
    QByteArray bytes(24, Qt::Uninitialized);
    // Fills the 24 bytes as six 32-bit words; in hexadecimal they make a password of 48
    // characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

// The authority reads m_options and not the parameter, which has been moved from by then;
// m_options must therefore be initialized before it. The transport's callback captures this
// object, and its second argument is ignored.
PortalStandIn::PortalStandIn(PortalStandInOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_authority(m_options.client)
    , m_transport([this](const LoggedRequest &request, const QString &) { return answer(request); },
                  [] { return QList<std::pair<QByteArray, QByteArray>>{}; })
{
    m_authority.setAccessTokenLifetime(m_options.accessTokenLifetime);
}

PortalStandIn::~PortalStandIn() = default;

bool PortalStandIn::start(QString *error)
{
    return m_transport.listen(m_options.address, m_options.port, error);
}

void PortalStandIn::stop()
{
    m_transport.close();
}

QString PortalStandIn::host() const
{
    // An IPv6 address needs brackets so that its colons are not confused with the one before the
    // port, as in "[::1]:8444".
    const QString address = m_options.address.protocol() == QAbstractSocket::IPv6Protocol
                                ? u'[' + m_options.address.toString() + u']'
                                : m_options.address.toString();
    return address + u':' + QString::number(port());
}

QString PortalStandIn::listeningLine() const
{
    // The digest is printed as upper-case hexadecimal pairs with colons between them.
    return u"listening https://%1 sha256=%2"_s.arg(
        host(),
        QString::fromLatin1(certificate().digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
}

std::vector<LoggedRequest> PortalStandIn::requestsTo(const QString &path) const
{
    std::vector<LoggedRequest> matching;
    for (const LoggedRequest &request : m_transport.requestLog()) {
        // Compares the path alone, so a request for "/logout?x=1" is found under "/logout".
        if (QUrl(QString::fromUtf8(request.target)).path() == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

void PortalStandIn::setStatusOverride(const QString &path, int status, QByteArray body)
{
    // Takes the path without a query, as answer() looks it up. A second call for the same path
    // replaces the first.
    m_overrides[path] = {status, std::move(body)};
}

void PortalStandIn::setFirmware(const QString &edition, PortalFirmware firmware)
{
    // portalResource() looks the firmware up anew for each request, so a change applies from the
    // next one on.
    m_options.firmware[edition] = std::move(firmware);
}

QString PortalStandIn::registrationPassword(const QString &serial) const
{
    const auto found = m_passwords.find(serial);
    return found == m_passwords.end() ? QString() : found->second;
}

HttpAnswer PortalStandIn::answer(const LoggedRequest &request)
{
    const QString path = QUrl(QString::fromUtf8(request.target)).path();
    // Comes before the routes and their token checks, so an overridden path gives its status for
    // any method and without a valid token, and the request changes no state.
    if (const auto found = m_overrides.find(path); found != m_overrides.end()) {
        return HttpAnswer{found->second.first, found->second.second};
    }
    if (path == u"/oauth/v2/authorize"_s && request.method == "GET") {
        return authorize(request);
    }
    if (path == u"/oauth/v2/token"_s && request.method == "POST") {
        return token(request);
    }
    if (path == u"/logout"_s && request.method == "GET") {
        // Revoking an unknown or missing token does nothing, so the answer is 200 either way.
        m_authority.revoke(bearerToken(request));
        return HttpAnswer::empty(200);
    }
    if (path.startsWith(kMonitoringPrefix)) {
        // No common token check is made here, because the two monitoring routes want tokens for
        // different audiences.
        return monitoring(request, path.mid(kMonitoringPrefix.size()));
    }
    if (path.startsWith(u"/api/v1/"_s) && request.method == "GET") {
        // Checked before the path is looked at, so an unknown resource without a valid token gives
        // 401 and not 404.
        if (!m_authority.accepts(bearerToken(request), TokenAudience::portal)) {
            return invalidToken();
        }
        // Skips the eight characters of "/api/v1/": "/api/v1/user/status" becomes "user/status".
        return portalResource(request, path.mid(8));
    }
    return HttpAnswer::empty(404);
}

HttpAnswer PortalStandIn::authorize(const LoggedRequest &request)
{
    const QUrlQuery query(QUrl(QString::fromUtf8(request.target)));
    auto value = [&query](const QString &name) {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    };
    const auto outcome = m_authority.authorize(
        value(u"client_id"_s), value(u"redirect_uri"_s), value(u"response_type"_s),
        value(u"code_challenge"_s), value(u"code_challenge_method"_s));
    if (const auto *refused = std::get_if<OAuthAuthority::Refusal>(&outcome)) {
        // Refusals are answered directly and not by a redirect, since the redirect address of the
        // request may be the very thing that was refused.
        return oauthError(400, *refused);
    }
    // The account signs in at once; the browser goes back to the program.
    QUrl redirect(m_options.client.redirectUri);
    // The target is the registered address, which authorize() has already found equal to the one
    // in the request.
    QUrlQuery back;
    // The state goes back first: the client must read the query by name.
    if (query.hasQueryItem(u"state"_s)) {
        back.addQueryItem(u"state"_s, value(u"state"_s));
    }
    back.addQueryItem(u"code"_s, std::get<QString>(outcome));
    redirect.setQuery(back);
    HttpAnswer answer{302, {}};
    answer.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
    answer.headers.emplaceBack("Location", redirect.toString(QUrl::FullyEncoded).toUtf8());
    return answer;
}

HttpAnswer PortalStandIn::token(const LoggedRequest &request)
{
    const auto fields = formFields(request.body);
    const QString grantType = field(fields, u"grant_type"_s);
    // The Authorization header takes precedence. For the authorization_code grant it is the only
    // way, so credentials in the body alone end in 401 there.
    std::optional<std::pair<QString, QString>> credentials = basicCredentials(request);
    if (!credentials && grantType == u"refresh_token"_s) {
        // The refresh grant may carry the client's credentials in the body.
        credentials = std::pair{field(fields, u"client_id"_s), field(fields, u"client_secret"_s)};
    }
    // The client is checked before the grant type, so an unauthenticated request with an unknown
    // grant gets 401 and not 400, and no code is used up by it.
    if (!credentials || !m_authority.authenticates(credentials->first, credentials->second)) {
        return oauthError(401, {"invalid_client", u"client authentication failed"_s});
    }
    std::variant<OAuthAuthority::Issued, OAuthAuthority::Refusal> outcome;
    if (grantType == u"authorization_code"_s) {
        outcome = m_authority.redeem(field(fields, u"code"_s), field(fields, u"redirect_uri"_s),
                                     field(fields, u"code_verifier"_s));
    } else if (grantType == u"refresh_token"_s) {
        outcome = m_authority.refresh(field(fields, u"refresh_token"_s));
    } else {
        return oauthError(400, {"unsupported_grant_type", grantType});
    }
    if (const auto *refused = std::get_if<OAuthAuthority::Refusal>(&outcome)) {
        return oauthError(400, *refused);
    }
    const auto &issued = std::get<OAuthAuthority::Issued>(outcome);
    Json body{{"access_token", issued.accessToken.toStdString()}, {"token_type", "Bearer"}};
    // Only redeem() issues a refresh token, so its presence tells the answer to a first sign-in
    // from the answer to a refresh.
    if (issued.refreshToken) {
        body["expires_in"] = issued.expiresIn;
        body["refresh_token"] = issued.refreshToken->toStdString();
    } else {
        // The refresh answer of the portal: both expiry forms, no new refresh token.
        body["expires"] = issued.expires.toSecsSinceEpoch();
        // Seconds from now, next to the absolute time in seconds since 1970 in "expires".
        body["expires_in"] = issued.expiresIn;
    }
    HttpAnswer answer = HttpAnswer::json(200, body);
    answer.headers.emplaceBack("Cache-Control", "no-store");
    return answer;
}

HttpAnswer PortalStandIn::portalResource(const LoggedRequest &request, const QString &path)
{
    if (path == u"user/status"_s) {
        const PortalAccount &account = m_options.account;
        return HttpAnswer::json(200, Json{{"status", "active"},
                                          {"user",
                                           {{"firstname", account.firstName.toStdString()},
                                            {"lastname", account.lastName.toStdString()},
                                            {"username", account.userName.toStdString()},
                                            {"email", account.email.toStdString()}}}});
    }
    // Empty parts are kept, so "ubzo/firmware/version/" has four segments, the last one empty, and
    // ends in 404 instead of giving the version.
    const QStringList segments = path.split(u'/');
    // "<edition>/firmware/version" and "<edition>/firmware/version/download".
    if (segments.size() < 3 || segments[1] != u"firmware"_s || segments[2] != u"version"_s) {
        return HttpAnswer::empty(404);
    }
    const auto found = m_options.firmware.find(segments[0]);
    if (segments.size() == 3) {
        // An edition without firmware is no error here: the answer is 200 with the JSON value
        // null.
        return HttpAnswer::json(200, found == m_options.firmware.end() ? Json(nullptr)
                                                                       : found->second.version);
    }
    // An edition may announce a version while its archive is empty; its download then gives 404.
    if (segments.size() != 4 || segments[3] != u"download"_s || found == m_options.firmware.end()
        || found->second.archive.isEmpty()) {
        return HttpAnswer::empty(404);
    }
    Q_UNUSED(request)
    HttpAnswer answer{200, found->second.archive};
    answer.headers.emplaceBack("Content-Type", "application/zip");
    // Set on this answer alone, so the switch affects downloads and leaves the JSON answers as
    // they are.
    answer.closeDelimited = m_downloadWithoutLength;
    return answer;
}

HttpAnswer PortalStandIn::monitoring(const LoggedRequest &request, const QString &path)
{
    if (path == u"token/exchange"_s && request.method == "GET") {
        // A missing token arrives as an empty text, which the authority refuses like an expired
        // one.
        const auto issued = m_authority.exchange(bearerToken(request));
        if (!issued) {
            return invalidToken();
        }
        return HttpAnswer::json(200, Json{{"access_token", issued->accessToken.toStdString()},
                                          {"token_type", "Bearer"},
                                          {"expires_in", issued->expiresIn}});
    }
    const QStringList segments = path.split(u'/');
    // "orbilume/<serial>/register".
    if (segments.size() != 3 || segments[0] != u"orbilume"_s || segments[2] != u"register"_s
        || request.method != "POST") {
        return HttpAnswer::empty(404);
    }
    // A portal token is refused here, so the client has to go through the exchange first.
    if (!m_authority.accepts(bearerToken(request), TokenAudience::monitoring)) {
        return invalidToken();
    }
    // Broken JSON gives a discarded value instead of an exception, and the object check below
    // turns it into 400.
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    // Only the start of the content type is compared, so "application/json; charset=utf-8" passes
    // as well.
    if (!request.header("content-type").startsWith("application/json") || !body.is_object()
        || !body.contains("name") || !body["name"].is_string()) {
        return HttpAnswer::json(400, Json{{"error", "a JSON body with the name is required"}});
    }
    const QString serial = segments[1];
    // The path "orbilume//register" has three segments with an empty serial and ends here too. A
    // serial registers once; a repeated request gets 409 and the first password stays in force.
    if (serial.isEmpty() || m_registered.contains(serial)) {
        return HttpAnswer::json(409, Json{{"error", "the gateway is registered already"}});
    }
    m_registered.insert(serial);
    // Kept by serial so that registrationPassword() can return the same text the client was given.
    m_passwords[serial] = randomPassword();
    return HttpAnswer::json(200, Json{{"password", m_passwords[serial].toStdString()}});
}

} // namespace orbilume::tools
