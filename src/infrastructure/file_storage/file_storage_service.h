#pragma once

#include "core/lifetime.h"
#include "domain/documents/temporary_download_file.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace orbilume::infrastructure {

class FileStorageRestApi;

/// The gateway's file storage of named text files, which holds the
/// structure migration's data and its done marker. Catches nothing: request
/// failures reach the caller.
class FileStorageService
{
public:
    /// The marker of a finished structure migration.
    static QString migrationDoneMarker() { return QStringLiteral("migration_done.txt"); }

    explicit FileStorageService(std::shared_ptr<FileStorageRestApi> api);

    /// Creates the file, or gives it new content.
    QCoro::Task<> uploadFile(QString name, QString text);
    /// The stored migration data in a new temporary file.
    QCoro::Task<domain::TemporaryDownloadFile> downloadFile();
    /// Whether a file of exactly this name (letter case included) is stored.
    QCoro::Task<bool> checkFileExists(QString name);
    QCoro::Task<> deleteFile(QString name);
    /// Deletes the migration's done marker when it is stored, so that the
    /// configuration is checked for the structure migration again.
    QCoro::Task<> deleteMigrationDoneMarkerIfExists();

private:
    std::shared_ptr<FileStorageRestApi> m_api;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
