#pragma once

#include "base_migration.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The migration of the gateway's legacy structure database. The check
/// answers whether the database waits to be exported or an exported
/// structure waits to be imported; the run imports it. The export is read
/// as JSON and uploaded to the gateway's file storage, so that the gateway
/// can import it.
class StructureDatabaseMigration : public BaseMigration
{
public:
    /// Only while an export is pending: reads the legacy database, closes
    /// it, clears the pending flag and uploads the project as
    /// "migration_data.json". Fails with the structure-migration exceptions
    /// (`StructureMigrationException` and its kinds).
    virtual QCoro::Task<> exportProjectAsJsonData() = 0;
};

} // namespace orbilume::domain
