#pragma once

#include "core/lifetime.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/orbilume.h"

#include <memory>

namespace orbilume::infrastructure {

class FileStorageService;
class StructureMigrationExportService;
class StructureMigrationImportService;
class StructureMigrationRestApi;

/// Moves the building structure of a premium gateway's legacy database to
/// the structure REST interface in two phases, with "migration_data.json"
/// in the gateway's file storage between them: the export at the first
/// step after login, the import after the user's confirmation.
///
/// The check decides from the gateway's files, its record of a finished
/// migration and the legacy database itself; it never fails. When it
/// finds the database to export, it leaves the connection open and the
/// export pending for `exportProjectAsJsonData` of the same login.
///
/// The import downloads and decodes the file before it deletes the old
/// structure, so a bad file leaves the structure as it was.
class RestStructureDatabaseMigration final : public domain::StructureDatabaseMigration
{
public:
    struct Collaborators
    {
        std::shared_ptr<StructureMigrationRestApi> migrationApi;
        std::shared_ptr<StructureMigrationExportService> exportService;
        std::shared_ptr<StructureMigrationImportService> importService;
        std::shared_ptr<FileStorageService> fileStorage;
        /// The features of the connected gateway.
        domain::OrbilumeFeatures features;
    };

    explicit RestStructureDatabaseMigration(Collaborators collaborators);

    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override;
    QCoro::Task<> executeMigration() override;
    QCoro::Task<> exportProjectAsJsonData() override;

    bool exportPending() const { return m_exportPending; }

private:
    QCoro::Task<domain::MigrationRequireInformation> decide(std::shared_ptr<bool> dataSeen);

    Collaborators m_collaborators;
    bool m_exportPending = false;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
