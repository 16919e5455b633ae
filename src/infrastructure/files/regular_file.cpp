#include "regular_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orbilume::infrastructure::RegularFile {

std::unique_ptr<QFile> open(const QString &path)
{
    // Opened without blocking, so that a FIFO does not wait for a writer;
    // the type is checked on the open descriptor, so that the file cannot be
    // swapped between the check and the read.
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        throw std::runtime_error(std::string("The file could not be opened: ")
                                 + std::strerror(errno));
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw std::runtime_error("The file is no regular file");
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw std::runtime_error("The file could not be opened");
    }
    return file;
}

QByteArray readAll(const QString &path, qint64 maxBytes)
{
    const std::unique_ptr<QFile> file = open(path);
    // Read in pieces until the end: a file that grows while it is read, or
    // claims a wrong size, still stops at the bound.
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray bytes;
    while (true) {
        const QByteArray piece = file->read(kPiece);
        if (file->error() != QFileDevice::NoError) {
            throw std::runtime_error("The file could not be read");
        }
        if (piece.isEmpty()) {
            return bytes;
        }
        if (bytes.size() + piece.size() > maxBytes) {
            throw std::runtime_error("The file is too large");
        }
        bytes.append(piece);
    }
}

} // namespace orbilume::infrastructure::RegularFile
