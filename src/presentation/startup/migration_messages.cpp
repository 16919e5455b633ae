/*
 * Turns an optional exception type into the localized text of a failure. There are two separate
 * mappings, one for the structure export and the check and one for the migration run, so a type
 * can read differently: importMigrationDataError gives the general error text in the first and its
 * own text in the second. Neither keeps state, and both return a text when there is no type.
 */
#include "presentation/startup/migration_messages.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

using application::ExceptionType;

QString MigrationMessages::checkFailure(std::optional<ExceptionType> type,
                                        const l10n::AppLocalizations &texts)
{
    // A failure of unknown cause says so; the project-data message is kept
    // for the failures the structure itself reports.
    if (!type) {
        return texts.simple_text_constant_error_occurred();
    }
    // There is no default label, so a compiler that checks enum switches can point out a type that
    // is not listed. Such a type would get the project-data text below the switch.
    switch (*type) {
    case ExceptionType::projectStructureFloor:
        return texts.migration_floor_data_exception_message();
    case ExceptionType::projectStructureRoom: return texts.migration_room_data_exception_message();
    case ExceptionType::projectStructureDevicePosition:
        return texts.migration_device_position_data_exception_message();
    case ExceptionType::projectStructureDevice:
        return texts.migration_device_data_exception_message();
    case ExceptionType::projectStructureDatabase:
        return texts.migration_database_exception_message();
    case ExceptionType::projectStructureImport: return texts.migration_import_exception_message();
    case ExceptionType::projectStructureDevicesListInitialization:
        return texts.migration_device_init_exception_message();
    case ExceptionType::importMigrationDataError:
        return texts.simple_text_constant_error_occurred();
    case ExceptionType::projectStructure:
    case ExceptionType::unexpected: break;
    }
    return texts.migration_project_data_exception_message();
}

QString MigrationMessages::migrationFailure(std::optional<ExceptionType> type,
                                            const l10n::AppLocalizations &texts)
{
    // A missing type is treated as `unexpected` and ends in the general error text. checkFailure()
    // keeps the two apart: there `unexpected` gives the project-data text.
    switch (type.value_or(ExceptionType::unexpected)) {
    case ExceptionType::projectStructureImport: return texts.migration_import_exception_message();
    case ExceptionType::importMigrationDataError:
        return texts.migration_import_get_data_exception_message();
    default: break;
    }
    return texts.simple_text_constant_error_occurred();
}

} // namespace orbilume::presentation
