#include "application/session/startup/configuration_migration_cubit.h"
#include "domain/documents/structure_migration_exception.h"
#include "infrastructure/repositories/rest_gateway_session_reader.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/domain/fake_migration_ports.h"
#include "support/failure_name.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ConfigurationMigrationCubit;
using application::ConfigurationMigrationState;
using domain::MigrationRequireInformation;
using domain::User;
using domain::UserRole;

namespace {

// Only the role differs between users: the checks ask nothing for a controller and go ahead for an
// admin.
User userWithRole(UserRole role)
{
    return User(domain::Username(u"administrator"_s), std::nullopt, role);
}

// Gives the kind, followed by details for two of them: the pending migrations joined by commas, as
// in "required hclMigrationRequired,groupColorMigrationRequired", or the exception type, as in
// "failed projectStructureFloor".
QString describe(const ConfigurationMigrationState &state)
{
    using Kind = ConfigurationMigrationState::Kind;
    static const QHash<Kind, QString> names{
        {Kind::idle, u"idle"_s},           {Kind::checking, u"checking"_s},
        {Kind::required, u"required"_s},   {Kind::notRequired, u"notRequired"_s},
        {Kind::exporting, u"exporting"_s}, {Kind::exported, u"exported"_s},
        {Kind::migrating, u"migrating"_s}, {Kind::finished, u"finished"_s},
        {Kind::failed, u"failed"_s},       {Kind::declined, u"declined"_s},
    };
    // A kind missing from the table gives an empty text, so a new kind needs an entry there before
    // rows can name it.
    QString text = names.value(state.kind);
    if (state.kind == Kind::required) {
        QStringList migrations;
        for (const auto migration : state.migrationRequireInformation) {
            // Keeps what follows the first dot, which drops the enum's own name. A text without a
            // dot would become empty.
            migrations.append(toString(migration).section(u'.', 1));
        }
        text += u" "_s + migrations.join(u',');
    }
    if (state.kind == Kind::failed) {
        // The type is set for the structure migration exceptions; another error, such as the
        // runtime_error of Failure::other, leaves it empty and reads "failed untyped".
        text += u" "_s
                + (state.exceptionType ? toString(*state.exceptionType).section(u'.', 1)
                                       : u"untyped"_s);
    }
    return text;
}

// Names the exception a data row wants from the script. `other` is an error outside the structure
// migration exceptions.
enum class Failure
{
    none,
    floor,
    importData,
    projectImport,
    other,
};

std::exception_ptr exceptionOf(Failure failure)
{
    switch (failure) {
    // With a null exception the named call succeeds, so the tests can set `failingCall` in every
    // row, including those without a failure.
    case Failure::none: return nullptr;
    case Failure::floor:
        return std::make_exception_ptr(domain::ProjectStructureFloorException(u"floor"_s));
    case Failure::importData:
        return std::make_exception_ptr(domain::MigrationDataErrorException(u"data"_s));
    case Failure::projectImport:
        return std::make_exception_ptr(domain::ProjectStructureImportException(u"import"_s));
    case Failure::other: return std::make_exception_ptr(std::runtime_error("disk full"));
    }
    // Reached only by a value outside the enumerators. As the switch has no default, a compiler
    // can warn when a new enumerator is left out.
    return nullptr;
}

/// The holder over a stand-in's session resource and scripted migration ports.
struct Fixture : test::GatewayFixture
{
    explicit Fixture(bool fresh = false) { standIn->setFreshlySetUp(fresh); }

    // Shared by both fake ports, so their calls land in one list and the order between the ports
    // can be checked.
    std::shared_ptr<test::MigrationScript> script = std::make_shared<test::MigrationScript>();
    // Kept as a member because tests set its answers: `structure` for the export check and
    // `required` for the migration check.
    std::shared_ptr<test::FakeConfigurationMigrationAdapter> adapter =
        std::make_shared<test::FakeConfigurationMigrationAdapter>(script);
    std::unique_ptr<ConfigurationMigrationCubit> cubit =
        std::make_unique<ConfigurationMigrationCubit>(
            std::make_shared<infrastructure::RestGatewaySessionReader>(systemApi),
            std::make_shared<test::FakeStructureDatabaseMigration>(script), adapter);
    // Declared after the cubit because it subscribes to the cubit's stream on construction. It
    // hears every test from the start, before any operation runs.
    test::StreamRecorder<ConfigurationMigrationState> states{cubit->stream()};

    // Flushes queued events first, so that states still on their way to the recorder are included.
    // The list covers the whole life of the fixture, not just the last operation.
    QStringList published()
    {
        test::flushEvents();
        QStringList result;
        for (const auto &state : states.values()) {
            result.append(describe(state));
        }
        return result;
    }
};

} // namespace

class TstConfigurationMigrationCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structureExport_data()
    {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<MigrationRequireInformation>("answer");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("states");
        const auto none = MigrationRequireInformation::noMigrationRequired;
        const auto exportRequired =
            MigrationRequireInformation::structureDatabaseMigrationExportRequired;
        // The port would answer that an export is required, so it is the role alone that keeps the
        // cubit from asking.
        QTest::newRow("controller: nothing asked")
            << UserRole::controller << exportRequired << Failure::none << QStringList{}
            << QStringList{u"exported"_s};
        // "exported" is also the end state when there was nothing to export.
        QTest::newRow("nothing pending")
            << UserRole::admin << none << Failure::none << QStringList{u"structure migration"_s}
            << QStringList{u"checking"_s, u"exported"_s};
        // Only a pending export starts one; a pending import ends like no migration at all, with a
        // single call.
        QTest::newRow("import pending is no export")
            << UserRole::admin
            << MigrationRequireInformation::structureDatabaseMigrationImportRequired
            << Failure::none << QStringList{u"structure migration"_s}
            << QStringList{u"checking"_s, u"exported"_s};
        QTest::newRow("export pending")
            << UserRole::admin << exportRequired << Failure::none
            << QStringList{u"structure migration"_s, u"export"_s}
            << QStringList{u"checking"_s, u"exporting"_s, u"exported"_s};
        QTest::newRow("export fails on a floor")
            << UserRole::admin << exportRequired << Failure::floor
            << QStringList{u"structure migration"_s, u"export"_s}
            << QStringList{u"checking"_s, u"exporting"_s, u"failed projectStructureFloor"_s};
        // Same path as the floor failure, but the exception has no structure type, so the state
        // carries none.
        QTest::newRow("export fails otherwise")
            << UserRole::admin << exportRequired << Failure::other
            << QStringList{u"structure migration"_s, u"export"_s}
            << QStringList{u"checking"_s, u"exporting"_s, u"failed untyped"_s};
    }
    void structureExport()
    {
        QFETCH(UserRole, role);
        QFETCH(MigrationRequireInformation, answer);
        QFETCH(Failure, failure);
        Fixture f;
        f.adapter->structure = answer;
        f.script->failingCall = u"export"_s;
        f.script->failure = exceptionOf(failure);

        f.run(f.cubit->checkIfStructureExportIsRequired(userWithRole(role)));

        // QTEST compares with the column of that name in the current row, which is why `calls` and
        // `states` are not fetched above.
        QTEST(f.script->calls, "calls");
        QTEST(f.published(), "states");
        // The export check works through the migration ports alone and does not read the session
        // resource.
        QVERIFY(f.requests().isEmpty());
    }

    void migrationCheck_data()
    {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<int>("sessionStatus");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("outcome");
        const QString get = u"GET rest/system/session"_s;
        const QString put = u"PUT rest/system/session"_s;
        // The gateway is fresh here, which would lead to a PUT for an admin; for a controller not
        // even the GET is sent.
        QTest::newRow("controller: nothing sent")
            << UserRole::controller << true << 0 << Failure::none << QStringList{}
            << u"notRequired"_s;
        QTest::newRow("fresh gateway: one PUT, no migration looked for")
            << UserRole::admin << true << 0 << Failure::none << QStringList{get, put}
            << u"notRequired"_s;
        QTest::newRow("set-up gateway without migrations")
            << UserRole::admin << false << 0 << Failure::none << QStringList{get}
            << u"notRequired"_s;
        // The inputs equal those of the row before. The outcome beginning with "required" is what
        // makes the test body give the adapter two pending migrations.
        QTest::newRow("set-up gateway with migrations")
            << UserRole::admin << false << 0 << Failure::none << QStringList{get}
            << u"required hclMigrationRequired,groupColorMigrationRequired"_s;
        QTest::newRow("session unreadable") << UserRole::admin << false << 500 << Failure::none
                                            << QStringList{get} << u"failed untyped"_s;
        QTest::newRow("migration look-up fails with a structure error")
            << UserRole::admin << false << 0 << Failure::projectImport << QStringList{get}
            << u"failed projectStructureImport"_s;
    }
    void migrationCheck()
    {
        QFETCH(UserRole, role);
        QFETCH(bool, fresh);
        QFETCH(int, sessionStatus);
        QFETCH(Failure, failure);
        QFETCH(QString, outcome);
        Fixture f(fresh);
        QVERIFY(f.started);
        if (sessionStatus) {
            f.standIn->setStatusOverride(u"rest/system/session"_s, sessionStatus);
        }
        if (outcome.startsWith(u"required"_s)) {
            f.adapter->required = {MigrationRequireInformation::hclMigrationRequired,
                                   MigrationRequireInformation::groupColorMigrationRequired};
        }
        f.script->failingCall = u"required migrations"_s;
        f.script->failure = exceptionOf(failure);

        f.run(f.cubit->checkIfMigrationIsRequired(userWithRole(role)));

        QTEST(f.requests(), "requests");
        QCOMPARE(describe(f.cubit->state()), outcome);
        // The look-up is due only for an admin on a set-up gateway whose session could be read. A
        // fresh gateway or a status of 500 must end the check before it.
        QCOMPARE(f.script->calls.contains(u"required migrations"_s),
                 role == UserRole::admin && !fresh && sessionStatus == 0);
        // Checks the effect of the PUT on the stored resource. The fallback of false makes a
        // missing key fail as well.
        if (fresh && role == UserRole::admin) {
            QCOMPARE(
                f.standIn->resource(u"rest/system/session"_s)->value("persistentSaving", false),
                true);
        }
    }

    void migration_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("states");
        // Each run begins with "migrating"; a failure replaces "finished" and carries the type of
        // its exception.
        QTest::newRow("migrated") << Failure::none << QStringList{u"migrating"_s, u"finished"_s};
        QTest::newRow("migration data unreadable")
            << Failure::importData
            << QStringList{u"migrating"_s, u"failed importMigrationDataError"_s};
        QTest::newRow("structure import fails")
            << Failure::projectImport
            << QStringList{u"migrating"_s, u"failed projectStructureImport"_s};
    }
    void migration()
    {
        QFETCH(Failure, failure);
        Fixture f;
        f.script->failingCall = u"migrate"_s;
        f.script->failure = exceptionOf(failure);

        f.run(f.cubit->executeMigration());

        QTEST(f.published(), "states");
        // One call in each row: a failed migration is not tried again.
        QCOMPARE(f.script->calls, QStringList{u"migrate"_s});
    }

    // Both calls happen before published() flushes, so this also shows that two quick changes
    // arrive as two states, in order.
    void declineAndReset()
    {
        Fixture f;
        f.cubit->userDeclinedMigration();
        f.cubit->reset();
        QCOMPARE(f.published(), (QStringList{u"declined"_s, u"idle"_s}));
    }

    void releasedWhileAPortWorks_data()
    {
        // 0 runs the structure export check, any other value the migration.
        QTest::addColumn<int>("operation");
        QTest::newRow("structure check") << 0;
        QTest::newRow("migration") << 1;
    }
    void releasedWhileAPortWorks()
    {
        QFETCH(int, operation);
        Fixture f;
        // Matters to the structure check only, which would otherwise find nothing to export.
        f.adapter->structure =
            MigrationRequireInformation::structureDatabaseMigrationExportRequired;
        // Holds the scripted port work until complete() is called, so the operation is still
        // suspended when the cubit goes.
        f.script->gate = std::make_shared<core::Completer<>>();
        auto running =
            operation == 0
                ? f.cubit->checkIfStructureExportIsRequired(userWithRole(UserRole::admin))
                : f.cubit->executeMigration();
        // Lets the operation get as far as the gate before the cubit is destroyed.
        test::flushEvents();
        f.cubit.reset();
        // Resumes the operation without its cubit. It has to notice this and end with
        // ObjectReleasedError instead of using the destroyed object.
        f.script->gate->complete();

        QCOMPARE(test::failureOf(std::move(running)), u"ObjectReleasedError"_s);
    }
};

QTEST_GUILESS_MAIN(TstConfigurationMigrationCubit)
#include "tst_configuration_migration_cubit.moc"
