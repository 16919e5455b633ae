/*
 * Classifies migration exceptions and gives each class its text. The migration holder passes a
 * caught exception to `exceptionTypeOf` and stores the result in its `failed` state.
 */
#include "configuration_migration_state.h"

#include "domain/documents/structure_migration_exception.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

QString toString(ExceptionType type)
{
    // The switch has no default, so compilers can warn when a new enumerator lacks its text. The
    // empty string after it is reached only by a value outside the enumeration.
    switch (type) {
    case ExceptionType::importMigrationDataError:
        return u"ExceptionType.importMigrationDataError"_s;
    case ExceptionType::projectStructure: return u"ExceptionType.projectStructure"_s;
    case ExceptionType::projectStructureDatabase:
        return u"ExceptionType.projectStructureDatabase"_s;
    case ExceptionType::projectStructureDevice: return u"ExceptionType.projectStructureDevice"_s;
    case ExceptionType::projectStructureDevicePosition:
        return u"ExceptionType.projectStructureDevicePosition"_s;
    case ExceptionType::projectStructureDevicesListInitialization:
        return u"ExceptionType.projectStructureDevicesListInitialization"_s;
    case ExceptionType::projectStructureFloor: return u"ExceptionType.projectStructureFloor"_s;
    case ExceptionType::projectStructureImport: return u"ExceptionType.projectStructureImport"_s;
    case ExceptionType::projectStructureRoom: return u"ExceptionType.projectStructureRoom"_s;
    case ExceptionType::unexpected: return u"ExceptionType.unexpected"_s;
    }
    return {};
}

std::optional<ExceptionType> exceptionTypeOf(const std::exception &error)
{
    using namespace domain;
    // The casts take a pointer, so a mismatch gives null and the next type is tried, where a
    // reference cast would throw. The first match decides, which makes the order of the tests part
    // of the result.
    if (dynamic_cast<const MigrationDataErrorException *>(&error)) {
        return ExceptionType::importMigrationDataError;
    }
    if (dynamic_cast<const ProjectStructureImportException *>(&error)) {
        return ExceptionType::projectStructureImport;
    }
    if (dynamic_cast<const ProjectStructureDevicesListInitializationException *>(&error)) {
        return ExceptionType::projectStructureDevicesListInitialization;
    }
    if (dynamic_cast<const ProjectStructureDeviceException *>(&error)) {
        return ExceptionType::projectStructureDevice;
    }
    if (dynamic_cast<const ProjectStructureDevicePositionException *>(&error)) {
        return ExceptionType::projectStructureDevicePosition;
    }
    if (dynamic_cast<const ProjectStructureRoomException *>(&error)) {
        return ExceptionType::projectStructureRoom;
    }
    if (dynamic_cast<const ProjectStructureFloorException *>(&error)) {
        return ExceptionType::projectStructureFloor;
    }
    // The general type comes last: placed earlier, it would also claim every exception derived
    // from it and hide the more precise value.
    if (dynamic_cast<const ProjectStructureException *>(&error)) {
        return ExceptionType::projectStructure;
    }
    // A plain `std::runtime_error`, for example, matches none of the casts and ends here, which
    // leaves the caller with a failure of unknown type.
    return std::nullopt;
}

} // namespace orbilume::application
