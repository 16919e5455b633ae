#pragma once

#include "application/backup/backup_export_cubit.h"
#include "core/subscription.h"
#include "presentation/startup/backup_export_dialogs.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::presentation {

/// The startup step before a migration: offers a backup and, when the user
/// wants one, creates, downloads and saves it with the backup export's
/// dialogs. A failure offers to repeat or to log out; the step finishes once
/// the backup is saved, declined or skipped. Draws nothing itself.
class MigrationExportBackupProcess : public QWidget
{
    Q_OBJECT

public:
    MigrationExportBackupProcess(StartupEnvironment environment, std::function<void()> finish,
                                 QWidget *parent = nullptr);
    ~MigrationExportBackupProcess() override;

private:
    void react(const application::BackupExportState &state);
    QCoro::Task<> askForBackup();
    QCoro::Task<> offerRetry(QString title, QString text);

    StartupEnvironment m_environment;
    std::function<void()> m_finish;
    std::shared_ptr<application::BackupExportCubit> m_export;
    BackupExportProgress m_progress;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
