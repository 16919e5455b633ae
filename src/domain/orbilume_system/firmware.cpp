/*
 * Turns a stored firmware package and the firmware enums into text. The enum overloads index name
 * tables by the numeric value of the enumerator, so tables and enums have to stay in step.
 */
#include "firmware.h"

#include <array>

namespace orbilume::domain {

namespace {

// Same order as FirmwareUpdateStateEnum: flashing has the value 3 and finds the fourth name.
constexpr std::array kUpdateStates{"error", "rebootForMemory", "started", "flashing", "uploading",
                                   "idle",  "readyForReboot"};
constexpr std::array kMigrations{"noMigrationRequired",
                                 "migrationRequiredForBasicLighting",
                                 "migrationRequiredForBasicLightingTimeInterval",
                                 "groupColorMigrationRequired",
                                 "hclMigrationRequired",
                                 "structureDatabaseMigrationExportRequired",
                                 "structureDatabaseMigrationImportRequired",
                                 "migrationError"};

} // namespace

QString Firmware::toString() const
{
    return version.toString() + QStringLiteral(" size=") + QString::number(size)
           + QStringLiteral(" jsonFileUri:") + jsonFileUri;
}

QString toString(FirmwareError error)
{
    // The enum has a single member, so the text is fixed; a second member would need a real choice
    // here.
    Q_UNUSED(error);
    return QStringLiteral("FirmwareError.downloadError");
}

QString toString(FirmwareUpdateStateEnum state)
{
    return QStringLiteral("FirmwareUpdateStateEnum.")
           + QLatin1String(kUpdateStates.at(std::size_t(state)));
}

QString toString(MigrationRequireInformation value)
{
    // at() throws std::out_of_range for a value beyond the table instead of reading past its end.
    return QStringLiteral("MigrationRequireInformation.")
           + QLatin1String(kMigrations.at(std::size_t(value)));
}

} // namespace orbilume::domain
