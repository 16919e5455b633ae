/*
 * Accepts TLS WebSocket connections and pushes messages to them. Each accepted socket enters a
 * shared map with an empty id, and a later registration message fills that id in. Targeted sends
 * go by the id, while broadcasts use every entry of the map. An entry leaves the map when its
 * socket disconnects or when all connections are dropped.
 */
#include "event_socket_server.h"

#include <QWebSocket>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

EventSocketServer::EventSocketServer(QObject *parent)
    : QObject(parent)
{}

EventSocketServer::~EventSocketServer()
{
    close();
}

bool EventSocketServer::listen(const QHostAddress &address, quint16 port,
                               const QSslConfiguration &tls, QString *error)
{
    if (m_server) {
        return true;
    }
    auto server = std::make_unique<QWebSocketServer>(u"orbilume-gateway-stand-in"_s,
                                                     QWebSocketServer::SecureMode);
    // The server is kept in the member only once it listens, so after a failure `serverPort` still
    // gives 0 and `listen` can be tried again.
    server->setSslConfiguration(tls);
    server->setMaxPendingConnections(16);
    connect(server.get(), &QWebSocketServer::newConnection, this,
            &EventSocketServer::onNewConnection);
    if (!server->listen(address, port)) {
        if (error) {
            *error = u"cannot listen for the event socket on %1:%2: %3"_s.arg(
                address.toString(), QString::number(port), server->errorString());
        }
        return false;
    }
    m_server = std::move(server);
    return true;
}

void EventSocketServer::close()
{
    // Must come before the reset: the accepted sockets are children of the server and die with it,
    // which would leave dangling pointers in the map.
    dropConnections();
    m_server.reset();
}

quint16 EventSocketServer::serverPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

void EventSocketServer::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        m_sockets.emplace(socket, QString());
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onText(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

void EventSocketServer::onText(QWebSocket *socket, const QString &text)
{
    const auto message = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    // A missing id reads as null and fails the string test, so `at` below cannot throw.
    if (!message.is_object() || !message.value("id", nlohmann::ordered_json()).is_string()) {
        return;
    }
    const auto it = m_sockets.find(socket);
    if (it == m_sockets.end()) {
        return;
    }
    it->second = QString::fromStdString(message.at("id").get<std::string>());
    Q_EMIT registered(it->second);
}

void EventSocketServer::forget(QWebSocket *socket)
{
    // Deletion is deferred because this runs inside the socket's own `disconnected` signal.
    if (m_sockets.erase(socket) > 0) {
        socket->deleteLater();
    }
}

int EventSocketServer::sendTo(const QString &clientId, const QString &text)
{
    int sent = 0;
    for (const auto &[socket, id] : m_sockets) {
        if (id == clientId && socket->isValid()) {
            socket->sendTextMessage(text);
            ++sent;
        }
    }
    return sent;
}

void EventSocketServer::sendTextToAll(const QString &text)
{
    // Counted in UTF-8 bytes, as sent: a text of 2097152 bytes sets that frame size, one of 100
    // bytes sets 524288. The previous size is put back after each send.
    const quint64 frameSize = quint64(std::max<qsizetype>(text.toUtf8().size(), 512 * 1024));
    for (const auto &[socket, id] : m_sockets) {
        const quint64 previous = socket->outgoingFrameSize();
        socket->setOutgoingFrameSize(frameSize);
        socket->sendTextMessage(text);
        socket->setOutgoingFrameSize(previous);
    }
}

void EventSocketServer::sendBinaryToAll(const QByteArray &data)
{
    for (const auto &[socket, id] : m_sockets) {
        socket->sendBinaryMessage(data);
    }
}

void EventSocketServer::dropConnections()
{
    // The map is emptied first and the signals are cut before `abort`, so no `disconnected`
    // reaches `forget` during the loop.
    for (auto &[socket, id] : std::exchange(m_sockets, {})) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

int EventSocketServer::registeredSockets() const
{
    return int(std::count_if(m_sockets.begin(), m_sockets.end(),
                             [](const auto &entry) { return !entry.second.isEmpty(); }));
}

} // namespace orbilume::tools
