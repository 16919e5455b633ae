/*
 * Checks which localized message stands for an optional exception type, once for the check before
 * a migration and once for the migration itself. Two tables pair a type with a short key; the test
 * slots pass the type to the code under test and turn the key into a text through one shared
 * lookup. Both sides read the same English localization object, so a changed wording does not
 * break the tests, while a swapped message does.
 */
#include "l10n/app_localizations.h"
#include "presentation/startup/migration_messages.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ExceptionType;
using presentation::MigrationMessages;

// Lets the optional travel through addColumn and QFETCH. The macro specializes a Qt template, so
// it has to stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<ExceptionType>)

class TestMigrationMessages : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts = l10n::lookupAppLocalizations(u"en");

private Q_SLOTS:
    // Qt Test pairs this slot with checkFailureNamesTheCause by the _data suffix and runs that
    // test once per row; renaming one without the other separates them.
    void checkFailureNamesTheCause_data()
    {
        QTest::addColumn<std::optional<ExceptionType>>("type");
        QTest::addColumn<QString>("key");
        using E = ExceptionType;
        // An empty optional is a case of its own: it gets the general text, while E::unexpected in
        // the next row gets the project text.
        QTest::newRow("no type") << std::optional<E>() << u"error_occurred"_s;
        QTest::newRow("unexpected") << std::optional(E::unexpected) << u"project"_s;
        QTest::newRow("structure") << std::optional(E::projectStructure) << u"project"_s;
        QTest::newRow("floor") << std::optional(E::projectStructureFloor) << u"floor"_s;
        QTest::newRow("room") << std::optional(E::projectStructureRoom) << u"room"_s;
        QTest::newRow("position") << std::optional(E::projectStructureDevicePosition)
                                  << u"position"_s;
        QTest::newRow("device") << std::optional(E::projectStructureDevice) << u"device"_s;
        QTest::newRow("database") << std::optional(E::projectStructureDatabase) << u"database"_s;
        QTest::newRow("import") << std::optional(E::projectStructureImport) << u"import"_s;
        QTest::newRow("device list")
            << std::optional(E::projectStructureDevicesListInitialization) << u"init"_s;
        // The same type has its own text in migrationFailure, see the "get data" row there; here
        // it falls back to the general one.
        QTest::newRow("migration data")
            << std::optional(E::importMigrationDataError) << u"error_occurred"_s;
    }
    void checkFailureNamesTheCause()
    {
        QFETCH(std::optional<ExceptionType>, type);
        QFETCH(QString, key);
        QCOMPARE(MigrationMessages::checkFailure(type, *m_texts), expected(key));
    }

    void migrationFailureNamesTheCause_data()
    {
        QTest::addColumn<std::optional<ExceptionType>>("type");
        QTest::addColumn<QString>("key");
        using E = ExceptionType;
        QTest::newRow("no type") << std::optional<E>() << u"error_occurred"_s;
        QTest::newRow("import") << std::optional(E::projectStructureImport) << u"import"_s;
        QTest::newRow("migration data")
            << std::optional(E::importMigrationDataError) << u"get data"_s;
        // Structure errors that checkFailure tells apart are expected to give the general text
        // here.
        QTest::newRow("structure") << std::optional(E::projectStructure) << u"error_occurred"_s;
        QTest::newRow("room") << std::optional(E::projectStructureRoom) << u"error_occurred"_s;
    }
    void migrationFailureNamesTheCause()
    {
        QFETCH(std::optional<ExceptionType>, type);
        QFETCH(QString, key);
        QCOMPARE(MigrationMessages::migrationFailure(type, *m_texts), expected(key));
    }

private:
    // A key that is missing from the table yields an empty string, so a mistyped key in a row
    // shows up as a failed comparison with a non-empty message.
    QString expected(const QString &key) const
    {
        const l10n::AppLocalizations &t = *m_texts;
        const QHash<QString, QString> texts{
            {u"error_occurred"_s, t.simple_text_constant_error_occurred()},
            {u"project"_s, t.migration_project_data_exception_message()},
            {u"floor"_s, t.migration_floor_data_exception_message()},
            {u"room"_s, t.migration_room_data_exception_message()},
            {u"position"_s, t.migration_device_position_data_exception_message()},
            {u"device"_s, t.migration_device_data_exception_message()},
            {u"database"_s, t.migration_database_exception_message()},
            {u"import"_s, t.migration_import_exception_message()},
            {u"init"_s, t.migration_device_init_exception_message()},
            {u"get data"_s, t.migration_import_get_data_exception_message()},
        };
        return texts.value(key);
    }
};

// No widget is created, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestMigrationMessages)
#include "tst_migration_messages.moc"
