#include "file_system_util.h"

#include "domain/documents/backup_exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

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
    folder.setAutoRemove(false);
    return folder.filePath(fileName);
}

bool FileSystemUtil::removeTemporaryFile(const QString &path)
{
    QFile::remove(path);
    const bool gone = !QFileInfo::exists(path);
    if (gone) {
        // Only the folder of this one file: it goes when it is empty.
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
    return gone;
}

void FileSystemUtil::writeToFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw domain::BackupException(domain::BackupError::saveFailed);
    }
}

} // namespace orbilume::infrastructure
