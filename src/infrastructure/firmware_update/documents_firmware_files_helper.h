#pragma once

#include "domain/orbilume_system/firmware_version.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfoList>
#include <QString>

#include <memory>

namespace orbilume::infrastructure {

/// The firmware folders below one root (the user's documents folder in the
/// program, a temporary folder in tests): "firmware/assets" for the Wi-Fi
/// firmware delivered with the program, "firmware/downloads/wifi" and
/// "firmware/downloads/premium" for the portal's downloads. Reading is safe
/// from any thread: the helper holds nothing but the root.
class DocumentsFirmwareFilesHelper
{
public:
    /// `root` empty: the user's documents folder.
    explicit DocumentsFirmwareFilesHelper(QString root = {});

    QString root() const { return m_root; }
    QString getWifiFirmwareDocumentsAssetsDirectory() const;
    /// The Wi-Fi downloads for wifi, the premium downloads for any other edition.
    QString getDownloadDirectory(domain::FirmwareEdition edition) const;
    /// The download folder, created with its parents when missing.
    QString getDownloadDirectoryPath(domain::FirmwareEdition edition) const;

    /// The folder's entries (not recursive), sorted by name; empty when it is missing.
    static QFileInfoList getFileListFromDirectory(const QString &directory);
    /// The sizes of the folder's entries in bytes, summed, then divided by
    /// 1024 and rounded down.
    static qint64 getSizeOfDirectoryInKb(const QString &directory);

    /// The regular file `name` directly in the asset-copy folder, open for
    /// reading (so it can be streamed); none for a name that is not a plain
    /// file name there (".", "..", a path) or a file that cannot be read.
    std::unique_ptr<QFile> getWifiDocumentsAssetsFile(const QString &name) const;
    /// The same for the edition's download folder.
    std::unique_ptr<QFile> getDownloadFiles(domain::FirmwareEdition edition,
                                            const QString &name) const;

private:
    static std::unique_ptr<QFile> openFile(const QString &directory, const QString &name);

    QString m_root;
};

} // namespace orbilume::infrastructure
