#pragma once

#include "asset_firmware_files_helper.h"
#include "documents_firmware_files_helper.h"

#include "domain/orbilume_system/firmware_ports.h"

#include <QString>

namespace orbilume::infrastructure {

/// The firmware stored on the PC: the copy of the firmware delivered with
/// the program and the downloads of both editions. An update in a folder is
/// its JSON description plus image pieces ("zip.part-", "raucb.part-"); the
/// folder's version is read from the JSON file's name.
class DocumentsLocalFirmwareStorage final : public domain::LocalFirmwareStorage
{
public:
    DocumentsLocalFirmwareStorage(DocumentsFirmwareFilesHelper files,
                                  AssetFirmwareFilesHelper assets);

    const DocumentsFirmwareFilesHelper &files() const { return m_files; }

    /// Replaces the copy of the delivered firmware when the program carries
    /// a newer one than the copy. Throws when the program carries none or a
    /// file cannot be written.
    QCoro::Task<> copyFirmwareAssetsToApplicationDocuments() override;

    /// The Wi-Fi download when it is newer than the delivered copy, else the
    /// copy; for premium the premium download. The empty package when the
    /// folder holds no JSON description.
    QCoro::Task<domain::Firmware> getFirmware(domain::FirmwareEdition edition) override;
    QCoro::Task<domain::FirmwareVersion>
    getHighestLocalVersion(domain::FirmwareEdition edition) override;
    QCoro::Task<> deleteDownloadedUpdateFiles(domain::FirmwareEdition edition) override;

    /// Where a download of the edition arrives ("firmware.zip" in its
    /// download folder, which is created).
    QString getFirmwareDownloadZipPath(domain::FirmwareEdition edition) const;
    /// Unpacks the arrived download into a private folder and only when that
    /// succeeded replaces the edition's update files with it; the archive is
    /// deleted either way. A failure keeps the previous files and raises
    /// `FirmwareErrorException(downloadError)`.
    QCoro::Task<> prepareDownloadedFirmware(domain::FirmwareEdition edition);

    /// The version of the folder's JSON description (invalid without one).
    static domain::FirmwareVersion folderVersion(const QString &directory,
                                                 domain::FirmwareEdition edition);
    /// The URI path of the folder's JSON description; empty without one.
    static QString jsonFileUri(const QString &directory);

private:
    static void deleteUpdateFiles(const QString &directory);

    DocumentsFirmwareFilesHelper m_files;
    AssetFirmwareFilesHelper m_assets;
};

} // namespace orbilume::infrastructure
