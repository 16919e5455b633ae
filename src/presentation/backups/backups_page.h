#pragma once

#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "core/subscription.h"
#include "presentation/administration/admin_page_frame.h"
#include "presentation/startup/backup_export_dialogs.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::presentation {

class QvRoute;

/// An administrator backs up the gateway's configuration into a file on the
/// PC ("Create": created on the gateway, downloaded, saved where the user
/// chooses) and restores one from a file ("Import": chosen, confirmed,
/// uploaded). The page owns both state holders and turns their states into
/// progress dialogs, questions and results; a restore that succeeds ends the
/// session, since the gateway restarts with the restored configuration.
class BackupsPage : public QWidget
{
    Q_OBJECT

public:
    BackupsPage(AdminPageFrame frame, std::shared_ptr<application::BackupExportCubit> exporting,
                std::shared_ptr<application::BackupImportCubit> importing,
                std::function<void()> disconnect);
    ~BackupsPage() override;

private:
    void followExport(const application::BackupExportState &state);
    void followImport(const application::BackupImportState &state);
    QCoro::Task<> showAlert(QString key, QString title, QString text, AppIcons icon,
                            QString logLabel);
    QCoro::Task<> askToImport(QString path);
    QCoro::Task<> showImportResult(bool succeeded);

    AdminPageFrame m_frame;
    std::shared_ptr<application::BackupExportCubit> m_export;
    std::shared_ptr<application::BackupImportCubit> m_import;
    std::function<void()> m_disconnect;
    BackupExportProgress m_exportProgress;
    QPointer<QvRoute> m_importProgress;
    core::Subscription m_exportStates;
    core::Subscription m_importStates;
};

} // namespace orbilume::presentation
