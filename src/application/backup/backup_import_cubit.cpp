/*
 * Restores a backup in two separate steps that meet in the state: `selectBackupFile()` puts the
 * picked path there, and `importBackup()` reads it back and uploads the file. An upload error is
 * not passed on to the caller but becomes `backupImportFailed`.
 */
#include "backup_import_cubit.h"

#include "application/platform_interfaces/file_picker.h"
#include "domain/documents/backup_configuration_adapter.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = BackupImportState::Kind;

QString BackupImportState::toString() const
{
    // In the order of `Kind`, whose value is the index; a new kind needs its name at the same
    // place.
    static constexpr std::array kNames{"idle", "backupFileSelected", "backupImporting",
                                       "backupImportSuccess", "backupImportFailed"};
    const QString fields = backupFile ? u"backupFile: "_s + *backupFile : QString();
    return u"BackupImportState."_s + QLatin1String(kNames.at(std::size_t(kind))) + u'(' + fields
           + u')';
}

BackupImportCubit::BackupImportCubit(std::shared_ptr<domain::BackupConfigurationAdapter> adapter,
                                     std::shared_ptr<FilePicker> filePicker)
    : StateHolder(BackupImportState::of(Kind::idle))
    , m_adapter(std::move(adapter))
    , m_filePicker(std::move(filePicker))
{}

QCoro::Task<> BackupImportCubit::selectBackupFile()
{
    auto alive = lifetime().token();
    auto picker = m_filePicker;
    auto picking = picker->openFiles();
    const QStringList paths = co_await picking;
    alive.ensure();
    if (paths.isEmpty()) {
        co_return;
    }
    // A choice is news also when it is the file chosen before, so that the
    // page asks again (a state equal to the current one is not published).
    if (state().kind == Kind::backupFileSelected) {
        emit(BackupImportState::of(Kind::idle));
    }
    emit(BackupImportState{Kind::backupFileSelected, paths.last()});
}

QCoro::Task<> BackupImportCubit::importBackup()
{
    auto alive = lifetime().token();
    // A copy, because the emit below replaces the state while the path is still needed for the
    // upload.
    const BackupImportState current = state();
    // Any other kind, such as `backupImportSuccess` after a finished import, uploads nothing; a
    // second import needs a new selection.
    if (current.kind != Kind::backupFileSelected || !current.backupFile) {
        emit(BackupImportState::of(Kind::idle));
        co_return;
    }
    emit(BackupImportState::of(Kind::backupImporting));
    auto adapter = m_adapter;
    bool accepted = false;
    try {
        auto importing = adapter->importBackup(*current.backupFile);
        accepted = co_await importing;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        // An upload that failed, or a file that can no longer be read.
        accepted = false;
    }
    // Outside the `try`, so that what it throws is not taken for a failed upload.
    alive.ensure();
    emit(BackupImportState::of(accepted ? Kind::backupImportSuccess : Kind::backupImportFailed));
}

} // namespace orbilume::application
