// The portal section's monitoring-cloud entry: which entry each state
// shows, the progress of an activation replaced by its outcome, and the
// deactivation's outcome once the menu is closed.

#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/monitoring_cloud_entry.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_monitoring_cloud_access_adapter.h"

using namespace Qt::StringLiterals;
using namespace orbilume;
using namespace orbilume::presentation;
using domain::MonitoringState;

// Needed for the enum as a test column; has to stand at global scope, before the tables that use
// it.
Q_DECLARE_METATYPE(MonitoringState)

namespace {

const QString kActivate = u"ActivateMonitoringCloudButton"_s;
const QString kDeactivate = u"DeactivateMonitoringCloudButton"_s;

// Builds the entry over a real cubit and a fake adapter. Members are initialized in declaration
// order, which matters: the cubit takes the adapter and the registry, so both stand above it.
// Destruction runs in reverse, so the window outlives the cubit.
struct Fixture
{
    explicit Fixture(MonitoringState current)
    {
        using namespace domain;
        // The scope is opened before the gateway is registered, and both happen before the cubit
        // is asked for its first check.
        registry.pushScope(u"loggedIn"_s);
        registry.registerSingleton(std::make_shared<Orbilume>(
            OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
            Password(u"Sess10n-pass!"_s, false), FirmwareVersion(),
            OrbilumeAdvertisement(u"127.0.0.1"_s, u"a4:5e:60:0b:1c:ff"_s, u"OrbiLume"_s,
                                  u"a4:5e:60:0b:1c:ff"_s, u"hall"_s, Mode::master,
                                  ConfigStep::configFinished),
            OrbilumeFeatures()));
        // The fake gets its state first, then the check runs, and then the entry is created, so
        // the entry starts from a cubit that has already asked for the state.
        adapter->current = current;
        orbilume::test::runTask(cubit->checkCurrentMonitoringState());
        // The callback captures this and counts the requests to close the menu, so the fixture
        // must not be moved while the entry lives. The QPointer merely observes the widget and
        // does not delete it.
        entry = new MonitoringCloudEntry(
            cubit, window.page, [this] { ++menuClosed; }, *texts, window.page);
        entry->resize(300, 60);
        entry->show();
        window.settle();
    }

    // The open dialogs end, so that nothing waits for them any more.
    ~Fixture()
    {
        // The destructor's body runs before any member is destroyed, so whatever the closing
        // dialogs trigger while settling still finds the cubit, the adapter and the registry
        // alive.
        window.host->popUntilFirst();
        window.settle();
    }

    // A failed QVERIFY2 returns from this helper, not from the calling test: a missing widget is
    // recorded as a failure, but the test's next lines still run. The click lands at (5, 5), near
    // the top left corner, and settling lets its effects show before the caller compares.
    void tap(const QString &key)
    {
        QWidget *target = window.find<QWidget>(key);
        QVERIFY2(target, qPrintable(key));
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
        window.settle();
    }

    // Dialogs are told apart by the object name of the topmost panel; with no panel open the
    // result is an empty string, which matches none of the expected keys.
    QString topDialog() const
    {
        QWidget *panel = window.topPanel();
        return panel ? panel->objectName() : QString();
    }

    presentation::test::OverlayTestWindow window;
    std::shared_ptr<const l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    core::ServiceRegistry registry;
    std::shared_ptr<orbilume::test::FakeMonitoringCloudAccessAdapter> adapter =
        std::make_shared<orbilume::test::FakeMonitoringCloudAccessAdapter>();
    std::shared_ptr<application::MonitoringCloudCubit> cubit =
        std::make_shared<application::MonitoringCloudCubit>(adapter, registry);
    QPointer<MonitoringCloudEntry> entry;
    int menuClosed = 0;
};

} // namespace

class TestMonitoringCloudEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryPerState_data()
    {
        QTest::addColumn<MonitoringState>("current");
        QTest::addColumn<QString>("entry");
        // Three states offer the activation, the error state among them; the two below, where the
        // gateway is known to the cloud, offer the deactivation.
        QTest::newRow("not registered") << MonitoringState::orbilumeNotRegistered << kActivate;
        QTest::newRow("inactive") << MonitoringState::monitoringInactive << kActivate;
        QTest::newRow("error") << MonitoringState::error << kActivate;
        QTest::newRow("active") << MonitoringState::monitoringActive << kDeactivate;
        QTest::newRow("already registered")
            << MonitoringState::orbilumeAlreadyRegistered << kDeactivate;
    }
    void entryPerState()
    {
        QFETCH(MonitoringState, current);
        QFETCH(QString, entry);
        Fixture f(current);
        QVERIFY(f.window.find<QWidget>(entry));
        // Looks for the opposite button: with kActivate expected it searches for kDeactivate and
        // the other way round, so showing both at once fails.
        QVERIFY(!f.window.find<QWidget>(entry == kActivate ? kDeactivate : kActivate));
    }

    void theActivationsProgressGivesWayToItsOutcome_data()
    {
        QTest::addColumn<MonitoringState>("result");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("connected")
            << MonitoringState::monitoringActive << u"MonitoringCloudConnectedDialog"_s;
        QTest::newRow("known already") << MonitoringState::orbilumeAlreadyRegistered
                                       << u"MonitoringCloudAlreadyRegisteredDialog"_s;
        QTest::newRow("failed") << MonitoringState::error << u"MonitoringCloudFailedDialog"_s;
    }
    void theActivationsProgressGivesWayToItsOutcome()
    {
        QFETCH(MonitoringState, result);
        QFETCH(QString, dialog);
        Fixture f(MonitoringState::orbilumeNotRegistered);
        // Keeps the activation pending until release(). It has to be set before the tap; otherwise
        // the outcome could replace the progress dialog before the test has seen it.
        f.adapter->hold = true;
        f.adapter->activation = result;
        f.tap(kActivate);
        QCOMPARE(f.topDialog(), u"MonitoringCloudProgressDialog"_s);
        // Meanwhile the deactivate entry shows and does nothing.
        f.tap(kDeactivate);
        // A working deactivate entry would have closed the menu, as the deactivation test below
        // expects; the count of 0 shows that the tap was ignored.
        QCOMPARE(f.menuClosed, 0);
        QCOMPARE(f.topDialog(), u"MonitoringCloudProgressDialog"_s);
        f.adapter->release();
        f.window.settle();
        QCOMPARE(f.topDialog(), dialog);
        // topDialog() sees just the uppermost panel, so the depth is checked too: a progress
        // dialog left beneath the outcome would make it more than 1.
        QCOMPARE(f.window.host->depth(), 1);
    }

    void theDeactivationShowsWhatTheGatewayDid_data()
    {
        QTest::addColumn<MonitoringState>("result");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("switched off")
            << MonitoringState::monitoringInactive << u"MonitoringCloudDeactivatedDialog"_s;
        // The gateway answers the deactivation with a state that is still active, which has to be
        // reported as a failure, not as switched off.
        QTest::newRow("still pushing")
            << MonitoringState::monitoringActive << u"MonitoringCloudFailedDialog"_s;
    }
    void theDeactivationShowsWhatTheGatewayDid()
    {
        QFETCH(MonitoringState, result);
        QFETCH(QString, dialog);
        // From "already registered" each result is a new state, which the
        // closing menu no longer shows: one dialog only.
        Fixture f(MonitoringState::orbilumeAlreadyRegistered);
        // Unlike in the activation test nothing is held back, so the outcome is expected as soon
        // as tap() has settled.
        f.adapter->deactivation = result;
        f.tap(kDeactivate);
        QCOMPARE(f.menuClosed, 1);
        QCOMPARE(f.topDialog(), dialog);
        QCOMPARE(f.window.host->depth(), 1);
    }
};

// The entry and its dialogs are widgets, so this test needs the full application object.
QTEST_MAIN(TestMonitoringCloudEntry)
#include "tst_monitoring_cloud_entry.moc"
