#include "gateway_stand_in.h"

#include "self_signed_certificate.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
const QString kAdministrator = u"administrator"_s;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 522: return "Connection Timed Out";
    default: return "Status";
    }
}

QString decoded(const QByteArray &text)
{
    return QUrl::fromPercentEncoding(text);
}

using Json = nlohmann::ordered_json;

/// The path of a raw request target split into its percent-decoded
/// segments, and its query parameters (decoded) without the signing ones.
struct ParsedTarget
{
    QStringList segments;
    QStringList query;
};

ParsedTarget parseTarget(QByteArray target, const QStringList &extraParameters = {})
{
    if (target.startsWith('/')) {
        target = target.mid(1);
    }
    const qsizetype queryAt = target.indexOf('?');
    ParsedTarget parsed;
    // Split before decoding: an encoded "/" stays inside its segment.
    for (const QByteArray &segment : (queryAt < 0 ? target : target.left(queryAt)).split('/')) {
        parsed.segments.append(decoded(segment));
    }
    while (parsed.segments.size() > 1 && parsed.segments.last().isEmpty()) {
        parsed.segments.removeLast();
    }
    if (queryAt >= 0) {
        for (const QByteArray &parameter : target.mid(queryAt + 1).split('&')) {
            if (!parameter.startsWith("username=") && !parameter.startsWith("macAdr=")
                && !parameter.startsWith("hmac=") && !parameter.isEmpty()) {
                parsed.query.append(decoded(parameter));
            }
        }
    }
    parsed.query.append(extraParameters);
    return parsed;
}

Json userRecord(const QString &name, const StandInUser &user)
{
    Json accessList = Json::array();
    for (const QString &entry : user.accessList) {
        accessList.push_back(entry.toStdString());
    }
    return Json{{"username", name.toStdString()},
                {"superUser", user.superUser},
                {"accessList", std::move(accessList)}};
}

QByteArray dumped(const Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

} // namespace

struct GatewayStandIn::Connection
{
    QByteArray buffer;
    bool busy = false;
    bool closeAfterAnswer = false;
};

GatewayStandIn::GatewayStandIn(GatewayStandInOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_changeCounter(m_options.initialChangeCounter)
{
    // The system resources of the variant first; the fixture (or the demo
    // site) may replace any of them.
    const Json system = systemSite(m_options.variant, m_options.ethernet, m_options.address);
    for (const auto &[path, document] : system.items()) {
        m_resources[QString::fromStdString(path)] = document;
    }
    const auto &tree = m_options.fixture.is_object() && !m_options.fixture.empty()
                           ? m_options.fixture
                           : demoSite();
    for (const auto &[path, document] : tree.items()) {
        m_resources[QString::fromStdString(path)] = document;
    }
    m_users[kAdministrator] = StandInUser{m_options.password, true, {}};
    // The login is a GET of "rest"; it must exist whatever the fixture holds.
    m_resources.try_emplace(u"rest"_s, nlohmann::ordered_json::object());
}

GatewayStandIn::~GatewayStandIn()
{
    stop();
}

bool GatewayStandIn::start(QString *error)
{
    auto fail = [error](const QString &message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (!m_options.address.isLoopback()) {
        return fail(u"refusing to listen on %1: the stand-in serves loopback addresses only"_s.arg(
            m_options.address.toString()));
    }
    if (m_server) {
        return true;
    }
    SelfSignedCertificate made;
    try {
        made = makeSelfSignedCertificate(m_options.address);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    m_certificate = made.certificate;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);

    m_server = new QSslServer(this);
    m_server->setSslConfiguration(configuration);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this,
            &GatewayStandIn::onNewConnection);
    if (!m_server->listen(m_options.address, m_options.port)) {
        const QString message = u"cannot listen on %1:%2: %3"_s.arg(
            m_options.address.toString(), QString::number(m_options.port), m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return fail(message);
    }
    return true;
}

void GatewayStandIn::stop()
{
    auto connections = std::exchange(m_connections, {});
    for (auto &[socket, connection] : connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_inFlight = 0;
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

quint16 GatewayStandIn::port() const
{
    return m_server ? m_server->serverPort() : m_options.port;
}

QString GatewayStandIn::fingerprint() const
{
    return QString::fromLatin1(m_certificate.digest(QCryptographicHash::Sha256).toHex());
}

QString GatewayStandIn::listeningLine() const
{
    return u"listening https://%1:%2 sha256=%3"_s.arg(m_options.address.toString(),
                                                      QString::number(port()), fingerprint());
}

std::optional<nlohmann::ordered_json> GatewayStandIn::resource(const QString &path) const
{
    const auto it = m_resources.find(path);
    if (it == m_resources.end()) {
        return std::nullopt;
    }
    return it->second;
}

void GatewayStandIn::setStatusOverride(const QString &path, int status, QByteArray body)
{
    m_statusOverrides[path] = Answer{status, std::move(body)};
}

QString GatewayStandIn::foreignClient()
{
    return u"installer@192.0.2.77"_s;
}

void GatewayStandIn::makeForeignChange()
{
    ++m_changeCounter;
    m_lastChangeBy = foreignClient();
}

void GatewayStandIn::restart(qint64 counterAfterRestart)
{
    auto connections = std::exchange(m_connections, {});
    for (auto &[socket, connection] : connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_inFlight = 0;
    m_changeCounter = counterAfterRestart;
    m_lastChangeBy.clear();
}

void GatewayStandIn::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_connections.emplace(socket, std::make_unique<Connection>());
        ++m_acceptedConnections;
        connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            const auto it = m_connections.find(socket);
            if (it != m_connections.end()) {
                if (it->second->busy) {
                    --m_inFlight;
                }
                m_connections.erase(it);
            }
            socket->deleteLater();
        });
    }
}

void GatewayStandIn::onReadyRead(QTcpSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    connection.buffer += socket->readAll();
    // One request at a time per connection; a pipelined follower waits in
    // the buffer until the answer before it has been written.
    if (connection.busy) {
        return;
    }
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (connection.buffer.size() > kMaxHeaderBytes) {
            socket->abort();
        }
        return;
    }
    const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        socket->abort();
        return;
    }
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength = value.toLongLong();
        } else if (name == "connection" && value.toLower() == "close") {
            connection.closeAfterAnswer = true;
        }
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (connection.buffer.size() < bodyStart + contentLength) {
        return;
    }
    LoggedRequest request{requestLine[0], requestLine[1],
                          connection.buffer.mid(bodyStart, contentLength),
                          QDateTime::currentDateTimeUtc()};
    connection.buffer.remove(0, bodyStart + contentLength);
    connection.busy = true;
    handleRequest(socket, std::move(request));
}

void GatewayStandIn::handleRequest(QTcpSocket *socket, LoggedRequest request)
{
    m_log.push_back(request);
    m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
    Q_EMIT requestReceived();

    if (m_dropCount != 0) {
        if (m_dropCount > 0) {
            --m_dropCount;
        }
        // `disconnected` takes the request out of the in-flight count.
        socket->abort();
        return;
    }

    if (m_silent) {
        // The connection stays busy: anything pipelined behind waits too.
        return;
    }

    const Answer result = answer(request, socket->peerAddress().toString());
    if (m_delay.count() <= 0) {
        send(socket, result);
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_delay, this, [this, guarded, result] {
        if (guarded && m_connections.contains(guarded.data())) {
            send(guarded.data(), result);
        }
    });
}

std::optional<QString> GatewayStandIn::verifiedUser(const QByteArray &rawTarget,
                                                    const QByteArray &body) const
{
    const QByteArray target = rawTarget.startsWith('/') ? rawTarget.mid(1) : rawTarget;
    const qsizetype hmacAt = target.lastIndexOf("hmac=");
    if (hmacAt < 1 || (target[hmacAt - 1] != '&' && target[hmacAt - 1] != '?')) {
        return std::nullopt;
    }
    const QByteArray signature = target.mid(hmacAt + 5);
    const QByteArray signedTarget = target.left(hmacAt - 1);

    QString user;
    const qsizetype queryAt = signedTarget.indexOf('?');
    if (queryAt >= 0) {
        for (const QByteArray &parameter : signedTarget.mid(queryAt + 1).split('&')) {
            if (parameter.startsWith("username=")) {
                user = decoded(parameter.mid(9));
            }
        }
    }
    const auto account = m_users.find(user);
    if (account == m_users.end()) {
        return std::nullopt;
    }
    const QByteArray expected =
        QMessageAuthenticationCode::hash(signedTarget + body, account->second.password.toUtf8(),
                                         QCryptographicHash::Sha1)
            .toHex();
    // Compare every byte so that the time taken tells nothing about the key.
    if (signature.size() != expected.size()) {
        return std::nullopt;
    }
    int difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        difference |= signature[i] ^ expected[i];
    }
    if (difference != 0) {
        return std::nullopt;
    }
    return user;
}

GatewayStandIn::Answer GatewayStandIn::answer(const LoggedRequest &request, const QString &peer)
{
    const ParsedTarget target = parseTarget(request.target);
    const QString path = target.segments.join(u'/');
    const std::optional<QString> user = verifiedUser(request.target, request.body);
    if (!user) {
        ++m_authFailures;
        return Answer{401, dumped(Json{{"authFailureCount", m_authFailures},
                                       {"nextAuthInSecs", m_lockoutSeconds}})};
    }
    if (const auto it = m_statusOverrides.find(path); it != m_statusOverrides.end()) {
        return it->second;
    }
    const QString client = *user + u'@' + peer;
    if (request.method == "POST" && path == u"rest"_s && target.query.isEmpty()) {
        const Answer result = batch(request.body, *user);
        if (result.status == 200) {
            // A batch is one write, whatever its messages do.
            ++m_changeCounter;
            m_lastChangeBy = client;
        }
        return result;
    }
    const Answer result =
        route(request.method, target.segments, target.query, request.body, *user, true);
    if (result.status >= 200 && result.status <= 299 && request.method != "GET") {
        m_lastChangeBy = client;
    }
    return result;
}

void GatewayStandIn::changed()
{
    ++m_changeCounter;
}

GatewayStandIn::Answer GatewayStandIn::batch(const QByteArray &body, const QString &user)
{
    const Json request = Json::parse(body.toStdString(), nullptr, false);
    if (!request.is_object() || !request.contains("messages") || !request["messages"].is_array()) {
        return Answer{400, "{}"};
    }
    Json results = Json::array();
    for (const Json &message : request["messages"]) {
        if (!message.is_object() || !message.value("action", Json()).is_string()
            || !message.value("url", Json()).is_string()) {
            return Answer{400, "{}"};
        }
        const std::string action = message["action"].get<std::string>();
        QStringList parameters;
        if (const auto it = message.find("parameters"); it != message.end() && it->is_array()) {
            for (const Json &parameter : *it) {
                if (parameter.is_string()) {
                    parameters.append(QString::fromStdString(parameter.get<std::string>()));
                }
            }
        }
        QByteArray messageBody;
        if (const auto it = message.find("body"); it != message.end() && it->is_string()) {
            messageBody = QByteArray::fromStdString(it->get<std::string>());
        }
        const ParsedTarget target =
            parseTarget(QByteArray::fromStdString(message["url"].get<std::string>()), parameters);
        const Answer answer = route(QByteArray::fromStdString(action), target.segments,
                                    target.query, messageBody, user, false);
        results.push_back(Json{{"action", action},
                               {"url", message["url"]},
                               {"errorCode", answer.status},
                               {"body", answer.body.toStdString()},
                               {"contentType", "application/json"}});
    }
    return Answer{200, dumped(Json{{"messages", std::move(results)}})};
}

GatewayStandIn::Answer GatewayStandIn::routeUsers(const QByteArray &method,
                                                  const QStringList &segments,
                                                  const QByteArray &body, const QString &user)
{
    const bool super = m_users.at(user).superUser;
    if (segments.size() == 3) {
        if (method == "GET") {
            if (!super) {
                return Answer{403, "{}"};
            }
            Json others = Json::array();
            for (const auto &[name, account] : m_users) {
                if (!account.superUser) {
                    others.push_back(userRecord(name, account));
                }
            }
            return Answer{200, dumped(Json{{"superUser",
                                            userRecord(kAdministrator, m_users.at(kAdministrator))},
                                           {"users", std::move(others)}})};
        }
        if (method == "POST") {
            if (!super) {
                return Answer{403, "{}"};
            }
            const Json request = Json::parse(body.toStdString(), nullptr, false);
            if (!request.is_object() || !request.value("username", Json()).is_string()
                || !request.value("password", Json()).is_string()) {
                return Answer{400, "{}"};
            }
            const QString name = QString::fromStdString(request["username"].get<std::string>());
            if (name.isEmpty() || m_users.contains(name)) {
                return Answer{400, "{}"};
            }
            m_users[name] = StandInUser{
                QString::fromStdString(request["password"].get<std::string>()), false, {}};
            return Answer{200, dumped(Json{{"resourceId", name.toStdString()}})};
        }
        return Answer{405, "{}"};
    }
    if (segments.size() != 4) {
        return Answer{404, "{}"};
    }
    const QString name = segments[3];
    const auto account = m_users.find(name);
    if (account == m_users.end()) {
        return Answer{404, "{}"};
    }
    if (!super && name != user) {
        return Answer{403, "{}"};
    }
    if (method == "GET") {
        return Answer{200, dumped(userRecord(name, account->second))};
    }
    if (method == "PUT") {
        const Json request = Json::parse(body.toStdString(), nullptr, false);
        const Json password = request.is_object() ? request.value("password", Json()) : Json();
        if (!password.is_object() || !password.value("old", Json()).is_string()
            || !password.value("new", Json()).is_string()) {
            return Answer{400, "{}"};
        }
        // The gateway answers a wrong old password with 500.
        if (QString::fromStdString(password["old"].get<std::string>())
            != account->second.password) {
            return Answer{500, "{}"};
        }
        account->second.password = QString::fromStdString(password["new"].get<std::string>());
        if (name == kAdministrator) {
            m_options.password = account->second.password;
        }
        return Answer{200, "{}"};
    }
    if (method == "DELETE") {
        if (!super || account->second.superUser) {
            return Answer{403, "{}"};
        }
        m_users.erase(account);
        return Answer{200, "{}"};
    }
    return Answer{405, "{}"};
}

GatewayStandIn::Answer GatewayStandIn::route(const QByteArray &method, const QStringList &segments,
                                             const QStringList &query, const QByteArray &body,
                                             const QString &user, bool countChange)
{
    const QByteArray empty = "{}";
    auto write = [&](Answer answer) {
        if (countChange && answer.status >= 200 && answer.status <= 299) {
            changed();
        }
        return answer;
    };
    if (segments.size() >= 3 && segments[0] == u"rest"_s && segments[1] == u"system"_s
        && segments[2] == u"users"_s) {
        const Answer answer = routeUsers(method, segments, body, user);
        return method == "GET" ? answer : write(answer);
    }

    const QString path = segments.join(u'/');
    const auto it = m_resources.find(path);
    if (method == "GET") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        Json document = it->second;
        if (query.contains(u"showChildren"_s) && document.is_object()) {
            auto children = Json::object();
            const QString prefix = path + u'/';
            for (const auto &[childPath, child] : m_resources) {
                if (childPath.startsWith(prefix)) {
                    children[childPath.toStdString()] = child;
                }
            }
            document[path.toStdString()] = std::move(children);
        }
        return Answer{200, dumped(document)};
    }
    if (method == "PUT") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        const auto update = Json::parse(body.toStdString(), nullptr, false);
        if (update.is_discarded()) {
            return Answer{400, empty};
        }
        if (update.is_object() && it->second.is_object()) {
            it->second.update(update);
        } else {
            it->second = update;
        }
        return write(Answer{200, empty});
    }
    if (method == "POST") {
        // A POST with a JSON object to an existing resource creates a child
        // under a new id; action words ("?reload", "?save") create nothing.
        const auto created = Json::parse(body.toStdString(), nullptr, false);
        if (it != m_resources.end() && query.isEmpty() && created.is_object() && !created.empty()) {
            const QString id = QString::number(m_nextId++);
            m_resources[path + u'/' + id] = created;
            return write(Answer{200, dumped(Json{{"resourceId", id.toStdString()}})});
        }
        return write(Answer{200, empty});
    }
    if (method == "DELETE") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        m_resources.erase(it);
        return write(Answer{200, empty});
    }
    return Answer{405, empty};
}

void GatewayStandIn::send(QTcpSocket *socket, const Answer &result)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(result.status) + ' '
                      + reasonPhrase(result.status) + "\r\n";
    head += "Content-Type: application/json; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(result.body.size()) + "\r\n";
    head += "changecounter: " + QByteArray::number(m_changeCounter) + "\r\n";
    head += "lastchangeby: " + m_lastChangeBy.toUtf8() + "\r\n";
    if (it->second->closeAfterAnswer) {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    socket->write(head + result.body);

    it->second->busy = false;
    --m_inFlight;
    if (it->second->closeAfterAnswer) {
        socket->disconnectFromHost();
        return;
    }
    if (!it->second->buffer.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<QTcpSocket>(socket)] {
                if (guarded) {
                    onReadyRead(guarded.data());
                }
            },
            Qt::QueuedConnection);
    }
}

nlohmann::ordered_json GatewayStandIn::demoSite()
{
    return nlohmann::ordered_json::parse(R"json({
  "rest": {"name": "OrbiLume stand-in"},
  "rest/devices/lights": {"actionResend": [], "deviceCount": 0, "devices": [],
                          "eventSupport": {"active": true}},
  "rest/devices/lights/groups": {"groupCount": 0, "groups": [],
                                 "eventSupport": {"active": true}},
  "rest/devices/scenes": {"scenes": [], "lastScene": {}, "sceneCount": 0,
                          "defaultScenesList": []}
})json");
}

QString GatewayStandIn::serialNumber(GatewayVariant variant)
{
    return variant == GatewayVariant::premium ? u"4e1b6a52-7c0d-4b8e-9a37-2f61c8d0e915"_s
                                              : u"a4:5e:60:0b:1c:ff"_s;
}

nlohmann::ordered_json GatewayStandIn::systemSite(GatewayVariant variant, bool ethernet,
                                                  const QHostAddress &address)
{
    const bool premium = variant == GatewayVariant::premium;
    const std::string serial = serialNumber(variant).toStdString();
    const std::string ip = address.toString().toStdString();
    const std::string hostname = "orbilume";
    Json site = Json::object();
    site["rest/system"] = Json{
        {"Hardware",
         {{"baseBoardRev", premium ? "" : "2"},
          {"systemBoardRev", premium ? "4" : "3"},
          {"daliPhy", "1"},
          {"serialNumber", serial}}},
        {"Application", {{"appVersion", premium ? "3.2.0" : "1.15.1"}, {"restVersion", "2.0"}}},
        {"OperatingSystem",
         {{"version", premium ? "3.2.0-rc2_17" : "1.15.1-rc7_3"}, {"versionMajor", "1"}}}};
    site["rest/system/session"] = Json{{"persistentSaving", premium}};
    site["rest/system/reset"] = Json{{"fullSystemReset", false}};
    site["rest/system/hostname"] = Json{{"hostname", hostname}};
    site["rest/system/location"] = Json{{"latitude", 48.2082}, {"longitude", 16.3738}};
    site["rest/system/clock"] = Json{{"currentDateTime", "2026-01-01T12:00:00"},
                                     {"currentDateTimeExt", "2026-01-01T12:00:00+01:00"},
                                     {"timeZone", "Europe/Vienna"},
                                     {"ntpEnabled", false},
                                     {"availableTimeZones", {"Europe/Berlin", "Europe/Vienna"}}};
    site["rest/system/otaupdate"] = Json{{"updateInfoUrl", ""},
                                         {"lastUpdateMessage", ""},
                                         {"acceptLosingConfiguration", true},
                                         {"active", false},
                                         {"credentialsSet", false},
                                         {"currentSystemVersion", premium ? "3.2.0" : "1.15.1"}};

    const Json records = Json::array({{{"key", "serialnumber"}, {"value", serial}},
                                      {{"key", "product"}, {"value", "OrbiLume"}},
                                      {{"key", "id"}, {"value", serial}},
                                      {{"key", "hostname"}, {"value", hostname}},
                                      {{"key", "mode"}, {"value", "Master"}},
                                      {{"key", "CONFIG_STEP"}, {"value", "config_finished"}}});
    site["rest/system/network/zeroconf"] =
        Json{{"avahiBrowserActive", true},
             {"avahiServicesCount", 1},
             {"txtRecordsCount", records.size()},
             {"avahiServices", Json::array({{{"address", ip},
                                             {"hostname", hostname + ".local"},
                                             {"interface", premium ? "eth0" : "wlan0"},
                                             {"name", hostname + " orbilumeapp"},
                                             {"port", 8443},
                                             {"serviceType", "_http._tcp"},
                                             {"txtRecords", records}}})},
             {"txtRecords", records}};

    if (!premium) {
        site["rest/system/network/hotspot"] =
            Json{{"channel", 6},
                 {"clientCount", 0},
                 {"clients", Json::array()},
                 {"hidden", false},
                 {"isLocked", false},
                 {"name", variant == GatewayVariant::lan ? "" : "OrbiLume-1CFF"},
                 {"shutOffDelayActive", false},
                 {"shutOffDelayMinutes", 10},
                 {"subnet", "192.168.193.0/24"},
                 {"usingAlternativeSubnet", false},
                 {"eventSupport", {{"active", false}}}};
        site["rest/system/network/client"] =
            Json{{"clients", Json::array({{{"bssid", "02:00:00:00:00:01"},
                                           {"channel", 11},
                                           {"signalQuality", 70},
                                           {"ssid", "Office"},
                                           {"types", {"WPA2"}}}})},
                 {"configIsActive", false},
                 {"connected", false},
                 {"connecting", false},
                 {"enabled", true},
                 {"gateway", ""},
                 {"ip", ""},
                 {"ipMode", "dhcp"},
                 {"isLocked", false},
                 {"networkCount", 1},
                 {"psk", ""},
                 {"security", "WPA2"},
                 {"ssid", ""},
                 {"subnet", ""},
                 {"wpaState", "DISCONNECTED"},
                 {"eventSupport", {{"active", false}}}};
    }
    if (ethernet) {
        site["rest/system/network/ethernet"] =
            Json{{"mode", "dhcp"},
                 {"gateway", "10.0.0.1"},
                 {"hwAddress", "02:00:00:00:00:02"},
                 {"addressEntries", Json::array({{{"address", "10.0.0.20"},
                                                  {"broadcast", "10.0.0.255"},
                                                  {"netmask", "255.255.255.0"}}})},
                 {"dnsServers", {"10.0.0.1"}}};
        site["rest/system/network/interfaces"] =
            Json{{"interfaces",
                  Json::array({{{"addressEntries", Json::array({{{"address", "10.0.0.20"},
                                                                 {"broadcast", "10.0.0.255"},
                                                                 {"netmask", "255.255.255.0"}}})},
                                {"hwAddress", "02:00:00:00:00:02"},
                                {"mode", {{"role", "DHCPClient"}}},
                                {"name", "eth0"}}})},
                 {"defaultGateway", "10.0.0.1"},
                 {"dnsServers", {"10.0.0.1"}},
                 {"eventSupport", {{"active", false}}}};
    }
    return site;
}

void GatewayStandIn::setResource(const QString &path, nlohmann::ordered_json document)
{
    m_resources[path] = std::move(document);
}

void GatewayStandIn::removeResource(const QString &path)
{
    m_resources.erase(path);
}

void GatewayStandIn::addUser(const QString &name, const QString &password, bool superUser,
                             QStringList accessList)
{
    if (name == kAdministrator) {
        m_options.password = password;
        superUser = true;
    }
    m_users[name] = StandInUser{password, superUser, std::move(accessList)};
}

std::optional<StandInUser> GatewayStandIn::user(const QString &name) const
{
    const auto it = m_users.find(name);
    if (it == m_users.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace orbilume::tools
