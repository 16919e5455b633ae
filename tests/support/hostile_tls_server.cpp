/*
 * Accepts TLS connections, reads HTTP requests from them and answers in the way the current
 * behaviour prescribes. Each accepted socket gets an entry in `m_connections`. Arriving bytes pass
 * through `onReadyRead` and `takeBody` until head and body are in, and `respond` then starts the
 * answer. Streams are continued by `feed` as written bytes drain, and timed answers by callbacks
 * on the given clock. Those callbacks look the socket up in the map again, because its entry goes
 * away when the peer disconnects.
 */
#include "hostile_tls_server.h"

#include "peer_connection.h"
#include "self_signed_certificate.h"

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

#include <algorithm>

namespace orbilume::test {

namespace {

/// What an endless or large body writes at a time, and how much may wait in
/// the socket before more is written.
constexpr qint64 kPiece = 64 * 1024;

// `extra` must consist of whole header lines that end in CRLF, because the blank line closing the
// head is appended right behind it.
QByteArray okHead(const QByteArray &extra)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

} // namespace

struct HostileTlsServer::Connection
{
    /// The request's head while it arrives.
    QByteArray buffer;
    /// Body bytes of the request still to read; -1 while its head arrives.
    qint64 bodyRemaining = -1;
    // Fed piece by piece, so that a body of any length can be compared by its hash without being
    // stored.
    QCryptographicHash bodyHash{QCryptographicHash::Sha1};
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
    // The signals are cut before `abort`, whose `disconnected` would otherwise erase from the map
    // during this loop and schedule a second deletion. The sockets have no parent, so they are
    // deleted here.
    for (auto &[socket, connection] : m_connections) {
        connection->timer.cancel();
        socket->disconnect();
        socket->abort();
        delete socket;
    }
}

bool HostileTlsServer::listen(quint16 port)
{
    // Every call makes a new certificate, so `certificate()` has to be read after `listen`.
    const tools::SelfSignedCertificate made = tools::makeSelfSignedCertificate(m_address);
    m_certificate = made.certificate;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(configuration);
    // QSslServer queues a socket only when its TLS handshake is done. This signal follows the
    // queueing, so `nextPendingConnection` has something to return.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                     [this] { onNewConnection(); });
    return m_server->listen(m_address, port);
}

// A connection kept open after a finished answer counts too, since `answering` is cleared there
// and the next request may follow.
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
        if (m_holdBodies) {
            // A held body backs up into the client once this much waits.
            socket->setReadBufferSize(kPiece);
        }
        // The entry must exist before the handlers are wired, as they find their state through the
        // map.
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

void HostileTlsServer::setHoldRequestBodies(bool hold)
{
    m_holdBodies = hold;
    if (!hold) {
        for (const auto &[socket, connection] : m_connections) {
            // Bytes that arrived during the hold may raise no further `readyRead`, so every socket
            // is prompted once. The call is queued because `onReadyRead` can end in a closed
            // connection, which would change the map under this loop.
            QMetaObject::invokeMethod(
                socket, [this, socket = socket] { onReadyRead(socket); }, Qt::QueuedConnection);
        }
    }
}

void HostileTlsServer::onReadyRead(QSslSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    ++m_clientEvents;
    // Input during an answer is thrown away, but it still counts as a client event.
    if (connection.answering) {
        socket->readAll();
        return;
    }
    if (connection.bodyRemaining < 0) {
        // The head may come in several pieces, so they are joined and the whole buffer is searched
        // for the blank line.
        connection.buffer += socket->readAll();
        const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        // Without a Content-Length line the body counts as empty and the request is complete at
        // once.
        connection.bodyRemaining = 0;
        for (const QByteArray &line : connection.buffer.left(headerEnd).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:")) {
                connection.bodyRemaining = trimmed.mid(15).trimmed().toLongLong();
            }
        }
        connection.bodyHash.reset();
        ++m_headsSeen;
        // Body bytes that came along with the head are taken even while bodies are held. With a
        // length of 10 and 4 early bytes, 6 remain to be read.
        const QByteArray early = connection.buffer.mid(headerEnd + 4);
        connection.buffer.clear();
        takeBody(connection, early);
    }
    while (!m_holdBodies && connection.bodyRemaining > 0 && socket->bytesAvailable() > 0) {
        // The cap keeps a read within this body: with 100000 bytes left, at most 65536 are read
        // first, then 34464.
        takeBody(connection, socket->read(std::min(kPiece, connection.bodyRemaining)));
    }
    if (connection.bodyRemaining > 0) {
        return;
    }
    // Back to waiting for a head, which lets a further request on the same connection be parsed
    // from its start.
    connection.bodyRemaining = -1;
    m_lastBodyHash = connection.bodyHash.result();
    ++m_requestsSeen;
    // Nothing may use `connection` after this call, since closing the socket in it can erase the
    // entry.
    respond(socket, connection);
}

void HostileTlsServer::takeBody(Connection &connection, const QByteArray &bytes)
{
    const QByteArray body = bytes.left(connection.bodyRemaining);
    connection.bodyHash.addData(body);
    connection.bodyRemaining -= body.size();
    m_bodyBytesRead += body.size();
}

void HostileTlsServer::respond(QSslSocket *socket, Connection &connection)
{
    // Only the two behaviours that send a complete small answer clear this again; under the
    // others, later input is discarded.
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
        // `kPiece` is 65536, so each chunk opens with the size line "10000". No chunk of size zero
        // follows, and a `remaining` of -1 is never counted down.
        connection.nextPiece = [] {
            return QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, ' ') + "\r\n";
        };
        feed(socket);
        break;
    case HostileBehaviour::headerFlood:
        socket->write("HTTP/1.1 200 OK\r\n");
        connection.remaining = -1;
        // The counter lives in the connection, so names run on from one piece to the next: 1 to
        // 512, then 513 to 1024. The reference stays valid because the connection itself owns this
        // function.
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
        // `feed` lowers `remaining` after each write, so the last piece shrinks to what is left.
        // The default size of 100 MiB takes 1600 full pieces.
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
        // Qt sends pending bytes before it closes, so the partial body still goes out.
        socket->disconnectFromHost();
        break;
    }
}

// Each firing writes one space and arms the timer again; the chain ends when the connection is no
// longer in the map.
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
    // Runs for every connection whose bytes drain, hence the check for an empty `nextPiece`.
    // Writing pauses once 256 KiB wait, counted before and after encryption, and the next drain
    // signal resumes it. Without that limit an endless stream would never leave this loop.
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
