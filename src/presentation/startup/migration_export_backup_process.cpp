/*
 * Offers a backup ahead of the migration and follows its export until it is saved, cancelled or
 * skipped. Once the event loop runs, an idle cubit is told to start, and its question state opens
 * askForBackup(). Agreeing calls createBackup(), whose states return through react() and are also
 * passed to the progress display. Failures go to offerRetry(), which creates the backup again or
 * ends the session. Both dialog coroutines check that the element still exists before acting on
 * the answer.
 */
#include "presentation/startup/migration_export_backup_process.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QTimer>

namespace orbilume::presentation {

using Kind = application::BackupExportState::Kind;

// The environment parameter is moved from in the first initialisers, so the later ones read
// m_environment. That member has to be declared ahead of m_export and m_progress, because members
// are initialised in declaration order.
MigrationExportBackupProcess::MigrationExportBackupProcess(StartupEnvironment environment,
                                                           std::function<void()> finish,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_finish(std::move(finish))
    , m_export(m_environment.backupExport())
    , m_progress(this, *m_environment.texts)
{
    setObjectName(QStringLiteral("MigrationExportBackupProcess"));
    m_states = follow(this, m_export->stream(), &MigrationExportBackupProcess::react);
    // After the first frame, like every step of the startup.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires, not at construction, so a cubit that has left idle in the
        // meantime is not started again.
        if (m_export->state().kind == Kind::idle) {
            m_export->startMigrationBackup();
        }
    });
}

MigrationExportBackupProcess::~MigrationExportBackupProcess()
{
    // The subscription ends before the cubit is closed, so no state reaches react() during
    // destruction.
    m_states.cancel();
    core::detachClose(m_export, QStringLiteral("Closing the migration backup"));
}

void MigrationExportBackupProcess::react(const application::BackupExportState &state)
{
    // Comes before the switch because the progress display has to see the final states as well,
    // and m_finish() may cost this element its life.
    m_progress.follow(state);
    const l10n::AppLocalizations &texts = *m_environment.texts;
    switch (state.kind) {
    case Kind::askForMigrationBackup:
        core::detach(askForBackup(), QStringLiteral("Migration backup question"));
        break;
    // Creation and download failures share one message; a failed save has its own below. The retry
    // is the same for both.
    case Kind::creationFailed:
    case Kind::downloadFailed:
        core::detach(
            offerRetry(texts.backups_create_failure_title(), texts.backups_create_failure_text()),
            QStringLiteral("Migration backup failure"));
        break;
    case Kind::saveFailed:
        core::detach(offerRetry(texts.backups_create_save_failure_title(),
                                texts.backups_create_save_failure_text()),
                     QStringLiteral("Migration backup failure"));
        break;
    case Kind::downloaded:
        // The file is optional and is dereferenced below. This case does not finish the step: that
        // waits for the successful or cancelled save.
        if (state.file) {
            core::detach(BackupExportDialogs::showDownloadSuccess(QPointer<QWidget>(this), texts,
                                                                  m_export, *state.file),
                         QStringLiteral("Migration backup saved"));
        }
        break;
    // A cancelled save counts as done, so the startup goes on without a retry.
    case Kind::successful:
    case Kind::saveFileCanceled:
        // The startup view replaces this element right away: nothing after it.
        m_finish();
        break;
    default: break;
    }
}

QCoro::Task<> MigrationExportBackupProcess::askForBackup()
{
    QPointer<MigrationExportBackupProcess> self(this);
    const l10n::AppLocalizations &texts = *m_environment.texts;
    // The loader is taken down first because the user now has to answer a question.
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        host->hideLoader();
    }
    QvAlertDialogOptions options;
    options.title = texts.migration_dialog_title();
    options.text = texts.migration_backup_dialog_text();
    options.icon = AppIcons::warning;
    options.buttonData = {texts.simple_text_constant_skip(), false};
    options.secondButtonData = QvButtonData<bool>{texts.simple_text_constant_generate(), true};
    // Dismissing the offer skips the backup, as "Skip" does.
    QvDialogOptions<bool> show;
    show.showLoaderOverlay = false;
    auto asking = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [&texts, options] {
            auto *dialog = new QvAlertDialog(texts, options);
            dialog->setObjectName(QStringLiteral("MigrationBackup"));
            return dialog;
        },
        show);
    const std::optional<bool> generate = co_await asking;
    // The element may have been destroyed while the question was open; m_export and m_finish must
    // not be touched then.
    if (!self) {
        co_return;
    }
    // Both "Skip" (false) and a dismissed dialog (nullopt) end up as false here and finish the
    // step without a backup.
    if (generate.value_or(false)) {
        core::detach(m_export->createBackup(), QStringLiteral("Migration backup"));
    } else {
        m_finish();
    }
}

// Title and text are held by value in the coroutine, since the strings react() passes are
// temporaries that are gone before the user answers.
QCoro::Task<> MigrationExportBackupProcess::offerRetry(QString title, QString text)
{
    QPointer<MigrationExportBackupProcess> self(this);
    const StartupEnvironment environment = m_environment;
    auto asking =
        StartupDialogs::retryOrLogout(QPointer<QWidget>(this), *environment.texts, title, text);
    const bool retry = co_await asking;
    // If the element is gone, the answer is dropped: neither a new backup nor a logout follows.
    if (!self) {
        co_return;
    }
    if (retry) {
        // The retry calls createBackup() whichever step failed, so after a failed save it does not
        // go back to the save alone.
        core::detach(m_export->createBackup(), QStringLiteral("Migration backup"));
    } else {
        environment.disconnect();
    }
}

} // namespace orbilume::presentation
