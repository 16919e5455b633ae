/*
 * Reads the exported data file back from the gateway's storage and recreates its device types and
 * projects over REST. The steps are separate so that the caller can read the file first, then
 * delete the old structure, and import last. The import finishes by writing the done marker, which
 * is also set on its own when there is nothing to migrate.
 */
#include "structure_migration_import_service.h"

#include "structure_migration_failure.h"

#include "core/ordered_set.h"
#include "core/qv_logger.h"
#include "domain/documents/structure_migration_exception.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <QFile>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The file's content as migration data; the file goes in any case.
dto::MigrationData decodedFile(const QString &path)
{
    // Declared before `file`, so it is destroyed after it: the file is closed by the time it is
    // removed, which matters on systems that refuse to delete open files. It also runs when
    // opening or parsing throws.
    auto removeFile = qScopeGuard([path] { QFile::remove(path); });
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the downloaded file cannot be read: "
                                 + file.errorString().toStdString());
    }
    // The download was bounded; the bounded parser keeps deep nesting and
    // many keys harmless.
    const QByteArray bytes = file.readAll();
    return dto::MigrationData::fromJson(
        parseJsonObject(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

} // namespace

StructureMigrationImportService::StructureMigrationImportService(
    std::shared_ptr<FileStorageService> fileStorage, std::shared_ptr<StructureRestApi> structures,
    std::shared_ptr<RestDeviceTypeInfoApi> deviceTypes)
    : m_fileStorage(std::move(fileStorage))
    , m_structures(std::move(structures))
    , m_deviceTypes(std::move(deviceTypes))
{}

QCoro::Task<> StructureMigrationImportService::deleteOldProjectStructureData()
{
    auto deleting = m_structures->deleteAll();
    co_await deleting;
}

QCoro::Task<dto::MigrationData> StructureMigrationImportService::readMigrationData()
{
    try {
        auto downloading = m_fileStorage->downloadFile();
        const domain::TemporaryDownloadFile file = co_await downloading;
        co_return decodedFile(file.file);
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::MigrationDataErrorException>(
            u"Failed to process migration data"_s, error);
    }
}

QCoro::Task<QList<QString>>
StructureMigrationImportService::importProjectMigrationData(dto::MigrationData data)
{
    auto alive = m_lifetime.token();
    QList<QString> created;
    try {
        // Equal records once.
        const core::OrderedSet<dto::DeviceTypeInfo> types(data.typeInfo());
        // The type records go first because the device positions inside the projects refer to them
        // by `typesId`.
        auto typing =
            m_deviceTypes->createAll(QList<dto::DeviceTypeInfo>(types.begin(), types.end()));
        co_await typing;
        alive.ensure();
        const QList<dto::Project> projects = data.projects();
        for (const dto::Project &project : projects) {
            auto creating = m_structures->createRaw(project.toJson());
            const dto::Project stored = co_await creating;
            alive.ensure();
            // The id comes from the gateway's answer, not from the exported data. If the third
            // project fails, the first two remain and neither the marker nor the file deletion is
            // reached, so the data file is still there for another import.
            created.append(stored.id());
        }
        // The marker is written before the file is deleted. In the other order, a failure in
        // between would leave neither of them, and the next check could go back to the legacy
        // database.
        auto marking = setMigrationDoneMarker();
        co_await marking;
        alive.ensure();
        auto deleting = m_fileStorage->deleteFile(FileStorageRestApi::migrationDataFileName());
        co_await deleting;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureImportException>(
            u"Failed to import project structure"_s, error);
    }
    co_return created;
}

QCoro::Task<> StructureMigrationImportService::setMigrationDoneMarker()
{
    // Empty content is enough, because the check only asks whether this file exists.
    auto uploading =
        m_fileStorage->uploadFile(FileStorageService::migrationDoneMarker(), QString());
    co_await uploading;
}

} // namespace orbilume::infrastructure
