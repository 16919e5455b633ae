#include "hostile_tls_server.h"

#include "peer_connection.h"

#include "self_signed_certificate.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

namespace orbilume::test {

namespace {

/// What an endless or large body writes at a time, and how much may wait in
/// the socket before more is written.
constexpr qint64 kPiece = 64 * 1024;

QByteArray okHead(const QByteArray &extra)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

} // namespace

struct HostileTlsServer::Connection
{
    QByteArray buffer;
    /// Set once the request is in: the connection then only misbehaves.
    bool answering = false;
    /// Bytes of a large body still to write; -1 for an endless stream.
    qint64 remaining = 0;
    /// Writes one piece of a stream; empty for no stream.
    std::function<QByteArray()> nextPiece;
    core::Timer timer;
    int headerLines = 0;
};

HostileTlsServer::HostileTlsServer(QHostAddress address, core::Clock &clock)
    : m_address(std::move(address))
    , m_clock(clock)
{}

HostileTlsServer::~HostileTlsServer()
{
    for (auto &[socket, connection] : m_connections) {
        connection->timer.cancel();
        socket->disconnect();
        socket->abort();
        delete socket;
    }
}

bool HostileTlsServer::listen(quint16 port)
{
    const tools::SelfSignedCertificate made = tools::makeSelfSignedCertificate(m_address);
    m_certificate = made.certificate;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(configuration);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                     [this] { onNewConnection(); });
    return m_server->listen(m_address, port);
}

bool HostileTlsServer::awaitsRequest() const
{
    for (const auto &[socket, connection] : m_connections) {
        if (!connection->answering) {
            return true;
        }
    }
    return false;
}

void HostileTlsServer::onNewConnection()
{
    while (auto *socket = static_cast<QSslSocket *>(m_server->nextPendingConnection())) {
        ++m_clientEvents;
        m_connections.emplace(socket, std::make_unique<Connection>());
        // Streams are fed as the socket drains.
        watchPeerConnection(
            socket, m_server.get(), [this, socket] { onReadyRead(socket); },
            [this, socket] { feed(socket); },
            [this, socket] {
                ++m_clientEvents;
                m_connections.erase(socket);
            });
    }
}

void HostileTlsServer::onReadyRead(QSslSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    connection.buffer += socket->readAll();
    ++m_clientEvents;
    if (connection.answering) {
        return;
    }
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    qsizetype length = 0;
    for (const QByteArray &line : connection.buffer.left(headerEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:")) {
            length = trimmed.mid(15).trimmed().toLongLong();
        }
    }
    if (connection.buffer.size() < headerEnd + 4 + length) {
        return;
    }
    connection.buffer.remove(0, headerEnd + 4 + length);
    ++m_requestsSeen;
    respond(socket, connection);
}

void HostileTlsServer::respond(QSslSocket *socket, Connection &connection)
{
    connection.answering = true;
    switch (m_behaviour) {
    case HostileBehaviour::answer:
        socket->write(okHead("Content-Length: 2\r\n") + "{}");
        // Ready for the next request on this connection.
        connection.answering = false;
        break;
    case HostileBehaviour::trickleBody:
        socket->write(okHead("Content-Length: 1000\r\n"));
        trickle(socket, connection);
        break;
    case HostileBehaviour::holdShortBody:
        socket->write(okHead("Content-Length: 1000\r\n") + "{\"a\":\"0123");
        break;
    case HostileBehaviour::endlessChunkedBody:
        socket->write(okHead("Transfer-Encoding: chunked\r\n"));
        connection.remaining = -1;
        connection.nextPiece = [] {
            return QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, ' ') + "\r\n";
        };
        feed(socket);
        break;
    case HostileBehaviour::headerFlood:
        socket->write("HTTP/1.1 200 OK\r\n");
        connection.remaining = -1;
        connection.nextPiece = [&connection] {
            QByteArray lines;
            for (int i = 0; i < 512; ++i) {
                lines += "X-Flood-" + QByteArray::number(++connection.headerLines) + ": "
                         + QByteArray(100, 'f') + "\r\n";
            }
            return lines;
        };
        feed(socket);
        break;
    case HostileBehaviour::largeBody:
        socket->write(okHead("Content-Length: " + QByteArray::number(m_largeBodyBytes) + "\r\n"));
        connection.remaining = m_largeBodyBytes;
        connection.nextPiece = [&connection] {
            return QByteArray(std::min(kPiece, connection.remaining), ' ');
        };
        feed(socket);
        break;
    case HostileBehaviour::answerAfterTenSeconds:
        connection.timer = m_clock.startTimer(std::chrono::seconds(10), [this, socket] {
            const auto it = m_connections.find(socket);
            if (it != m_connections.end()) {
                socket->write(okHead("Content-Length: 2\r\n") + "{}");
                it->second->answering = false;
            }
        });
        break;
    case HostileBehaviour::dropAfterRequest: socket->disconnectFromHost(); break;
    case HostileBehaviour::truncatedBody:
        socket->write(okHead("Content-Length: 1000\r\n") + "{\"a\":\"0123456789");
        socket->disconnectFromHost();
        break;
    }
}

void HostileTlsServer::trickle(QSslSocket *socket, Connection &connection)
{
    connection.timer = m_clock.startTimer(std::chrono::seconds(5), [this, socket] {
        const auto it = m_connections.find(socket);
        if (it != m_connections.end()) {
            socket->write(" ");
            trickle(socket, *it->second);
        }
    });
}

void HostileTlsServer::feed(QSslSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    while (connection.nextPiece && connection.remaining != 0
           && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * kPiece) {
        const QByteArray piece = connection.nextPiece();
        socket->write(piece);
        if (connection.remaining > 0) {
            connection.remaining -= piece.size();
        }
    }
}

} // namespace orbilume::test
