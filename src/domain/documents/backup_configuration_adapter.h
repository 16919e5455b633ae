#pragma once

#include "temporary_download_file.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::domain {

/// The gateway's backups: the gateway packs its configuration into an
/// archive, which is downloaded to a temporary file, saved where the user
/// chooses and then removed; a chosen archive restores the configuration.
/// Failures are `BackupException`s unless said otherwise.
class BackupConfigurationAdapter
{
public:
    virtual ~BackupConfigurationAdapter() = default;

    /// "backup_" and the local time as "yyyy_MM_dd_HH_mm_ss".
    virtual QString generateBackupName() const = 0;
    /// Asks the gateway for the archive and waits until it is listed: false
    /// when it does not appear in time. An export abandoned meanwhile (the
    /// owner of `requester` is gone) stops waiting, has the archive removed
    /// from the gateway and fails with `core::ObjectReleasedError`.
    virtual QCoro::Task<bool> createRemoteBackup(QString backupName,
                                                 core::LifetimeToken requester) = 0;
    /// Downloads the archive into a temporary file named as the gateway
    /// names it. An export abandoned by the time the archive is in leaves
    /// neither the file nor the gateway's archive and fails with
    /// `core::ObjectReleasedError`.
    virtual QCoro::Task<TemporaryDownloadFile> downloadBackup(QString backupName,
                                                              core::LifetimeToken requester) = 0;
    /// Lets the user choose where the file goes and writes it there; false
    /// when the user cancels (the temporary file stays).
    virtual QCoro::Task<bool> saveDownload(TemporaryDownloadFile file) = 0;
    /// Removes the archive from the gateway and then the temporary file;
    /// true when both are gone.
    virtual QCoro::Task<bool> deleteBackup(TemporaryDownloadFile file) = 0;
    /// Uploads the archive at `path` to restore it; true when the gateway
    /// accepted it. A file that cannot be read (missing, no regular file,
    /// larger than an archive may be) fails before the upload.
    virtual QCoro::Task<bool> importBackup(QString path) = 0;
};

} // namespace orbilume::domain
