#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <map>
#include <memory>

class QWebSocket;
class QWebSocketServer;

namespace orbilume::tools {

/// The gateway's event socket: WebSockets over TLS on their own port. A
/// client registers by sending {"id": "<client id>"}; messages for that id
/// go to its sockets. Incoming messages are bounded (64 KiB); anything other
/// than a registration is ignored.
class EventSocketServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxIncomingBytes = 64 * 1024;

    explicit EventSocketServer(QObject *parent = nullptr);
    ~EventSocketServer() override;

    /// Listens with `tls` (the REST transport's certificate); false with
    /// `error` set when the port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
                QString *error);
    void close();
    quint16 serverPort() const;

    /// Sends `text` to every socket registered as `clientId`; how many got it.
    int sendTo(const QString &clientId, const QString &text);
    /// Sends `text` as one frame, however large, to every open socket,
    /// registered or not.
    void sendTextToAll(const QString &text);
    /// Sends a binary frame to every open socket.
    void sendBinaryToAll(const QByteArray &data);
    /// Drops every connection without a closing handshake.
    void dropConnections();

    /// How many sockets are open, and how many of them registered.
    int openSockets() const { return int(m_sockets.size()); }
    int registeredSockets() const;

Q_SIGNALS:
    /// A socket registered (or registered again) under `clientId`.
    void registered(const QString &clientId);

private:
    void onNewConnection();
    void onText(QWebSocket *socket, const QString &text);
    void forget(QWebSocket *socket);

    std::unique_ptr<QWebSocketServer> m_server;
    /// Every open socket and the id it registered (empty before).
    std::map<QWebSocket *, QString> m_sockets;
};

} // namespace orbilume::tools
