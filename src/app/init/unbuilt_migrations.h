#pragma once

#include "core/qv_logger.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware_ports.h"

namespace orbilume::app {

/// The configuration migrations the program can run: none yet (the HCL,
/// group-colour, basic-lighting and structure-database migrations come with
/// the data-exchange functions), so none is ever found required. Every
/// check says so in the log.
class NoConfigurationMigrations final : public domain::ConfigurationMigrationAdapter
{
public:
    QCoro::Task<QList<domain::MigrationRequireInformation>> getRequiredMigration() override
    {
        logUnchecked();
        co_return QList<domain::MigrationRequireInformation>();
    }
    QCoro::Task<domain::MigrationRequireInformation> getStructureMigrationRequired() override
    {
        logUnchecked();
        co_return domain::MigrationRequireInformation::noMigrationRequired;
    }
    QCoro::Task<> executeMigration() override { co_return; }

private:
    static void logUnchecked()
    {
        core::QvLogger::instance().logData(
            QStringLiteral("Configuration migrations are not part of this build: none checked"),
            core::LogLevel::warning);
    }
};

/// The legacy structure-database export is not part of the program yet: it refuses.
class UnbuiltStructureDatabaseMigration final : public domain::StructureDatabaseMigration
{
public:
    QCoro::Task<> exportProjectAsJsonData() override
    {
        throw domain::DomainErrorException(domain::DomainError::unknown);
        co_return;
    }
};

} // namespace orbilume::app
