#pragma once

#include "migration_data.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace orbilume::infrastructure {

class FileStorageService;
class RestDeviceTypeInfoApi;
class StructureRestApi;

/// Fills the structure REST interface from the exported legacy structure
/// in the gateway's file storage, and marks the migration as done.
class StructureMigrationImportService
{
public:
    StructureMigrationImportService(std::shared_ptr<FileStorageService> fileStorage,
                                    std::shared_ptr<StructureRestApi> structures,
                                    std::shared_ptr<RestDeviceTypeInfoApi> deviceTypes);

    /// Removes every project of the structure REST interface.
    QCoro::Task<> deleteOldProjectStructureData();
    /// Downloads and decodes "migration_data.json"; any failure throws
    /// `MigrationDataErrorException`, before anything is changed.
    QCoro::Task<dto::MigrationData> readMigrationData();
    /// Creates the device types and the projects, writes the done marker
    /// and deletes "migration_data.json"; answers the new projects' ids.
    /// Any failure throws `ProjectStructureImportException`; what was
    /// created stays.
    QCoro::Task<QList<QString>> importProjectMigrationData(dto::MigrationData data);
    /// "migration_done.txt" with empty content.
    QCoro::Task<> setMigrationDoneMarker();

private:
    std::shared_ptr<FileStorageService> m_fileStorage;
    std::shared_ptr<StructureRestApi> m_structures;
    std::shared_ptr<RestDeviceTypeInfoApi> m_deviceTypes;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
