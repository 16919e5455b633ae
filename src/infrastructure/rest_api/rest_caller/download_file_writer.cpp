#include "download_file_writer.h"

#include "core/event_loop.h"
#include "core/guarded_call.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPromise>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString systemError(const QString &what)
{
    return what + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace detail {

/// What the writer shares with its workers.
struct DownloadWriterState
{
    enum class End
    {
        open,
        commit,
        abandon,
    };

    QByteArray target;
    QByteArray partFile;
    int descriptor = -1;
    /// Only the worker that holds the drain touches it.
    QString writeError;
    QObject *receiver = nullptr;
    /// Touched only on the writer's thread.
    std::function<void()> roomCallback;
    QPromise<QString> result;

    std::mutex mutex;
    std::deque<QByteArray> chunks;
    qint64 pending = 0;
    bool waitingForRoom = false;
    /// A worker is writing; only one at a time.
    bool draining = false;
    End end = End::open;
};

} // namespace detail

namespace {

using detail::DownloadWriterState;
using SharedState = std::shared_ptr<DownloadWriterState>;
using End = DownloadWriterState::End;

void writeAll(DownloadWriterState &state, const QByteArray &chunk)
{
    const char *data = chunk.constData();
    qsizetype left = chunk.size();
    while (left > 0 && state.writeError.isEmpty()) {
        const ssize_t written = ::write(state.descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            state.writeError = systemError(u"Could not write the downloaded file"_s);
            return;
        }
        data += written;
        left -= written;
    }
}

/// Closes the part file and moves it over the target; removes it instead
/// when the download was abandoned or failed.
void finish(DownloadWriterState &state, End end)
{
    QString error = state.writeError;
    if (state.descriptor >= 0 && ::close(state.descriptor) != 0 && error.isEmpty()) {
        error = systemError(u"Could not write the downloaded file"_s);
    }
    state.descriptor = -1;
    if (end == End::commit && error.isEmpty()
        && std::rename(state.partFile.constData(), state.target.constData()) != 0) {
        error = systemError(u"Could not move the downloaded file into place"_s);
    }
    if (end == End::abandon || !error.isEmpty()) {
        ::unlink(state.partFile.constData());
    }
    if (end == End::commit) {
        state.result.addResult(error);
    }
    state.result.finish();
}

void notifyRoom(const SharedState &state)
{
    QMetaObject::invokeMethod(
        state->receiver,
        [weak = std::weak_ptr(state)] {
            const SharedState alive = weak.lock();
            if (alive && alive->roomCallback) {
                core::callGuarded(u"Download"_s, alive->roomCallback);
            }
        },
        Qt::QueuedConnection);
}

/// Writes the waiting chunks in order; at the end of the download closes
/// the file. Runs on a worker, one at a time per writer.
void drain(const SharedState &state)
{
    for (;;) {
        QByteArray chunk;
        End end = End::open;
        {
            const std::lock_guard lock(state->mutex);
            if (state->end == End::abandon || state->chunks.empty()) {
                end = state->end;
                if (end == End::open) {
                    state->draining = false;
                    return;
                }
                state->chunks.clear();
            } else {
                chunk = std::move(state->chunks.front());
                state->chunks.pop_front();
            }
        }
        if (end != End::open) {
            // The writer stays marked as draining: nothing runs after this.
            finish(*state, end);
            return;
        }
        writeAll(*state, chunk);
        const std::lock_guard lock(state->mutex);
        state->pending -= chunk.size();
        if (state->waitingForRoom && state->pending <= DownloadFileWriter::kMaxPendingBytes / 2) {
            state->waitingForRoom = false;
            notifyRoom(state);
        }
    }
}

/// Starts a worker unless one runs; under the state's lock.
void startDrain(const SharedState &state)
{
    if (!state->draining) {
        state->draining = true;
        QThreadPool::globalInstance()->start([state] { drain(state); });
    }
}

} // namespace

DownloadFileWriter::DownloadFileWriter(QString targetFile)
    : m_state(std::make_shared<DownloadWriterState>())
{
    const QFileInfo target(targetFile);
    m_state->target = QFile::encodeName(target.absoluteFilePath());
    m_state->receiver = core::eventLoopReceiver();
    m_state->result.start();
    // A new file of the owner only (0600), never through an existing name,
    // in the target's folder so that the final move is a rename.
    QByteArray pattern =
        QFile::encodeName(target.absolutePath() + u"/."_s + target.fileName() + u"-XXXXXX.part"_s);
    const int descriptor = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (descriptor < 0) {
        m_openError = systemError(u"Could not create the file for the download beside "_s
                                  + target.absoluteFilePath());
        // Nothing to write, nothing to remove.
        const std::lock_guard lock(m_state->mutex);
        m_state->end = End::abandon;
        return;
    }
    m_state->descriptor = descriptor;
    m_state->partFile = pattern;
}

DownloadFileWriter::~DownloadFileWriter()
{
    m_state->roomCallback = nullptr;
    const std::lock_guard lock(m_state->mutex);
    if (m_state->end == End::open) {
        m_state->end = End::abandon;
        startDrain(m_state);
    }
}

bool DownloadFileWriter::hasRoom()
{
    const std::lock_guard lock(m_state->mutex);
    const bool room = m_state->pending < kMaxPendingBytes;
    m_state->waitingForRoom = !room;
    return room;
}

void DownloadFileWriter::setRoomCallback(std::function<void()> callback)
{
    m_state->roomCallback = std::move(callback);
}

void DownloadFileWriter::append(QByteArray chunk)
{
    if (chunk.isEmpty()) {
        return;
    }
    const std::lock_guard lock(m_state->mutex);
    if (m_state->end != End::open) {
        return;
    }
    m_state->pending += chunk.size();
    m_state->chunks.push_back(std::move(chunk));
    startDrain(m_state);
}

QFuture<QString> DownloadFileWriter::commit()
{
    if (!m_openError.isEmpty()) {
        return QtFuture::makeReadyFuture(m_openError);
    }
    QFuture<QString> future = m_state->result.future();
    const std::lock_guard lock(m_state->mutex);
    if (m_state->end == End::open) {
        m_state->end = End::commit;
        startDrain(m_state);
    }
    return future;
}

} // namespace orbilume::infrastructure
