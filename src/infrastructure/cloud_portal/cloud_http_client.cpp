/*
 * Sends requests through one network manager and delivers the answer either whole, with `send`, or
 * piece by piece, through a `CloudStream`. A stream's state is shared between the stream object
 * and the reply's signal handlers: the arriving metadata fills the head, new data and the end of
 * the reply both lead to `pump`, which alone reads a streamed body. The caller first awaits `head`
 * and then installs its callbacks with `read`; until then the body waits in the reply's buffer.
 * Time and size limits do not abort a reply on the spot but queue the abort, as they may strike
 * while the reply is emitting a signal.
 */
#include "cloud_http_client.h"

#include "core/completer.h"
#include "core/event_loop.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// What a reply holds of its body before the event loop takes it out.
constexpr qint64 kReplyBufferBytes = 64 * 1024;

/// Errors of the connection rather than answers.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy errors below 200 and content errors from 201. A refused
    // connection (1) is a transport error, whereas a 404 answer (203) is a proper answer.
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ProtocolFailure;
}

HeaderList headersOf(const QNetworkReply &reply)
{
    HeaderList headers;
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        headers.append({name, value});
    }
    return headers;
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply) {
            // Disconnected first, because `abort` emits `finished` at once and the handlers would
            // run on a state that is being torn down.
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
};

} // namespace

void CloudRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Removes every header of that name; the new one goes to the end of the list.
    headers.removeIf([&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append({name, value});
}

QByteArray CloudAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

struct CloudStream::State
{
    // The manager first, so that it outlives its reply.
    std::shared_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    core::Clock *clock = nullptr;
    CloudHttpLimits limits;
    core::Completer<bool> headArrived;
    std::optional<Head> head;
    QString error;
    bool timedOut = false;
    // The reply is complete, yet its buffer may still hold data. `ended` follows only when `pump`
    // has emptied it or a limit has struck.
    bool finished = false;
    bool paused = false;
    bool ended = false;
    bool cancelled = false;
    std::function<bool(QByteArray)> onChunk;
    std::function<void(QString)> onEnd;
    qint64 received = 0;
    core::Timer stall;

    void arriveHead(bool arrived)
    {
        // The metadata, the end of the reply, a timeout and `cancel` can all report here; only the
        // first one counts.
        if (!headArrived.isCompleted()) {
            headArrived.complete(arrived);
        }
    }

    void end(const QString &why, const std::weak_ptr<State> &self)
    {
        // The first reason wins. After an overflow, for example, the queued abort makes the reply
        // finish with an error of its own, which no longer reaches the receiver.
        if (ended || cancelled) {
            return;
        }
        ended = true;
        stall.cancel();
        // From the event loop: the receiver may end the stream, and with it
        // this reply, whose signal is being delivered now.
        core::postToEventLoop([self, why] {
            const auto state = self.lock();
            // Checked again, as the stream may have been cancelled after this was posted. The
            // callback is moved out before the call and `state` stays locked, so the receiver may
            // destroy the stream inside it.
            if (state && !state->cancelled && state->onEnd) {
                auto onEnd = std::exchange(state->onEnd, {});
                state->onChunk = {};
                onEnd(why);
            }
        });
    }

    void restartStall(const std::weak_ptr<State> &self)
    {
        stall = clock->startTimer(limits.streamStallTimeout, [self] {
            if (const auto state = self.lock()) {
                state->end(u"no data for %1 ms"_s.arg(state->limits.streamStallTimeout.count()),
                           self);
                state->abortLater();
            }
        });
    }

    void abortLater()
    {
        if (QNetworkReply *raw = reply.get()) {
            // The reply is the context of the queued call, so Qt drops the call if the reply is
            // deleted first.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }

    void pump(const std::weak_ptr<State> &self)
    {
        // Without a receiver nothing is read. The data stays in the reply, whose bounded buffer
        // then holds back the transfer.
        if (!onChunk || ended || cancelled) {
            return;
        }
        while (!paused && reply->bytesAvailable() > 0 && onChunk) {
            QByteArray chunk = reply->read(kReplyBufferBytes);
            received += chunk.size();
            // Counts the whole stream, not one piece. Exactly `maxStreamBytes` still passes; the
            // piece that exceeds it is not handed out.
            if (received > limits.maxStreamBytes) {
                end(u"more than %1 bytes"_s.arg(limits.maxStreamBytes), self);
                abortLater();
                return;
            }
            restartStall(self);
            paused = !onChunk(std::move(chunk));
            // The receiver may have cancelled the stream during the call.
            if (ended || cancelled) {
                return;
            }
        }
        // If the receiver paused with data left, the end waits: `resume` pumps again and arrives
        // here once the buffer is empty.
        if (finished && reply->bytesAvailable() == 0) {
            const bool broken = reply->error() != QNetworkReply::NoError;
            end(broken ? reply->errorString() : QString(), self);
        }
    }
};

CloudStream::CloudStream(std::shared_ptr<State> state)
    : m_state(std::move(state))
{}

CloudStream::~CloudStream()
{
    cancel();
}

QCoro::Task<std::optional<CloudStream::Head>> CloudStream::head(core::Milliseconds timeout)
{
    // The frame keeps the state: the stream may be released meanwhile.
    std::shared_ptr<State> state = m_state;
    if (!state->headArrived.isCompleted()) {
        std::weak_ptr<State> weak = state;
        // The timer holds only a weak reference, so it does not prolong the life of the state.
        core::Timer timer = state->clock->startTimer(timeout, [weak] {
            if (const auto waiting = weak.lock()) {
                // Set before the waiter is woken, so that `timedOut` is already right when `head`
                // returns nothing.
                waiting->timedOut = true;
                waiting->arriveHead(false);
                waiting->abortLater();
            }
        });
        auto waiting = state->headArrived.wait();
        co_await waiting;
    }
    std::optional<Head> head = state->head;
    co_return head;
}

void CloudStream::read(std::function<bool(QByteArray)> onChunk, std::function<void(QString)> onEnd)
{
    // Both callbacks must be in place before pumping. With a short body the reply may have
    // finished already, and then no further signal comes: this very call delivers the data and the
    // end.
    m_state->onChunk = std::move(onChunk);
    m_state->onEnd = std::move(onEnd);
    m_state->restartStall(m_state);
    // What arrived with the head.
    m_state->pump(m_state);
}

void CloudStream::resume()
{
    m_state->paused = false;
    // Needed because a reply with a full buffer may not signal again by itself.
    m_state->pump(m_state);
}

void CloudStream::cancel()
{
    if (m_state->cancelled) {
        return;
    }
    m_state->cancelled = true;
    m_state->onChunk = {};
    m_state->onEnd = {};
    m_state->stall.cancel();
    // Wakes a coroutine still waiting in `head`, which then returns without a head instead of
    // waiting on.
    m_state->arriveHead(false);
    m_state->abortLater();
}

QString CloudStream::error() const
{
    return m_state->error;
}

bool CloudStream::timedOut() const
{
    return m_state->timedOut;
}

CloudHttpClient::CloudHttpClient(core::Clock &clock, QList<QSslCertificate> trustedCertificates,
                                 CloudHttpLimits limits)
    : m_clock(clock)
    , m_trusted(std::move(trustedCertificates))
    , m_limits(limits)
    , m_manager(std::make_shared<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CloudHttpClient::~CloudHttpClient() = default;

QNetworkReply *CloudHttpClient::start(const CloudRequest &request) const
{
    QNetworkRequest networkRequest(request.url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_trusted.isEmpty()) {
        // Adds to the default authorities rather than replacing them.
        tls.addCaCertificates(m_trusted);
    }
    networkRequest.setSslConfiguration(tls);
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    QNetworkReply *reply =
        request.method == "GET" && request.body.isEmpty()
            ? m_manager->get(networkRequest)
            : m_manager->sendCustomRequest(networkRequest, request.method, request.body);
    // When the buffer is full, Qt stops reading from the socket, which slows the sender down while
    // a stream is paused. `send` is not held up, since it empties the buffer at each signal.
    reply->setReadBufferSize(kReplyBufferBytes);
    return reply;
}

QCoro::Task<CloudAnswer> CloudHttpClient::send(CloudRequest request)
{
    // The frame holds the manager (the reply's parent) and the program's
    // clock, so that a request ends safely after the client was released.
    std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    core::Clock *clock = &m_clock;
    const CloudHttpLimits limits = m_limits;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(start(request));
    QNetworkReply *raw = reply.get();

    QString abortReason;
    auto abortWith = [raw, &abortReason](const QString &reason) {
        // Keeps the first reason, so the error reports the timeout or the size rather than the
        // cancellation that the abort itself causes.
        if (abortReason.isEmpty()) {
            abortReason = reason;
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    core::Timer timer = clock->startTimer(limits.answerTimeout, [&] {
        abortWith(u"no answer within %1 ms"_s.arg(limits.answerTimeout.count()));
    });
    QByteArray received;
    const QMetaObject::Connection reading =
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
            received.append(raw->readAll());
            if (received.size() > limits.maxAnswerBytes) {
                abortWith(u"answer larger than %1 bytes"_s.arg(limits.maxAnswerBytes));
            }
        });
    if (!raw->isFinished()) {
        co_await raw;
    }
    // The handler writes to `received`, which is emptied into the answer below.
    QObject::disconnect(reading);
    timer.cancel();
    received.append(raw->readAll());

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough: a 200 whose body breaks off or grows beyond the limit has one
    // too, but ends as an exception. A complete 404 or 500 is returned to the caller.
    const bool answered =
        status.isValid() && abortReason.isEmpty() && !isTransportError(raw->error());
    CloudAnswer answer;
    QString failure;
    if (answered) {
        answer.status = status.toInt();
        answer.reason = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        answer.body = std::move(received);
        answer.headers = headersOf(*raw);
    } else {
        failure = abortReason.isEmpty() ? raw->errorString() : abortReason;
    }
    // Leave the reply's own signal emission before the reply is deleted.
    co_await core::skipFrame();
    // Everything needed from the reply, including the failure text, was copied above; `raw`
    // dangles from here on.
    reply.reset();
    if (!answered) {
        throw CloudTransportError(failure.toStdString());
    }
    co_return answer;
}

std::unique_ptr<CloudStream> CloudHttpClient::openStream(CloudRequest request)
{
    auto state = std::make_shared<CloudStream::State>();
    state->manager = m_manager;
    state->reply.reset(start(request));
    state->clock = &m_clock;
    state->limits = m_limits;
    QNetworkReply *raw = state->reply.get();
    // The state owns the reply, so a strong reference in the reply's own connections would form a
    // cycle and neither would be released.
    std::weak_ptr<CloudStream::State> weak = state;
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [weak, raw] {
        const auto stream = weak.lock();
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The signal can come more than once or before a status is known; only the first usable
        // head is kept.
        if (!stream || stream->head || !status.isValid()) {
            return;
        }
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        stream->head = CloudStream::Head{
            status.toInt(),
            raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
            length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt};
        stream->arriveHead(true);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [weak] {
        if (const auto stream = weak.lock()) {
            stream->pump(weak);
        }
    });
    QObject::connect(raw, &QNetworkReply::finished, raw, [weak, raw] {
        const auto stream = weak.lock();
        if (!stream) {
            return;
        }
        // Set before pumping, since `pump` ends the stream only when it sees this flag.
        stream->finished = true;
        // A failure before the head is reported through `head` and `error`; a later one reaches
        // `onEnd` by way of `pump`.
        if (!stream->head) {
            stream->error = raw->errorString();
            stream->arriveHead(false);
            return;
        }
        stream->pump(weak);
    });
    return std::make_unique<CloudStream>(std::move(state));
}

} // namespace orbilume::infrastructure
