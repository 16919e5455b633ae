/*
 * Gives the migration one catchable base class and a distinct type for each kind of failure, so a
 * handler can catch a single kind or all of them through the base. The base keeps the message and
 * prefix as constants, plus a byte buffer that backs `what()`. The macro is undefined after its
 * last use, so further kinds are declared inside this header.
 */
#pragma once

#include <QString>

#include <exception>

namespace orbilume::domain {

/// A failure of the migration of the legacy structure database. Each
/// subclass adds a fixed prefix, `migrationException`; the text form is
/// "MigrationException: [<prefix>] <message>".
class StructureMigrationException : public std::exception
{
public:
    // Const members make an exception copyable but not assignable.
    const QString message;
    const QString migrationException;

    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    StructureMigrationException(QString message, QString prefix);

private:
    // Owns the bytes that `what()` points to, so that pointer is valid only while this exception
    // object lives.
    QByteArray m_what;
};

// Declares the constructor without defining it; each kind also needs a definition in a source
// file, or creating one fails at link time.
#define ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(Name)                                               \
    class Name : public StructureMigrationException                                                \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(QString message);                                                            \
    };

ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureFloorException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureRoomException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDeviceException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDevicePositionException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureDevicesListInitializationException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(ProjectStructureImportException)
ORBILUME_STRUCTURE_MIGRATION_EXCEPTION(MigrationDataErrorException)

#undef ORBILUME_STRUCTURE_MIGRATION_EXCEPTION

} // namespace orbilume::domain
