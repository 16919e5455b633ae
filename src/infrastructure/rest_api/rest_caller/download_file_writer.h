#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace orbilume::infrastructure {

namespace detail {
struct DownloadWriterState;
}

/// Writes a download into its target file as the body arrives, on worker
/// threads, so that neither the memory nor the event loop carries the whole
/// body. The bytes go into a new part file beside the target, readable and
/// writable by the owner only, which replaces the target only when `commit`
/// succeeds: a failed or abandoned download leaves no partial target. At
/// most `kMaxPendingBytes` wait to be written; past that `hasRoom` is false
/// until the worker has caught up and calls the room callback on the thread
/// that made the writer. Releasing the writer before `commit` abandons the
/// download: the worker removes the part file.
class DownloadFileWriter
{
public:
    static constexpr qint64 kMaxPendingBytes = qint64(4) * 1024 * 1024;

    explicit DownloadFileWriter(QString targetFile);
    ~DownloadFileWriter();
    DownloadFileWriter(const DownloadFileWriter &) = delete;
    DownloadFileWriter &operator=(const DownloadFileWriter &) = delete;

    /// Why the part file could not be created; empty when it was.
    QString openError() const { return m_openError; }
    /// Whether a further chunk may be appended now. When not, the room
    /// callback follows once half of what waits is written.
    bool hasRoom();
    /// Called on the writer's thread when there is room again; an empty
    /// callback stops the calls.
    void setRoomCallback(std::function<void()> callback);
    void append(QByteArray chunk);
    /// Writes what waits, then moves the part file over the target. The
    /// future holds the error text, empty on success; on an error the part
    /// file is removed and the target left as it was.
    QFuture<QString> commit();

private:
    std::shared_ptr<detail::DownloadWriterState> m_state;
    QString m_openError;
};

} // namespace orbilume::infrastructure
