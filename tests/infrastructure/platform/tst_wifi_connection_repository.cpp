/*
 * Checks how platform connectivity reports turn into a stream of Wi-Fi statuses, including the
 * network name, which depends on the location permission. A test sets the answers of the fakes and
 * then drives the repository in one of two ways: with a change event after
 * subscribeToConnectivityChanges(), or with a one-off triggerCheck() for which checkResult is the
 * platform's answer. A recorder collects what is published, and events are flushed before the
 * recorded values are compared. Counters in the fakes show how often the permission, the name or
 * the platform was asked.
 */
#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/wifi_connection/wifi_connection_repository.h"
#include "support/fake_clock.h"
#include "support/platform/fake_connectivity.h"
#include "support/platform/fake_permission_platform.h"
#include "support/platform/fake_permission_rationale_adapter.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using application::PermissionStatus;
using application::WifiConnectionStatus;
using application::WifiConnectivityStatus;
using Statuses = std::vector<WifiConnectivityStatus>;
using Results = QList<ConnectivityResult>;

// Test data columns are stored by meta-type, so the types used with addColumn and QFETCH have to
// be declared to Qt.
Q_DECLARE_METATYPE(Statuses)
Q_DECLARE_METATYPE(Results)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PermissionStatus)

namespace {

WifiConnectivityStatus connected(std::optional<QString> name = {})
{
    return {WifiConnectionStatus::connected, std::move(name)};
}

// The fakes are declared before the repository because members are constructed in order and
// destroyed in reverse: it is built from them and has to go before they do.
struct Fixture
{
    test::FakeConnectivityService connectivity;
    test::FakeNetworkInfoService networkInfo;
    test::FakePermissionPlatform permissions;
    test::FakePermissionRationaleAdapter rationales;
    // The repository takes over the invoker, which works on the same rationales and permissions
    // that the tests set and inspect through the fixture.
    WifiConnectionRepository repository{
        connectivity, networkInfo,
        std::make_unique<LocationPermissionInvoker>(rationales, permissions)};
};

} // namespace

class TestWifiConnectionRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishesStatusOfConnectivity_data()
    {
        QTest::addColumn<Results>("results");
        QTest::addColumn<std::optional<QString>>("wifiIp");
        QTest::addColumn<std::optional<QString>>("wifiName");
        QTest::addColumn<PermissionStatus>("permission");
        QTest::addColumn<Statuses>("expected");
        // How many status queries the permission platform must see; 0 means the status is settled
        // without touching the permission.
        QTest::addColumn<int>("permissionQueries");

        const std::optional<QString> noIp;
        const std::optional<QString> ip = QStringLiteral("192.168.1.20");
        // A quote sits inside the name as well as at both ends. The expected result is
        // Orbilume-AP, so stripping just the first and last character would not be enough.
        const std::optional<QString> quotedName = QStringLiteral("\"Orbi\"lume-AP\"");
        const auto granted = PermissionStatus::granted;

        // Ethernet next to Wi-Fi gives no name, although an address, a name and the permission are
        // all at hand.
        QTest::newRow("ethernet and wi-fi: no name, no permission asked")
            << Results{ConnectivityResult::ethernet, ConnectivityResult::wifi} << ip << quotedName
            << granted << Statuses{WifiConnectivityStatus::connectedWithoutName()} << 0;
        QTest::newRow("wi-fi: name without quotes")
            << Results{ConnectivityResult::wifi} << ip << quotedName << granted
            << Statuses{connected(QStringLiteral("Orbilume-AP"))} << 1;
        QTest::newRow("wi-fi address without wi-fi kind still reads the name")
            << Results{ConnectivityResult::other} << ip << quotedName << granted
            << Statuses{connected(QStringLiteral("Orbilume-AP"))} << 1;
        // The query counts even when the answer is a refusal, so this row expects 1, unlike the
        // Ethernet row.
        QTest::newRow("wi-fi, permission denied: no name")
            << Results{ConnectivityResult::wifi} << ip << quotedName << PermissionStatus::denied
            << Statuses{WifiConnectivityStatus::connectedWithoutName()} << 1;
        QTest::newRow("wi-fi, permission limited counts as granted")
            << Results{ConnectivityResult::wifi} << ip << quotedName << PermissionStatus::limited
            << Statuses{connected(QStringLiteral("Orbilume-AP"))} << 1;
        QTest::newRow("none without wi-fi address: not connected")
            << Results{ConnectivityResult::none} << noIp << quotedName << granted
            << Statuses{WifiConnectivityStatus::notConnected()} << 0;
        // A single event publishes the same status twice here, yet the permission is queried once.
        // The recorded list is compared in full, so merging equal statuses would break this row.
        QTest::newRow("none while wi-fi has an address: connected after all")
            << Results{ConnectivityResult::none} << ip << quotedName << granted
            << Statuses{connected(QStringLiteral("Orbilume-AP")),
                        connected(QStringLiteral("Orbilume-AP"))}
            << 1;
    }

    void publishesStatusOfConnectivity()
    {
        QFETCH(Results, results);
        QFETCH(std::optional<QString>, wifiIp);
        QFETCH(std::optional<QString>, wifiName);
        QFETCH(PermissionStatus, permission);
        QFETCH(Statuses, expected);
        QFETCH(int, permissionQueries);

        Fixture f;
        f.networkInfo.wifiIp = wifiIp;
        f.networkInfo.wifiName = wifiName;
        f.permissions.statusResult = permission;
        // Recording starts before the event is sent, so nothing that the event publishes is
        // missed.
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();

        f.connectivity.change(results);
        test::flushEvents();

        // The stream opens with unknown, so the rows list only what follows. For the row without a
        // Wi-Fi address the full list is unknown, then notConnected.
        Statuses all{WifiConnectivityStatus::unknown()};
        all.insert(all.end(), expected.begin(), expected.end());
        QCOMPARE(recorder.values(), all);
        QCOMPARE(f.permissions.statusQueries, permissionQueries);
    }

    void newSubscriberHearsUnknownFirst()
    {
        Fixture f;
        f.connectivity.checkResult = Results{ConnectivityResult::ethernet};
        // Nobody listens during this check. Its result must not be replayed to the later
        // subscriber, who starts at unknown and hears of the connection only through the second
        // check.
        test::runTask(f.repository.triggerCheck());

        test::StreamRecorder<WifiConnectivityStatus> late(f.repository.wifiConnectivityChanges());
        test::runTask(f.repository.triggerCheck());
        test::flushEvents();
        QCOMPARE(late.values(), (Statuses{WifiConnectivityStatus::unknown(),
                                          WifiConnectivityStatus::connectedWithoutName()}));
    }

    void platformThatCannotTellLeavesStatusUnknown()
    {
        Fixture f;
        // No answer differs from an answer of none: the table above expects notConnected for none
        // without a Wi-Fi address, while here nothing is published after unknown.
        f.connectivity.checkResult = std::nullopt;
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        test::runTask(f.repository.triggerCheck());
        test::flushEvents();
        QCOMPARE(recorder.values(), Statuses{WifiConnectivityStatus::unknown()});
    }

    void permissionIsAskedOnceAndItsAnswerKept()
    {
        Fixture f;
        f.networkInfo.wifiIp = QStringLiteral("10.0.0.5");
        f.networkInfo.wifiName = QStringLiteral("Office");
        f.permissions.statusResult = PermissionStatus::denied;
        // With this advice set, the request also goes through the rationale adapter, whose
        // requests are counted below.
        f.permissions.rationaleAdvice = true;
        f.connectivity.checkResult = Results{ConnectivityResult::wifi};
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());

        test::runTask(f.repository.triggerCheck());
        // Granting it later changes nothing while the repository lives.
        f.permissions.statusResult = PermissionStatus::granted;
        // If the denial were not kept, this check would query again, get granted, and publish the
        // name Office.
        test::runTask(f.repository.triggerCheck());
        test::flushEvents();

        QCOMPARE(f.permissions.statusQueries, 1);
        QCOMPARE(f.rationales.requests.size(), size_t(1));
        // The denial stops the work before the name lookup, so the name is not even read and then
        // dropped.
        QCOMPARE(f.networkInfo.nameLookups, 0);
        QCOMPARE(recorder.values().back(), WifiConnectivityStatus::connectedWithoutName());
    }

    void eventsDuringThePermissionRequestGetNoName()
    {
        Fixture f;
        f.networkInfo.wifiIp = QStringLiteral("10.0.0.5");
        f.networkInfo.wifiName = QStringLiteral("Office");
        // Keeps the status query open until the gate is completed, which lets a second event
        // arrive while the first still waits.
        f.permissions.statusGate = core::Completer<>();
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();

        f.connectivity.change({ConnectivityResult::wifi});
        test::flushEvents(); // the first event now waits for the permission
        f.connectivity.change({ConnectivityResult::wifi});
        test::flushEvents();
        // Releases the first event. Its status with the name Office therefore comes out after the
        // newer, nameless one and is the last value.
        f.permissions.statusGate->complete();
        test::flushEvents();

        // The later event is published first, without a name; the permission
        // is asked once.
        QCOMPARE(recorder.values(), (Statuses{WifiConnectivityStatus::unknown(),
                                              WifiConnectivityStatus::connectedWithoutName(),
                                              connected(QStringLiteral("Office"))}));
        QCOMPARE(f.permissions.statusQueries, 1);
    }

    // The rows separate two causes: in the first the lookup fails although the location service is
    // on, in the second the lookup would work but the service is off.
    void unreadableNameGivesNoName_data()
    {
        QTest::addColumn<bool>("nameLookupFails");
        QTest::addColumn<bool>("locationServiceEnabled");
        QTest::newRow("name lookup fails") << true << true;
        QTest::newRow("location service switched off") << false << false;
    }
    void unreadableNameGivesNoName()
    {
        QFETCH(bool, nameLookupFails);
        QFETCH(bool, locationServiceEnabled);
        Fixture f;
        f.networkInfo.nameLookupFails = nameLookupFails;
        f.permissions.serviceEnabledResult = locationServiceEnabled;
        f.networkInfo.wifiName = QStringLiteral("Office");
        f.connectivity.checkResult = Results{ConnectivityResult::wifi};
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        // Neither cause may escape as an exception, since runTask would pass it on and the test
        // would fail here.
        test::runTask(f.repository.triggerCheck());
        test::flushEvents();
        // Only the final status matters: connected is still reported, just without the name.
        QCOMPARE(recorder.values().back(), WifiConnectivityStatus::connectedWithoutName());
    }

    void subscribingTwiceFollowsThePlatformOnce()
    {
        Fixture f;
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();
        f.repository.subscribeToConnectivityChanges();
        f.connectivity.change({ConnectivityResult::ethernet});
        test::flushEvents();
        QCOMPARE(f.connectivity.listenCalls, 1);
        // The two values are the initial unknown and one connected status. A second platform
        // listener would publish the event again and make it three.
        QCOMPARE(recorder.values().size(), size_t(2));
    }

    void disposeEndsStreamsAndFollowing()
    {
        Fixture f;
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();
        // Disposal is a task, so it has to run to its end before its effects on the stream and the
        // listener can be checked.
        test::runTask(f.repository.dispose());
        QVERIFY(recorder.isDone());
        QVERIFY(!f.connectivity.hasListeners());
    }
};

QTEST_GUILESS_MAIN(TestWifiConnectionRepository)
#include "tst_wifi_connection_repository.moc"
