/*
 * Puts several configuration migrations behind one check and one run, awaiting each step before
 * the next one starts. The check stores what it finds in `m_required`, and the run reads that list
 * to choose which migrations to execute. A run on an adapter that has not been checked therefore
 * converts nothing. The separate structure query goes straight to the structure migration and does
 * not touch the list.
 */
#include "rest_configuration_migration_adapter.h"

namespace orbilume::infrastructure {

using domain::MigrationRequireInformation;

RestConfigurationMigrationAdapter::RestConfigurationMigrationAdapter(Migrations migrations)
    : m_migrations(std::move(migrations))
{}

std::vector<std::shared_ptr<domain::BaseMigration>>
RestConfigurationMigrationAdapter::checked() const
{
    return {m_migrations.structureDatabase, m_migrations.hcl, m_migrations.basicLighting,
            m_migrations.groupColor};
}

QCoro::Task<QList<MigrationRequireInformation>>
RestConfigurationMigrationAdapter::getRequiredMigration()
{
    // The adapter may be released while a migration is being asked, so the token is tested after
    // each wait, before `m_required` is written.
    auto alive = m_lifetime.token();
    const std::vector<std::shared_ptr<domain::BaseMigration>> migrations = checked();
    for (const std::shared_ptr<domain::BaseMigration> &migration : migrations) {
        auto asking = migration->getRequiredMigration();
        const MigrationRequireInformation answer = co_await asking;
        alive.ensure();
        if (answer != MigrationRequireInformation::noMigrationRequired) {
            m_required.append(answer);
        }
    }
    // Two checks that both find the HCL migration leave it in this list twice. The run only tests
    // with `contains`, so it still executes that migration once.
    const QList<MigrationRequireInformation> required = m_required;
    co_return required;
}

QCoro::Task<MigrationRequireInformation>
RestConfigurationMigrationAdapter::getStructureMigrationRequired()
{
    // The local pointer keeps the migration alive during the wait, and no member is read
    // afterwards.
    const std::shared_ptr<domain::StructureDatabaseMigration> structure =
        m_migrations.structureDatabase;
    auto asking = structure->getRequiredMigration();
    const MigrationRequireInformation answer = co_await asking;
    co_return answer;
}

QCoro::Task<> RestConfigurationMigrationAdapter::executeMigration()
{
    // Copies: the migrations run to their end even when the adapter is
    // released in between.
    const QList<MigrationRequireInformation> required = m_required;
    const Migrations migrations = m_migrations;
    if (required.contains(MigrationRequireInformation::hclMigrationRequired)) {
        auto running = migrations.hcl->executeMigration();
        co_await running;
    }
    if (required.contains(MigrationRequireInformation::groupColorMigrationRequired)) {
        auto running = migrations.groupColor->executeMigration();
        co_await running;
    }
    if (required.contains(MigrationRequireInformation::migrationRequiredForBasicLighting)
        || required.contains(
            MigrationRequireInformation::migrationRequiredForBasicLightingTimeInterval)) {
        auto running = migrations.basicLighting->executeMigration();
        co_await running;
    }
    if (required.contains(MigrationRequireInformation::structureDatabaseMigrationImportRequired)) {
        auto running = migrations.structureDatabase->executeMigration();
        co_await running;
    }
}

} // namespace orbilume::infrastructure
