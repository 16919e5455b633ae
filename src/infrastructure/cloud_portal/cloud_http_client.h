#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace orbilume::infrastructure {

/// How long and how large the answers of a cloud may be.
struct CloudHttpLimits
{
    /// From the start of a request until its whole answer is in.
    core::Milliseconds answerTimeout{30000};
    qint64 maxAnswerBytes = qint64(16) * 1024 * 1024;
    /// The longest pause between the pieces of a streamed body.
    core::Milliseconds streamStallTimeout{60000};
    qint64 maxStreamBytes = qint64(1024) * 1024 * 1024;
};

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct CloudRequest
{
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    HeaderList headers = {};
    QByteArray body = {};

    /// Sets `name` to `value`, replacing a header of that name (any case).
    void setHeader(const QByteArray &name, const QByteArray &value);
};

struct CloudAnswer
{
    int status = 0;
    QByteArray reason;
    QByteArray body;
    HeaderList headers;

    /// The first header named `name` (any case); empty when absent.
    QByteArray header(const QByteArray &name) const;
};

/// No answer came: the connection failed, timed out, broke off or the
/// answer was too large.
class CloudTransportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A request whose body is read piece by piece as it arrives.
class CloudStream
{
public:
    struct Head
    {
        int status = 0;
        QByteArray reason;
        /// The announced length of the body, if any.
        std::optional<qint64> length;
    };
    struct State;

    explicit CloudStream(std::shared_ptr<State> state);
    /// Ends the transfer if it still runs; no callback follows.
    ~CloudStream();
    CloudStream(const CloudStream &) = delete;
    CloudStream &operator=(const CloudStream &) = delete;

    /// The answer's head; none when the connection failed first (`error`) or
    /// when none came within `timeout` (`timedOut`), which ends the transfer.
    QCoro::Task<std::optional<Head>> head(core::Milliseconds timeout);
    /// Hands the body to `onChunk` piece by piece, in order; a piece for which
    /// it answers false pauses the reading until `resume`. `onEnd` follows
    /// once, from the event loop, with an error text (empty when the body is
    /// complete).
    void read(std::function<bool(QByteArray)> onChunk, std::function<void(QString)> onEnd);
    void resume();
    /// Ends the transfer; no callback follows.
    void cancel();

    QString error() const;
    bool timedOut() const;

private:
    std::shared_ptr<State> m_state;
};

/// One HTTPS client of one cloud: its own connection pool, the system's
/// certificate authorities and the deployment's trusted certificates, no
/// redirects followed, every answer bounded in time and size on the
/// injected clock. Each cloud gets a client of its own, so that nothing of
/// one (connections, a token) reaches the other.
class CloudHttpClient
{
public:
    CloudHttpClient(core::Clock &clock, QList<QSslCertificate> trustedCertificates,
                    CloudHttpLimits limits = {});
    ~CloudHttpClient();
    CloudHttpClient(const CloudHttpClient &) = delete;
    CloudHttpClient &operator=(const CloudHttpClient &) = delete;

    /// The whole answer, whatever its status; `CloudTransportError` without one.
    QCoro::Task<CloudAnswer> send(CloudRequest request);
    /// Starts a request whose body is streamed.
    std::unique_ptr<CloudStream> openStream(CloudRequest request);

private:
    QNetworkReply *start(const CloudRequest &request) const;

    core::Clock &m_clock;
    QList<QSslCertificate> m_trusted;
    CloudHttpLimits m_limits;
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

} // namespace orbilume::infrastructure
