#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

class HttpClientProvider;

/// A WebSocket that could not be opened.
class EventSocketError : public std::runtime_error
{
public:
    explicit EventSocketError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {}
};

/// Where an open socket reports. Each handler runs from the event loop, never
/// while the socket is being released.
struct EventSocketHandlers
{
    std::function<void(const QString &)> onText;
    std::function<void(const QByteArray &)> onBinary;
    /// The connection ended (closed by either side, dropped, refused a
    /// message above the size bound, too much waiting to be sent, or no
    /// pong in time).
    std::function<void()> onDone;
    std::function<void(const QString &)> onError;
};

/// One open WebSocket. Releasing it drops the connection without calling
/// its handlers.
class IEventSocket
{
public:
    virtual ~IEventSocket() = default;
    virtual bool isOpen() const = 0;
    virtual void sendText(const QString &text) = 0;
    /// Closes the connection and waits until it is closed (bounded). Its
    /// handlers are not called for this close.
    virtual QCoro::Task<> close() = 0;
};

/// Opens WebSockets to the gateway.
class IQvWebSocket
{
public:
    virtual ~IQvWebSocket() = default;
    /// Opens a WebSocket to `url`; throws `EventSocketError` when it is not
    /// open within the time-out.
    virtual QCoro::Task<std::unique_ptr<IEventSocket>> connect(QUrl url,
                                                               EventSocketHandlers handlers) = 0;
};

/// The bounds of the event socket.
struct QvWebSocketLimits
{
    /// From the start of the connection to the opened socket (TLS and the
    /// WebSocket handshake included): the REST caller's first try time-out.
    core::Milliseconds connectTimeout{8000};
    /// How long a close waits for the gateway's answer.
    core::Milliseconds closeTimeout{3000};
    /// The largest message (and frame) taken; a larger one ends the
    /// connection before it is read. Events are a few hundred bytes. It also
    /// bounds what is read from the connection per turn of the event loop.
    qint64 maxMessageBytes = 64 * 1024;
    /// The largest head of the handshake answer; a larger one fails the
    /// attempt once that much has arrived.
    qint64 maxHandshakeBytes = 16 * 1024;
    /// What may wait to be sent (Qt answers every ping with a pong, so a
    /// peer that never reads makes it grow); past it the socket is dropped.
    qint64 maxPendingSendBytes = 256 * 1024;
    /// How often an open socket pings the gateway, and how long a ping may
    /// stay unanswered before the socket is dropped.
    core::Milliseconds pingInterval{10000};
    core::Milliseconds pongTimeout{30000};
};

/// WebSockets over TLS with the REST client's settings: no proxy, and a
/// certificate the platform refuses passes only for the gateway host whose
/// fingerprint the user trusted (`HttpClient::acceptsRefusedCertificate`).
class QvWebSocket final : public IQvWebSocket
{
public:
    QvWebSocket(std::shared_ptr<HttpClientProvider> provider, core::Clock &clock,
                QvWebSocketLimits limits = {});

    QCoro::Task<std::unique_ptr<IEventSocket>> connect(QUrl url,
                                                       EventSocketHandlers handlers) override;

private:
    std::shared_ptr<HttpClientProvider> m_provider;
    core::Clock &m_clock;
    QvWebSocketLimits m_limits;
};

} // namespace orbilume::infrastructure
