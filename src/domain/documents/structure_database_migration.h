#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The export of the gateway's legacy structure database: read as JSON and
/// uploaded to the gateway's file storage, so that the gateway can import it.
class StructureDatabaseMigration
{
public:
    virtual ~StructureDatabaseMigration() = default;

    /// Only while an export is pending: reads the legacy database, closes
    /// it, clears the pending flag and uploads the project as
    /// "migration_data.json". Fails with the structure-migration exceptions
    /// (`StructureMigrationException` and its kinds).
    virtual QCoro::Task<> exportProjectAsJsonData() = 0;
};

} // namespace orbilume::domain
