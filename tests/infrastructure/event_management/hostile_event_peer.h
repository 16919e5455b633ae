#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSslConfiguration>

#include <map>
#include <memory>

class QSslServer;
class QSslSocket;

namespace orbilume::test {

/// How the hostile event peer behaves once a client has connected.
enum class EventPeerBehaviour
{
    /// A proper handshake; each ping is answered with a pong followed by
    /// the text frame `kPongTold`, so the client shows when it has read it.
    answer,
    /// A proper handshake; pings are read and never answered.
    silent,
    /// A handshake answer whose head goes on for `kFloodHeaderLines` lines.
    headerFlood,
    /// A handshake answer with one header line longer than any bound.
    endlessHeaderLine,
    /// A proper handshake, then a stream of pings while nothing the client
    /// sends is read any more.
    unreadPings,
};

/// A WebSocket server over TLS on a loopback address, posing as the
/// gateway's event socket with the gateway's certificate and misbehaving on
/// purpose. Everything it sends is bounded.
class HostileEventPeer
{
public:
    static constexpr int kFloodHeaderLines = 100000;
    /// The most pings `unreadPings` sends on one connection.
    static constexpr int kMaxUnreadPings = 400000;
    /// Switch 31 clicked.
    static const QByteArray kPongTold;

    HostileEventPeer(QHostAddress address, QSslConfiguration tls);
    ~HostileEventPeer();

    bool listen(quint16 port);
    void setBehaviour(EventPeerBehaviour behaviour) { m_behaviour = behaviour; }

    /// Writes `count` text frames carrying `text` to every upgraded
    /// connection, all at once.
    void flood(int count, const QByteArray &text);

    int openConnections() const { return int(m_connections.size()); }
    /// Connections whose handshake has been answered properly.
    int upgradedConnections() const;
    /// Pings read from clients, over all connections.
    int pingsReceived() const { return m_pingsReceived; }
    /// Pings sent by `unreadPings`, over all connections.
    int pingsSent() const { return m_pingsSent; }

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QSslSocket *socket);
    void answerHandshake(QSslSocket *socket, Connection &connection, const QByteArray &key);
    void readFrames(QSslSocket *socket, Connection &connection);
    void feed(QSslSocket *socket);

    QHostAddress m_address;
    QSslConfiguration m_tls;
    std::unique_ptr<QSslServer> m_server;
    std::map<QSslSocket *, std::unique_ptr<Connection>> m_connections;
    EventPeerBehaviour m_behaviour = EventPeerBehaviour::answer;
    int m_pingsReceived = 0;
    int m_pingsSent = 0;
};

} // namespace orbilume::test
