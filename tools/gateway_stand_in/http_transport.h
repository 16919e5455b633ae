#pragma once

#include "http_answer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QSslServer;
class QTcpSocket;

namespace orbilume::tools {

/// One request as the stand-in received it.
struct LoggedRequest
{
    QByteArray method;
    /// The request target exactly as it came over the wire ("/rest?username=...").
    QByteArray target;
    QByteArray body;
    QDateTime received;
    /// The header lines in their order, names in lower case.
    QList<std::pair<QByteArray, QByteArray>> headers = {};

    /// The value of the first header named `name` (lower case); empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key == name) {
                return value;
            }
        }
        return {};
    }
};

/// HTTP/1.1 over TLS on a loopback address, with a certificate made at
/// start: reads requests (one at a time per connection; a pipelined one
/// waits for the answer before it), logs them, asks the responder for the
/// answer and writes it. Its fault knobs hold answers back, drop
/// connections or never answer.
///
/// A malformed request (bad request line, bad or too large Content-Length,
/// too many header bytes, a body nested too deeply) gets 400, 413 or 431 and
/// the connection closes; nothing of it reaches the responder. Headers and
/// bodies are bounded before anything is buffered beyond the bound. A
/// connection that has not completed a request within the idle time-out of
/// its opening or of its last answer is closed.
class HttpTransport : public QObject
{
    Q_OBJECT

public:
    /// The answer to a request from the client at `peer` (an IP address).
    using Responder = std::function<HttpAnswer(const LoggedRequest &request, const QString &peer)>;
    /// Headers added to every answer, read when the answer is written.
    using HeaderSource = std::function<QList<std::pair<QByteArray, QByteArray>>()>;
    /// Starts a one-shot timer calling the function; releasing the handle
    /// stops it. The default runs on QTimer.
    using TimerFactory =
        std::function<std::shared_ptr<void>(std::chrono::milliseconds, std::function<void()>)>;

    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    /// Far above any body the gateway takes (backup archives included).
    static constexpr qint64 kMaxBodyBytes = qint64(64) * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{30000};

    HttpTransport(Responder responder, HeaderSource headers, QObject *parent = nullptr);
    ~HttpTransport() override;

    /// Makes the certificate and listens; false with `error` set when
    /// `address` is no loopback address or cannot be bound. True when
    /// already listening.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    /// Closes every connection and stops listening.
    void close();
    /// The bound port, or 0 when not listening.
    quint16 serverPort() const;
    QSslCertificate certificate() const { return m_certificate; }
    /// The TLS settings of the server (certificate and key), for the other
    /// servers of the stand-in; empty before `listen`.
    QSslConfiguration tlsConfiguration() const { return m_tls; }

    /// Closes every connection without an answer.
    void closeConnections();

    const std::vector<LoggedRequest> &requestLog() const { return m_log; }
    void clearRequestLog() { m_log.clear(); }
    int maxRequestsInFlight() const { return m_maxInFlight; }
    int acceptedConnections() const { return m_acceptedConnections; }

    void setResponseDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    /// Closes the connection of the next `count` requests without an
    /// answer; a negative count drops every request.
    void dropConnections(int count) { m_dropCount = count; }
    void setSilent(bool silent) { m_silent = silent; }
    void setIdleTimeout(std::chrono::milliseconds timeout, TimerFactory timers = {});

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, LoggedRequest request);
    void send(QTcpSocket *socket, const HttpAnswer &answer);
    /// Answers a malformed request with `status` and closes the connection.
    void reject(QTcpSocket *socket, int status);
    void startIdleTimer(QTcpSocket *socket);

    Responder m_responder;
    HeaderSource m_headers;
    QSslCertificate m_certificate;
    QSslConfiguration m_tls;
    std::unique_ptr<QSslServer> m_server;
    std::map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
    std::vector<LoggedRequest> m_log;
    std::chrono::milliseconds m_delay{0};
    int m_dropCount = 0;
    bool m_silent = false;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;
    TimerFactory m_timers;
    int m_acceptedConnections = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};

} // namespace orbilume::tools
