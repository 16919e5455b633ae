/*
 * Manages the local firmware folders: copies the delivered firmware into one, unpacks a downloaded
 * archive into another, and reports which firmware is the newest. No version is recorded apart
 * from the files: it is read from the name of the folder's JSON file, so that file decides whether
 * a folder counts as holding firmware. For wifi the delivered copy and the download compete; other
 * editions have the premium download folder only. A download must lie at
 * getFirmwareDownloadZipPath before prepareDownloadedFirmware is called.
 */
#include "documents_local_firmware_storage.h"

#include "firmware_archive.h"
#include "firmware_version_parser.h"

#include "core/qv_logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::Firmware;
using domain::FirmwareEdition;
using domain::FirmwareVersion;

namespace {

const QString kSection = u"firmware update"_s;

// Matches the JSON description and the numbered or lettered pieces of a split archive, such as
// "firmware.zip.part-aa". A whole "firmware.zip" does not match, so prepareDownloadedFirmware
// removes it by itself.
bool isUpdateFile(const QString &name)
{
    return name.endsWith(u".json"_s) || name.contains(u"zip.part-"_s)
           || name.contains(u"raucb.part-"_s);
}

std::optional<QFileInfo> jsonFile(const QString &directory)
{
    // The listing is sorted by name, so among several JSON files the first name wins, for the
    // version and the URI alike.
    for (const QFileInfo &entry :
         DocumentsFirmwareFilesHelper::getFileListFromDirectory(directory)) {
        if (entry.isFile() && entry.fileName().endsWith(u".json"_s)) {
            return entry;
        }
    }
    return std::nullopt;
}

Firmware firmwareIn(const QString &directory, FirmwareEdition edition)
{
    const QString uri = DocumentsLocalFirmwareStorage::jsonFileUri(directory);
    // Without a JSON file the folder counts as empty, whatever else lies in it.
    if (uri.isEmpty()) {
        return Firmware::empty();
    }
    return Firmware{DocumentsLocalFirmwareStorage::folderVersion(directory, edition),
                    DocumentsFirmwareFilesHelper::getSizeOfDirectoryInKb(directory), uri};
}

} // namespace

DocumentsLocalFirmwareStorage::DocumentsLocalFirmwareStorage(DocumentsFirmwareFilesHelper files,
                                                             AssetFirmwareFilesHelper assets)
    : m_files(std::move(files))
    , m_assets(std::move(assets))
{}

QCoro::Task<> DocumentsLocalFirmwareStorage::copyFirmwareAssetsToApplicationDocuments()
{
    const QString folder = m_files.getWifiFirmwareDocumentsAssetsDirectory();
    const FirmwareVersion copied = folderVersion(folder, FirmwareEdition::wifi);
    // Copies only when the delivered version is strictly newer, so an equal or newer copy stays
    // untouched. Without a delivered description this throws before anything is deleted.
    if (!(m_assets.getWifiFirmwareVersion() > copied)) {
        co_return;
    }
    // Old files go first: pieces the new version does not overwrite would otherwise mix with it,
    // and an old JSON file could still come first by name.
    deleteUpdateFiles(folder);
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("The firmware folder cannot be created");
    }
    for (const QString &path : m_assets.getFirmwareFilePathsFromAssets()) {
        // The asset folders are dropped: each file lands directly in the folder under its last
        // path part.
        QFile target(QDir(folder).filePath(path.section(u'/', -1)));
        const QByteArray bytes = m_assets.assets().load(path);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || target.write(bytes) != bytes.size()) {
            throw std::runtime_error("The delivered firmware cannot be copied");
        }
    }
}

FirmwareVersion DocumentsLocalFirmwareStorage::folderVersion(const QString &directory,
                                                             FirmwareEdition edition)
{
    // The file's name only: the folders above it (a user name, a temporary
    // folder) may hold digits and "dev" of their own.
    const std::optional<QFileInfo> json = jsonFile(directory);
    return json ? FirmwareVersionParser::fromFirmwareStrings(edition, json->fileName())
                : FirmwareVersion::invalid();
}

QString DocumentsLocalFirmwareStorage::jsonFileUri(const QString &directory)
{
    const std::optional<QFileInfo> json = jsonFile(directory);
    return json ? QUrl::fromLocalFile(json->absoluteFilePath()).path() : QString();
}

QCoro::Task<Firmware> DocumentsLocalFirmwareStorage::getFirmware(FirmwareEdition edition)
{
    if (edition != FirmwareEdition::wifi) {
        const QString downloads = m_files.getDownloadDirectory(FirmwareEdition::premium);
        // A JSON file whose name yields no valid version also counts as no firmware here.
        co_return folderVersion(downloads, edition).isInvalid() ? Firmware::empty()
                                                                : firmwareIn(downloads, edition);
    }
    const QString downloads = m_files.getDownloadDirectory(FirmwareEdition::wifi);
    const QString assets = m_files.getWifiFirmwareDocumentsAssetsDirectory();
    // Strictly newer, so on a tie the delivered copy is used.
    const bool downloadNewer = folderVersion(downloads, edition) > folderVersion(assets, edition);
    co_return firmwareIn(downloadNewer ? downloads : assets, edition);
}

QCoro::Task<FirmwareVersion>
DocumentsLocalFirmwareStorage::getHighestLocalVersion(FirmwareEdition edition)
{
    if (edition != FirmwareEdition::wifi) {
        co_return folderVersion(m_files.getDownloadDirectory(FirmwareEdition::premium), edition);
    }
    const FirmwareVersion download =
        folderVersion(m_files.getDownloadDirectory(FirmwareEdition::wifi), edition);
    const FirmwareVersion assets =
        folderVersion(m_files.getWifiFirmwareDocumentsAssetsDirectory(), edition);
    // The same comparison as in getFirmware, so the version reported belongs to the folder chosen
    // there.
    co_return download > assets ? download : assets;
}

QCoro::Task<> DocumentsLocalFirmwareStorage::deleteDownloadedUpdateFiles(FirmwareEdition edition)
{
    deleteUpdateFiles(m_files.getDownloadDirectory(edition));
    co_return;
}

QString DocumentsLocalFirmwareStorage::getFirmwareDownloadZipPath(FirmwareEdition edition) const
{
    // getDownloadDirectoryPath creates the folder, so the archive can be written there at once.
    // The file name must match the one prepareDownloadedFirmware reads.
    return QDir(m_files.getDownloadDirectoryPath(edition)).filePath(u"firmware.zip"_s);
}

QCoro::Task<> DocumentsLocalFirmwareStorage::prepareDownloadedFirmware(FirmwareEdition edition)
{
    const QString folder = m_files.getDownloadDirectoryPath(edition);
    const QString zip = QDir(folder).filePath(u"firmware.zip"_s);
    // Beside the download folder, so that the swap is a rename on one file
    // system and a half unpacked archive never shows in the folder.
    QTemporaryDir unpacked(QDir::cleanPath(folder + u"/../.unpacking-XXXXXX"_s));
    // Carries the outcome past the catch, so that the archive is removed after a failed unpacking
    // as well as after a good one, before the error is thrown.
    bool complete = false;
    try {
        if (!unpacked.isValid()) {
            throw FirmwareArchiveError("Cannot create a folder to unpack into");
        }
        unpackFirmwareArchive(zip, unpacked.path());
        complete = true;
    } catch (const FirmwareArchiveError &error) {
        core::QvLogger::instance().logData(u"Unzip failed: "_s + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning, kSection);
    }
    QFile::remove(zip);
    if (!complete) {
        throw domain::FirmwareErrorException(domain::FirmwareError::downloadError);
    }
    // Reached only with a fully unpacked archive: a broken one leaves the previous update files in
    // place.
    deleteUpdateFiles(folder);
    for (const QFileInfo &entry :
         DocumentsFirmwareFilesHelper::getFileListFromDirectory(unpacked.path())) {
        const QString destination = QDir(folder).filePath(entry.fileName());
        // A rename does not replace an existing entry, and deleteUpdateFiles leaves subfolders and
        // other files, so whatever holds the name is cleared first. Removing a missing file does
        // nothing.
        if (QFileInfo(destination).isDir()) {
            QDir(destination).removeRecursively();
        } else {
            QFile::remove(destination);
        }
        // The first failed move ends the call; what is still in the temporary folder is deleted
        // with it.
        if (!QDir().rename(entry.absoluteFilePath(), destination)) {
            core::QvLogger::instance().logData(u"Cannot move the unpacked firmware into place"_s,
                                               core::LogLevel::warning, kSection);
            throw domain::FirmwareErrorException(domain::FirmwareError::downloadError);
        }
    }
    co_return;
}

void DocumentsLocalFirmwareStorage::deleteUpdateFiles(const QString &directory)
{
    // The list is complete before the first removal, so deleting does not disturb the loop. A
    // missing folder gives an empty list, and subfolders are left alone.
    for (const QFileInfo &entry :
         DocumentsFirmwareFilesHelper::getFileListFromDirectory(directory)) {
        if (entry.isFile() && isUpdateFile(entry.fileName())) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

} // namespace orbilume::infrastructure
