/*
 * Builds the exceptions of the structure migration, which differ in type and in a fixed prefix.
 * Each derived constructor passes its message and prefix to the base, which stores both and
 * prepares the combined text as UTF-8.
 */
#include "structure_migration_exception.h"

namespace orbilume::domain {

// m_what is made by toString, which reads the other two members. Members are initialised in the
// order of their declaration, so m_what has to be declared after both.
StructureMigrationException::StructureMigrationException(QString message, QString prefix)
    : message(std::move(message))
    , migrationException(std::move(prefix))
    , m_what(toString().toUtf8())
{}

QString StructureMigrationException::toString() const
{
    // With the floor prefix and the message "no plan" this gives "MigrationException: [Project
    // Structure [Floor] Error: ] no plan".
    return QStringLiteral("MigrationException: [") + migrationException + QStringLiteral("] ")
           + message;
}

// Defines the constructor of one derived exception. The prefix must be a string literal, since
// QStringLiteral accepts nothing else.
#define ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(Name, prefix)                                \
    Name::Name(QString message)                                                                    \
        : StructureMigrationException(std::move(message), QStringLiteral(prefix))                  \
    {}

// The blank at the end of each prefix lands inside the brackets of the final text.
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureException,
                                              "Project Structure Error: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureFloorException,
                                              "Project Structure [Floor] Error: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureRoomException,
                                              "Project Structure [Room] Error: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDeviceException,
                                              "Project Structure [Device] Error: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDevicePositionException,
                                              "Project Structure [Device Position] Error: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDevicesListInitializationException,
                                              "Failed to initialize existing devices: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureImportException,
                                              "Failed to import project structure: ")
ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION(MigrationDataErrorException,
                                              "Failed to process migration data: ")

#undef ORBILUME_DEFINE_STRUCTURE_MIGRATION_EXCEPTION

} // namespace orbilume::domain
