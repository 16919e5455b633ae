#pragma once

#include "core/state_holder.h"
#include "domain/documents/temporary_download_file.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class BackupConfigurationAdapter;
}

namespace orbilume::application {

/// Where a backup export stands. `file` is set for `downloaded` and `saving`.
struct BackupExportState
{
    enum class Kind
    {
        idle,
        askForMigrationBackup,
        creatingRemote,
        downloading,
        downloaded,
        saving,
        successful,
        creationFailed,
        downloadFailed,
        saveFailed,
        saveFileCanceled,
    };

    Kind kind = Kind::idle;
    std::optional<domain::TemporaryDownloadFile> file;

    static BackupExportState of(Kind kind) { return {kind, std::nullopt}; }
    static BackupExportState withFile(Kind kind, domain::TemporaryDownloadFile file)
    {
        return {kind, std::move(file)};
    }

    /// "BackupExportState.<case>(<field>: <value>)".
    QString toString() const;
    bool operator==(const BackupExportState &) const = default;
};

/// A backup of the gateway's configuration: made on the gateway, downloaded
/// to a temporary file, saved where the user chooses, then removed from the
/// gateway and the PC. Also the question with which the startup offers a
/// backup before a migration.
class BackupExportCubit : public core::StateHolder<BackupExportState>
{
public:
    explicit BackupExportCubit(std::shared_ptr<domain::BackupConfigurationAdapter> adapter);

    /// Ends in `downloaded`, `creationFailed` or `downloadFailed`. Released
    /// meanwhile, the export is abandoned: the adapter stops waiting and
    /// leaves no archive on the gateway and no temporary file.
    QCoro::Task<> createBackup();
    /// Ends in `successful`, `downloaded` again (the dialog was cancelled)
    /// or `saveFailed`.
    QCoro::Task<> saveBackupFile(domain::TemporaryDownloadFile file);
    /// Discards the download; ends in `saveFileCanceled`.
    QCoro::Task<> saveFileCanceled(domain::TemporaryDownloadFile file);
    void startMigrationBackup();

private:
    /// Removes the archive and the temporary file; a failure is only logged.
    QCoro::Task<> discard(domain::TemporaryDownloadFile file);

    std::shared_ptr<domain::BackupConfigurationAdapter> m_adapter;
};

} // namespace orbilume::application
