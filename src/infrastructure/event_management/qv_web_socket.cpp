#include "qv_web_socket.h"

#include "core/guarded_call.h"
#include "infrastructure/platform/signal_wait.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"

#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QSslError>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"Event socket"_s;

class QtEventSocket final : public IEventSocket
{
public:
    QtEventSocket(std::unique_ptr<QWebSocket> socket, core::Clock &clock,
                  core::Milliseconds closeTimeout)
        : m_socket(std::move(socket))
        , m_clock(clock)
        , m_closeTimeout(closeTimeout)
    {}

    ~QtEventSocket() override
    {
        // No handler may run for a socket its owner is releasing.
        m_socket->disconnect();
        m_socket->abort();
    }

    bool isOpen() const override { return m_socket->state() == QAbstractSocket::ConnectedState; }

    void sendText(const QString &text) override { m_socket->sendTextMessage(text); }

    QCoro::Task<> close() override
    {
        m_socket->disconnect();
        if (!isOpen()) {
            co_return;
        }
        // Nothing of this object is touched after the wait: its owner may
        // release it meanwhile, which drops the connection.
        QWebSocket *socket = m_socket.get();
        auto closing = detail::waitForOutcome(
            m_clock, m_closeTimeout, [socket](QObject *context, std::function<void(bool)> finish) {
                QObject::connect(socket, &QWebSocket::disconnected, context,
                                 [finish] { finish(true); });
                socket->close();
            });
        co_await closing;
    }

private:
    std::unique_ptr<QWebSocket> m_socket;
    core::Clock &m_clock;
    core::Milliseconds m_closeTimeout;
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
    QWebSocket *raw = socket.get();
    QObject::connect(
        raw, &QWebSocket::sslErrors, raw, [raw, client](const QList<QSslError> &errors) {
            const QByteArray fingerprint =
                raw->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256);
            if (client->acceptsRefusedCertificate(raw->requestUrl().host(), fingerprint)) {
                raw->ignoreSslErrors(errors);
            }
        });

    auto opening = detail::waitForOutcome(
        clock, limits.connectTimeout,
        [raw, url](QObject *context, std::function<void(bool)> finish) {
            QObject::connect(raw, &QWebSocket::connected, context, [finish] { finish(true); });
            QObject::connect(raw, &QWebSocket::disconnected, context, [finish] { finish(false); });
            QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                             context, [finish](QAbstractSocket::SocketError) { finish(false); });
            raw->open(url);
        });
    const bool opened = co_await opening;
    if (!opened || socket->state() != QAbstractSocket::ConnectedState) {
        const QString reason =
            opened || socket->error() != QAbstractSocket::UnknownSocketError
                ? socket->errorString()
                : u"no connection within %1 ms"_s.arg(limits.connectTimeout.count());
        socket->disconnect();
        socket->abort();
        throw EventSocketError(reason);
    }
    connectHandlers(raw, std::move(handlers));
    co_return std::make_unique<QtEventSocket>(std::move(socket), clock, limits.closeTimeout);
}

} // namespace orbilume::infrastructure
