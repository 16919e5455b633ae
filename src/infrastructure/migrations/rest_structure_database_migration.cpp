/*
 * Works out whether a legacy structure database still has to be exported or imported, and drives
 * both phases through the export and import services. The check stops at the first fact that
 * settles the answer: the missing premium feature, the done marker, a recorded migration, an
 * uploaded data file, and last the database itself. `m_exportPending` links the check to the
 * export, which does nothing unless a check has left its connection open. Once the export has
 * stored the data file, the next check can answer that an import is required.
 */
#include "rest_structure_database_migration.h"

#include "structure_migration_export_service.h"
#include "structure_migration_import_service.h"

#include "core/qv_logger.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::MigrationRequireInformation;

RestStructureDatabaseMigration::RestStructureDatabaseMigration(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{}

QCoro::Task<MigrationRequireInformation> RestStructureDatabaseMigration::getRequiredMigration()
{
    if (!m_collaborators.features.contains(domain::OrbilumeFeature::premium)) {
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    // Shared with `decide` so that what it learned about the data file outlives an exception
    // thrown out of it. If connecting fails when no data file exists, the flag is still false and
    // the answer is that no migration is required.
    auto dataSeen = std::make_shared<bool>(false);
    try {
        auto deciding = decide(dataSeen);
        const MigrationRequireInformation answer = co_await deciding;
        co_return answer;
    } catch (const core::ObjectReleasedError &) {
        // A release is passed on, because the handler below would turn it into an ordinary answer.
        throw;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"The structure-database check failed: "_s
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning);
    }
    co_return *dataSeen ? MigrationRequireInformation::structureDatabaseMigrationImportRequired
                        : MigrationRequireInformation::noMigrationRequired;
}

QCoro::Task<MigrationRequireInformation>
RestStructureDatabaseMigration::decide(std::shared_ptr<bool> dataSeen)
{
    auto alive = m_lifetime.token();
    // The copied pointers keep the services alive across the waits; the token is only needed where
    // `m_exportPending` is written.
    const Collaborators parts = m_collaborators;
    auto checkingDone =
        parts.fileStorage->checkFileExists(FileStorageService::migrationDoneMarker());
    const bool done = co_await checkingDone;
    auto checkingData =
        parts.fileStorage->checkFileExists(FileStorageRestApi::migrationDataFileName());
    const bool data = co_await checkingData;
    *dataSeen = data;
    // The marker outranks the data file. With both present the answer is still no migration, which
    // covers an import that wrote its marker but failed to delete the file.
    if (done) {
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    bool recorded = false;
    try {
        auto asking = parts.migrationApi->isLastMigrationDateSet();
        recorded = co_await asking;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &) {
        // A gateway that cannot say records no migration.
    }
    if (recorded) {
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    if (data) {
        co_return MigrationRequireInformation::structureDatabaseMigrationImportRequired;
    }
    auto connecting = parts.exportService->connectToDatabase();
    const bool connected = co_await connecting;
    alive.ensure();
    // A false result is not handled here: `checkTablesExists` throws when the database is not
    // connected, and `getRequiredMigration` turns that into its fallback answer.
    m_exportPending = connected;
    auto checkingTables = parts.exportService->checkTablesExists();
    const bool tables = co_await checkingTables;
    alive.ensure();
    if (!tables) {
        // An empty (or unreadable) legacy database: nothing to migrate, now
        // or at later logins.
        auto closing = parts.exportService->closeConnection();
        co_await closing;
        alive.ensure();
        auto marking = parts.importService->setMigrationDoneMarker();
        co_await marking;
        alive.ensure();
        m_exportPending = false;
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    co_return MigrationRequireInformation::structureDatabaseMigrationExportRequired;
}

QCoro::Task<> RestStructureDatabaseMigration::exportProjectAsJsonData()
{
    if (!m_exportPending) {
        co_return;
    }
    auto alive = m_lifetime.token();
    const Collaborators parts = m_collaborators;
    auto reading = parts.exportService->getJsonDataFromDatabase();
    const QString json = co_await reading;
    alive.ensure();
    // Closing comes before the upload, so a failed upload leaves neither an open connection nor a
    // pending export behind. If no file was stored, a later check can reach the database again.
    auto closing = parts.exportService->closeConnection();
    co_await closing;
    alive.ensure();
    m_exportPending = false;
    auto uploading =
        parts.fileStorage->uploadFile(FileStorageRestApi::migrationDataFileName(), json);
    co_await uploading;
}

QCoro::Task<> RestStructureDatabaseMigration::executeMigration()
{
    auto alive = m_lifetime.token();
    const Collaborators parts = m_collaborators;
    // The file first: a missing or bad file must not cost the structure.
    auto reading = parts.importService->readMigrationData();
    dto::MigrationData data = co_await reading;
    auto deleting = parts.importService->deleteOldProjectStructureData();
    co_await deleting;
    auto importing = parts.importService->importProjectMigrationData(std::move(data));
    co_await importing;
}

} // namespace orbilume::infrastructure
