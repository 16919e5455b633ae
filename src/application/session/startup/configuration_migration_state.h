#pragma once

#include "domain/orbilume_system/firmware.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace orbilume::application {

/// Which structure-migration failure ended an export, a check or a
/// migration; the step views choose their message by it.
enum class ExceptionType
{
    importMigrationDataError,
    projectStructure,
    projectStructureDatabase,
    projectStructureDevice,
    projectStructureDevicePosition,
    projectStructureDevicesListInitialization,
    projectStructureFloor,
    projectStructureImport,
    projectStructureRoom,
    unexpected,
};

/// "ExceptionType.<member>".
QString toString(ExceptionType type);

/// The type of a structure-migration exception; nothing for any other.
std::optional<ExceptionType> exceptionTypeOf(const std::exception &error);

/// The migration holder's state: `required` carries the migrations to run,
/// in the adapter's order; `failed` the type of the failure, when known.
struct ConfigurationMigrationState
{
    enum class Kind
    {
        idle,
        checking,
        required,
        notRequired,
        exporting,
        exported,
        migrating,
        finished,
        failed,
        declined,
    };

    Kind kind = Kind::idle;
    QList<domain::MigrationRequireInformation> migrationRequireInformation;
    std::optional<ExceptionType> exceptionType;

    static ConfigurationMigrationState of(Kind kind) { return {kind, {}, {}}; }
    static ConfigurationMigrationState
    required(QList<domain::MigrationRequireInformation> migrations)
    {
        return {Kind::required, std::move(migrations), {}};
    }
    static ConfigurationMigrationState failed(std::optional<ExceptionType> type)
    {
        return {Kind::failed, {}, type};
    }

    bool operator==(const ConfigurationMigrationState &) const = default;
};

} // namespace orbilume::application
