#pragma once

#include "application/session/startup/configuration_migration_state.h"
#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace orbilume::presentation {

class QvBaseDialog;
class QvRoute;

/// The migration step: asks for consent, runs the required migrations under
/// a progress dialog and completes the startup; declining or a failure ends
/// the session. Draws nothing itself.
class MigrationProcess : public QWidget
{
    Q_OBJECT

public:
    MigrationProcess(StartupEnvironment environment,
                     std::shared_ptr<application::ConfigurationMigrationCubit> migration,
                     std::function<void()> completeProcess, std::function<void()> finish,
                     QWidget *parent = nullptr);

private:
    void react(const application::ConfigurationMigrationState &state);
    /// What the element does whenever it is shown in `notRequired` or `finished`.
    void reactAsBuilt(application::ConfigurationMigrationState::Kind kind);
    void closeProgress();
    QCoro::Task<> showProgress(QvBaseDialog *dialog);
    QCoro::Task<> askForConsent(QList<domain::MigrationRequireInformation> migrations);
    QCoro::Task<> showFailure(std::optional<application::ExceptionType> type);

    StartupEnvironment m_environment;
    std::shared_ptr<application::ConfigurationMigrationCubit> m_migration;
    std::function<void()> m_completeProcess;
    std::function<void()> m_finish;
    QPointer<QvRoute> m_progress;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
