#include "qv_web_socket.h"

#include "core/guarded_call.h"
#include "infrastructure/platform/signal_wait.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"

#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>

#include <optional>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"Event socket"_s;

/// The largest frame header: 2 bytes, 8 of length and 4 of mask.
constexpr qint64 kMaxFrameHeaderBytes = 14;

/// An open socket that keeps itself honest: it pings the gateway on the
/// clock and drops the connection when a ping stays unanswered, or when more
/// waits to be sent than the bound allows. A drop ends the connection as
/// any loss does (the socket's `disconnected`).
class QtEventSocket final : public IEventSocket
{
public:
    QtEventSocket(std::unique_ptr<QWebSocket> socket, QSslSocket *transport, core::Clock &clock,
                  const QvWebSocketLimits &limits, std::function<void(const QString &)> onError)
        : m_socket(std::move(socket))
        , m_transport(transport)
        , m_clock(clock)
        , m_limits(limits)
        , m_onError(std::move(onError))
    {
        QWebSocket *raw = m_socket.get();
        QObject::connect(raw, &QWebSocket::pong, raw, [this] { m_pingSentAt.reset(); });
        // Connected after the socket's own reader, so what it queued in
        // answer to the read (pongs) is counted.
        QObject::connect(m_transport, &QIODevice::readyRead, raw, [this] { checkPendingSend(); });
        m_nextTurn.setSingleShot(true);
        m_nextTurn.setInterval(0);
        QObject::connect(&m_nextTurn, &QTimer::timeout, raw, [this] {
            if (isOpen()) {
                armPing();
            }
        });
        armPing();
    }

    ~QtEventSocket() override
    {
        // No handler may run for a socket its owner is releasing.
        m_socket->disconnect();
        m_socket->abort();
    }

    bool isOpen() const override { return m_socket->state() == QAbstractSocket::ConnectedState; }

    void sendText(const QString &text) override
    {
        m_socket->sendTextMessage(text);
        checkPendingSend();
    }

    QCoro::Task<> close() override
    {
        m_socket->disconnect();
        m_pingTimer.cancel();
        m_nextTurn.stop();
        if (!isOpen()) {
            co_return;
        }
        // Nothing of this object is touched after the wait: its owner may
        // release it meanwhile, which drops the connection.
        QWebSocket *socket = m_socket.get();
        auto closing =
            detail::waitForOutcome(m_clock, m_limits.closeTimeout,
                                   [socket](QObject *context, std::function<void(bool)> finish) {
                                       QObject::connect(socket, &QWebSocket::disconnected, context,
                                                        [finish] { finish(true); });
                                       socket->close();
                                   });
        co_await closing;
    }

private:
    /// The next ping check is armed on the next turn of the event loop, once
    /// what the connection brought meanwhile (a pong) has been read: a clock
    /// that jumps ahead by several intervals at once makes one check.
    void armPing()
    {
        m_pingTimer = m_clock.startTimer(m_limits.pingInterval, [this] {
            pingDue();
            if (!m_dropping) {
                m_nextTurn.start();
            }
        });
    }

    void pingDue()
    {
        const core::Milliseconds now = m_clock.monotonic();
        if (m_pingSentAt) {
            if (now - *m_pingSentAt >= m_limits.pongTimeout) {
                drop(u"no pong within %1 ms"_s.arg(m_limits.pongTimeout.count()));
            }
            return;
        }
        m_pingSentAt = now;
        m_socket->ping();
    }

    void checkPendingSend()
    {
        const qint64 pending = m_transport->bytesToWrite() + m_transport->encryptedBytesToWrite();
        if (pending > m_limits.maxPendingSendBytes) {
            drop(u"more than %1 bytes wait to be sent"_s.arg(m_limits.maxPendingSendBytes));
        }
    }

    /// Ends the connection from the event loop, never inside the socket's
    /// own signal; its `disconnected` then reports the loss.
    void drop(const QString &reason)
    {
        if (m_dropping) {
            return;
        }
        m_dropping = true;
        m_pingTimer.cancel();
        m_nextTurn.stop();
        core::callGuarded(kSection, [&] { m_onError(reason); });
        QMetaObject::invokeMethod(m_socket.get(), &QWebSocket::abort, Qt::QueuedConnection);
    }

    std::unique_ptr<QWebSocket> m_socket;
    QSslSocket *m_transport;
    core::Clock &m_clock;
    QvWebSocketLimits m_limits;
    std::function<void(const QString &)> m_onError;
    core::Timer m_pingTimer;
    /// A timer of the event loop itself, not of the clock: it fires only
    /// when the loop turns, after the sockets have been read.
    QTimer m_nextTurn;
    /// When the unanswered ping went out; none while no ping waits.
    std::optional<core::Milliseconds> m_pingSentAt;
    bool m_dropping = false;
};

void connectHandlers(QWebSocket *socket, EventSocketHandlers handlers)
{
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [onText = handlers.onText](const QString &text) {
                         core::callGuarded(kSection, [&] { onText(text); });
                     });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [onBinary = handlers.onBinary](const QByteArray &data) {
                         core::callGuarded(kSection, [&] { onBinary(data); });
                     });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [socket, onError = handlers.onError](QAbstractSocket::SocketError) {
                         core::callGuarded(kSection, [&] { onError(socket->errorString()); });
                     });
    QObject::connect(socket, &QWebSocket::disconnected, socket,
                     [onDone = handlers.onDone] { core::callGuarded(kSection, onDone); });
}

} // namespace

QvWebSocket::QvWebSocket(std::shared_ptr<HttpClientProvider> provider, core::Clock &clock,
                         QvWebSocketLimits limits)
    : m_provider(std::move(provider))
    , m_clock(clock)
    , m_limits(limits)
{}

QCoro::Task<std::unique_ptr<IEventSocket>> QvWebSocket::connect(QUrl url,
                                                                EventSocketHandlers handlers)
{
    core::Clock &clock = m_clock;
    const QvWebSocketLimits limits = m_limits;
    // The REST client's certificate rule for this host, from the same trust.
    const std::shared_ptr<HttpClient> client = m_provider->createHttpClient(url.host());

    auto socket = std::make_unique<QWebSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setMaxAllowedIncomingFrameSize(quint64(limits.maxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(limits.maxMessageBytes));
    // While the handshake runs, at most its bound is buffered: the answer's
    // head is looked for in what is buffered, so an endless head cannot make
    // that search grow.
    socket->setReadBufferSize(limits.maxHandshakeBytes);
    QWebSocket *raw = socket.get();
    QObject::connect(
        raw, &QWebSocket::sslErrors, raw, [raw, client](const QList<QSslError> &errors) {
            const QByteArray fingerprint =
                raw->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256);
            if (client->acceptsRefusedCertificate(raw->requestUrl().host(), fingerprint)) {
                raw->ignoreSslErrors(errors);
            }
        });

    auto headTooLarge = std::make_shared<bool>(false);
    QSslSocket *transport = nullptr;
    auto opening = detail::waitForOutcome(
        clock, limits.connectTimeout,
        [raw, url, limits, headTooLarge, &transport](QObject *context,
                                                     std::function<void(bool)> finish) {
            QObject::connect(raw, &QWebSocket::connected, context, [finish] { finish(true); });
            QObject::connect(raw, &QWebSocket::disconnected, context, [finish] { finish(false); });
            QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                             context, [finish](QAbstractSocket::SocketError) { finish(false); });
            raw->open(url);
            // The connection QWebSocket opened for itself. Its reader is
            // connected first, so this sees what it left: a head not yet
            // complete stays buffered whole.
            transport = raw->findChild<QSslSocket *>();
            if (transport == nullptr) {
                return;
            }
            QObject::connect(transport, &QIODevice::readyRead, context,
                             [raw, transport, limits, headTooLarge, finish] {
                                 if (raw->state() == QAbstractSocket::ConnectingState
                                     && transport->bytesAvailable() >= limits.maxHandshakeBytes) {
                                     *headTooLarge = true;
                                     finish(false);
                                 }
                             });
        });
    const bool opened = co_await opening;
    if (!opened || transport == nullptr || socket->state() != QAbstractSocket::ConnectedState) {
        const QString reason =
            *headTooLarge ? u"handshake answer over %1 bytes"_s.arg(limits.maxHandshakeBytes)
            : opened || socket->error() != QAbstractSocket::UnknownSocketError
                ? socket->errorString()
                : u"no connection within %1 ms"_s.arg(limits.connectTimeout.count());
        socket->disconnect();
        socket->abort();
        throw EventSocketError(reason);
    }
    // A whole frame of the largest size fits; no more is read per turn.
    socket->setReadBufferSize(limits.maxMessageBytes + kMaxFrameHeaderBytes);
    auto onError = handlers.onError;
    connectHandlers(raw, std::move(handlers));
    co_return std::make_unique<QtEventSocket>(std::move(socket), transport, clock, limits,
                                              std::move(onError));
}

} // namespace orbilume::infrastructure
