/*
 * Hands out paths in newly made private folders, deletes such a file together with its folder, and
 * copies a file so that the destination changes only once the whole copy has succeeded. No folder
 * is remembered here: whoever gets a path owns it and passes it back for removal.
 */
#include "file_system_util.h"

#include "infrastructure/files/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

FileSystemUtil::FileSystemUtil(QString temporaryDirectory)
    : m_temporaryDirectory(temporaryDirectory.isEmpty() ? QDir::tempPath()
                                                        : std::move(temporaryDirectory))
{}

QString FileSystemUtil::getTemporaryFile(const QString &fileName) const
{
    // QTemporaryDir makes the folder with a fresh name, for the owner only.
    QTemporaryDir folder(QDir(m_temporaryDirectory).filePath(QStringLiteral("orbilume-XXXXXX")));
    if (!folder.isValid()) {
        throw std::runtime_error("Could not create a temporary folder");
    }
    // Otherwise the destructor would delete the folder on return and leave the caller a path into
    // nothing.
    folder.setAutoRemove(false);
    return folder.filePath(fileName);
}

bool FileSystemUtil::removeTemporaryFile(const QString &path)
{
    QFile::remove(path);
    // Judged by existence, not by the result of the removal: a path whose file was never created
    // counts as gone, and its folder still goes.
    const bool gone = !QFileInfo::exists(path);
    if (gone) {
        // Only the folder of this one file: it goes when it is empty.
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
    return gone;
}

bool FileSystemUtil::copyToFile(const QString &source, const QString &path, qint64 maxBytes)
{
    try {
        const std::unique_ptr<QFile> from = RegularFile::open(source);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        // One buffer for all pieces: memory stays flat for any size.
        constexpr qint64 kPiece = 256 * 1024;
        QByteArray buffer(kPiece, Qt::Uninitialized);
        qint64 copied = 0;
        while (true) {
            const qint64 count = from->read(buffer.data(), kPiece);
            // Added before the test, so exactly `maxBytes` pass and one byte more fails. Leaving
            // without a commit makes QSaveFile drop what was written.
            if (count < 0 || (copied += count) > maxBytes) {
                return false;
            }
            if (count == 0) {
                return file.commit();
            }
            if (file.write(buffer.constData(), count) != count) {
                return false;
            }
        }
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace orbilume::infrastructure
