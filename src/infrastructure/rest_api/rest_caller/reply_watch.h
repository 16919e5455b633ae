#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orbilume::infrastructure {

class DownloadFileWriter;

/// The answer of one try that got a status.
struct RestAnswer
{
    int statusCode = 0;
    QByteArray body;
    std::optional<qint64> changeCounter;
    std::optional<QString> lastChangedBy;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

/// How one try ended: its answer, or why it has none.
struct RestTryOutcome
{
    std::optional<RestAnswer> answer;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    /// Whether the request may have reached the gateway.
    bool sent = false;
};

/// The bounds of one try.
struct RestTryBounds
{
    /// Until the request is out (connecting included).
    std::optional<core::Milliseconds> open;
    /// What is left of the request's budget when the try starts: the try is
    /// given up when it runs out.
    std::optional<core::Milliseconds> budget;
    /// The longest pause between answer bytes (and, for transfers, also
    /// between uploaded bytes and before the status).
    core::Milliseconds stall;
    bool stallBeforeStatus = false;
    qint64 maxBytes = 0;
    /// When set, progress is logged under this name in steps of 10 %.
    QString progressName;
};

/// Watches the reply of one try while it runs: gives it up when it is not
/// sent in time, runs out of its budget, stalls, grows past its size or its
/// caller is released; logs its progress; and takes the answer's body out of
/// the reply as it arrives, into memory or on to a download's writer, so that
/// the reply holds little of it at a time. Lives in the sending frame, on the
/// stack of the coroutine that awaits the reply; the reply outlives it.
class ReplyWatch
{
public:
    /// `isWorking` tells whether the caller the try works for still exists;
    /// `reportsSent` whether Qt reports the request as sent (a GET, or a
    /// request with a body).
    ReplyWatch(QNetworkReply *reply, RestTryBounds bounds, core::Clock &clock,
               std::function<bool()> isWorking, std::shared_ptr<DownloadFileWriter> writer,
               bool reportsSent);
    ~ReplyWatch();
    ReplyWatch(const ReplyWatch &) = delete;
    ReplyWatch &operator=(const ReplyWatch &) = delete;

    /// What the finished reply gave; ends the watch.
    RestTryOutcome finish();

private:
    void stop();
    /// Aborting finishes the reply at once: done from the event loop, not
    /// from inside a timer callback or a signal of the reply.
    void abortWith(const QString &reason);
    void restartStall();
    void markSent();
    void checkSize(qint64 bytes);
    void reportProgress(const char *direction, int &reported, qint64 done, qint64 total);
    void takeBody();
    void connectReply();

    QNetworkReply *m_reply;
    RestTryBounds m_bounds;
    core::Clock &m_clock;
    std::function<bool()> m_isWorking;
    std::shared_ptr<DownloadFileWriter> m_writer;
    bool m_signalsSent;
    /// Why the try was given up; empty while it runs.
    QString m_abortReason;
    core::Timer m_openTimer;
    core::Timer m_budgetTimer;
    core::Timer m_stallTimer;
    bool m_sent = false;
    bool m_headersReceived = false;
    bool m_connecting = false;
    bool m_encrypted = false;
    /// The last tenth of each direction that was reported.
    int m_reportedUp = 0;
    int m_reportedDown = 0;
    QByteArray m_received;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace orbilume::infrastructure
