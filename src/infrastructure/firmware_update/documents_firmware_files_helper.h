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
    QString wifiFirmwareDocumentsAssetsDirectory() const;
    /// The Wi-Fi downloads for wifi, the premium downloads for any other edition.
    QString downloadDirectory(domain::FirmwareEdition edition) const;
    /// The download folder, created with its parents when missing.
    QString createdDownloadDirectory(domain::FirmwareEdition edition) const;

    /// The folder's entries (not recursive), sorted by name; empty when it is missing.
    static QFileInfoList fileList(const QString &directory);
    /// The sizes of the folder's entries in bytes, summed, then divided by
    /// 1024 and rounded down.
    static qint64 sizeOfDirectoryInKb(const QString &directory);

    /// The regular file `name` directly in `directory`, open for reading;
    /// none for a name that is not a plain file name there (".", "..", a
    /// path) or a file that cannot be read.
    static std::unique_ptr<QFile> openFile(const QString &directory, const QString &name);

private:
    QString m_root;
};

} // namespace orbilume::infrastructure
