/*
 * Passes each file operation on to the REST API as one request and awaits it, so a failed request
 * surfaces at the co_await. The existence check searches the fetched file list, and
 * deleteMigrationDoneMarkerIfExists chains that check with deleteFile.
 */
#include "file_storage_service.h"

#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"

namespace orbilume::infrastructure {

FileStorageService::FileStorageService(std::shared_ptr<FileStorageRestApi> api)
    : m_api(std::move(api))
{}

QCoro::Task<> FileStorageService::uploadFile(QString name, QString text)
{
    auto uploading = m_api->createFile(std::move(name), std::move(text));
    co_await uploading;
}

QCoro::Task<domain::TemporaryDownloadFile> FileStorageService::downloadFile()
{
    auto downloading = m_api->downloadFile();
    domain::TemporaryDownloadFile file = co_await downloading;
    co_return file;
}

QCoro::Task<bool> FileStorageService::checkFileExists(QString name)
{
    auto reading = m_api->getFileList();
    const dto::FileList list = co_await reading;
    for (const dto::StorageFile &file : list.files()) {
        if (file.name() == name) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> FileStorageService::deleteFile(QString name)
{
    auto deleting = m_api->deleteFile(std::move(name));
    co_await deleting;
}

QCoro::Task<> FileStorageService::deleteMigrationDoneMarkerIfExists()
{
    // Taken before the first suspension and checked after it: the service may be released while
    // the file list is being fetched, and deleteFile below needs m_api.
    auto alive = m_lifetime.token();
    auto checking = checkFileExists(migrationDoneMarker());
    const bool stored = co_await checking;
    alive.ensure();
    // A marker that is not stored ends the call without a delete request.
    if (stored) {
        auto deleting = deleteFile(migrationDoneMarker());
        co_await deleting;
    }
}

} // namespace orbilume::infrastructure
