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
    default: return "Status";
    }
}

QString decoded(const QByteArray &text)
{
    return QUrl::fromPercentEncoding(text);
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
    const auto &tree = m_options.fixture.is_object() && !m_options.fixture.empty()
                           ? m_options.fixture
                           : demoSite();
    for (const auto &[path, document] : tree.items()) {
        m_resources[QString::fromStdString(path)] = document;
    }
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
        return fail(u"refusing to listen on %1: the stand-in serves loopback addresses only"_s
                        .arg(m_options.address.toString()));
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
    if (user != kAdministrator) {
        return std::nullopt;
    }
    const QByteArray expected = QMessageAuthenticationCode::hash(
                                    signedTarget + body, m_options.password.toUtf8(),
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
    const std::optional<QString> user = verifiedUser(request.target, request.body);
    if (!user) {
        ++m_authFailures;
        nlohmann::ordered_json failure{{"authFailureCount", m_authFailures}, {"nextAuthInSecs", 0}};
        return Answer{401, QByteArray::fromStdString(failure.dump())};
    }

    const QByteArray target = request.target.startsWith('/') ? request.target.mid(1)
                                                              : request.target;
    const qsizetype queryAt = target.indexOf('?');
    const QString path = decoded(queryAt < 0 ? target : target.left(queryAt));
    QStringList query;
    if (queryAt >= 0) {
        for (const QByteArray &parameter : target.mid(queryAt + 1).split('&')) {
            if (!parameter.startsWith("username=") && !parameter.startsWith("macAdr=")
                && !parameter.startsWith("hmac=") && !parameter.isEmpty()) {
                query.append(decoded(parameter));
            }
        }
    }

    if (const auto it = m_statusOverrides.find(path); it != m_statusOverrides.end()) {
        return it->second;
    }
    return route(request.method, path, query, request.body, *user + u'@' + peer);
}

GatewayStandIn::Answer GatewayStandIn::route(const QByteArray &method, const QString &path,
                                             const QStringList &query, const QByteArray &body,
                                             const QString &client)
{
    const QByteArray empty = "{}";
    const auto it = m_resources.find(path);
    auto changed = [this, &client] {
        ++m_changeCounter;
        m_lastChangeBy = client;
    };

    if (method == "GET") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        nlohmann::ordered_json document = it->second;
        if (query.contains(u"showChildren"_s) && document.is_object()) {
            auto children = nlohmann::ordered_json::object();
            const QString prefix = path + u'/';
            for (const auto &[childPath, child] : m_resources) {
                if (childPath.startsWith(prefix)) {
                    children[childPath.toStdString()] = child;
                }
            }
            document[path.toStdString()] = std::move(children);
        }
        return Answer{200, QByteArray::fromStdString(document.dump())};
    }
    if (method == "PUT") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        const auto update = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
        if (update.is_discarded()) {
            return Answer{400, empty};
        }
        if (update.is_object() && it->second.is_object()) {
            it->second.update(update);
        } else {
            it->second = update;
        }
        changed();
        return Answer{200, empty};
    }
    if (method == "POST") {
        changed();
        return Answer{200, empty};
    }
    if (method == "DELETE") {
        if (it == m_resources.end()) {
            return Answer{404, empty};
        }
        m_resources.erase(it);
        changed();
        return Answer{200, empty};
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
        QMetaObject::invokeMethod(this, [this, guarded = QPointer<QTcpSocket>(socket)] {
            if (guarded) {
                onReadyRead(guarded.data());
            }
        }, Qt::QueuedConnection);
    }
}

nlohmann::ordered_json GatewayStandIn::demoSite()
{
    return nlohmann::ordered_json::parse(R"json({
  "rest": {"name": "OrbiLume stand-in"},
  "rest/system": {
    "Hardware": {"baseBoardRev": "1", "systemBoardRev": "1", "daliPhy": "1",
                 "serialNumber": "4e1b6a52-7c0d-4b8e-9a37-2f61c8d0e915"},
    "Application": {"version": "2.6.0", "build": "100"},
    "OperatingSystem": {"version": "1.0"}
  },
  "rest/system/users": {"superUser": "administrator", "users": []},
  "rest/system/users/administrator": {"username": "administrator", "superUser": true,
                                      "accessList": []},
  "rest/system/network/hotspot": {"ssid": "orbilume-demo"},
  "rest/system/network/ethernet": {"dhcp": true},
  "rest/devices/lights": {"actionResend": false, "deviceCount": 0, "devices": [],
                          "disabledActionResendUntil": 0, "eventSupport": true},
  "rest/devices/lights/groups": {"groupCount": 0, "groups": [], "eventSupport": true},
  "rest/devices/scenes": {"scenes": [], "lastScene": "", "sceneCount": 0,
                          "defaultScenesList": []}
})json");
}

} // namespace orbilume::tools
