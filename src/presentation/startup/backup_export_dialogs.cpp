/*
 * Shows the dialogs of a backup export and ties them to its state. Progress dialogs open through a
 * detached coroutine, and the caller gets the route by which to close them; a small follower
 * object does that on state changes and in its destructor. The success dialog is awaited instead,
 * and its answer decides whether the finished file is saved or discarded.
 */
#include "presentation/startup/backup_export_dialogs.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_label.h"

namespace orbilume::presentation {

using Kind = application::BackupExportState::Kind;

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it;
// `context` clears itself if its widget is destroyed.
QCoro::Task<> showAndWait(QPointer<QWidget> context, QvBaseDialog *dialog, QString label)
{
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    show.logLabel = label;
    auto showing = showQvDialog<bool>(
        context, [dialog] { return dialog; }, show);
    co_await showing;
}

} // namespace

QvRoute *BackupExportDialogs::showUndismissible(QWidget *context, QvBaseDialog *dialog,
                                                const QString &logLabel)
{
    QvOverlayHost *host = QvOverlayHost::of(context);
    if (!host) {
        // Without a host nothing would take over the dialog, so it is deleted here.
        delete dialog;
        return nullptr;
    }
    // The dialog is on the host once the showing has started.
    core::detach(showAndWait(context, dialog, logLabel), QStringLiteral("A progress dialog"));
    // Must be read right after the start, while the new dialog is still the top route.
    return host->topRoute();
}

QvRoute *BackupExportDialogs::showProgress(QWidget *context, const l10n::AppLocalizations &texts,
                                           const QString &text)
{
    auto *dialog = new QvProgressDialog(texts.backups_create_title(), text);
    dialog->setObjectName(QStringLiteral("BackupProgressDialog"));
    return showUndismissible(context, dialog, texts.backups_create_progress());
}

// The coroutine keeps its own `context`, `holder` and `file`, but `texts` is a reference and must
// live until the dialog has closed.
QCoro::Task<> BackupExportDialogs::showDownloadSuccess(
    QPointer<QWidget> context, const l10n::AppLocalizations &texts,
    std::shared_ptr<application::BackupExportCubit> holder, domain::TemporaryDownloadFile file)
{
    QvAlertDialogOptions options;
    options.title = texts.backups_create_success_title();
    options.text = texts.backups_create_success_text();
    options.icon = AppIcons::checkCircle;
    options.buttonData = {std::nullopt, false};
    options.secondButtonData = QvButtonData<bool>{texts.simple_text_constant_save_file(), true};
    const QString fileName = file.fileName;
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    show.logLabel = texts.backups_create_progress_download();
    auto showing = showQvDialog<bool>(
        context,
        [&texts, options, fileName] {
            // The captured options are const inside the lambda, so the label goes into a copy.
            QvAlertDialogOptions withName = options;
            auto *name = new QvLabel(fileName, QvTextStyles::semiBold(14));
            name->setObjectName(QStringLiteral("BackupDownloadFileName"));
            name->setAlignment(Qt::AlignHCenter);
            withName.content = name;
            auto *dialog = new QvAlertDialog(texts, withName);
            dialog->setObjectName(QStringLiteral("BackupDownloadSuccessDialog"));
            return dialog;
        },
        show);
    // An empty answer counts as false. Even a true answer saves only while `context` is alive;
    // otherwise the file is discarded.
    const std::optional<bool> save = co_await showing;
    // A dialog that ended without a choice (the session ended and took the
    // dialog along) discards the backup as a cancel does.
    if (context && save.value_or(false)) {
        core::detach(holder->saveBackupFile(file), QStringLiteral("Saving the backup"));
    } else {
        core::detach(holder->saveFileCanceled(file), QStringLiteral("Discarding the backup"));
    }
}

BackupExportProgress::BackupExportProgress(QWidget *context, const l10n::AppLocalizations &texts)
    : m_context(context)
    , m_texts(texts)
{}

BackupExportProgress::~BackupExportProgress()
{
    close();
}

// Idle leaves an open dialog alone; each other state first closes it. Going from `creatingRemote`
// to `downloading` therefore closes one dialog and opens the next, and a state that is none of
// these only closes.
void BackupExportProgress::follow(const application::BackupExportState &state)
{
    if (state.kind == Kind::idle) {
        return;
    }
    close();
    if (!m_context) {
        return;
    }
    if (state.kind == Kind::creatingRemote) {
        m_dialog = BackupExportDialogs::showProgress(m_context, m_texts,
                                                     m_texts.backups_create_progress());
    } else if (state.kind == Kind::downloading) {
        m_dialog = BackupExportDialogs::showProgress(m_context, m_texts,
                                                     m_texts.backups_create_progress_download());
    }
}

void BackupExportProgress::close()
{
    // The pointer is null again once its route was destroyed elsewhere, so closing twice or late
    // does nothing.
    if (!m_dialog) {
        return;
    }
    if (QvOverlayHost *host = QvOverlayHost::of(m_dialog)) {
        host->popRoute(m_dialog);
    }
    m_dialog = nullptr;
}

} // namespace orbilume::presentation
