/*
 * Lists, creates and deletes files in the gateway's storage with single requests, and downloads
 * the migration data into a reserved temporary file. A scope guard owns that file until the
 * download has succeeded; after that it is the caller's.
 */
#include "file_storage_rest_api.h"

#include "resource_paths.h"

#include <QFile>
#include <QScopeGuard>

namespace orbilume::infrastructure {

FileStorageRestApi::FileStorageRestApi(std::shared_ptr<IRestCaller> restCaller,
                                       PrivateTemporaryFiles temporaryFiles)
    : m_endpoint(std::move(restCaller))
    , m_temporaryFiles(std::move(temporaryFiles))
{}

QCoro::Task<dto::FileList> FileStorageRestApi::getFileList()
{
    return m_endpoint.read<dto::FileList>(paths::uri(paths::kFileStorage));
}

QCoro::Task<> FileStorageRestApi::createFile(QString filename, QString content)
{
    return m_endpoint.write(
        RequestType::post, paths::uri(paths::kFileStorage),
        Json{{"filename", filename.toStdString()}, {"content", content.toStdString()}});
}

QCoro::Task<> FileStorageRestApi::deleteFile(QString filename)
{
    return m_endpoint.write(RequestType::delete_, paths::filenameUri(filename));
}

QCoro::Task<domain::TemporaryDownloadFile> FileStorageRestApi::downloadFile()
{
    // Taken before the first suspension, while this object certainly still exists.
    auto alive = m_lifetime.token();
    const QString name = migrationDataFileName();
    const QString file = m_temporaryFiles.reserve(name);
    // The reserved file goes again unless the download ends in it.
    auto removeFile = qScopeGuard([file] { QFile::remove(file); });
    auto downloading = m_endpoint.download(paths::filenameDownloadUri(name), file);
    const bool downloaded = co_await downloading;
    // This object may have been destroyed during the await. The guard holds its own copy of the
    // path, so its cleanup needs no member.
    alive.ensure();
    if (!downloaded) {
        throw FileStorageDownloadException();
    }
    // Must stay after the last check that can throw, or a failed download would leave its file
    // behind.
    removeFile.dismiss();
    co_return domain::TemporaryDownloadFile{.file = file, .fileName = name};
}

} // namespace orbilume::infrastructure
