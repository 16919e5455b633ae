/*
 * Maps the firmware folders to paths below one root, lists and sums their entries, and opens
 * single files in them for reading. Only getDownloadDirectoryPath changes the disk, by creating
 * its folder. Both file getters go through openFile, which checks the name, then the entry, and
 * only then opens it; a refusal is a null pointer, which callers must test for.
 */
#include "documents_firmware_files_helper.h"

#include "core/qv_logger.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

DocumentsFirmwareFilesHelper::DocumentsFirmwareFilesHelper(QString root)
    : m_root(root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : std::move(root))
{}

QString DocumentsFirmwareFilesHelper::getWifiFirmwareDocumentsAssetsDirectory() const
{
    return QDir(m_root).filePath(u"firmware/assets"_s);
}

QString DocumentsFirmwareFilesHelper::getDownloadDirectory(domain::FirmwareEdition edition) const
{
    return QDir(m_root).filePath(edition == domain::FirmwareEdition::wifi
                                     ? u"firmware/downloads/wifi"_s
                                     : u"firmware/downloads/premium"_s);
}

QString
DocumentsFirmwareFilesHelper::getDownloadDirectoryPath(domain::FirmwareEdition edition) const
{
    QString directory = getDownloadDirectory(edition);
    QDir().mkpath(directory);
    return directory;
}

QFileInfoList DocumentsFirmwareFilesHelper::getFileListFromDirectory(const QString &directory)
{
    // Hidden entries and subfolders are listed too, so a caller that wants files only must test
    // isFile().
    return QDir(directory).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

qint64 DocumentsFirmwareFilesHelper::getSizeOfDirectoryInKb(const QString &directory)
{
    qint64 bytes = 0;
    for (const QFileInfo &entry : getFileListFromDirectory(directory)) {
        bytes += entry.size();
    }
    // Divided once at the end, so small files still count: two of 600 bytes give 1200 / 1024 = 1,
    // where dividing each first would give 0.
    return bytes / 1024;
}

std::unique_ptr<QFile>
DocumentsFirmwareFilesHelper::getWifiDocumentsAssetsFile(const QString &name) const
{
    return openFile(getWifiFirmwareDocumentsAssetsDirectory(), name);
}

std::unique_ptr<QFile>
DocumentsFirmwareFilesHelper::getDownloadFiles(domain::FirmwareEdition edition,
                                               const QString &name) const
{
    return openFile(getDownloadDirectory(edition), name);
}

std::unique_ptr<QFile> DocumentsFirmwareFilesHelper::openFile(const QString &directory,
                                                              const QString &name)
{
    // The name comes from a request: only a plain name of a file directly
    // in the folder, never a way out of it.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0))) {
        return nullptr;
    }
    const QFileInfo info(QDir(directory), name);
    // isFile() follows links, so a link to a file elsewhere would pass without the second test.
    if (!info.isFile() || info.isSymLink()) {
        return nullptr;
    }
    auto file = std::make_unique<QFile>(info.filePath());
    if (!file->open(QIODevice::ReadOnly)) {
        // Only a file that passed the checks and still fails to open is logged; a refused or
        // missing name returns null silently.
        core::QvLogger::instance().logData(u"Error while reading a file. "_s + file->errorString(),
                                           core::LogLevel::exception, u"firmware update"_s);
        return nullptr;
    }
    return file;
}

} // namespace orbilume::infrastructure
