#include "file_storage_rest_api.h"

#include "resource_paths.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

QString TemporaryDirectoryFiles::getTemporaryFile(const QString &fileName) const
{
    return QDir::temp().filePath(fileName);
}

FileStorageRestApi::FileStorageRestApi(std::shared_ptr<IRestCaller> restCaller,
                                       std::shared_ptr<const TemporaryFileProvider> temporaryFiles)
    : m_restCaller(std::move(restCaller))
    , m_temporaryFiles(std::move(temporaryFiles))
{}

QCoro::Task<dto::FileList> FileStorageRestApi::getFileList()
{
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    auto reading =
        restCaller->get(QString::fromLatin1(paths::kFileStorage), &dto::FileList::fromJson);
    dto::FileList files = co_await reading;
    co_return files;
}

QCoro::Task<> FileStorageRestApi::createFile(QString filename, QString content)
{
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    const Json body{{"filename", filename.toStdString()}, {"content", content.toStdString()}};
    auto sending = restCaller->send(QString::fromLatin1(paths::kFileStorage), body);
    co_await sending;
}

QCoro::Task<> FileStorageRestApi::deleteFile(QString filename)
{
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    auto deleting = restCaller->delete_(paths::filenameUri(filename));
    co_await deleting;
}

QCoro::Task<domain::TemporaryDownloadFile> FileStorageRestApi::downloadFile()
{
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    const std::shared_ptr<const TemporaryFileProvider> temporaryFiles = m_temporaryFiles;
    const QString name = migrationDataFileName();
    auto downloading = restCaller->downloadFile(paths::filenameDownloadUri(name));
    const std::optional<HttpAnswer> answer = co_await downloading;
    if (!answer || answer->statusCode != 200) {
        throw FileStorageDownloadException();
    }
    const QString path = temporaryFiles->getTemporaryFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(answer->body) != answer->body.size()) {
        throw std::runtime_error("Could not write the temporary file " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    }
    file.close();
    co_return domain::TemporaryDownloadFile{.file = path, .fileName = name};
}

} // namespace orbilume::infrastructure
