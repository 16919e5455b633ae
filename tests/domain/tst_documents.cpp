/*
 * Checks the values behind documents and project migration: the texts of the migration exceptions,
 * the levels a threshold switch hands to the report, and the comparison of report records. The
 * exception test is driven by a table whose rows hold a factory function, so one test body covers
 * the different exception classes through their common base.
 */
#include "domain/documents/acceptance_protocol_data.h"
#include "domain/documents/backup_exception.h"
#include "domain/documents/structure_migration_exception.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace orbilume::domain;

using MakeException = std::function<std::shared_ptr<StructureMigrationException>(QString)>;
// Lets the factory function travel through the QVariant of a table row.
Q_DECLARE_METATYPE(MakeException)

namespace {

// A type cannot be stored in a row, but a function that creates it can. The new object is returned
// as a pointer to the base class, so the test body sees what code catching the base would see.
template<typename E>
MakeException make()
{
    return [](QString message) { return std::make_shared<E>(std::move(message)); };
}

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void migrationExceptionTexts_data()
    {
        QTest::addColumn<MakeException>("makeException");
        QTest::addColumn<QString>("prefix");
        // The blank after the colon is part of the prefix and has to be kept.
        QTest::newRow("structure")
            << make<ProjectStructureException>() << QStringLiteral("Project Structure Error: ");
        QTest::newRow("floor") << make<ProjectStructureFloorException>()
                               << QStringLiteral("Project Structure [Floor] Error: ");
        QTest::newRow("room") << make<ProjectStructureRoomException>()
                              << QStringLiteral("Project Structure [Room] Error: ");
        QTest::newRow("device") << make<ProjectStructureDeviceException>()
                                << QStringLiteral("Project Structure [Device] Error: ");
        QTest::newRow("device position")
            << make<ProjectStructureDevicePositionException>()
            << QStringLiteral("Project Structure [Device Position] Error: ");
        QTest::newRow("device list") << make<ProjectStructureDevicesListInitializationException>()
                                     << QStringLiteral("Failed to initialize existing devices: ");
        QTest::newRow("import") << make<ProjectStructureImportException>()
                                << QStringLiteral("Failed to import project structure: ");
        QTest::newRow("migration data") << make<MigrationDataErrorException>()
                                        << QStringLiteral("Failed to process migration data: ");
    }
    void migrationExceptionTexts()
    {
        QFETCH(MakeException, makeException);
        QFETCH(QString, prefix);
        const auto error = makeException(QStringLiteral("Failed to collect room data"));
        // The prefix goes into the brackets unchanged, with its closing blank. The first row
        // gives: MigrationException: [Project Structure Error: ] Failed to collect room data.
        const QString expected = QStringLiteral("MigrationException: [") + prefix
                                 + QStringLiteral("] Failed to collect room data");
        // The field holds the bare prefix, while toString() and what() give the full text, the
        // latter as UTF-8 bytes.
        QCOMPARE(error->migrationException, prefix);
        QCOMPARE(error->toString(), expected);
        QCOMPARE(QString::fromUtf8(error->what()), expected);
    }

    void reportLevelsOfAThresholdSwitch()
    {
        // The two levels are derived, not passed in: 250 - 50 = 200 for switching on and 250 + 50
        // = 300 for switching off. The report row takes them over as they are.
        const ThresholdSwitch value(Name::withoutValidation(QStringLiteral("t")),
                                    QStringLiteral("id"), 50, 250, {}, {}, true);
        const AcceptanceProtocolThresholdSwitchData row{.name = value.name().text(),
                                                        .sensorName = QString(),
                                                        .switchOnSceneName = QString(),
                                                        .switchOffSceneName = QString(),
                                                        .switchOnValue = value.switchOnLevel(),
                                                        .switchOffValue = value.switchOffLevel()};
        QCOMPARE(row.switchOnValue, 200);
        QCOMPARE(row.switchOffValue, 300);
    }

    void recordsCompareByValue()
    {
        AcceptanceProtocolData first;
        first.users.set(QStringLiteral("anna"), QStringLiteral("***"));
        // Copied after the user was added, so the first comparison covers a filled user table and
        // not just two blank records.
        AcceptanceProtocolData second = first;
        QCOMPARE(first, second);
        // A hotspot record with default values is enough to make the two differ: having no hotspot
        // is not the same as having a blank one.
        second.network.hotspot = AcceptanceProtocolHotspotData{};
        QVERIFY(!(first == second));
        QCOMPARE(toString(BackupError::downloadResponseParsingFailed),
                 QStringLiteral("BackupError.downloadResponseParsingFailed"));
    }
};

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
