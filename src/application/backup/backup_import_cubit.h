#pragma once

#include "core/state_holder.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class BackupConfigurationAdapter;
}

namespace orbilume::application {

class FilePicker;

/// Where a restore stands. `backupFile` (the path of the chosen archive) is
/// set for `backupFileSelected`.
struct BackupImportState
{
    enum class Kind
    {
        idle,
        backupFileSelected,
        backupImporting,
        backupImportSuccess,
        backupImportFailed,
    };

    Kind kind = Kind::idle;
    std::optional<QString> backupFile;

    static BackupImportState of(Kind kind) { return {kind, std::nullopt}; }

    /// "BackupImportState.<case>(<field>: <value>)".
    QString toString() const;
    bool operator==(const BackupImportState &) const = default;
};

/// Restores a backup archive the user picks onto the gateway.
class BackupImportCubit : public core::StateHolder<BackupImportState>
{
public:
    BackupImportCubit(std::shared_ptr<domain::BackupConfigurationAdapter> adapter,
                      std::shared_ptr<FilePicker> filePicker);

    /// The open dialog; the last of the picked files is selected. A
    /// cancelled dialog changes nothing.
    QCoro::Task<> selectBackupFile();
    /// Uploads the selected archive: `backupImportSuccess` when the gateway
    /// took it, else `backupImportFailed`; without a selected file `idle`.
    QCoro::Task<> importBackup();

private:
    std::shared_ptr<domain::BackupConfigurationAdapter> m_adapter;
    std::shared_ptr<FilePicker> m_filePicker;
};

} // namespace orbilume::application
