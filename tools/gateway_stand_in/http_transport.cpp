#include "http_transport.h"

#include "self_signed_certificate.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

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

} // namespace

struct HttpTransport::Connection
{
    QByteArray buffer;
    bool busy = false;
    bool closeAfterAnswer = false;
};

HttpTransport::HttpTransport(Responder responder, HeaderSource headers, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(responder))
    , m_headers(std::move(headers))
{}

HttpTransport::~HttpTransport()
{
    close();
}

bool HttpTransport::listen(const QHostAddress &address, quint16 port, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (!address.isLoopback()) {
        return fail(u"refusing to listen on %1: the stand-in serves loopback addresses only"_s.arg(
            address.toString()));
    }
    if (m_server) {
        return true;
    }
    SelfSignedCertificate made;
    try {
        made = makeSelfSignedCertificate(address);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    m_certificate = made.certificate;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);

    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &HttpTransport::onNewConnection);
    if (!server->listen(address, port)) {
        return fail(u"cannot listen on %1:%2: %3"_s.arg(address.toString(), QString::number(port),
                                                        server->errorString()));
    }
    m_server = std::move(server);
    return true;
}

void HttpTransport::close()
{
    closeConnections();
    m_server.reset();
}

quint16 HttpTransport::serverPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

void HttpTransport::closeConnections()
{
    auto connections = std::exchange(m_connections, {});
    for (auto &[socket, connection] : connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_inFlight = 0;
}

void HttpTransport::onNewConnection()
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

void HttpTransport::onReadyRead(QTcpSocket *socket)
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

void HttpTransport::handleRequest(QTcpSocket *socket, LoggedRequest request)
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

    const HttpAnswer answer = m_responder(request, socket->peerAddress().toString());
    if (m_delay.count() <= 0) {
        send(socket, answer);
        return;
    }
    QTimer::singleShot(m_delay, this, [this, guarded = QPointer<QTcpSocket>(socket), answer] {
        if (guarded && m_connections.contains(guarded.data())) {
            send(guarded.data(), answer);
        }
    });
}

void HttpTransport::send(QTcpSocket *socket, const HttpAnswer &answer)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                      + reasonPhrase(answer.status) + "\r\n";
    head += "Content-Type: application/json; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto &[name, value] : m_headers()) {
        head += name + ": " + value + "\r\n";
    }
    if (connection.closeAfterAnswer) {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    socket->write(head + answer.body);

    connection.busy = false;
    --m_inFlight;
    if (connection.closeAfterAnswer) {
        socket->disconnectFromHost();
        return;
    }
    if (!connection.buffer.isEmpty()) {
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

} // namespace orbilume::tools
