/*
 * Takes a backup export through its states: create and download, then save or discard. The
 * downloaded file travels in the state; the caller passes it back to `saveBackupFile()` or
 * `saveFileCanceled()`, which work on that argument and not on the current state. Both of these
 * end in `discard()`, except when saving fails or is cancelled. After each await, `alive.ensure()`
 * stands before the next emit, so that a released cubit publishes nothing.
 */
#include "backup_export_cubit.h"

#include "core/qv_logger.h"
#include "domain/documents/backup_configuration_adapter.h"
#include "domain/documents/backup_exception.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orbilume::application {

using domain::BackupError;
using domain::BackupException;
using Kind = BackupExportState::Kind;

QString BackupExportState::toString() const
{
    // Indexed by the value of `Kind`, so both lists must keep the same order: `saving` is 5 and
    // finds the sixth name. `at()` throws for a kind beyond the list.
    static constexpr std::array kNames{"idle",
                                       "askForMigrationBackup",
                                       "creatingRemote",
                                       "downloading",
                                       "downloaded",
                                       "saving",
                                       "successful",
                                       "creationFailed",
                                       "downloadFailed",
                                       "saveFailed",
                                       "saveFileCanceled"};
    const QString name = QLatin1String(kNames.at(std::size_t(kind)));
    // Both values go into one `arg` call, which replaces in a single pass: a "%2" inside the file
    // path stays as it is.
    const QString fields = file ? u"file: TemporaryDownloadFile(file: %1, fileName: %2)"_s.arg(
                               file->file, file->fileName)
                                : QString();
    return u"BackupExportState."_s + name + u'(' + fields + u')';
}

BackupExportCubit::BackupExportCubit(std::shared_ptr<domain::BackupConfigurationAdapter> adapter)
    : StateHolder(BackupExportState::of(Kind::idle))
    , m_adapter(std::move(adapter))
{}

QCoro::Task<> BackupExportCubit::createBackup()
{
    auto alive = lifetime().token();
    // The local copy lives in the coroutine and keeps the adapter alive if the cubit goes away
    // during an await.
    auto adapter = m_adapter;
    emit(BackupExportState::of(Kind::creatingRemote));
    const QString name = adapter->generateBackupName();
    try {
        auto creating = adapter->createRemoteBackup(name, alive);
        const bool created = co_await creating;
        alive.ensure();
        // A refusal by return value and a `createBackupFailed` exception end in the same state.
        if (!created) {
            emit(BackupExportState::of(Kind::creationFailed));
            co_return;
        }
        emit(BackupExportState::of(Kind::downloading));
        auto downloading = adapter->downloadBackup(name, alive);
        domain::TemporaryDownloadFile file = co_await downloading;
        alive.ensure();
        emit(BackupExportState::withFile(Kind::downloaded, std::move(file)));
    } catch (const BackupException &failure) {
        alive.ensure();
        // Every other backup error counts as a failed download.
        emit(BackupExportState::of(failure.error == BackupError::createBackupFailed
                                       ? Kind::creationFailed
                                       : Kind::downloadFailed));
    }
}

QCoro::Task<> BackupExportCubit::saveBackupFile(domain::TemporaryDownloadFile file)
{
    auto alive = lifetime().token();
    auto adapter = m_adapter;
    emit(BackupExportState::withFile(Kind::saving, file));
    bool saved = false;
    try {
        auto saving = adapter->saveDownload(file);
        saved = co_await saving;
    } catch (const BackupException &) {
        alive.ensure();
        emit(BackupExportState::of(Kind::saveFailed));
        co_return;
    }
    alive.ensure();
    if (!saved) {
        // Back to `downloaded` with the same file, so that saving can be tried again; nothing is
        // removed.
        emit(BackupExportState::withFile(Kind::downloaded, file));
        co_return;
    }
    // Published before the removal, so the result neither waits for the clean-up nor changes when
    // that fails. No member is used after the await below, so it needs no further check.
    emit(BackupExportState::of(Kind::successful));
    auto discarding = discard(file);
    co_await discarding;
}

QCoro::Task<> BackupExportCubit::saveFileCanceled(domain::TemporaryDownloadFile file)
{
    auto alive = lifetime().token();
    // Here the removal comes first and the state after it; a backup error in `discard()` is caught
    // there, so the final state still follows.
    auto discarding = discard(file);
    co_await discarding;
    alive.ensure();
    emit(BackupExportState::of(Kind::saveFileCanceled));
}

void BackupExportCubit::startMigrationBackup()
{
    // Only publishes the question; no backup starts until `createBackup()` is called.
    emit(BackupExportState::of(Kind::askForMigrationBackup));
}

QCoro::Task<> BackupExportCubit::discard(domain::TemporaryDownloadFile file)
{
    auto adapter = m_adapter;
    try {
        auto deleting = adapter->deleteBackup(file);
        co_await deleting;
    } catch (const BackupException &failure) {
        // The archive may stay on the gateway, the file in the temporary folder.
        core::QvLogger::instance().logData(u"Backup not removed: "_s + toString(failure.error),
                                           core::LogLevel::warning);
    }
}

} // namespace orbilume::application
