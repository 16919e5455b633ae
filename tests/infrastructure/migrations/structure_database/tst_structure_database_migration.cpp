// The migration of the legacy structure database against a real MariaDB
// server loaded with a legacy schema, and the stand-in gateway for the file
// storage, the device lists and the structure REST interface: the decision
// of the check, the export to the golden JSON with the statements the server
// saw, the step each missing table fails, and the import.

#include "../../rest_api/gateway_fixture.h"
#include "domain/documents/structure_migration_exception.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/migrations/legacy_database/structure_my_sql_client_adapter.h"
#include "infrastructure/migrations/legacy_database_password.h"
#include "infrastructure/migrations/rest_structure_database_migration.h"
#include "infrastructure/migrations/structure_migration_export_service.h"
#include "infrastructure/migrations/structure_migration_import_service.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/secure_store/memory_secret_store.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"
#include "support/legacy_database_server.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <future>
#include <thread>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::MigrationRequireInformation;
using test::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Keeps what follows the first dot, so a text of the form "Type.noMigrationRequired" becomes
// "noMigrationRequired", the form used in the test tables. A text without a dot would give an
// empty string.
QString named(MigrationRequireInformation answer)
{
    return domain::toString(answer).section(u'.', 1);
}

// A missing file ends the whole test program through qFatal, so no test goes on with empty data
// and fails for a misleading reason. The directory macro has to be a string literal, as it is
// joined with the slash at compile time.
QByteArray dataFile(const char *name)
{
    QFile file(QStringLiteral(LEGACY_DATA_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing test data %s", name);
    }
    return file.readAll();
}

// A coroutine, because the settings take a function that yields the password as a task and not the
// password itself.
QCoro::Task<QString> fixedPassword()
{
    co_return u"not-the-factory-one"_s;
}

/// The statements of the legacy database as the gateway's tools wrote them.
const QString kShowTables = u"SHOW TABLES;"_s;
// The server's log is compared with these constants character by character, so even the spacing
// and the case of a keyword belong to the expectation.
const QString kProjects = u"SELECT * FROM `project`"_s;
// Floors are found only through the rooms of a project. A floor without a room is not returned,
// and the statement fails when either table is missing.
const QString kFloors =
    u"SELECT `id`, `displayName`, `backgroundImage` FROM `floors` WHERE `id` IN (SELECT "
    "DISTINCT `floor` FROM `orbilume`.`room` WHERE `projectid` = ?)"_s;
// The first placeholder is the project and the second the floor; bound() fills them in this order.
const QString kRooms = u"SELECT `id`, `specificid`, `name`, `offsetx`, `offsety`, `height`, "
                       "`baseareax`, `baseareay` FROM `orbilume`.`room` WHERE `projectid` = ? "
                       "AND `floor` = ?"_s;
const QString kRoomGeometry = u"SELECT x, y FROM `room_geometry` WHERE `roomid` = ?"_s;
// The prefixes dv_ and dvp_ keep columns such as id apart, which both tables have. The inner join
// leaves out a position whose device row does not exist.
const QString kDevicePositions =
    u"SELECT dv.id AS dv_id, dv.type AS dv_type, dv.manufacturer AS dv_manufacturer, dv.model "
    "AS dv_model, dv.toc AS dv_toc, dv.width AS dv_width, dv.height AS dv_height, dv.depth AS "
    "dv_depth, dvp.id AS dvp_id, dvp.roomid AS dvp_roomid, dvp.deviceid AS dvp_deviceid, "
    "dvp.positionx AS dvp_positionx, dvp.positiony AS dvp_positiony, dvp.positionz AS "
    "dvp_positionz, dvp.rotationx AS dvp_rotationx, dvp.rotationy AS dvp_rotationy, "
    "dvp.rotationz AS dvp_rotationz, dvp.uuid AS dvp_uuid, dvp.interfaceid AS "
    "dvp_interfaceid, dvp.serialnumber AS dvp_serialnumber, dvp.uuid_emergencylight AS "
    "dvp_uuid_emergencylight, dvp.interfaceid_emergencylight AS "
    "dvp_interfaceid_emergencylight, dvp.serialnumber_emergencylight AS "
    "dvp_serialnumber_emergencylight FROM `device_position` dvp INNER JOIN `device` dv ON dv.id "
    "= dvp.deviceid WHERE dvp.roomid = ?;"_s;
const QString kDeviceTypes = u"SELECT * from device"_s;

/// The statement as the server logs it: without its closing semicolon,
/// each "?" replaced by its text value.
QString bound(QString statement, const QStringList &values = {})
{
    // SHOW TABLES; becomes SHOW TABLES, while statements without a semicolon stay as they are.
    if (statement.endsWith(u';')) {
        statement.chop(1);
    }
    // Each value replaces the first question mark still left. The rooms statement with 1 and 10
    // ends in `projectid` = '1' AND `floor` = '10'. A value must not contain a question mark
    // itself, and there must not be more values than placeholders. With no values the text stays
    // as it was prepared.
    for (const QString &value : values) {
        statement.replace(statement.indexOf(u'?'), 1, u'\'' + value + u'\'');
    }
    return statement;
}

/// The statement the MySQL driver prepares on its own when it connects, to
/// learn whether the server prepares statements.
const QString kDriverProbe = u"SELECT ? + ?"_s;

/// A premium gateway (the stand-in in legacy mode, for files, devices and
/// structures) whose legacy database is the test's server, and the
/// migration with its services over them.
struct LegacyGateway : test::GatewayFixture
{
    LegacyGateway(const test::LegacyDatabaseServer &server, LegacyDatabaseSettings settings,
                  domain::OrbilumeFeatures features = {domain::OrbilumeFeature::premium})
        : GatewayFixture(tools::GatewayVariant::premium)
    {
        // An empty lastMigration means that no migration is recorded, so by default the check has
        // to look further than this record.
        standIn->setResource(u"rest/system/dbmigration"_s,
                             Json{{"lastMigration", ""}, {"dbDisabled", false}});
        // The legacy database listens on the gateway's address.
        connection->orbilume = domain::Orbilume(
            domain::OrbilumeAddress(domain::IP(server.host()), u"8443"_s),
            domain::Username(u"administrator"_s), domain::Password(test::kStandInPassword, false),
            domain::FirmwareVersion::parse(u"3.2.0"_s, domain::FirmwareEdition::premium),
            std::nullopt, features);
        // 3306 is the usual MySQL port and is taken as "not chosen": the test server's real port
        // replaces it. Any other port is kept, which lets a test point the adapter at a port where
        // nothing listens.
        if (settings.port == 3306) {
            settings.port = server.port();
        }
        // Replaces any password function the test passed in. It has to be set before the next
        // line, where the adapter is built from the settings.
        settings.password = fixedPassword;
        database = std::make_shared<StructureMySqlClientAdapter>(settings);
        // The exporter reads from the legacy database and the device lists; the importer works
        // only with the gateway's file storage, structures and device types. They meet in the
        // migration data file alone.
        exporter = std::make_shared<StructureMigrationExportService>(database, connection, devices);
        importer =
            std::make_shared<StructureMigrationImportService>(fileStorage, structures, deviceTypes);
        migration = std::make_unique<RestStructureDatabaseMigration>(
            RestStructureDatabaseMigration::Collaborators{
                .migrationApi = std::make_shared<StructureMigrationRestApi>(caller),
                .exportService = exporter,
                .importService = importer,
                .fileStorage = fileStorage,
                .features = features,
            });
    }

    // More than a query: when the answer is that an export is required, the export is pending
    // afterwards and the database connection stays open for it.
    QString check() { return named(runTask(migration->getRequiredMigration())); }

    /// The requests other than reads, as "METHOD target".
    QStringList writes() const
    {
        // Anything that is not a GET counts, so a batch, logged as a POST to plain "rest", is
        // listed as well. An empty result therefore means that nothing but reads was sent.
        QStringList result;
        for (const QString &request : requests()) {
            if (!request.startsWith(u"GET "_s)) {
                result.append(request);
            }
        }
        return result;
    }

    // The parts are held by pointers so that a test can release them one at a time while work is
    // still under way, as releasedWhileExporting does.
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<DeviceRestApi> devices = std::make_shared<DeviceRestApi>(caller, apiUtils);
    std::shared_ptr<FileStorageService> fileStorage =
        std::make_shared<FileStorageService>(std::make_shared<FileStorageRestApi>(caller));
    std::shared_ptr<StructureRestApi> structures = std::make_shared<StructureRestApi>(caller);
    std::shared_ptr<RestDeviceTypeInfoApi> deviceTypes =
        std::make_shared<RestDeviceTypeInfoApi>(caller);
    std::shared_ptr<StructureMySqlClientAdapter> database;
    std::shared_ptr<StructureMigrationExportService> exporter;
    std::shared_ptr<StructureMigrationImportService> importer;
    std::unique_ptr<RestStructureDatabaseMigration> migration;
};

// Both names come from the program's own functions, so the tests follow if a file is renamed.
const QString kData = FileStorageRestApi::migrationDataFileName();
const QString kDone = FileStorageService::migrationDoneMarker();

} // namespace

// One database server serves all tests, because starting and loading it is costly, while each test
// builds its own gateway. A test that changes a table must therefore put it back before it ends,
// also when it fails.
class TestStructureDatabaseMigration : public QObject
{
    Q_OBJECT

private:
    // Its statement log grows over the whole run. Tests take a mark before they act and look only
    // at what was logged after it.
    test::LegacyDatabaseServer m_server;

    // Picks the entries logged as Execute, which show the values in place of the placeholders; the
    // Prepare entries still contain the question marks. The order is the one in which the server
    // ran them.
    QStringList executed(qint64 mark) const
    {
        QStringList result;
        for (const test::LoggedStatement &statement : m_server.loggedStatements(mark)) {
            if (statement.command == u"Execute"_s) {
                result.append(statement.argument);
            }
        }
        return result;
    }

    // Looks for a Connect entry after the mark. An attempt on a port of another process or on a
    // closed one never reaches this server, so it counts as not connected.
    bool connected(qint64 mark) const
    {
        for (const test::LoggedStatement &statement : m_server.loggedStatements(mark)) {
            if (statement.command == u"Connect"_s) {
                return true;
            }
        }
        return false;
    }

    // Moves a table out of the way instead of dropping it, so its rows survive and the reverse
    // call brings it back for the next test.
    void renameTable(const QString &from, const QString &to)
    {
        QString error;
        QVERIFY2(
            m_server.execute(u"RENAME TABLE orbilume.%1 TO orbilume.%2;"_s.arg(from, to), &error),
            qPrintable(error));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No skipping: without the server binaries the test fails and says
        // which package is missing.
        QString error;
        // The schema and its rows are loaded once here. If that fails, Qt Test runs none of the
        // test functions.
        QVERIFY2(m_server.start(test::nextLoopbackHost(),
                                QString::fromUtf8(dataFile("legacy_structure.sql")), &error),
                 qPrintable(error));
    }

    void cleanupTestCase() { m_server.stop(); }

    // The check's decision from the gateway's files, its migration record
    // and the legacy database.
    void checkDecides_data()
    {
        // If premium is false the gateway has the Wi-Fi feature instead. The column asksDatabase
        // tells whether the server must see a connection, and writesMarker whether the check
        // itself must store the done marker.
        QTest::addColumn<bool>("premium");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lastMigration");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asksDatabase");
        QTest::addColumn<bool>("writesMarker");

        const QString legacy = u"orbilume"_s;
        // The feature alone decides here, even though the legacy database is there and has tables.
        QTest::newRow("Wi-Fi gateway") << false << QStringList() << QString() << legacy
                                       << u"noMigrationRequired"_s << false << false;
        QTest::newRow("done marker") << true << QStringList{kDone} << QString() << legacy
                                     << u"noMigrationRequired"_s << false << false;
        // The marker wins over waiting data, so a data file left behind after an import does not
        // start another one.
        QTest::newRow("done marker beside data")
            << true << QStringList{kDone, kData} << QString() << legacy << u"noMigrationRequired"_s
            << false << false;
        QTest::newRow("migration recorded") << true << QStringList() << u"2024-05-01"_s << legacy
                                            << u"noMigrationRequired"_s << false << false;
        // Waiting data is enough for the answer, so the database is not contacted again for an
        // export that has already been done.
        QTest::newRow("data waits")
            << true << QStringList{kData} << QString() << legacy
            << u"structureDatabaseMigrationImportRequired"_s << false << false;
        // With no marker, no record and no data file, only the database can tell whether there is
        // something to export.
        QTest::newRow("tables to export")
            << true << QStringList() << QString() << legacy
            << u"structureDatabaseMigrationExportRequired"_s << true << false;
        // The database can be reached but has too little in it to export. The check stores the
        // marker, which spares later logins the connection.
        QTest::newRow("a single table") << true << QStringList() << QString() << u"empty_legacy"_s
                                        << u"noMigrationRequired"_s << true << true;
        // The answer is the same as for a finished migration, but no marker is written: the
        // database may only be down for now, and a marker would end the migration for good.
        QTest::newRow("database unreachable")
            << true << QStringList() << QString() << u"unreachable"_s << u"noMigrationRequired"_s
            << false << false;
        // The name must match exactly. A file that differs only in its first letter does not count
        // as the marker, so the check goes on to the database.
        QTest::newRow("marker differs in case")
            << true << QStringList{u"Migration_done.txt"_s} << QString() << legacy
            << u"structureDatabaseMigrationExportRequired"_s << true << false;
    }

    void checkDecides()
    {
        QFETCH(bool, premium);
        QFETCH(QStringList, files);
        QFETCH(QString, lastMigration);
        QFETCH(QString, database);
        QFETCH(QString, answer);
        QFETCH(bool, asksDatabase);
        QFETCH(bool, writesMarker);

        LegacyDatabaseSettings settings;
        if (database == u"unreachable"_s) {
            // A port that was free a moment ago: the connection is refused.
            QTcpServer probe;
            // Port 0 lets the system pick a free port. It is closed again before the adapter uses
            // the number.
            QVERIFY(probe.listen(QHostAddress(m_server.host()), 0));
            settings.port = probe.serverPort();
            probe.close();
        } else {
            // In the other rows the column names a database on the running server, either the full
            // legacy one or one with a single table.
            settings.databaseName = database;
        }
        LegacyGateway gateway(m_server, settings,
                              premium ? domain::OrbilumeFeatures{domain::OrbilumeFeature::premium}
                                      : domain::OrbilumeFeatures{domain::OrbilumeFeature::wifi});
        for (const QString &file : files) {
            // The content is the same for every file; the check goes by the names, and even data
            // without any projects leads to the import answer.
            gateway.standIn->setStoredFile(file, u"{}"_s);
        }
        // Replaces the record the constructor stored. An empty value in the row keeps that one,
        // which says that nothing was migrated.
        if (!lastMigration.isEmpty()) {
            gateway.standIn->setResource(u"rest/system/dbmigration"_s,
                                         Json{{"lastMigration", lastMigration.toStdString()}});
        }
        const qint64 mark = m_server.logMark();

        QCOMPARE(gateway.check(), answer);
        QCOMPARE(connected(mark), asksDatabase);
        // The marker must exist if the row put it there or the check had to write it, and must be
        // absent in the other rows. This also catches a marker written without need.
        QCOMPARE(gateway.standIn->storedFiles().count(kDone) > 0,
                 writesMarker || files.contains(kDone));
        QCOMPARE(gateway.migration->exportPending(),
                 answer == u"structureDatabaseMigrationExportRequired"_s);
        // The connection is kept only for an export that is to follow. After any other answer it
        // must be closed.
        QCOMPARE(gateway.database->isConnected(), gateway.migration->exportPending());
        // Without the premium feature the check must not even ask the gateway for its files or its
        // record.
        if (!premium) {
            QCOMPARE(gateway.requests(), QStringList());
        }
        if (writesMarker) {
            // The next login finds the marker and leaves the database alone.
            const qint64 again = m_server.logMark();
            QCOMPARE(gateway.check(), u"noMigrationRequired"_s);
            QVERIFY(!connected(again));
        }
    }

    // Check and export of the fixture: the golden migration data in the file
    // storage, read with exactly the legacy statements, each prepared with
    // its values bound.
    void exportWritesTheGoldenData()
    {
        // Default settings are enough, since the constructor fills in the server's port and the
        // password.
        LegacyGateway gateway(m_server, {});
        const qint64 mark = m_server.logMark();
        QCOMPARE(gateway.check(), u"structureDatabaseMigrationExportRequired"_s);
        runTask(gateway.migration->exportProjectAsJsonData());

        // A successful export uses up the pending state and closes the connection that the check
        // had left open.
        QVERIFY(!gateway.migration->exportPending());
        QVERIFY(!gateway.database->isConnected());
        QVERIFY(gateway.standIn->storedFiles().count(kData) > 0);
        // Parsing without exceptions turns broken JSON into a discarded value, so the comparison
        // below reports it instead of an exception ending the test. The ordered JSON type keeps
        // the keys in file order, so their order is compared too.
        const Json stored =
            Json::parse(gateway.standIn->storedFiles().at(kData).toStdString(), nullptr, false);
        const Json golden = Json::parse(dataFile("golden_migration_data.json").toStdString());
        QCOMPARE(QString::fromStdString(stored.dump(2)), QString::fromStdString(golden.dump(2)));

        // A statement that is prepared again for another floor or room is listed once, at its
        // first use. The driver's probe is left out because the migration does not send it.
        QStringList prepared;
        QStringList queries;
        for (const test::LoggedStatement &statement : m_server.loggedStatements(mark)) {
            if (statement.command == u"Prepare"_s && statement.argument != kDriverProbe
                && !prepared.contains(statement.argument)) {
                prepared.append(statement.argument);
            } else if (statement.command == u"Query"_s) {
                queries.append(statement.argument);
            } else if (statement.command == u"Connect"_s) {
                // The log names the user, the database and the kind of connection. TCP/IP must be
                // used, as the real database is on another machine's address and not behind a
                // local socket.
                QVERIFY2(statement.argument.startsWith(u"orbilume@"_s)
                             && statement.argument.contains(u" on orbilume using TCP/IP"_s),
                         qPrintable(statement.argument));
            }
        }
        QCOMPARE(prepared, (QStringList{bound(kShowTables), kDeviceTypes, kProjects, kFloors,
                                        kRooms, bound(kDevicePositions), kRoomGeometry}));
        // Shows the walk through the data. Project 1 has floors 10 and 11, with rooms 100 and 101
        // on the first and 102 on the second. For each room the device positions are read before
        // the geometry. Project 2 yields no floors, so no room statement follows its floor
        // statement.
        QCOMPARE(executed(mark), (QStringList{
                                     bound(kShowTables),
                                     kDeviceTypes,
                                     kProjects,
                                     bound(kFloors, {u"1"_s}),
                                     bound(kRooms, {u"1"_s, u"10"_s}),
                                     bound(kDevicePositions, {u"100"_s}),
                                     bound(kRoomGeometry, {u"100"_s}),
                                     bound(kDevicePositions, {u"101"_s}),
                                     bound(kRoomGeometry, {u"101"_s}),
                                     bound(kRooms, {u"1"_s, u"11"_s}),
                                     bound(kDevicePositions, {u"102"_s}),
                                     bound(kRoomGeometry, {u"102"_s}),
                                     bound(kFloors, {u"2"_s}),
                                 }));
        // Only the connection's own set-up runs as plain text.
        for (const QString &query : std::as_const(queries)) {
            QVERIFY2(query.startsWith(u"SET NAMES utf8mb4"_s), qPrintable(query));
        }
        // The upload of the data is the only change the export makes on the gateway; the
        // structures stay as they are until the import.
        QCOMPARE(gateway.writes(), QStringList{u"POST rest/system/filestorage"_s});

        // The migration check of the same login finds the data to import.
        QCOMPARE(gateway.check(), u"structureDatabaseMigrationImportRequired"_s);
    }

    // The export depends on a check that has found something to export. Without one nothing is
    // pending, so it ends at once without a connection or a request.
    void exportWithoutCheckDoesNothing()
    {
        LegacyGateway gateway(m_server, {});
        const qint64 mark = m_server.logMark();
        runTask(gateway.migration->exportProjectAsJsonData());
        QVERIFY(!connected(mark));
        QCOMPARE(gateway.requests(), QStringList());
    }

    // Each table the export cannot read fails the export with the exception
    // of its step; nothing is uploaded and the connection stays open.
    void missingTableFailsItsStep_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");

        // Shares its message with the device_position row; only the type of the exception tells
        // the two steps apart.
        QTest::newRow("device") << u"device"_s << u"ProjectStructureDeviceException"_s
                                << u"Failed to collect device positions"_s;
        QTest::newRow("project") << u"project"_s << u"ProjectStructureException"_s
                                 << u"Failed to export project structure data"_s;
        QTest::newRow("floors") << u"floors"_s << u"ProjectStructureFloorException"_s
                                << u"Failed to collect floor data"_s;
        // The floor statement reads the rooms too.
        QTest::newRow("room") << u"room"_s << u"ProjectStructureFloorException"_s
                              << u"Failed to collect floor data"_s;
        QTest::newRow("room_geometry") << u"room_geometry"_s << u"ProjectStructureRoomException"_s
                                       << u"Failed to extract room geometry data"_s;
        QTest::newRow("device_position")
            << u"device_position"_s << u"ProjectStructureDevicePositionException"_s
            << u"Failed to collect device positions"_s;
        // An empty table name marks the one failure that does not come from the database: the
        // gateway refuses a device list.
        QTest::newRow("device lists")
            << QString() << u"ProjectStructureDevicesListInitializationException"_s
            << u"Failed to initialize existing devices"_s;
    }

    void missingTableFailsItsStep()
    {
        QFETCH(QString, table);
        QFETCH(QString, failure);
        QFETCH(QString, message);

        LegacyGateway gateway(m_server, {});
        // The check runs while every table is still in place, so it finds a complete database,
        // opens the connection and leaves the export pending. Only then is a table taken away.
        QCOMPARE(gateway.check(), u"structureDatabaseMigrationExportRequired"_s);
        if (table.isEmpty()) {
            gateway.standIn->setStatusOverride(u"rest/devices/controls/sensors"_s, 500);
        } else {
            renameTable(table, table + u"_gone"_s);
        }
        QString thrownMessage;
        // The message is kept on the way out, and the bare throw passes on the same exception with
        // its actual type, which failureOfCall needs to name it.
        const QString thrown = test::failureOfCall([&] {
            try {
                runTask(gateway.migration->exportProjectAsJsonData());
            } catch (const domain::StructureMigrationException &error) {
                thrownMessage = error.message;
                throw;
            }
        });
        // Renamed back before the comparisons, because a failing QCOMPARE leaves the function at
        // once and the following tests would then miss the table.
        if (!table.isEmpty()) {
            renameTable(table + u"_gone"_s, table);
        }
        QCOMPARE(thrown, failure);
        QCOMPARE(thrownMessage, message);
        QVERIFY(gateway.migration->exportPending());
        QVERIFY(gateway.database->isConnected());
        QCOMPARE(gateway.writes(), QStringList());
    }

    // A number column holding "nan" or "inf" fails the export: it was
    // written to the migration data as null, whose import then failed at
    // every login.
    void nonFiniteNumberFailsTheExport_data()
    {
        // The three rows cover the three tables the export takes measurements from, and nan as
        // well as both infinities.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("room height") << u"room"_s << u"height"_s << u"nan"_s;
        QTest::newRow("corner") << u"room_geometry"_s << u"x"_s << u"inf"_s;
        QTest::newRow("device position") << u"device_position"_s << u"positionx"_s << u"-inf"_s;
    }

    void nonFiniteNumberFailsTheExport()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QString error;
        // The adjacent literals are joined before arg() runs, so %1 is replaced in both
        // statements. For the first row this copies room to room_kept and sets height to 'nan' in
        // every row of room.
        const QString update = u"CREATE TABLE orbilume.%1_kept AS SELECT * FROM orbilume.%1; "
                               "UPDATE orbilume.%1 SET %2 = '%3';"_s.arg(table, column, value);
        QVERIFY2(m_server.execute(update, &error), qPrintable(error));
        // Runs on every way out of the function, including a failed check. It is set up only after
        // the copy has succeeded, since it empties the table and refills it from that copy.
        const auto restore = qScopeGuard([&] {
            m_server.execute(u"DELETE FROM orbilume.%1; INSERT INTO orbilume.%1 SELECT * FROM "
                             "orbilume.%1_kept; DROP TABLE orbilume.%1_kept;"_s.arg(table),
                             nullptr);
        });

        LegacyGateway gateway(m_server, {});
        QCOMPARE(gateway.check(), u"structureDatabaseMigrationExportRequired"_s);
        // Any failure will do here. What matters is that nothing was uploaded and that the export
        // is still pending afterwards.
        QVERIFY(test::failureOf(gateway.migration->exportProjectAsJsonData()) != u"none"_s);
        QCOMPARE(gateway.writes(), QStringList());
        QVERIFY(gateway.migration->exportPending());
    }

    // The import creates the device types and the projects of the file,
    // then writes the marker and deletes the file.
    void importCreatesTheStructure()
    {
        LegacyGateway gateway(m_server, {});
        gateway.standIn->setStoredFile(kData,
                                       QString::fromUtf8(dataFile("golden_migration_data.json")));
        QCOMPARE(gateway.check(), u"structureDatabaseMigrationImportRequired"_s);
        // Drops the requests of the check, so the list below holds the import's own writes only.
        gateway.standIn->clearRequestLog();

        runTask(gateway.migration->executeMigration());

        // The order protects against an import that breaks off: the data file goes last, after the
        // marker exists. Between those two steps both are present, and the check treats that as
        // done.
        QCOMPARE(gateway.writes(), (QStringList{
                                       u"DELETE rest/devices/structures"_s,
                                       u"POST rest/devices/types"_s,
                                       u"POST rest"_s,
                                       u"POST rest"_s,
                                       u"POST rest"_s,
                                       u"POST rest"_s,
                                       u"POST rest/system/filestorage"_s,
                                       u"DELETE rest/system/filestorage/file?name="_s + kData,
                                   }));
        const auto types = gateway.standIn->resource(u"rest/devices/types"_s);
        QVERIFY(types);
        QCOMPARE((*types)["types"].size(), std::size_t(4));
        // Read back through the structure interface, so this also shows that the imported projects
        // can be loaded again and keep the order of the file.
        QCOMPARE(gateway.structures->values().size(), qsizetype(2));
        QStringList names;
        for (const dto::Project &project : gateway.structures->values()) {
            names.append(project.name().value_or(QString()));
        }
        QCOMPARE(names, (QStringList{u"Headquarters"_s, u"Generic Project 1"_s}));
        QCOMPARE(gateway.standIn->storedFiles().count(kData), std::size_t(0));
        // The marker is an empty file; its name alone carries the meaning. If it had not been
        // written, at() would throw.
        QCOMPARE(gateway.standIn->storedFiles().at(kDone), QString());
        // Closes the circle: after the import a new check finds the marker and asks for nothing
        // more.
        QCOMPARE(gateway.check(), u"noMigrationRequired"_s);
    }

    // A file that cannot be used fails the import before the old structure
    // is deleted.
    void badDataLeavesTheStructure_data()
    {
        QTest::addColumn<QString>("content");
        // A null string stands for no stored file at all, which is why the test asks isNull() and
        // not isEmpty().
        QTest::newRow("missing file") << QString();
        QTest::newRow("no JSON") << u"{\"projects\": ["_s;
        QTest::newRow("no object") << u"[]"_s;
        // The projects are valid but typeInfo is missing. Both parts are required, even when there
        // is nothing to import.
        QTest::newRow("no type records") << u"{\"projects\": []}"_s;
        // Both keys are there, but a project is a number instead of an object. So the content of
        // the lists has to be examined before the first write, not while importing.
        QTest::newRow("project of the wrong shape") << u"{\"projects\": [1], \"typeInfo\": []}"_s;
        // Overflowed the stack before.
        QTest::newRow("deeply nested")
            << u"{\"projects\": "_s + QString(100'000, u'[') + QString(100'000, u']') + u"}"_s;
    }

    void badDataLeavesTheStructure()
    {
        QFETCH(QString, content);
        LegacyGateway gateway(m_server, {});
        if (!content.isNull()) {
            gateway.standIn->setStoredFile(kData, content);
        }
        // Taken before the import, to prove afterwards that the structure resource is unchanged.
        const auto before = gateway.standIn->resource(u"rest/devices/structures"_s);

        // Every kind of unusable data ends in the same exception, so a caller has one case to
        // handle. No check is needed first: the import reads the file itself.
        QCOMPARE(test::failureOf(gateway.migration->executeMigration()),
                 u"MigrationDataErrorException"_s);
        QCOMPARE(gateway.writes(), QStringList());
        QCOMPARE(gateway.standIn->resource(u"rest/devices/structures"_s), before);
    }

    void passwordComesFromTheSecretStore()
    {
        // An empty store leads to the built-in default. An entry written later is returned by the
        // very next reading, so the first result is not remembered.
        auto secrets = std::make_shared<infrastructure::MemorySecretStore>();
        QCOMPARE(runTask(readLegacyDatabasePassword(secrets)), u"vormex5731"_s);
        runTask(secrets->write(u"LegacyStructureDatabasePassword"_s, u"abcdef1234"_s));
        QCOMPARE(runTask(readLegacyDatabasePassword(secrets)), u"abcdef1234"_s);
    }

    // Released while a statement runs on the worker thread: the adapter's end
    // waits for it, and the waiting caller gets ObjectReleasedError. The
    // test's own session holds a write lock on the table the statement
    // reads, so the statement is certainly still running when the reading
    // waits (a quick statement could end first under load, and the reading
    // then succeeded).
    void releasedWhileAStatementRuns()
    {
        LegacyDatabaseSettings settings;
        settings.port = m_server.port();
        settings.host = m_server.host();
        // Held by a unique_ptr so that the test decides the exact moment at which the adapter is
        // released.
        auto database = std::make_unique<StructureMySqlClientAdapter>(settings);
        QVERIFY(runTask(database->connect(QString())));

        // The two promises work in opposite directions: locked tells the test that the holder has
        // the table, and unlock tells the holder to let it go.
        std::promise<bool> locked;
        std::promise<void> unlock;
        // The thread refers to the test's local variables, so it has to be joined before they go
        // out of scope. The process is created inside the thread because a QProcess belongs to the
        // thread that made it.
        std::thread holder([&, unlocking = unlock.get_future()] {
            QProcess session;
            bool ok = m_server.startSession(session);
            // The SELECT runs only after the lock has been granted, so its output proves that the
            // table is held.
            session.write("LOCK TABLES orbilume.device_position WRITE;\nSELECT 'locked';\n");
            QByteArray output;
            // The output can arrive in pieces and is therefore collected until the word appears. A
            // failed start or a minute without output ends the loop.
            while (ok && !output.contains("locked")) {
                ok = session.waitForReadyRead(60'000);
                output += session.readAllStandardOutput();
            }
            // Also reports a failure, so the test's wait always ends and its QVERIFY can show that
            // the lock was not obtained.
            locked.set_value(ok);
            unlocking.wait();
            session.write("UNLOCK TABLES;\n");
            // The end of its input lets the client finish, so the wait after it does not have to
            // run into its limit.
            session.closeWriteChannel();
            session.waitForFinished(60'000);
        });
        // Covers an early return from a failed check. Without it the holder would wait for ever,
        // and destroying a thread that was not joined terminates the program.
        auto unlocked = qScopeGuard([&] {
            unlock.set_value();
            holder.join();
        });
        QVERIFY(locked.get_future().get());

        auto reading = database->getDevicePositions(u"100"_s);
        // Confirms that the statement is still held up by the lock; otherwise the release below
        // would not meet a running statement.
        QVERIFY(!reading.isReady());
        // The adapter's end waits for the statement, the statement for the
        // lock: the lock goes first. The reading resumes only in the event
        // loop, after the release.
        unlocked.dismiss();
        // A promise can be fulfilled only once and a second set_value() throws, so the guard had
        // to be dismissed before this call takes over its work.
        unlock.set_value();
        // Returns once the worker's statement has ended, which the freed lock now allows. The
        // reading has not resumed yet and finds its adapter gone.
        database.reset();
        holder.join();
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
    }

    // Released while the legacy database is being read: the waiting export
    // ends with ObjectReleasedError, nothing is touched afterwards.
    void releasedWhileExporting()
    {
        auto gateway = std::make_unique<LegacyGateway>(m_server, LegacyDatabaseSettings{});
        QCOMPARE(gateway->check(), u"structureDatabaseMigrationExportRequired"_s);
        // Started but not awaited, so it stops at its first wait with the export unfinished.
        auto exporting = gateway->migration->exportProjectAsJsonData();
        // The order counts: the migration shares the exporter, and the exporter shares the
        // database. Only when both have let go does the last reset really destroy the adapter.
        gateway->migration.reset();
        gateway->exporter.reset();
        gateway->database.reset();
        QCOMPARE(test::failureOf(std::move(exporting)), u"ObjectReleasedError"_s);
        QCOMPARE(gateway->writes(), QStringList());
    }
};

// The tasks resume in an event loop, which the application object made by this macro supports
// without needing a display.
QTEST_GUILESS_MAIN(TestStructureDatabaseMigration)
#include "tst_structure_database_migration.moc"
