/*
 * Runs the migration step as a reaction to the states of a shared ConfigurationMigrationCubit. The
 * constructor subscribes and then handles the state the holder is already in: `required` leads to
 * the consent dialog, whose answer starts or declines the migration. Later states reach react(),
 * which opens and closes the progress dialog and ends the step through one of its two callbacks,
 * or the session through the environment's disconnect. The coroutines can outlive the widget, so
 * what they need after a wait is copied or guarded first.
 */
#include "presentation/startup/migration_process.h"

#include "application/session/startup/configuration_migration_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/startup/migration_messages.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QTimer>

namespace orbilume::presentation {

using Kind = application::ConfigurationMigrationState::Kind;

MigrationProcess::MigrationProcess(
    StartupEnvironment environment,
    std::shared_ptr<application::ConfigurationMigrationCubit> migration,
    std::function<void()> completeProcess, std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_migration(std::move(migration))
    , m_completeProcess(std::move(completeProcess))
    , m_finish(std::move(finish))
{
    setObjectName(QStringLiteral("MigrationProcess"));
    m_states = follow(this, m_migration->stream(), &MigrationProcess::react);
    const application::ConfigurationMigrationState &state = m_migration->state();
    switch (state.kind) {
    case Kind::required:
        // The dialog waits for the event loop, when the constructor has returned and the element
        // can have its place in the window. The lambda takes its own copy of the list because
        // `state` is gone by then, and the timer does not fire once the element is deleted.
        QTimer::singleShot(0, this, [this, migrations = state.migrationRequireInformation] {
            core::detach(askForConsent(migrations), QStringLiteral("Migration consent"));
        });
        break;
    default: reactAsBuilt(state.kind); break;
    }
}

void MigrationProcess::reactAsBuilt(Kind kind)
{
    if (kind == Kind::notRequired) {
        m_finish();
    } else if (kind == Kind::finished) {
        // The window keeps the notice when the startup moves on.
        if (m_progress) {
            const l10n::AppLocalizations &texts = *m_environment.texts;
            QvSnackBar::showSnackBar(window(), {.title = texts.migration_done_title(),
                                                .message = texts.migration_done_text(),
                                                .key = QStringLiteral("MigrationDoneSnackBar")});
        }
        // closeProgress() still uses this element after the callback, so the callback must not
        // delete it at once. StartupProcess replaces its elements on states that arrive queued.
        m_completeProcess();
        closeProgress();
    }
}

void MigrationProcess::react(const application::ConfigurationMigrationState &state)
{
    switch (state.kind) {
    case Kind::migrating: {
        const l10n::AppLocalizations &texts = *m_environment.texts;
        QvOverlayHost *host = QvOverlayHost::of(this);
        // A repeated `migrating` state must not open a second dialog over the first.
        if (!host || m_progress) {
            return;
        }
        host->hideLoader();
        auto *dialog = new QvProgressDialog(texts.migration_dialog_title(), QString(),
                                            texts.migration_dialog_executing_text());
        dialog->setObjectName(QStringLiteral("MigrationProgressDialog"));
        core::detach(showProgress(dialog), QStringLiteral("Migration progress"));
        // A QCoro task starts at once, so showProgress() has run up to its first wait by now and
        // the dialog's route is expected on top. Another route pushed in between would be stored
        // here and popped later by closeProgress().
        m_progress = host->topRoute();
        break;
    }
    case Kind::notRequired:
    case Kind::finished: reactAsBuilt(state.kind); break;
    case Kind::failed:
        // The progress dialog goes first, so the warning does not open on top of it.
        closeProgress();
        core::detach(showFailure(state.exceptionType), QStringLiteral("Migration failure"));
        break;
    case Kind::declined: m_environment.disconnect(); break;
    default: break;
    }
}

// Can be called with no dialog open: the QPointer is null before the first dialog and again once
// the route is deleted, and then nothing is popped.
void MigrationProcess::closeProgress()
{
    if (QvOverlayHost *host = QvOverlayHost::of(this); host && m_progress) {
        host->popRoute(m_progress);
    }
}

QCoro::Task<> MigrationProcess::showProgress(QvBaseDialog *dialog)
{
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this), [dialog] { return dialog; }, show);
    co_await showing;
}

QCoro::Task<> MigrationProcess::askForConsent(QList<domain::MigrationRequireInformation> migrations)
{
    // The element may be deleted while the dialog is open. No member may be touched after the wait
    // until this pointer has been checked.
    QPointer<MigrationProcess> self(this);
    const l10n::AppLocalizations &texts = *m_environment.texts;
    // One matching entry is enough: a list with the time interval and another migration gives the
    // time interval text, an empty list the general one.
    const QString text =
        migrations.contains(
            domain::MigrationRequireInformation::migrationRequiredForBasicLightingTimeInterval)
            ? texts.migration_dialog_time_interval_text()
            : texts.migration_dialog_text();
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    auto asking = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [&texts, text] {
            return makeQvConfirmationDialog(texts, texts.migration_dialog_title(), text);
        },
        show);
    const std::optional<bool> consent = co_await asking;
    if (!self) {
        co_return;
    }
    // A dialog that ends without an answer counts as a refusal, so the migration starts on an
    // explicit yes alone.
    if (consent.value_or(false)) {
        core::detach(m_migration->executeMigration(), QStringLiteral("Migration"));
    } else {
        m_migration->userDeclinedMigration();
    }
}

QCoro::Task<> MigrationProcess::showFailure(std::optional<application::ExceptionType> type)
{
    // The copy lives in the coroutine, so the session can be ended after the wait even if the
    // element is gone by then.
    const StartupEnvironment environment = m_environment;
    const l10n::AppLocalizations &texts = *environment.texts;
    auto showing = StartupDialogs::warning(QPointer<QWidget>(this), texts,
                                           texts.migration_failed_dialog_title(),
                                           MigrationMessages::migrationFailure(type, texts));
    co_await showing;
    environment.disconnect();
}

} // namespace orbilume::presentation
