#pragma once

#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include "domain/documents/temporary_download_file.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

/// Where downloaded files are put for the moment.
class TemporaryFileProvider
{
public:
    virtual ~TemporaryFileProvider() = default;
    /// The path of the file called `fileName` in the temporary directory; the
    /// file need not exist yet.
    virtual QString getTemporaryFile(const QString &fileName) const = 0;
};

/// The system's temporary directory.
class TemporaryDirectoryFiles final : public TemporaryFileProvider
{
public:
    QString getTemporaryFile(const QString &fileName) const override;
};

/// A file of the gateway's file storage that could not be downloaded.
class FileStorageDownloadException : public std::runtime_error
{
public:
    FileStorageDownloadException()
        : std::runtime_error("Failed to download File from FileStorage")
    {}
};

/// The gateway's file storage under "rest/system/filestorage", which keeps
/// the migration data. A non-2xx status throws `DomainErrorException` with
/// the status's error, an answer of the wrong shape throws it with
/// `wrongObjectType`.
class FileStorageRestApi
{
public:
    /// The name under which the migration data is stored and offered.
    static QString migrationDataFileName() { return QStringLiteral("migration_data.json"); }

    FileStorageRestApi(std::shared_ptr<IRestCaller> restCaller,
                       std::shared_ptr<const TemporaryFileProvider> temporaryFiles);

    QCoro::Task<dto::FileList> getFileList();
    QCoro::Task<> createFile(QString filename, QString content);
    QCoro::Task<> deleteFile(QString filename);
    /// Downloads the stored migration data into a temporary file. Throws
    /// `FileStorageDownloadException` when the gateway does not answer 200;
    /// no file is written then.
    QCoro::Task<domain::TemporaryDownloadFile> downloadFile();

private:
    std::shared_ptr<IRestCaller> m_restCaller;
    std::shared_ptr<const TemporaryFileProvider> m_temporaryFiles;
};

} // namespace orbilume::infrastructure
