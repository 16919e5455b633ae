#pragma once

#include "core/lifetime.h"
#include "domain/documents/temporary_download_file.h"
#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/rest_api/private_temporary_files.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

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

    explicit FileStorageRestApi(std::shared_ptr<IRestCaller> restCaller,
                                PrivateTemporaryFiles temporaryFiles = PrivateTemporaryFiles());

    QCoro::Task<dto::FileList> getFileList();
    QCoro::Task<> createFile(QString filename, QString content);
    QCoro::Task<> deleteFile(QString filename);
    /// Downloads the stored migration data into a new private temporary
    /// file, written as the answer arrives. Throws
    /// `FileStorageDownloadException` when the gateway does not answer 200
    /// or the file cannot be written; no file is left then.
    QCoro::Task<domain::TemporaryDownloadFile> downloadFile();

private:
    RestEndpoint m_endpoint;
    PrivateTemporaryFiles m_temporaryFiles;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
