#pragma once

#include "firmware_version.h"

#include <QString>

#include <exception>
#include <optional>

namespace orbilume::domain {

/// A firmware package stored on the PC. The empty package (invalid
/// version, size 0, no file) stands for "none stored".
struct Firmware
{
    FirmwareVersion version;
    /// The size of the package's files in kilobytes.
    qint64 size = 0;
    /// The update-description file the gateway fetches from the PC.
    QString jsonFileUri;

    static Firmware empty() { return {}; }

    /// The version, " size=", the size, " jsonFileUri:", the file.
    QString toString() const;
    bool operator==(const Firmware &) const = default;
};

/// Why a firmware download failed.
enum class FirmwareError
{
    downloadError,
};

/// "FirmwareError.<member>".
QString toString(FirmwareError error);

class FirmwareErrorException : public std::exception
{
public:
    explicit FirmwareErrorException(FirmwareError error)
        : error(error)
    {}
    const char *what() const noexcept override { return "FirmwareErrorException"; }

    FirmwareError error;
};

/// The states of a gateway firmware update; the order is significant.
enum class FirmwareUpdateStateEnum
{
    error,
    rebootForMemory,
    started,
    flashing,
    uploading,
    idle,
    readyForReboot,
};

/// "FirmwareUpdateStateEnum.<member>".
QString toString(FirmwareUpdateStateEnum state);

/// One report of a running update.
struct FirmwareUpdateInformation
{
    FirmwareUpdateStateEnum state = FirmwareUpdateStateEnum::idle;
    /// Kilobytes the PC's file server has delivered; absent in the
    /// `started` and `rebootForMemory` announcements.
    std::optional<double> uploadedKb = std::nullopt;

    bool operator==(const FirmwareUpdateInformation &) const = default;
};

/// What a configuration-migration check answers.
enum class MigrationRequireInformation
{
    noMigrationRequired,
    migrationRequiredForBasicLighting,
    migrationRequiredForBasicLightingTimeInterval,
    groupColorMigrationRequired,
    hclMigrationRequired,
    structureDatabaseMigrationExportRequired,
    structureDatabaseMigrationImportRequired,
    migrationError,
};

/// "MigrationRequireInformation.<member>".
QString toString(MigrationRequireInformation value);

} // namespace orbilume::domain
