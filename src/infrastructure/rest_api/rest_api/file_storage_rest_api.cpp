#include "file_storage_rest_api.h"

#include "resource_paths.h"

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
    auto alive = m_lifetime.token();
    const QString name = migrationDataFileName();
    auto downloading = m_endpoint.download(paths::filenameDownloadUri(name));
    const std::optional<HttpAnswer> answer = co_await downloading;
    alive.ensure();
    if (!answer || answer->statusCode != 200) {
        throw FileStorageDownloadException();
    }
    co_return domain::TemporaryDownloadFile{.file = m_temporaryFiles.write(name, answer->body),
                                            .fileName = name};
}

} // namespace orbilume::infrastructure
