/*
 * Plays scripted timelines of network reports, logins and app lifecycle changes to a wifi
 * connection cubit and compares the states it publishes with expected lists. A step sets the fake
 * clock, then feeds the fake repository, the event bus or the fake lifecycle; the cubit's stream
 * delivers the outcome to a recorder that stamps it with the clock's milliseconds. Events are
 * flushed after each step, so a stamp tells at which step or timer a state came out. The later
 * tests look at resuming, at destroying the cubit with a loss pending and at closing it.
 */
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/session/orbilume_connection_state.h"
#include "support/fake_clock.h"
#include "support/platform/fake_app_lifecycle.h"
#include "support/platform/fake_wifi_connection_repository.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::FakeAppLifecycle;
using orbilume::test::FakeClock;
using orbilume::test::FakeWifiConnectionRepository;
using orbilume::test::flushEvents;
using orbilume::test::runTask;

namespace {

OrbilumeConnectionState loggedIn()
{
    return OrbilumeConnectionState::authorized(
        User(Username(u"admin"_s), std::nullopt, UserRole::admin), std::nullopt);
}

OrbilumeConnectionState loggedOut()
{
    return OrbilumeConnectionState::unauthorized(std::make_shared<CredentialsValidation>(), 0);
}

QString describe(const WifiConnectionState &state)
{
    switch (state.kind) {
    case WifiConnectionState::Kind::unknown: return u"unknown"_s;
    case WifiConnectionState::Kind::notConnected: return u"none"_s;
    case WifiConnectionState::Kind::connected: break;
    }
    return u"%1/%2"_s.arg(state.networkName,
                          state.isConnectedToOriginalOrbilumeNetwork ? u"same"_s : u"other"_s);
}

// Members are built in this order and destroyed in reverse: the cubit gets the bus, lifecycle and
// clock declared above it, and the recording goes first of all, before the list its listener
// writes to.
struct Fixture
{
    FakeClock clock;
    EventBus bus;
    FakeAppLifecycle lifecycle;
    std::shared_ptr<FakeWifiConnectionRepository> repository =
        std::make_shared<FakeWifiConnectionRepository>();
    std::unique_ptr<WifiConnectionCubit> cubit =
        std::make_unique<WifiConnectionCubit>(repository, bus, lifecycle, clock);
    QStringList published;
    Subscription recording = cubit->stream().listen([this](const WifiConnectionState &state) {
        published << u"%1:%2"_s.arg(clock.monotonic().count()).arg(describe(state));
    });

    // "<ms>:<step>" with the steps "net=<name>" (connected; empty name for
    // Ethernet), "lost", "unknown", "login", "logout", "inactive", "resumed".
    void run(const QStringList &steps)
    {
        // States published while the fixture was being set up are delivered and dropped here, so
        // the list starts with the first step.
        flushEvents();
        published.clear();
        for (const QString &step : steps) {
            const auto at = step.section(u':', 0, 0).toLongLong();
            const auto what = step.section(u':', 1);
            // Step times are absolute, so they must not go backwards: after "1000:lost",
            // "3500:net=A" advances 2500 ms and fires timers due on the way.
            clock.advance(Milliseconds(at) - clock.monotonic());
            if (what.startsWith(u"net="_s)) {
                const auto name = what.mid(4);
                repository->publish(
                    name.isEmpty() ? WifiConnectivityStatus::connectedWithoutName()
                                   : WifiConnectivityStatus{WifiConnectionStatus::connected, name});
            } else if (what == u"lost"_s) {
                repository->publish(WifiConnectivityStatus::notConnected());
            } else if (what == u"unknown"_s) {
                repository->publish(WifiConnectivityStatus::unknown());
            } else if (what == u"login"_s) {
                bus.fire(loggedIn());
            } else if (what == u"logout"_s) {
                bus.fire(loggedOut());
            } else if (what == u"inactive"_s) {
                lifecycle.report(AppLifecycleState::inactive);
            } else if (what == u"resumed"_s) {
                lifecycle.report(AppLifecycleState::resumed);
            }
            flushEvents();
        }
        // Ten more seconds outlast the three-second wait for a loss, so a timer left pending by
        // the last step still shows up in the list.
        clock.advance(Milliseconds(10000));
        flushEvents();
    }
};

} // namespace

class TstWifiConnectionCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reports_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("short loss never shown")
            << QStringList{u"0:net=A"_s, u"1000:lost"_s, u"3500:net=A"_s}
            << QStringList{u"0:A/same"_s};
        // The second report at 2000 starts the wait anew: the loss appears at 2000 + 3000 = 5000,
        // not at 4000.
        QTest::newRow("loss shown after three seconds")
            << QStringList{u"0:net=A"_s, u"1000:lost"_s, u"2000:lost"_s}
            << QStringList{u"0:A/same"_s, u"5000:none"_s};
        QTest::newRow("unknown cancels the pending loss")
            << QStringList{u"0:net=A"_s, u"1000:lost"_s, u"2000:unknown"_s}
            << QStringList{u"0:A/same"_s, u"2000:unknown"_s};
        // A is current at login and becomes the reference, so B is other and a return to A is same
        // again.
        QTest::newRow("other network after login")
            << QStringList{u"0:net=A"_s, u"100:login"_s, u"200:net=B"_s, u"300:net=A"_s}
            << QStringList{u"0:A/same"_s, u"200:B/other"_s, u"300:A/same"_s};
        // A login without a network name leaves nothing to compare with, so B still counts as
        // same.
        QTest::newRow("login on Ethernet keeps every network original")
            << QStringList{u"0:net="_s, u"100:login"_s, u"200:net=B"_s}
            << QStringList{u"0:/same"_s, u"200:B/same"_s};
        QTest::newRow("logout forgets the login network")
            << QStringList{u"0:net=A"_s, u"100:login"_s, u"200:logout"_s, u"300:net=B"_s}
            << QStringList{u"0:A/same"_s, u"300:B/same"_s};
        // Between 100 and 700 the app is inactive: the unnamed connection appears at 200, the loss
        // at 300 is cancelled at 400, and the unnamed report at 600 is held back although B was
        // shown meanwhile. Resuming publishes nothing; once active, the unnamed connection at 900
        // is shown again.
        QTest::newRow("unnamed while inactive published once")
            << QStringList{u"0:net=A"_s,   u"100:inactive"_s, u"200:net="_s, u"300:lost"_s,
                           u"400:net="_s,  u"500:net=B"_s,    u"600:net="_s, u"700:resumed"_s,
                           u"800:net=C"_s, u"900:net="_s}
            << QStringList{u"0:A/same"_s, u"200:/same"_s, u"500:B/same"_s, u"800:C/same"_s,
                           u"900:/same"_s};
    }
    void reports()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        Fixture fixture;
        fixture.run(steps);
        QCOMPARE(fixture.published, states);
        runTask(fixture.cubit->close());
    }

    void startsUnknownAndChecksOnResume()
    {
        Fixture fixture;
        fixture.cubit->connectionInit();
        QCOMPARE(fixture.repository->subscribeCalls, 1);
        // The fake reports this when a check is triggered. The state stamped 100 shows that
        // resuming asked for it, not going inactive.
        fixture.repository->statusOnCheck =
            WifiConnectivityStatus{WifiConnectionStatus::connected, u"A"_s};
        fixture.run({u"0:inactive"_s, u"100:resumed"_s});
        QCOMPARE(fixture.repository->triggerCalls, 1);
        QCOMPARE(fixture.published, QStringList{u"100:A/same"_s});
    }

    void releasedWhileLossIsPending()
    {
        Fixture fixture;
        fixture.repository->publish(WifiConnectivityStatus::notConnected());
        flushEvents();
        fixture.published.clear();
        // The loss timer and the subscriptions must go with the cubit; what follows makes the
        // timer due and lets all three sources report to nobody.
        fixture.cubit.reset();
        fixture.clock.advance(WifiConnectionCubit::kNotConnectedDelay);
        fixture.repository->publish(WifiConnectivityStatus::connectedWithoutName());
        fixture.bus.fire(loggedIn());
        fixture.lifecycle.report(AppLifecycleState::resumed);
        flushEvents();
        QVERIFY(fixture.published.isEmpty());
    }

    void closedIgnoresReports()
    {
        Fixture fixture;
        runTask(fixture.cubit->close());
        fixture.run({u"0:net=A"_s, u"100:lost"_s});
        QVERIFY(fixture.published.isEmpty());
        QCOMPARE(fixture.cubit->state(), WifiConnectionState::unknown());
    }
};

QTEST_GUILESS_MAIN(TstWifiConnectionCubit)
#include "tst_wifi_connection_cubit.moc"
