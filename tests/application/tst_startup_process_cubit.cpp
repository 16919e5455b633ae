/*
 * Walks the startup process through named operations and checks the steps it publishes. Each row
 * pairs a list of operation names with the expected step names; the names are looked up in a table
 * of calls and applied in order to a fresh cubit. The published states are recorded, turned back
 * into names and compared as one list, so a missing, extra or swapped step fails the row. The rows
 * cover the branches for a firmware update and for migrations, and calls made out of turn.
 */
#include "application/session/startup/startup_process_cubit.h"
#include "support/fake_clock.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::StartupProcessCubit;
using application::StartupStep;
using domain::MigrationRequireInformation;

namespace {

using Operation = std::function<void(StartupProcessCubit &)>;

/// The operations a step view calls, by a short name.
Operation operation(const QString &name)
{
    // Built once and shared by the rows. The entries take the cubit as an argument and capture
    // nothing, so none of them can hold on to the cubit of an earlier row.
    static const QHash<QString, Operation> operations{
        {u"structure exported"_s, [](StartupProcessCubit &c) { c.finishStructureExport(); }},
        {u"update available"_s, [](StartupProcessCubit &c) { c.finishFirmwareUpdateCheck(true); }},
        {u"no update"_s, [](StartupProcessCubit &c) { c.finishFirmwareUpdateCheck(false); }},
        {u"updated"_s, [](StartupProcessCubit &c) { c.finishFirmwareUpdate(); }},
        {u"password done"_s, [](StartupProcessCubit &c) { c.finishPasswordUpdate(); }},
        {u"preloaded"_s, [](StartupProcessCubit &c) { c.finishDataPreloading(); }},
        {u"migrations"_s,
         [](StartupProcessCubit &c) {
             // One required migration is enough to lead to createBackup; the empty list of "no
             // migrations" leads straight to finished.
             c.finishMigrationMandatoryCheck({MigrationRequireInformation::hclMigrationRequired});
         }},
        {u"no migrations"_s, [](StartupProcessCubit &c) { c.finishMigrationMandatoryCheck({}); }},
        {u"backup done"_s, [](StartupProcessCubit &c) { c.finishCreateBackup(); }},
        {u"migrated"_s, [](StartupProcessCubit &c) { c.finishMigration(); }},
        {u"completed"_s, [](StartupProcessCubit &c) { c.completeProcess(); }},
    };
    // An unknown name gives an empty function, and calling that throws, so a misspelt row fails
    // instead of skipping a step.
    return operations.value(name);
}

QString describe(const application::StartupProcessState &state)
{
    // Drops the part up to the first dot, so that "a.finished" reads "finished".
    return toString(state.step).section(u'.', 1);
}

} // namespace

class TstStartupProcessCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transitions_data()
    {
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("controller: no update, no migration")
            << QStringList{u"structure exported"_s, u"no update"_s, u"password done"_s,
                           u"preloaded"_s, u"no migrations"_s}
            << QStringList{u"firmwareUpdateCheck"_s, u"passwordUpdate"_s, u"dataPreloading"_s,
                           u"migrationMandatoryCheck"_s, u"finished"_s};
        QTest::newRow("update offered")
            << QStringList{u"structure exported"_s, u"update available"_s, u"updated"_s}
            << QStringList{u"firmwareUpdateCheck"_s, u"updateFirmware"_s, u"passwordUpdate"_s};
        QTest::newRow("migrations pass the backup first")
            << QStringList{u"structure exported"_s,
                           u"no update"_s,
                           u"password done"_s,
                           u"preloaded"_s,
                           u"migrations"_s,
                           u"backup done"_s,
                           u"migrated"_s}
            << QStringList{u"firmwareUpdateCheck"_s,
                           u"passwordUpdate"_s,
                           u"dataPreloading"_s,
                           u"migrationMandatoryCheck"_s,
                           u"createBackup"_s,
                           u"performMigration"_s,
                           u"finished"_s};
        // completeProcess ends performMigration just as finishMigration does in the row above. The
        // row also starts with the migrations call, skipping the earlier steps.
        QTest::newRow("migration completed by the process")
            << QStringList{u"migrations"_s, u"backup done"_s, u"completed"_s}
            << QStringList{u"createBackup"_s, u"performMigration"_s, u"finished"_s};
        QTest::newRow("out of turn moves all the same")
            << QStringList{u"preloaded"_s} << QStringList{u"migrationMandatoryCheck"_s};
        // completeProcess jumps from the first step to finished; the two calls after it publish
        // nothing.
        QTest::newRow("finished is final")
            << QStringList{u"completed"_s, u"structure exported"_s, u"no update"_s}
            << QStringList{u"finished"_s};
    }
    void transitions()
    {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, states);
        StartupProcessCubit cubit;
        // Checked on the state itself, because the recorder holds only what is published later:
        // the expected lists do not contain the initial step.
        QCOMPARE(describe(cubit.state()), u"structureMigrationMandatoryCheck"_s);
        test::StreamRecorder<application::StartupProcessState> published(cubit.stream());

        for (const QString &name : operations) {
            operation(name)(cubit);
        }
        // One flush after all the calls is enough, as the stream delivers each step in between and
        // not just the last.
        test::flushEvents();

        QStringList seen;
        for (const auto &state : published.values()) {
            seen.append(describe(state));
        }
        QCOMPARE(seen, states);
    }
};

QTEST_GUILESS_MAIN(TstStartupProcessCubit)
#include "tst_startup_process_cubit.moc"
