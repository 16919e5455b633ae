#pragma once

#include "application/backup/backup_export_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvBaseDialog;
class QvRoute;

/// The dialogs of a backup export, shared by the backups page and the
/// startup's backup before a migration.
struct BackupExportDialogs
{
    /// Shows `dialog` over `context`'s window so that neither a press beside
    /// it nor back navigation closes it; answers its route, which the caller
    /// closes (nothing without a window).
    static QvRoute *showUndismissible(QWidget *context, QvBaseDialog *dialog,
                                      const QString &logLabel);
    /// "Create backup" with `text` under a bar without value; neither a
    /// press beside it nor back navigation closes it. Answers its route,
    /// which the caller closes when the state has moved on.
    static QvRoute *showProgress(QWidget *context, const l10n::AppLocalizations &texts,
                                 const QString &text);
    /// "Backup successful" with the file's name: "Save file" saves it,
    /// "Cancel" discards it (archive and temporary file).
    static QCoro::Task<> showDownloadSuccess(QPointer<QWidget> context,
                                             const l10n::AppLocalizations &texts,
                                             std::shared_ptr<application::BackupExportCubit> holder,
                                             domain::TemporaryDownloadFile file);
};

/// Keeps the export's progress dialog in step with its state, so that at
/// most one is open: it opens for `creatingRemote` and `downloading` and is
/// closed before the next state's dialog opens.
class BackupExportProgress
{
public:
    BackupExportProgress(QWidget *context, const l10n::AppLocalizations &texts);
    ~BackupExportProgress();
    BackupExportProgress(const BackupExportProgress &) = delete;
    BackupExportProgress &operator=(const BackupExportProgress &) = delete;

    void follow(const application::BackupExportState &state);

private:
    void close();

    QPointer<QWidget> m_context;
    const l10n::AppLocalizations &m_texts;
    QPointer<QvRoute> m_dialog;
};

} // namespace orbilume::presentation
