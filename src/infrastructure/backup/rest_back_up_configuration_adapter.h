#pragma once

#include "core/clock.h"
#include "core/lifetime.h"
#include "domain/documents/backup_configuration_adapter.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace orbilume::application {
class FilePicker;
}

namespace orbilume::infrastructure {

class FileStorageService;
class FileSystemUtil;
class IRestCaller;

/// The gateway's backups over its REST interface ("rest/system/backup").
/// The gateway names a download in its "content-disposition" header; only
/// the name's last path segment is used, inside a private temporary folder,
/// so that no name of the gateway's reaches another place of the PC.
class RestBackUpConfigurationAdapter final : public domain::BackupConfigurationAdapter
{
public:
    /// The archive is looked for every 5 s, ten times.
    static constexpr core::Milliseconds kPollPeriod{5000};
    static constexpr int kChecks = 10;
    /// After the wait, whatever its result: the gateway finishes the file.
    static constexpr core::Milliseconds kWriteFinishPause{3000};
    /// The largest archive copied for a save: as large as a download may be
    /// (the REST caller bounds an upload alike).
    static constexpr qint64 kMaxArchiveBytes = qint64(1024) * 1024 * 1024;

    /// `saveDialogTitle` titles the save dialog; `clock` outlives the adapter.
    RestBackUpConfigurationAdapter(std::shared_ptr<IRestCaller> restCaller,
                                   std::shared_ptr<FileSystemUtil> files,
                                   std::shared_ptr<application::FilePicker> filePicker,
                                   std::shared_ptr<FileStorageService> fileStorage,
                                   core::Clock &clock, QString saveDialogTitle);

    QString generateBackupName() const override;
    QCoro::Task<bool> createRemoteBackup(QString backupName,
                                         core::LifetimeToken requester) override;
    /// Looks for the archive at every tick of 5 s: true at the first of ten
    /// checks that finds it, false at the eleventh tick. A check that fails
    /// counts as not found.
    /// Fails as `createRemoteBackup` does when `requester` ends.
    QCoro::Task<bool> waitForCreationStatus(QString backupName, core::LifetimeToken requester);
    /// Whether the gateway lists the archive "<backupName>.tar.gz".
    QCoro::Task<bool> getCreationStatus(QString backupName);
    QCoro::Task<domain::TemporaryDownloadFile>
    downloadBackup(QString backupName, core::LifetimeToken requester) override;
    QCoro::Task<bool> saveDownload(domain::TemporaryDownloadFile file) override;
    QCoro::Task<bool> deleteBackup(domain::TemporaryDownloadFile file) override;
    /// Uploads the archive; only once the gateway has accepted it is the
    /// migration's done marker removed, so that the restored configuration
    /// is checked for migrations again (a failed upload leaves the gateway's
    /// marker as it was). A marker that cannot be removed is logged: the
    /// restore itself has succeeded.
    QCoro::Task<bool> importBackup(QString path) override;

    /// The file name of a "content-disposition" value: what follows the
    /// first "filename=" up to a ";", without double quotes, and of that the
    /// part after the last "/" or "\", without control and format
    /// characters. Nothing when that is empty, "." or "..".
    static std::optional<QString> fileNameFromContentDisposition(const QByteArray &value);

private:
    /// Removes an abandoned export's archive from the gateway, then fails
    /// with `core::ObjectReleasedError`.
    QCoro::Task<> abandon(QString backupName);

    std::shared_ptr<IRestCaller> m_restCaller;
    std::shared_ptr<FileSystemUtil> m_files;
    std::shared_ptr<application::FilePicker> m_filePicker;
    std::shared_ptr<FileStorageService> m_fileStorage;
    core::Clock &m_clock;
    QString m_saveDialogTitle;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
