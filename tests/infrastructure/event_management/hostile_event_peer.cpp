/*
 * Plays a WebSocket server over TLS that answers its client, stays silent or floods it, as
 * m_behaviour selects. A new socket gets an entry in m_connections; onReadyRead collects the
 * request head, answerHandshake replies, and readFrames then takes the client's frames apart. Long
 * replies are made in pieces by nextPiece, which feed calls while little is waiting in the socket.
 * Both onReadyRead and feed look the socket up again, so a call for a removed one does nothing.
 */
#include "hostile_event_peer.h"

#include "support/peer_connection.h"

#include <QCryptographicHash>
#include <QSslServer>
#include <QSslSocket>

#include <functional>

namespace orbilume::test {

namespace {

/// How much may wait in the peer's socket before it writes more.
constexpr qint64 kWaitingBound = 64 * 1024;

// The WebSocket handshake expects the client's key joined with this fixed text, hashed with SHA-1
// and written as base64; a client refuses the upgrade on any other value.
QByteArray acceptKey(const QByteArray &key)
{
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

/// A server frame (unmasked) of `opCode` with `payload`.
QByteArray frame(char opCode, const QByteArray &payload)
{
    // The high bit marks the frame as final, so each message is a single frame.
    QByteArray bytes(1, char(0x80 | opCode));
    if (payload.size() < 126) {
        bytes += char(payload.size());
    } else {
        // From 126 bytes on, the length follows in two bytes, high byte first: 300 gives 126, 1,
        // 44. Payloads must stay within 65535 bytes.
        bytes += char(126);
        bytes += char((payload.size() >> 8) & 0xff);
        bytes += char(payload.size() & 0xff);
    }
    return bytes + payload;
}

} // namespace

// Written right after a pong, so a client that receives this text has been sent the pong before
// it.
const QByteArray HostileEventPeer::kPongTold =
    R"({"url":"rest/devices/controls/switches/31","buttonState":"clicked"})";

struct HostileEventPeer::Connection
{
    QByteArray buffer;
    // Stays false for headerFlood and endlessHeaderLine, so flood() and upgradedConnections() pass
    // those connections over.
    bool upgraded = false;
    /// Header lines still to write (`headerFlood`), or pings (`unreadPings`).
    int remaining = 0;
    int written = 0;
    // Must lower remaining on each call, since feed() goes by it to know when the reply is done.
    // Stays empty for answer and silent.
    std::function<QByteArray(Connection &)> nextPiece;
};

HostileEventPeer::HostileEventPeer(QHostAddress address, QSslConfiguration tls)
    : m_address(std::move(address))
    , m_tls(std::move(tls))
{}

HostileEventPeer::~HostileEventPeer()
{
    for (auto &[socket, connection] : m_connections) {
        // Cutting the signals first keeps abort() from reaching the handler that erases the entry,
        // which would invalidate this loop's iterator.
        socket->disconnect();
        socket->abort();
        delete socket;
    }
}

bool HostileEventPeer::listen(quint16 port)
{
    m_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(m_tls);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                     [this] { onNewConnection(); });
    return m_server->listen(m_address, port);
}

int HostileEventPeer::upgradedConnections() const
{
    int count = 0;
    for (const auto &[socket, connection] : m_connections) {
        count += connection->upgraded ? 1 : 0;
    }
    return count;
}

void HostileEventPeer::flood(int count, const QByteArray &text)
{
    const QByteArray one = frame(0x1, text);
    QByteArray all;
    all.reserve(one.size() * count);
    for (int i = 0; i < count; ++i) {
        all += one;
    }
    // The whole flood is queued in one write per connection, without regard to kWaitingBound.
    for (auto &[socket, connection] : m_connections) {
        if (connection->upgraded) {
            socket->write(all);
        }
    }
}

void HostileEventPeer::onNewConnection()
{
    // Several sockets may be queued by now; nextPendingConnection() returns null once none is
    // left.
    while (auto *socket = static_cast<QSslSocket *>(m_server->nextPendingConnection())) {
        m_connections.emplace(socket, std::make_unique<Connection>());
        watchPeerConnection(
            socket, m_server.get(), [this, socket] { onReadyRead(socket); },
            [this, socket] { feed(socket); }, [this, socket] { m_connections.erase(socket); });
    }
}

void HostileEventPeer::onReadyRead(QSslSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    // Reading here would make room for more pongs and undo the pile-up this behaviour is after.
    if (connection.upgraded && m_behaviour == EventPeerBehaviour::unreadPings) {
        return;
    }
    connection.buffer += socket->readAll();
    if (connection.upgraded) {
        readFrames(socket, connection);
        return;
    }
    // The head has been answered and the reply comes in pieces, so it must not be parsed a second
    // time.
    if (connection.nextPiece) {
        return;
    }
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return;
    }
    QByteArray key;
    for (const QByteArray &line : connection.buffer.left(headEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // The name is matched in lower case, but the key is cut from the line as sent because
        // base64 is case-sensitive. 18 is the length of the name with its colon.
        if (trimmed.toLower().startsWith("sec-websocket-key:")) {
            key = trimmed.mid(18).trimmed();
        }
    }
    // Bytes behind the head may already be frames; they stay in the buffer for readFrames.
    connection.buffer.remove(0, headEnd + 4);
    answerHandshake(socket, connection, key);
}

void HostileEventPeer::answerHandshake(QSslSocket *socket, Connection &connection,
                                       const QByteArray &key)
{
    const QByteArray rest = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
                            + acceptKey(key) + "\r\n\r\n";
    socket->write("HTTP/1.1 101 Switching Protocols\r\n");
    switch (m_behaviour) {
    case EventPeerBehaviour::headerFlood:
        connection.remaining = kFloodHeaderLines;
        connection.nextPiece = [rest](Connection &state) {
            QByteArray lines;
            for (int i = 0; i < 1024 && state.remaining > 0; ++i, --state.remaining) {
                lines += "X-" + QByteArray::number(++state.written) + ": f\r\n";
            }
            // The end of the head goes out once, with the last lines, because feed() stops when
            // remaining is 0.
            return state.remaining > 0 ? lines : lines + rest;
        };
        feed(socket);
        return;
    case EventPeerBehaviour::endlessHeaderLine:
        // One line of 1 MiB, written in pieces, never ended.
        connection.remaining = 16;
        connection.nextPiece = [](Connection &state) {
            --state.remaining;
            return QByteArray(state.written++ == 0 ? "X-Long: " : "") + QByteArray(64 * 1024, 'a');
        };
        feed(socket);
        return;
    case EventPeerBehaviour::unreadPings:
        socket->write(rest);
        connection.upgraded = true;
        // Nothing more is taken from the kernel, so the client's answers
        // pile up on its side.
        socket->setReadBufferSize(4096);
        // The limit above covers Qt's own buffer; this one asks the kernel for a small one too.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        connection.remaining = kMaxUnreadPings;
        connection.nextPiece = [this](Connection &state) {
            QByteArray pings;
            // A ping takes 2 + 125 = 127 bytes, so a full piece of 256 is 32512 bytes.
            const QByteArray ping = frame(0x9, QByteArray(125, 'p'));
            for (int i = 0; i < 256 && state.remaining > 0; ++i, --state.remaining) {
                pings += ping;
                ++m_pingsSent;
            }
            return pings;
        };
        feed(socket);
        return;
    case EventPeerBehaviour::answer:
    case EventPeerBehaviour::silent: break;
    }
    socket->write(rest);
    connection.upgraded = true;
    readFrames(socket, connection);
}

void HostileEventPeer::readFrames(QSslSocket *socket, Connection &connection)
{
    // Client frames are masked: two bytes, the length (extended for 126),
    // four bytes of mask, the payload.
    QByteArray &buffer = connection.buffer;
    while (buffer.size() >= 2) {
        const int opCode = buffer.at(0) & 0x0f;
        qsizetype length = buffer.at(1) & 0x7f;
        qsizetype headerSize = 6;
        if (length == 126) {
            if (buffer.size() < 4) {
                return;
            }
            length = (qsizetype(uchar(buffer.at(2))) << 8) | uchar(buffer.at(3));
            headerSize = 8;
        }
        // An incomplete frame stays in the buffer until more data arrives.
        if (buffer.size() < headerSize + length) {
            return;
        }
        QByteArray payload = buffer.mid(headerSize, length);
        // The mask is the last four bytes of the header: offset 2 for a short length, 4 for an
        // extended one.
        const QByteArray mask = buffer.mid(headerSize - 4, 4);
        for (qsizetype i = 0; i < payload.size(); ++i) {
            payload[i] = char(payload.at(i) ^ mask.at(i % 4));
        }
        buffer.remove(0, headerSize + length);
        if (opCode == 0x9) {
            ++m_pingsReceived;
            if (m_behaviour == EventPeerBehaviour::answer) {
                socket->write(frame(0xA, payload));
                socket->write(frame(0x1, kPongTold));
            }
        }
    }
}

void HostileEventPeer::feed(QSslSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || !it->second->nextPiece) {
        return;
    }
    Connection &connection = *it->second;
    // The bound is checked before a piece is made, so one piece may pass it: with ping pieces and
    // nothing drained, the third is still written at 65024 waiting bytes and leaves 97536.
    while (connection.remaining > 0
           && socket->bytesToWrite() + socket->encryptedBytesToWrite() < kWaitingBound) {
        socket->write(connection.nextPiece(connection));
    }
}

} // namespace orbilume::test
