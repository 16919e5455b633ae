// The PC's network state where NetworkManager does not answer: decided from
// the network interfaces and QNetworkInformation's reachability, published as
// soon as it is watched and followed on the clock.

#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/wifi_connection/fallback_connectivity.h"
#include "infrastructure/platform/wifi_connection/network_information_reachability.h"
#include "infrastructure/platform/wifi_connection/network_interface_connectivity.h"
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
using application::WifiConnectionStatus;
using application::WifiConnectivityStatus;
using Interfaces = QList<NetworkInterfaceState>;
using Results = QList<ConnectivityResult>;
using Statuses = std::vector<WifiConnectivityStatus>;
using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

// QFETCH and addColumn() carry values in a QVariant, so each type used as a column has to be known
// to the meta-type system.
Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(std::optional<Results>)
Q_DECLARE_METATYPE(WifiConnectivityStatus)

namespace {

NetworkInterfaceState loopback()
{
    // Up and with an address, just like a wired network. Apart from the name only the third field,
    // set in no other helper, keeps it from counting as a connection.
    return {QStringLiteral("lo"), true, true, false, true};
}

// `running` false stands for an unplugged cable, `hasAddress` false for an interface with nothing
// but a link-local address. Either one is enough for "not connected".
NetworkInterfaceState wired(bool running = true, bool hasAddress = true)
{
    return {QStringLiteral("eth0"), running, false, false, hasAddress};
}

NetworkInterfaceState wireless()
{
    return {QStringLiteral("wlan0"), true, false, true, true};
}

// The program's composition on a PC whose NetworkManager does not answer
// (the fake's check tells nothing) and has no Wi-Fi information.
struct Fixture
{
    test::FakeClock clock;
    // Read anew through the lambda below on every poll, so a test changes the PC's state by
    // assigning here and then advancing the clock.
    Interfaces interfaces;
    // Empty unless a test sets it: reachability then tells nothing and the interfaces decide.
    std::optional<Results> reachable;
    test::FakeConnectivityService networkManager;
    test::FakeNetworkInfoService networkInfo;
    test::FakePermissionPlatform permissions;
    test::FakePermissionRationaleAdapter rationales;
    // The members from here on refer to earlier ones, so their order matters: the repository is
    // destroyed first, then the fallback, then the interface reading. The lambdas capture `this`,
    // so the Fixture must not move.
    NetworkInterfaceConnectivity platform{clock, [this] { return interfaces; },
                                          [this] { return reachable; }};
    FallbackConnectivity connectivity{networkManager, platform};
    WifiConnectionRepository repository{
        connectivity, networkInfo,
        std::make_unique<LocationPermissionInvoker>(rationales, permissions)};
};

} // namespace

class TestPlatformConnectivity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusWithoutNetworkManager_data()
    {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<std::optional<Results>>("reachable");
        QTest::addColumn<WifiConnectivityStatus>("expected");

        const std::optional<Results> untold;
        const auto connected = WifiConnectivityStatus::connectedWithoutName();
        const auto notConnected = WifiConnectivityStatus::notConnected();
        QTest::newRow("only loopback") << Interfaces{loopback()} << untold << notConnected;
        QTest::newRow("wired up with an address")
            << Interfaces{loopback(), wired()} << untold << connected;
        QTest::newRow("wired up, link-local address only")
            << Interfaces{loopback(), wired(true, false)} << untold << notConnected;
        QTest::newRow("wired with an address, cable unplugged")
            << Interfaces{loopback(), wired(false, true)} << untold << notConnected;
        QTest::newRow("wireless with an address, name unknown")
            << Interfaces{loopback(), wireless()} << untold << connected;
        // Loopback alone would mean "not connected"; the reachability answer outweighs it.
        QTest::newRow("reachable network the interfaces do not show")
            << Interfaces{loopback()} << std::optional<Results>(Results{ConnectivityResult::wifi})
            << connected;
    }

    void statusWithoutNetworkManager()
    {
        QFETCH(Interfaces, interfaces);
        QFETCH(std::optional<Results>, reachable);
        QFETCH(WifiConnectivityStatus, expected);

        Fixture f;
        f.interfaces = interfaces;
        f.reachable = reachable;
        // Attached before the repository starts to watch, so that the initial "unknown" is
        // recorded as well.
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());

        // Published at once, before any poll: the splash page need not wait.
        f.repository.subscribeToConnectivityChanges();
        test::flushEvents();
        // No time has passed on the clock, so the second value can come only from the first
        // reading and not from a poll.
        QCOMPARE(recorder.values(), (Statuses{WifiConnectivityStatus::unknown(), expected}));

        // A check (the program back in the foreground) decides the same way.
        test::runTask(f.repository.triggerCheck());
        test::flushEvents();
        QCOMPARE(recorder.values(),
                 (Statuses{WifiConnectivityStatus::unknown(), expected, expected}));
    }

    void followsInterfaceChanges()
    {
        Fixture f;
        f.interfaces = {loopback(), wired()};
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();
        test::flushEvents();

        // The address stays while the interface stops running, as with a pulled cable.
        f.interfaces = {loopback(), wired(false)};
        f.clock.advance(NetworkInterfaceConnectivity::pollInterval);
        f.clock.advance(NetworkInterfaceConnectivity::pollInterval); // unchanged: nothing new
        f.interfaces = {loopback(), wired()};
        f.clock.advance(NetworkInterfaceConnectivity::pollInterval);
        // Flushed only after the last poll. The interfaces are wired up again by now, so "not
        // connected" is recorded only if a poll reads them while the clock advances and not later.
        test::flushEvents();

        QCOMPARE(recorder.values(), (Statuses{WifiConnectivityStatus::unknown(),
                                              WifiConnectivityStatus::connectedWithoutName(),
                                              WifiConnectivityStatus::notConnected(),
                                              WifiConnectivityStatus::connectedWithoutName()}));
    }

    void networkManagerThatAnswersIsFollowedAlone()
    {
        Fixture f;
        f.interfaces = {loopback(), wired()};
        // An answer to the check is what keeps the fallback from turning to the interfaces; in the
        // other tests it stays unset.
        f.networkManager.checkResult = Results{ConnectivityResult::wifi};
        f.networkInfo.wifiName = QStringLiteral("Office");
        test::StreamRecorder<WifiConnectivityStatus> recorder(
            f.repository.wifiConnectivityChanges());
        f.repository.subscribeToConnectivityChanges();
        test::flushEvents();
        // The interfaces still show a wired connection. "Not connected" must come through all the
        // same, because the two sources are not mixed.
        f.networkManager.change({ConnectivityResult::none});
        test::flushEvents();

        QCOMPARE(recorder.values(),
                 (Statuses{WifiConnectivityStatus::unknown(),
                           {WifiConnectionStatus::connected, QStringLiteral("Office")},
                           WifiConnectivityStatus::notConnected()}));
        QVERIFY(!f.clock.hasPendingTimers()); // the interfaces are not polled
    }

    void connectivityOfReachability_data()
    {
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<Medium>("medium");
        QTest::addColumn<std::optional<Results>>("expected");

        QTest::newRow("online over Ethernet")
            << Reachability::Online << Medium::Ethernet
            << std::optional<Results>(Results{ConnectivityResult::ethernet});
        QTest::newRow("site over Wi-Fi")
            << Reachability::Site << Medium::WiFi
            << std::optional<Results>(Results{ConnectivityResult::wifi});
        // A network is reachable but its medium is not told. It still counts as a connection,
        // reported as Ethernet, so that nobody takes it for Wi-Fi.
        QTest::newRow("local, medium unknown")
            << Reachability::Local << Medium::Unknown
            << std::optional<Results>(Results{ConnectivityResult::ethernet});
        // An empty result, not ConnectivityResult::none: "none" would be an answer, while empty
        // leaves the decision to the interfaces.
        QTest::newRow("disconnected is left to the interfaces")
            << Reachability::Disconnected << Medium::Unknown << std::optional<Results>();
        QTest::newRow("unknown") << Reachability::Unknown << Medium::Unknown
                                 << std::optional<Results>();
    }

    void connectivityOfReachability()
    {
        QFETCH(Reachability, reachability);
        QFETCH(Medium, medium);
        QFETCH(std::optional<Results>, expected);
        // The qualified name is needed, as this slot has the same name and would hide the free
        // function.
        QCOMPARE(infrastructure::connectivityOfReachability(reachability, medium), expected);
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<bool>("releaseInterfaces");
        QTest::addColumn<size_t>("publications");
        // Without a flush the first reading is still on its way and must be dropped, so 0
        // publications. In the second row the flush lets that one reading through, and the pending
        // poll must add nothing: 1.
        QTest::newRow("released before the first reading is published") << false << size_t(0);
        QTest::newRow("interfaces released first, with a poll pending") << true << size_t(1);
    }

    void releasedMidOperation()
    {
        QFETCH(bool, releaseInterfaces);
        QFETCH(size_t, publications);
        test::FakeClock clock;
        test::FakeConnectivityService networkManager;
        // Held by pointers so that the test can choose the order of release, including the reverse
        // of what scopes would give.
        auto platform = std::make_unique<NetworkInterfaceConnectivity>(
            clock, [] { return Interfaces{wired()}; }, [] { return std::optional<Results>(); });
        auto connectivity = std::make_unique<FallbackConnectivity>(networkManager, *platform);
        std::vector<Results> published;
        auto subscription = connectivity->onConnectivityChanged().listen(
            [&published](const Results &results) { published.push_back(results); });
        if (releaseInterfaces) {
            test::flushEvents(); // the fallback now polls the interfaces
            QVERIFY(clock.hasPendingTimers());
            // The fallback still refers to this object and has a poll pending on it. Its own
            // release, next, has to cope with a source that is already gone.
            platform.reset();
        }
        connectivity.reset();
        platform.reset();
        test::flushEvents();
        // The time of the pending poll passes with both objects released. A timer that was left
        // behind would run now and publish or touch freed memory.
        clock.advance(NetworkInterfaceConnectivity::pollInterval);
        test::flushEvents();
        QCOMPARE(published.size(), publications);
    }
};

QTEST_GUILESS_MAIN(TestPlatformConnectivity)
#include "tst_platform_connectivity.moc"
