#pragma once

#include "core/qv_logger.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware_ports.h"

namespace orbilume::app {

/// The legacy structure database is not part of the program yet: its check
/// finds nothing (and says so in the log), its import and export refuse.
class UnbuiltStructureDatabaseMigration final : public domain::StructureDatabaseMigration
{
public:
    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override
    {
        core::QvLogger::instance().logData(
            QStringLiteral("The structure-database migration is not part of this build: "
                           "not checked"),
            core::LogLevel::warning);
        co_return domain::MigrationRequireInformation::noMigrationRequired;
    }
    QCoro::Task<> executeMigration() override
    {
        throw domain::DomainErrorException(domain::DomainError::unknown);
        co_return;
    }
    QCoro::Task<> exportProjectAsJsonData() override
    {
        throw domain::DomainErrorException(domain::DomainError::unknown);
        co_return;
    }
};

} // namespace orbilume::app
