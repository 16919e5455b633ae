/*
 * Describes the JSON of the gateway's file storage, backup, database migration and firmware update
 * answers. FileList contains DiskSpace and StorageFile entries, and SystemBackup contains a
 * RequiredEventSupport, so those parts are declared first. OtaUpdate serves both directions: it
 * decodes the answer, derives a FirmwareUpdateStateEnum from the message text, and produces the
 * smaller body for an update request.
 */
#pragma once

// File storage, backups, the structure-database migration and the gateway's
// over-the-air firmware update.

#include "dto_support.h"

namespace orbilume::infrastructure::dto {

class DiskSpace
{
#define ORBILUME_DISK_SPACE_FIELDS(X)                                                              \
    X(qint64, free, "free", Required)                                                              \
    X(qint64, total, "total", Required)
    ORBILUME_DTO(DiskSpace, "DiskSpace", ORBILUME_DISK_SPACE_FIELDS)
#undef ORBILUME_DISK_SPACE_FIELDS
};

class StorageFile
{
// The 64-bit size also holds files of 2 GiB and more, which a 32-bit int could not count.
#define ORBILUME_STORAGE_FILE_FIELDS(X)                                                            \
    X(QString, name, "name", Required)                                                             \
    X(qint64, size, "size", Required)
    ORBILUME_DTO(StorageFile, "StorageFile", ORBILUME_STORAGE_FILE_FIELDS)
#undef ORBILUME_STORAGE_FILE_FIELDS
};

/// The answer of "rest/system/filestorage".
class FileList
{
// A count of -1 means that the gateway sent none, which keeps it apart from a reported 0. The
// count is decoded independently of the list, so use the size of `files` when iterating.
#define ORBILUME_FILE_LIST_FIELDS(X)                                                               \
    X(DiskSpace, diskSpace, "diskSpace", Required)                                                 \
    X(qint64, fileCount, "fileCount", Default, -1)                                                 \
    X(QList<StorageFile>, files, "files", Default)
    ORBILUME_DTO(FileList, "FileList", ORBILUME_FILE_LIST_FIELDS)
#undef ORBILUME_FILE_LIST_FIELDS
};

/// The event-support object whose "active" is required, as the backup list
/// and the monitoring-cloud answers carry it.
class RequiredEventSupport
{
#define ORBILUME_REQUIRED_EVENT_SUPPORT_FIELDS(X) X(bool, active, "active", Required)
    // The type name passed as text is "EventSupport", which differs from the class name.
    ORBILUME_DTO(RequiredEventSupport, "EventSupport", ORBILUME_REQUIRED_EVENT_SUPPORT_FIELDS)
#undef ORBILUME_REQUIRED_EVENT_SUPPORT_FIELDS
};

/// The answer of "rest/system/backup".
class SystemBackup
{
// Each field is required: a gateway without backups has to send an empty "backups" list, since
// leaving the key out is a decoding error.
#define ORBILUME_SYSTEM_BACKUP_FIELDS(X)                                                           \
    X(bool, backupCreationSuccess, "backupCreationSuccess", Required)                              \
    X(QList<QString>, backups, "backups", Required)                                                \
    X(RequiredEventSupport, eventSupport, "eventSupport", Required)                                \
    X(QString, saveLocation, "saveLocation", Required)
    ORBILUME_DTO(SystemBackup, "SystemBackup", ORBILUME_SYSTEM_BACKUP_FIELDS)
#undef ORBILUME_SYSTEM_BACKUP_FIELDS
};

/// The answer of "rest/system/dbmigration".
class IsStructureMigrationDoneResponse
{
// An answer without "dbDisabled" reads as disabled, so a false value is always one that was sent.
#define ORBILUME_IS_STRUCTURE_MIGRATION_DONE_RESPONSE_FIELDS(X)                                    \
    X(QString, lastMigration, "lastMigration", Required)                                           \
    X(bool, dbDisabled, "dbDisabled", Default, true)
    ORBILUME_DTO(IsStructureMigrationDoneResponse, "IsStructureMigrationDoneResponse",
                 ORBILUME_IS_STRUCTURE_MIGRATION_DONE_RESPONSE_FIELDS)
#undef ORBILUME_IS_STRUCTURE_MIGRATION_DONE_RESPONSE_FIELDS
};

/// The states of a gateway firmware update.
enum class FirmwareUpdateStateEnum
{
    idle,
    uploading,
    flashing,
    readyForReboot,
    error,
    // OtaUpdate::getLastUpdateMessage returns neither this state nor the next one; it yields only
    // the five above.
    started,
    rebootForMemory,
};

/// The answer of "rest/system/otaupdate"; its update body is `toJsonForUpdate`.
class OtaUpdate
{
// Both flags that go into the update body, "acceptLosingConfiguration" and "active", fall back to
// true. The system version is an optional whose fallback is QString() and not an empty optional,
// so having a value does not prove that the gateway sent a version.
#define ORBILUME_OTA_UPDATE_FIELDS(X)                                                              \
    X(QString, updateInfoUrl, "updateInfoUrl", Required)                                           \
    X(QString, lastUpdateMessage, "lastUpdateMessage", Default)                                    \
    X(bool, acceptLosingConfiguration, "acceptLosingConfiguration", Default, true)                 \
    X(bool, active, "active", Default, true)                                                       \
    X(bool, credentialsSet, "credentialsSet", Default, false)                                      \
    X(std::optional<QString>, currentSystemVersion, "currentSystemVersion", Default, QString())
    ORBILUME_DTO(OtaUpdate, "OtaUpdate", ORBILUME_OTA_UPDATE_FIELDS)
#undef ORBILUME_OTA_UPDATE_FIELDS

    /// The update state that `lastUpdateMessage` reports.
    FirmwareUpdateStateEnum getLastUpdateMessage() const;
    /// The body of PUT "rest/system/otaupdate": "updateInfoUrl",
    /// "acceptLosingConfiguration" and "active".
    Json toJsonForUpdate() const;
};

} // namespace orbilume::infrastructure::dto
