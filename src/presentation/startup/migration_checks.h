#pragma once

#include "application/session/startup/configuration_migration_state.h"
#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace orbilume::presentation {

/// The structure-export step: exports the gateway's legacy structure
/// database when the gateway asks for it, under the loading overlay. A
/// failure is shown and ends the session. Draws nothing itself.
class MigrationExport : public QWidget
{
    Q_OBJECT

public:
    MigrationExport(StartupEnvironment environment,
                    std::shared_ptr<application::ConfigurationMigrationCubit> migration,
                    std::function<void()> finish, QWidget *parent = nullptr);

private:
    void react(const application::ConfigurationMigrationState &state);

    StartupEnvironment m_environment;
    std::shared_ptr<application::ConfigurationMigrationCubit> m_migration;
    std::function<void()> m_finish;
    application::ConfigurationMigrationState::Kind m_previous;
    core::Subscription m_states;
};

/// The migration check step: asks the gateway which configuration
/// migrations it needs and finishes with that list. A failure is shown and
/// ends the session. Draws nothing itself.
class MigrationCheck : public QWidget
{
    Q_OBJECT

public:
    using Finish = std::function<void(QList<domain::MigrationRequireInformation>)>;

    MigrationCheck(StartupEnvironment environment,
                   std::shared_ptr<application::ConfigurationMigrationCubit> migration,
                   Finish finish, QWidget *parent = nullptr);

private:
    void react(const application::ConfigurationMigrationState &state);

    StartupEnvironment m_environment;
    std::shared_ptr<application::ConfigurationMigrationCubit> m_migration;
    Finish m_finish;
    application::ConfigurationMigrationState::Kind m_previous;
    core::Subscription m_states;
};

/// The failure of the structure export or of the migration check: a
/// warning with the logout button, then the session ends.
QCoro::Task<> showMigrationCheckFailure(QPointer<QWidget> context, StartupEnvironment environment,
                                        std::optional<application::ExceptionType> type);

} // namespace orbilume::presentation
