#include "reply_watch.h"

#include "download_file_writer.h"

#include "core/qv_logger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// What a reply holds of its body before the event loop takes it out.
constexpr qint64 kReplyBufferBytes = 64 * 1024;

/// Errors of the connection rather than answers: a status that came with one
/// belongs to an answer that broke off.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ContentReSendError
           || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ProtocolFailure;
}

} // namespace

// The watch holds the clock, not the caller, so that a try ends safely after
// the caller was released. The clock lives as long as the registry the
// caller serves: once that is gone (`isWorking` false), no timer is started
// on it.
ReplyWatch::ReplyWatch(QNetworkReply *reply, RestTryBounds bounds, core::Clock &clock,
                       std::function<bool()> isWorking, std::shared_ptr<DownloadFileWriter> writer,
                       bool reportsSent)
    : m_reply(reply)
    , m_bounds(std::move(bounds))
    , m_clock(clock)
    , m_isWorking(std::move(isWorking))
    , m_writer(std::move(writer))
    , m_signalsSent(reportsSent)
{
    // A write without body is out once its connection is encrypted, or at
    // once when it goes out on a kept-alive connection.
    if (m_bounds.open) {
        m_openTimer = m_clock.startTimer(*m_bounds.open, [this] {
            if (!m_signalsSent && (!m_connecting || m_encrypted)) {
                markSent();
            } else {
                abortWith(u"not sent within %1 ms"_s.arg(m_bounds.open->count()));
            }
        });
    }
    if (m_bounds.budget) {
        m_budgetTimer = m_clock.startTimer(*m_bounds.budget, [this] {
            abortWith(u"no complete answer within the request's time budget"_s);
        });
    }
    if (m_bounds.stallBeforeStatus) {
        restartStall();
    }
    // The network thread waits for the event loop to take what the reply
    // has instead of gathering a second copy of a large answer. A download
    // goes on to its writer, which takes no more while too much waits to be
    // written, so that the memory stays flat.
    m_reply->setReadBufferSize(kReplyBufferBytes);
    if (m_writer) {
        // The writer caught up: progress, although no byte came meanwhile.
        m_writer->setRoomCallback([this] {
            restartStall();
            takeBody();
        });
    }
    connectReply();
}

ReplyWatch::~ReplyWatch()
{
    stop();
}

void ReplyWatch::stop()
{
    for (const auto &connection : std::as_const(m_connections)) {
        QObject::disconnect(connection);
    }
    m_connections.clear();
    if (m_writer) {
        m_writer->setRoomCallback({});
    }
    m_openTimer.cancel();
    m_budgetTimer.cancel();
    m_stallTimer.cancel();
}

void ReplyWatch::connectReply()
{
    QNetworkReply *reply = m_reply;
    m_connections << QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                      [this] { takeBody(); });
    m_connections << QObject::connect(reply, &QNetworkReply::requestSent, reply,
                                      [this] { markSent(); });
    m_connections << QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                                      [this] { m_connecting = true; });
    m_connections << QObject::connect(reply, &QNetworkReply::encrypted, reply, [this] {
        m_encrypted = true;
        if (!m_signalsSent) {
            markSent();
        }
    });
    m_connections << QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                                      [this](qint64 done, qint64 total) {
                                          if (m_bounds.stallBeforeStatus) {
                                              restartStall();
                                          }
                                          reportProgress("sent", m_reportedUp, done, total);
                                          if (done == total) {
                                              markSent();
                                          }
                                      });
    m_connections << QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] {
        // An answer proves that the request was out.
        markSent();
        m_headersReceived = true;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            const qint64 announced = length.toLongLong();
            checkSize(announced);
            if (!m_writer && announced > 0 && announced <= m_bounds.maxBytes) {
                m_received.reserve(qsizetype(announced));
            }
        }
        restartStall();
    });
    m_connections << QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                      [this](qint64 done, qint64 total) {
                                          checkSize(std::max(done, m_reply->bytesAvailable()));
                                          reportProgress("received", m_reportedDown, done, total);
                                          if (m_headersReceived || m_bounds.stallBeforeStatus) {
                                              restartStall();
                                          }
                                      });
}

void ReplyWatch::abortWith(const QString &reason)
{
    if (m_abortReason.isEmpty()) {
        m_abortReason = reason;
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

void ReplyWatch::restartStall()
{
    if (!m_isWorking()) {
        abortWith(u"the caller was released"_s);
        return;
    }
    m_stallTimer = m_clock.startTimer(m_bounds.stall, [this] {
        abortWith(u"no progress for %1 ms"_s.arg(m_bounds.stall.count()));
    });
}

void ReplyWatch::markSent()
{
    if (m_sent) {
        return;
    }
    m_sent = true;
    m_openTimer.cancel();
}

void ReplyWatch::checkSize(qint64 bytes)
{
    if (bytes > m_bounds.maxBytes) {
        abortWith(u"answer larger than %1 bytes"_s.arg(m_bounds.maxBytes));
    }
}

void ReplyWatch::reportProgress(const char *direction, int &reported, qint64 done, qint64 total)
{
    if (m_bounds.progressName.isEmpty() || total <= 0) {
        return;
    }
    const int tenth = int(std::clamp<qint64>(done * 10 / total, 0, 10));
    if (tenth > reported) {
        reported = tenth;
        core::QvLogger::instance().logData(
            u"%1: %2 %3 %"_s.arg(m_bounds.progressName, QLatin1String(direction)).arg(tenth * 10),
            core::LogLevel::verbose);
    }
}

void ReplyWatch::takeBody()
{
    if (!m_writer) {
        m_received.append(m_reply->readAll());
        return;
    }
    while (m_reply->bytesAvailable() > 0 && m_writer->hasRoom()) {
        m_writer->append(m_reply->read(kReplyBufferBytes));
    }
}

RestTryOutcome ReplyWatch::finish()
{
    stop();
    RestTryOutcome outcome;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && m_abortReason.isEmpty() && !isTransportError(m_reply->error())) {
        RestAnswer answer;
        answer.statusCode = status.toInt();
        if (m_writer) {
            // What the finished reply still holds, at most its buffer.
            m_writer->append(m_reply->readAll());
            answer.headers = m_reply->rawHeaderPairs();
        } else {
            m_received.append(m_reply->readAll());
            answer.body = std::move(m_received);
        }
        if (m_reply->hasRawHeader("changecounter")) {
            bool ok = false;
            const qint64 counter = m_reply->rawHeader("changecounter").trimmed().toLongLong(&ok);
            if (ok) {
                answer.changeCounter = counter;
            }
        }
        if (m_reply->hasRawHeader("lastchangeby")) {
            answer.lastChangedBy = QString::fromUtf8(m_reply->rawHeader("lastchangeby"));
        }
        outcome.answer = std::move(answer);
    } else {
        outcome.error = m_reply->error();
        outcome.errorText = m_abortReason.isEmpty() ? m_reply->errorString() : m_abortReason;
        // The HTTP stack refuses to resend only a request it has sent.
        outcome.sent =
            m_sent || status.isValid() || m_reply->error() == QNetworkReply::ContentReSendError;
    }
    return outcome;
}

} // namespace orbilume::infrastructure
