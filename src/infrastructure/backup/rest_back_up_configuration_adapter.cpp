/*
 * Takes a backup through its life on the gateway: request it, poll until it is listed, download it
 * into a private folder, copy it to where the user picks, delete it in both places, and upload one
 * for a restore. Coroutines that use members after a wait take a token of `m_lifetime` first and
 * check it on resuming, as the adapter may have gone meanwhile. The `requester` token is separate:
 * it tells whether anybody still wants the export, and once it has ended the archive is deleted
 * from the gateway and the call ends with `ObjectReleasedError`.
 */
#include "rest_back_up_configuration_adapter.h"

#include "file_system_util.h"

#include "application/platform_interfaces/file_picker.h"
#include "core/qv_logger.h"
#include "core/string_extensions.h"
#include "domain/documents/backup_exception.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace orbilume::infrastructure {

using domain::BackupError;
using domain::BackupException;
using domain::TemporaryDownloadFile;

namespace {

// Backup names travel without the suffix and get it only where the list is searched or an archive
// is addressed: "backup_x" becomes "backup_x.tar.gz". `deleteBackup` adds nothing, since its name
// comes from the download's header.
const QString kArchiveSuffix = QStringLiteral(".tar.gz");

void log(const QString &message)
{
    core::QvLogger::instance().logData(message, core::LogLevel::info);
}

/// A download that did not end in a backup file leaves nothing behind.
void discard(const QString &target)
{
    // Empty means that no folder was made yet, or that its removal was already taken care of.
    if (!target.isEmpty()) {
        FileSystemUtil::removeTemporaryFile(target);
    }
}

} // namespace

RestBackUpConfigurationAdapter::RestBackUpConfigurationAdapter(
    std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<FileSystemUtil> files,
    std::shared_ptr<application::FilePicker> filePicker,
    std::shared_ptr<FileStorageService> fileStorage, core::Clock &clock, QString saveDialogTitle)
    : m_restCaller(std::move(restCaller))
    , m_files(std::move(files))
    , m_filePicker(std::move(filePicker))
    , m_fileStorage(std::move(fileStorage))
    , m_clock(clock)
    , m_saveDialogTitle(std::move(saveDialogTitle))
{}

// Local time down to the second, in fields of fixed width: the fifth of March at 9:07:02 ends in
// "_03_05_09_07_02". Two calls within the same second give the same name.
QString RestBackUpConfigurationAdapter::generateBackupName() const
{
    return QStringLiteral("backup_")
           + m_clock.now().toLocalTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
}

// A refused or failed request throws, while an archive that never shows up in the list only gives
// false. The name is taken by value because the coroutine needs it after its caller's expression
// has ended.
QCoro::Task<bool> RestBackUpConfigurationAdapter::createRemoteBackup(QString backupName,
                                                                     core::LifetimeToken requester)
{
    auto alive = m_lifetime.token();
    try {
        auto requesting =
            m_restCaller->request(RequestType::post, paths::backupNameUri(backupName));
        const QvResponse response = co_await requesting;
        alive.ensure();
        if (response.statusCode != 200) {
            throw BackupException(BackupError::createBackupFailed);
        }
    } catch (const core::ObjectReleasedError &) {
        // Has to come before the catch-all, which would report a released object as a failed
        // backup.
        throw;
    } catch (const BackupException &) {
        throw;
    } catch (...) {
        throw BackupException(BackupError::createBackupFailed);
    }
    auto waiting = waitForCreationStatus(backupName, requester);
    const bool listed = co_await waiting;
    alive.ensure();
    auto pause = m_clock.delay(kWriteFinishPause);
    co_await pause;
    alive.ensure();
    // The requester may have left during the pause, after the last look of the polling loop.
    // `abandon` throws, so the return below is not reached then.
    if (!requester) {
        auto abandoning = abandon(backupName);
        co_await abandoning;
    }
    if (listed) {
        log(QStringLiteral("Backup Creation Successful"));
    }
    co_return listed;
}

QCoro::Task<bool>
RestBackUpConfigurationAdapter::waitForCreationStatus(QString backupName,
                                                      core::LifetimeToken requester)
{
    auto alive = m_lifetime.token();
    // Every due time is counted from this one start, on the monotonic clock, so a change of the
    // PC's time does not shift the ticks.
    const core::Milliseconds start = m_clock.monotonic();
    // Tick n is due n * 5 s after the start. If the first check ends at 7 s, tick 2 waits 3 s
    // more; if it ends at 12 s, tick 2 is overdue and follows at once.
    for (int tick = 1;; ++tick) {
        // Ticks keep their 5 s rhythm, however long a check took.
        const core::Milliseconds due = start + kPollPeriod * tick - m_clock.monotonic();
        if (due.count() > 0) {
            auto pause = m_clock.delay(due);
            co_await pause;
            alive.ensure();
        }
        if (!requester) {
            // Nobody waits for the archive any more: no further looks.
            auto abandoning = abandon(backupName);
            co_await abandoning;
        }
        // Tick 11, due at 55 s, makes no check of its own: it ends the wait after one more look at
        // the requester.
        if (tick > kChecks) {
            co_return false;
        }
        bool listed = false;
        try {
            auto checking = getCreationStatus(backupName);
            listed = co_await checking;
        } catch (const core::ObjectReleasedError &) {
            throw;
        } catch (...) {
            listed = false;
        }
        // Also reached after a swallowed failure; the next round uses `m_clock`, so the adapter
        // must still be there.
        alive.ensure();
        if (listed) {
            co_return true;
        }
    }
}

// A status other than 200 means not listed, but an exception from the request or the decoding
// leaves this method. The polling loop turns it into "not found"; a direct caller has to handle
// it.
QCoro::Task<bool> RestBackUpConfigurationAdapter::getCreationStatus(QString backupName)
{
    auto requesting = m_restCaller->request(RequestType::get, paths::uri(paths::kBackup));
    const QvResponse response = co_await requesting;
    if (response.statusCode != 200) {
        co_return false;
    }
    const auto backups = dto::SystemBackup::fromJson(decodeJsonObject(response.body)).backups();
    co_return backups.contains(backupName + kArchiveSuffix);
}

std::optional<QString>
RestBackUpConfigurationAdapter::fileNameFromContentDisposition(const QByteArray &value)
{
    // The match ends at the first semicolon, even inside quotes: filename="a;b" gives a. An empty
    // value matches too and is turned away further down.
    static const QRegularExpression filename(QStringLiteral("filename=([^;]*)"));
    const QRegularExpressionMatch match = filename.match(QString::fromUtf8(value));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString name = core::withoutControlCharacters(match.captured(1)).remove(u'"');
    // The later of the two separators counts: "a/b\c.tar.gz" becomes "c.tar.gz". Without one both
    // searches give -1, and `mid(0)` keeps the whole name.
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // The dot names stand for the folder itself and its parent, not for a file inside it.
    if (name.isEmpty() || name == u"." || name == u"..") {
        return std::nullopt;
    }
    return name;
}

// Has no normal return: it throws whether the delete worked or not, so callers need no `return`
// after awaiting it.
QCoro::Task<> RestBackUpConfigurationAdapter::abandon(QString backupName)
{
    auto alive = m_lifetime.token();
    try {
        auto deleting = m_restCaller->request(
            RequestType::delete_, paths::backupArchiveName(backupName + kArchiveSuffix));
        co_await deleting;
    } catch (...) {
        // The archive may stay on the gateway; the export ends all the same.
    }
    alive.ensure();
    log(QStringLiteral("Abandoned backup ") + backupName + QStringLiteral(" removed"));
    throw core::ObjectReleasedError();
}

QCoro::Task<TemporaryDownloadFile>
RestBackUpConfigurationAdapter::downloadBackup(QString backupName, core::LifetimeToken requester)
{
    auto alive = m_lifetime.token();
    // Declared outside the `try` so that the handlers can remove the folder; it stays empty until
    // there is one.
    QString target;
    try {
        // A provisional name, as the real one is known only from the answer's header.
        target = m_files->getTemporaryFile(QStringLiteral("download"));
        auto downloading = m_restCaller->downloadFile(
            paths::backupArchiveName(backupName + kArchiveSuffix), target);
        const std::optional<DownloadAnswer> answer = co_await downloading;
        alive.ensure();
        // Looked at before the answer, so that an unwanted archive leaves the gateway even when
        // its download failed.
        if (!requester) {
            // Emptied before `abandon` throws, so that the handler below does not remove the same
            // path again.
            discard(std::exchange(target, QString()));
            auto abandoning = abandon(backupName);
            co_await abandoning;
        }
        if (!answer) {
            throw BackupException(BackupError::downloadResponseFailed);
        }
        const std::optional<QByteArray> disposition = answer->header("content-disposition");
        const std::optional<QString> fileName =
            disposition ? fileNameFromContentDisposition(*disposition) : std::nullopt;
        if (!fileName) {
            throw BackupException(BackupError::downloadResponseParsingFailed);
        }
        // The private folder holds the download alone: the name is free.
        const QString file = QFileInfo(target).absoluteDir().filePath(*fileName);
        // When the gateway's name is "download" too, there is nothing to rename, and
        // `QFile::rename` would refuse an existing name. Until the rename has worked, `target` is
        // the path to clean up.
        if (file != target && !QFile::rename(target, file)) {
            throw BackupException(BackupError::downloadFailed);
        }
        // From here on the caller owns the file and its folder; `deleteBackup` is the step that
        // removes them.
        co_return TemporaryDownloadFile{.file = file, .fileName = *fileName};
    } catch (const core::ObjectReleasedError &) {
        // Needs only the local path, so it also works when the adapter itself has gone.
        discard(target);
        throw;
    } catch (const BackupException &) {
        discard(target);
        throw;
    } catch (...) {
        discard(target);
        throw BackupException(BackupError::downloadFailed);
    }
}

// False means that the user chose no file; a failed copy throws. The temporary file stays in
// either case, so another save can follow.
QCoro::Task<bool> RestBackUpConfigurationAdapter::saveDownload(TemporaryDownloadFile file)
{
    auto alive = m_lifetime.token();
    try {
        auto picking = m_filePicker->pickFile(m_saveDialogTitle, file.fileName);
        const std::optional<QString> path = co_await picking;
        alive.ensure();
        if (!path) {
            co_return false;
        }
        // The copy blocks, so it runs on a pool thread. The function is static and its arguments
        // are copied, so the worker needs nothing of the adapter.
        auto copying =
            QtConcurrent::run(&FileSystemUtil::copyToFile, file.file, *path, kMaxArchiveBytes);
        const bool copied = co_await copying;
        alive.ensure();
        if (!copied) {
            throw BackupException(BackupError::saveFailed);
        }
        co_return true;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        throw BackupException(BackupError::saveFailed);
    }
}

QCoro::Task<bool> RestBackUpConfigurationAdapter::deleteBackup(TemporaryDownloadFile file)
{
    auto alive = m_lifetime.token();
    try {
        auto deleting =
            m_restCaller->request(RequestType::delete_, paths::backupArchiveName(file.fileName));
        const QvResponse response = co_await deleting;
        alive.ensure();
        // The gateway comes first: the local file is removed only after a 200, so a refused delete
        // returns false with the download still in place.
        if (response.statusCode != 200 || !FileSystemUtil::removeTemporaryFile(file.file)) {
            co_return false;
        }
        log(QStringLiteral("Delete ") + file.fileName + QStringLiteral(" successful"));
        co_return true;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        throw BackupException(BackupError::deleteBackupException);
    }
}

// Two `try` blocks, because a failure before the gateway has accepted the archive fails the
// import, while one after it must not. An answer other than 200, or none, gives false; an
// exception from the upload becomes `uploadFailed`.
QCoro::Task<bool> RestBackUpConfigurationAdapter::importBackup(QString path)
{
    auto alive = m_lifetime.token();
    try {
        auto uploading = m_restCaller->uploadBackup(paths::uri(paths::kBackupArchive), path);
        const std::optional<HttpAnswer> answer = co_await uploading;
        alive.ensure();
        if (!answer || answer->statusCode != 200) {
            co_return false;
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        // The cause goes to the log because the exception thrown next is built from the error code
        // alone.
        log(QStringLiteral("The backup file cannot be uploaded: ")
            + QString::fromUtf8(error.what()));
        throw BackupException(BackupError::uploadFailed);
    } catch (...) {
        throw BackupException(BackupError::uploadFailed);
    }
    try {
        auto clearing = m_fileStorage->deleteMigrationDoneMarkerIfExists();
        co_await clearing;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        // The gateway took the archive: the restore has succeeded. The marker
        // left behind only skips the migration check of what was restored.
        core::QvLogger::instance().logData(
            QStringLiteral("The migration marker could not be removed after the restore"),
            core::LogLevel::warning);
    }
    alive.ensure();
    co_return true;
}

} // namespace orbilume::infrastructure
