#pragma once

#include "configuration_migration_state.h"

#include "core/state_holder.h"
#include "domain/orbilume_system/user.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class ConfigurationMigrationAdapter;
class GatewaySessionReader;
class StructureDatabaseMigration;
} // namespace orbilume::domain

namespace orbilume::application {

/// The configuration changes a gateway may need after a firmware change,
/// for administrators only: the export of the legacy structure database
/// (first startup step), the check for migrations and, after the backup
/// step, the migration. One holder per session, shared by those steps; it
/// neither retries nor logs out: the step views do.
class ConfigurationMigrationCubit : public core::StateHolder<ConfigurationMigrationState>
{
public:
    ConfigurationMigrationCubit(std::shared_ptr<domain::GatewaySessionReader> session,
                                std::shared_ptr<domain::StructureDatabaseMigration> structure,
                                std::shared_ptr<domain::ConfigurationMigrationAdapter> migrations);

    /// Ends in `exported`, or `failed` when a pending export fails.
    QCoro::Task<> checkIfStructureExportIsRequired(domain::User user);
    /// Ends in `required`, `notRequired` or `failed`. A freshly set-up
    /// gateway gets persistent saving switched on and needs no migration.
    QCoro::Task<> checkIfMigrationIsRequired(domain::User user);
    /// Ends in `finished` or `failed`.
    QCoro::Task<> executeMigration();
    void userDeclinedMigration();
    void reset();

private:
    std::shared_ptr<domain::GatewaySessionReader> m_session;
    std::shared_ptr<domain::StructureDatabaseMigration> m_structure;
    std::shared_ptr<domain::ConfigurationMigrationAdapter> m_migrations;
};

} // namespace orbilume::application
