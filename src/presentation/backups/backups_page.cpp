/*
 * Offers creating and restoring a backup, and turns the states of two cubits into dialogs. The two
 * buttons only start work on a cubit; everything shown afterwards is decided in followExport and
 * followImport when a state arrives. On the import side a chosen file leads to a question, a
 * confirmation starts the import, and the outcome either disconnects or returns to the page.
 * Dialogs run as detached coroutines, so code after a wait must check that the page still exists
 * before using its members.
 */
#include "backups_page.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace orbilume::presentation {

using ExportKind = application::BackupExportState::Kind;
using ImportKind = application::BackupImportState::Kind;

// The export progress reads m_frame while it is being constructed, so m_frame must be declared
// before it in the class. The frame's texts and both cubits are dereferenced without a check and
// must not be null.
BackupsPage::BackupsPage(AdminPageFrame frame,
                         std::shared_ptr<application::BackupExportCubit> exporting,
                         std::shared_ptr<application::BackupImportCubit> importing,
                         std::function<void()> disconnect)
    : m_frame(std::move(frame))
    , m_export(std::move(exporting))
    , m_import(std::move(importing))
    , m_disconnect(std::move(disconnect))
    , m_exportProgress(this, *m_frame.texts)
{
    setObjectName(QStringLiteral("BackupsRoutePage"));
    const l10n::AppLocalizations &texts = *m_frame.texts;
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = AdminPageFrame::popOf(this),
        .title = texts.backups_title(),
    });
    appBar->setObjectName(QStringLiteral("BackupsAppBar"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page padding is the only side margin, as on every page.
    const int margin = Insets::px(Insets::xl());
    column->setContentsMargins(0, margin, 0, margin);
    column->setSpacing(0);
    // The work is detached because a click handler cannot wait; its progress and outcome come back
    // through the export stream.
    auto *create = AdminPageFrame::actionTile(
        texts.backups_create_title(), texts.backups_create_text(), AppIcons::backupDownload,
        QStringLiteral("CreateBackupButton"), texts.simple_text_constant_create(),
        [this] { core::detach(m_export->createBackup(), QStringLiteral("Creating a backup")); });
    create->setObjectName(QStringLiteral("CreateBackupTile"));
    column->addWidget(create);
    column->addSpacing(Insets::px(Insets::xxxl()));
    auto *restore = AdminPageFrame::actionTile(
        texts.backups_import_title(), texts.backups_import_tile_sub_title(), AppIcons::backupUpload,
        QStringLiteral("RestoreBackupButton"), texts.simple_text_constant_import(), [this] {
            core::detach(m_import->selectBackupFile(), QStringLiteral("Choosing a backup"));
        });
    restore->setObjectName(QStringLiteral("RestoreBackupTile"));
    column->addWidget(restore);
    column->addStretch();
    m_frame.build(this, QStringLiteral("BackupsPageContainer"), appBar, body);

    // Subscribed last, so that a state arriving from here on finds the page fully built.
    m_exportStates = follow(this, m_export->stream(), &BackupsPage::followExport);
    m_importStates = follow(this, m_import->stream(), &BackupsPage::followImport);
}

// The subscriptions end before the cubits are closed, so a state sent during closing cannot reach
// a page that is being destroyed. Closing is detached because a destructor cannot wait for it.
BackupsPage::~BackupsPage()
{
    m_exportStates.cancel();
    m_importStates.cancel();
    core::detachClose(m_export, QStringLiteral("Closing the backup export"));
    core::detachClose(m_import, QStringLiteral("Closing the backup import"));
}

void BackupsPage::followExport(const application::BackupExportState &state)
{
    // The progress dialog of the state before is gone before the next dialog opens.
    m_exportProgress.follow(state);
    const l10n::AppLocalizations &texts = *m_frame.texts;
    switch (state.kind) {
    case ExportKind::downloaded:
        // Without a file there is nothing to offer, so the state passes without a dialog.
        if (state.file) {
            core::detach(BackupExportDialogs::showDownloadSuccess(QPointer<QWidget>(this), texts,
                                                                  m_export, *state.file),
                         QStringLiteral("Backup downloaded"));
        }
        break;
    // A failed creation and a failed download look the same to the user and share one dialog; only
    // a failed save has its own.
    case ExportKind::creationFailed:
    case ExportKind::downloadFailed:
        core::detach(showAlert(QStringLiteral("BackupCreationErrorDialog"),
                               texts.backups_create_failure_title(),
                               texts.backups_create_failure_text(), AppIcons::warning,
                               texts.backups_create_failure_title()),
                     QStringLiteral("Backup failed"));
        break;
    case ExportKind::saveFailed:
        core::detach(showAlert(QStringLiteral("BackupSaveErrorDialog"),
                               texts.backups_create_save_failure_title(),
                               texts.backups_create_save_failure_text(), AppIcons::warning,
                               QStringLiteral("SaveError dialog")),
                     QStringLiteral("Backup not saved"));
        break;
    default: break;
    }
}

void BackupsPage::followImport(const application::BackupImportState &state)
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    switch (state.kind) {
    case ImportKind::backupFileSelected:
        // The path is copied into the coroutine, which can therefore outlast the state it came
        // from.
        if (state.backupFile) {
            core::detach(askToImport(*state.backupFile), QStringLiteral("Backup chosen"));
        }
        break;
    case ImportKind::backupImporting: {
        auto *dialog =
            new QvProgressDialog(texts.backups_import_title(), texts.backups_import_title(),
                                 texts.backups_import_progress_sub_title());
        dialog->setObjectName(QStringLiteral("BackupImportProgressDialog"));
        // Kept so that showImportResult can take the dialog away after a failure; the user cannot
        // dismiss it.
        m_importProgress =
            BackupExportDialogs::showUndismissible(this, dialog, texts.backups_import_title());
        break;
    }
    case ImportKind::backupImportSuccess:
    case ImportKind::backupImportFailed:
        // The result opens over the progress dialog, which stays beneath it.
        core::detach(showImportResult(state.kind == ImportKind::backupImportSuccess),
                     QStringLiteral("Backup import result"));
        break;
    case ImportKind::idle: break;
    }
}

// Shows a message with no choice to make and ends once it is closed; the answer is dropped. The
// parameters are taken by value because the coroutine outlives the caller's arguments while the
// dialog is open. The key becomes the dialog's object name.
QCoro::Task<> BackupsPage::showAlert(QString key, QString title, QString text, AppIcons icon,
                                     QString logLabel)
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    QvAlertDialogOptions options;
    options.title = title;
    options.text = text;
    options.icon = icon;
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    show.logLabel = logLabel;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [&texts, options, key] {
            // Built inside the builder from copied options, so the builder does not depend on the
            // page; only the texts are held by reference.
            auto *dialog = new QvAlertDialog(texts, options);
            dialog->setObjectName(key);
            return dialog;
        },
        show);
    co_await showing;
}

QCoro::Task<> BackupsPage::askToImport(QString path)
{
    // The page can be destroyed while the question is open. The pointer then turns null, and the
    // check after the wait skips the import.
    QPointer<BackupsPage> self(this);
    const l10n::AppLocalizations &texts = *m_frame.texts;
    QvAlertDialogOptions options;
    options.title = texts.backups_import_title();
    options.text = texts.backups_import_sub_title();
    options.icon = AppIcons::checkCircle;
    // The buttons' values are the dialog's result: false for cancel, true for confirm.
    options.buttonData = {texts.simple_text_constant_cancel(), false};
    options.secondButtonData = QvButtonData<bool>{texts.simple_text_constant_confirm(), true};
    const QString name = QFileInfo(path).fileName();
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    show.logLabel = texts.backups_import_title();
    auto asking = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [&texts, options, name] {
            // The captured options are const in this lambda, so a copy takes the label. The label
            // is created here, together with the dialog that shows it, rather than before a dialog
            // exists.
            QvAlertDialogOptions withName = options;
            auto *label = new QvLabel(name, QvTextStyles::semiBold(14));
            label->setObjectName(QStringLiteral("BackupImportFileName"));
            label->setAlignment(Qt::AlignHCenter);
            withName.content = label;
            auto *dialog = new QvAlertDialog(texts, withName);
            dialog->setObjectName(QStringLiteral("BackupImportQuestionDialog"));
            return dialog;
        },
        show);
    const std::optional<bool> confirmed = co_await asking;
    // Cancel leaves the file chosen: "Import" asks again for a new one.
    if (self && confirmed.value_or(false)) {
        core::detach(m_import->importBackup(), QStringLiteral("Restoring a backup"));
    }
}

QCoro::Task<> BackupsPage::showImportResult(bool succeeded)
{
    QPointer<BackupsPage> self(this);
    const l10n::AppLocalizations &texts = *m_frame.texts;
    // Copied before the wait, because the member is gone if the page is destroyed while the result
    // is shown. The disconnect after a success therefore runs even without the page, and it must
    // not be an empty function.
    const std::function<void()> disconnect = m_disconnect;
    auto showing = succeeded
                       ? showAlert(QStringLiteral("BackupImportSuccessDialog"),
                                   texts.backups_import_success_title(),
                                   texts.backups_import_success_sub_title(), AppIcons::checkCircle,
                                   texts.backups_import_success_dialog_label())
                       : showAlert(QStringLiteral("BackupImportFailureDialog"),
                                   texts.backups_import_failure_title(),
                                   texts.backups_import_failure_sub_title(), AppIcons::warning,
                                   texts.backups_import_failure_dialog_label());
    co_await showing;
    // After a success the progress dialog is not removed here; the code goes straight on to
    // disconnecting.
    if (succeeded) {
        // The gateway restarts with the restored configuration.
        disconnect();
        co_return;
    }
    // After a failure the progress dialog still covers the page and must be popped to make it
    // usable again. self is tested first, since m_importProgress belongs to the page and may be
    // read only while it exists.
    if (self && m_importProgress) {
        if (QvOverlayHost *host = QvOverlayHost::of(m_importProgress)) {
            host->popRoute(m_importProgress);
        }
    }
}

} // namespace orbilume::presentation
