#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

namespace orbilume::infrastructure {

/// Opens files the user or a peer named, so that no such file can block or
/// exhaust the program: only regular files are opened (a FIFO, a device or a
/// folder is refused before anything waits on it), and reads are bounded by
/// what was read, not by the size the file system reports.
namespace RegularFile {

/// `path` opened for reading; a link is followed to its target, which must
/// be a regular file. Throws `std::runtime_error` naming the reason
/// (missing, unreadable, not a regular file).
std::unique_ptr<QFile> open(const QString &path);

/// The whole content of the regular file `path`. Throws
/// `std::runtime_error` as `open` does, and when more than `maxBytes` bytes
/// can be read.
QByteArray readAll(const QString &path, qint64 maxBytes);

} // namespace RegularFile

} // namespace orbilume::infrastructure
