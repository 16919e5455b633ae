// The walk on a site of real size: the benchmarks' generated site at its
// reference size (2,000 devices, 300 groups, 200 scenes), served by the
// stand-in gateway program, in one theme and window size. The
// administrator's first login to it, then every tab of the session with its
// items, each picture once its page has finished loading. The walk's gate
// holds as in the program walk: a step that shows a failure it did not ask
// for fails the walk. The pictures and their contact sheet go to
// "<build>/walk-large-site/".

#include "contact_sheet.h"
#include "program_walk.h"
#include "site_generator.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace orbilume;
using namespace orbilume::walk;
using namespace Qt::StringLiterals;
using application::WifiConnectivityStatus;

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kPassword = u"Stand-1n!pass"_s;
/// The first login to the site, under the sanitizers on a loaded machine.
constexpr std::chrono::minutes kFirstLoginLimit{8};

/// The generated site as a fixture file of the stand-in program in `folder`.
QString writeSite(const QTemporaryDir &folder)
{
    const std::string text = bench::generateSite(bench::SiteSize::scaled(1)).dump();
    const QString path = folder.filePath(u"site.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        throw WalkFailure(u"cannot write the site to %1"_s.arg(path));
    }
    return path;
}

/// Runs the program until `done`, longer than a step may take: the first
/// login writes thousands of objects to a site it has not seen. The
/// program's time follows the wall clock meanwhile, for its waits between
/// the writes.
void waitLong(WalkedProgram &program, const QString &what, const std::function<bool()> &done)
{
    QElapsedTimer sinceAdvance;
    sinceAdvance.start();
    const auto advancing = [&] {
        program.advanceClock(core::Milliseconds(sinceAdvance.restart()));
        return done();
    };
    if (!test::runUntil(advancing, kFirstLoginLimit)) {
        throw WalkFailure(u"%1 did not come within %2 s"_s.arg(what).arg(
            std::chrono::duration_cast<std::chrono::seconds>(kFirstLoginLimit).count()));
    }
}

/// Whether a control whose object name begins with `prefix` is on screen.
bool anyVisible(const WalkedProgram &program, const QString &prefix)
{
    const QList<QWidget *> widgets = program.window()->findChildren<QWidget *>();
    return std::any_of(widgets.begin(), widgets.end(), [&prefix](const QWidget *widget) {
        return widget->objectName().startsWith(prefix) && widget->isVisible();
    });
}

/// One tab of the session: opened with its icon on the menu bar (or its
/// tab on the open page), loaded once it shows `shows` (its first item) and
/// an item named with `items` at the start, and no tile has its loading look.
struct Tab
{
    QString step;
    QString opener;
    QString shows;
    QString items = {};
};

void walkTheSite(ProgramWalk &walk, WalkedProgram &program, const QString &address)
{
    walk.step(u"connection"_s, u"InsertCredentialsDialogConnectButton"_s,
              [&] { program.publishNetwork(WifiConnectivityStatus::connectedWithoutName()); });
    walk.step(u"certificate-question"_s, u"CertificateFingerprint"_s,
              [&] { program.logIn(address, kAdministrator, kPassword); });
    // A site the program has not seen: the first login gives every group
    // its light functions and then asks for the migration of its
    // configuration.
    program.click(u"QvDialogConfirm"_s);
    waitLong(program, u"the migration question"_s,
             [&] { return program.visible(u"MigrationBackup"_s) != nullptr; });
    walk.step(u"migration-backup-offer"_s, u"MigrationBackup"_s);
    walk.step(WalkStep{
        .name = u"migration-consent"_s,
        .shows = u"QvDialogConfirm"_s,
        .action = [&] { program.click(u"QvDialogCancel"_s); },
        .ready = [&] { return !program.visible(u"MigrationBackup"_s); },
    });
    const auto dashboardLoaded = [&] {
        return program.visible(u"QvGroupTile"_s) != nullptr && program.dashboardShowsTheSite();
    };
    program.click(u"QvDialogConfirm"_s);
    waitLong(program, u"the dashboard"_s, dashboardLoaded);
    walk.step(
        WalkStep{.name = u"dashboard"_s, .shows = u"DeviceSection"_s, .ready = dashboardLoaded});
    // The migration's notice goes by itself before the next tab.
    program.passTime(std::chrono::seconds(10));
    const Tab tabs[] = {
        {u"groups-tab"_s, u"InputsPageIcon"_s, u"GroupPageTile_0"_s},
        {u"sensors-tab"_s, u"InputOverviewPageSensorsTab"_s, u"SensorTile_0"_s},
        {u"pushbuttons-tab"_s, u"InputOverviewPageSwitchesTab"_s, u"SwitchTile_0"_s},
        {u"devices-tab"_s, u"DevicesPageIcon"_s, u"DeviceInterfaceDetailsRoutePage"_s,
         u"DeviceTile_"_s},
        {u"structures-tab"_s, u"StructurePageIcon"_s, u"StructureTree"_s},
        {u"scenes-tab"_s, u"ScenePageIcon"_s, u"SceneTile_0"_s},
        {u"automation-tab"_s, u"AutomationPageIcon"_s, u"ScheduleTile_0"_s},
        {u"dashboard-again"_s, u"DashboardPageIcon"_s, u"QvGroupTile"_s},
    };
    for (const Tab &tab : tabs) {
        walk.step(WalkStep{
            .name = tab.step,
            .shows = tab.shows,
            .action = [&] { program.click(tab.opener); },
            .ready =
                [&] {
                    return (tab.items.isEmpty() || anyVisible(program, tab.items))
                           && program.nothingLoading();
                },
        });
    }
}

} // namespace

class TestLargeSiteWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk()
    {
        ContactSheet sheet{QDir(QStringLiteral(WALK_OUTPUT_DIR))};
        // Pictures of an earlier walk would stand beside this one's.
        QDir folder = sheet.folder();
        QVERIFY(folder.removeRecursively());
        QVERIFY(folder.mkpath(u"."_s));
        try {
            const QTemporaryDir siteFolder;
            const StandInProcess gateway({.address = test::nextLoopbackHost(),
                                          .password = kPassword,
                                          .fixture = writeSite(siteFolder)});
            WalkedProgram program(presentation::ThemeMode::light, QSize(1280, 900));
            ProgramWalk walk(program, sheet, u"light-1280x900"_s);
            walkTheSite(walk, program, gateway.address());
            QVERIFY(sheet.write());
            if (!walk.failedSteps().isEmpty()) {
                QFAIL(qPrintable(walk.failedSteps().join(u'\n')));
            }
        } catch (const std::exception &failure) {
            QVERIFY(sheet.write());
            QFAIL(failure.what());
        }
    }
};

QTEST_MAIN(TestLargeSiteWalk)
#include "tst_large_site_walk.moc"
