// The structure-database migration at login: a premium gateway whose
// building structure still waits in its legacy database (a MariaDB server
// on the gateway's address and the database's own port), exported at the
// first startup step (the sequence's first state, which no picture can
// catch on its way), then the backup offer, the question and the import;
// the imported buildings in the structures tab.

#include "area_walks.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "support/legacy_database_server.h"
#include "support/loopback_host.h"

#include <QFile>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

void walkLegacyStructureMigration(ProgramWalk &walk, WalkedProgram &program)
{
    const QString password = u"Leg4cy-pass"_s;
    const QString address = test::nextLoopbackHost();
    QFile sql(QStringLiteral(LEGACY_DATA_DIR "/legacy_structure.sql"));
    if (!sql.open(QIODevice::ReadOnly)) {
        throw WalkFailure(u"the legacy database's fixture cannot be read"_s);
    }
    // The program's own settings: the gateway's address, port 3306.
    test::LegacyDatabaseServer database;
    QString error;
    if (!database.start(address, QString::fromUtf8(sql.readAll()), &error, 3306)) {
        throw WalkFailure(error);
    }
    const StandInProcess gateway({.address = address,
                                  .password = password,
                                  .premium = true,
                                  .legacyStructureDatabase = true});

    program.logIn(gateway.address(), u"administrator"_s, password);
    program.waitFor(u"the legacy gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s); });
    walk.step(u"legacy-migration-backup-offer"_s, u"MigrationBackup"_s,
              [&] { program.click(u"QvDialogConfirm"_s); });
    walk.step(WalkStep{
        .name = u"legacy-migration-consent"_s,
        .shows = u"QvDialogConfirm"_s,
        .action = [&] { program.click(u"QvDialogCancel"_s); },
        .ready = [&] { return !program.visible(u"MigrationBackup"_s); },
    });
    walk.step(WalkStep{
        .name = u"legacy-migration-done"_s,
        .shows = u"DashboardAppBar"_s,
        .action = [&] { program.click(u"QvDialogConfirm"_s); },
        .ready = [&] { return program.visible(u"MigrationDoneSnackBar"_s) != nullptr; },
    });
    // The notice goes by itself before the next page.
    program.passTime(10s);
    walk.step(WalkStep{
        .name = u"legacy-migration-structures"_s,
        .shows = u"StructureTree"_s,
        .action = [&] { program.openTab(u"StructuresTabRouter"_s); },
        .ready =
            [&] {
                const auto *tree = qobject_cast<QTreeWidget *>(program.visible(u"StructureTree"_s));
                return tree && tree->topLevelItemCount() == 2;
            },
        .note = u"the menu bar comes with the session view"_s,
    });
    program.openTab(u"DashboardTabRouter"_s);
    program.logOut();
}

} // namespace orbilume::walk
