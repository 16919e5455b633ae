// Live events end to end: the live-event holder over the session's event
// manager against the stand-in gateway. Pushed events reach the screens as
// states 300 ms apart on virtual time, the last listener's departure ends
// the subscriptions at the gateway, and the end of the session in the middle
// of a subscription is safe.

#include "event_fixture.h"

#include "application/event_management/event_management_cubit.h"
#include "support/platform/fake_app_lifecycle.h"
#include "support/platform/recording_keep_screen_awake.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::EventManagementCubit;
using application::EventManagementState;

namespace {

struct LiveFixture : test::EventFixture
{
    LiveFixture()
        : cubit(std::make_unique<EventManagementCubit>(manager, lifecycle, keepAwake, clock))
    {
        m_states = cubit->stream().listen([this](const EventManagementState &state) {
            if (const auto *updated =
                    std::get_if<application::EventManagementObservableUpdated>(&state)) {
                deliveries.append(
                    u"%1@%2"_s.arg(test::describe(updated->event)).arg(clock.monotonic().count()));
            } else if (std::holds_alternative<application::EventManagementObservablesUnsubscribed>(
                           state)) {
                deliveries.append(u"unsubscribed"_s);
            }
        });
    }

    /// Lets a pause between events still running end, so that no delivery
    /// stays suspended.
    ~LiveFixture()
    {
        cubit.reset();
        clock.advance(std::chrono::seconds(1));
        test::flushEvents();
    }

    test::FakeAppLifecycle lifecycle;
    std::shared_ptr<test::RecordingKeepScreenAwake> keepAwake =
        std::make_shared<test::RecordingKeepScreenAwake>();
    std::unique_ptr<EventManagementCubit> cubit;
    QStringList deliveries;

private:
    core::Subscription m_states;
};

} // namespace

class TstLiveEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushedEventsArrivePacedOnVirtualTime()
    {
        LiveFixture f;
        test::runTask(f.cubit->subscribe(test::inputs()));
        QVERIFY(f.registered());
        f.standIn->reportMotion(u"21"_s, true);
        f.standIn->reportMeasure(u"22"_s, 512);
        f.standIn->pressPushbutton(u"31"_s);
        // All three are in; the holder hands out the first one only.
        QVERIFY(f.waitFor([&f] { return f.events().size() == 4; }));
        test::flushEvents();
        const qint64 start = f.clock.monotonic().count();
        QCOMPARE(f.deliveries.size(), 1);
        f.clock.advance(core::Milliseconds(299));
        QCOMPARE(f.deliveries.size(), 1);
        f.clock.advance(core::Milliseconds(1));
        f.clock.advance(core::Milliseconds(300));
        QCOMPARE(f.deliveries, (QStringList{u"motion 21 on@%1"_s.arg(start),
                                            u"measure 22 512@%1"_s.arg(start + 300),
                                            u"switch 31 pressed@%1"_s.arg(start + 600)}));
    }

    void lastListenerEndsTheSubscriptions()
    {
        LiveFixture f;
        const int inputsTab = 0;
        const int detailsPage = 0;
        f.cubit->addListener(&inputsTab);
        f.cubit->addListener(&detailsPage);
        test::runTask(f.cubit->subscribe(test::inputs()));
        QVERIFY(f.registered());
        test::runTask(f.cubit->removeListener(&inputsTab));
        QCOMPARE(f.requests(), QStringList{u"POST rest"_s});

        test::runTask(f.cubit->removeListener(&detailsPage));
        QCOMPARE(f.requests(),
                 (QStringList{u"POST rest"_s, u"POST rest/system/subscriptions?unsubscribe"_s}));
        QVERIFY(f.waitFor([&f] { return f.standIn->openEventSockets() == 0; }));
        test::flushEvents();
        QCOMPARE(f.deliveries, QStringList{u"unsubscribed"_s});
        QVERIFY(f.standIn->eventSubscriptions().empty());
    }

    // The logout drops the session scope while a subscription is under way:
    // the manager ends what it had started, and whatever answers late finds
    // nothing released.
    void sessionEndsMidSubscribe_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("while the socket connects") << false;
        QTest::newRow("while the subscription request is out") << true;
    }
    void sessionEndsMidSubscribe()
    {
        QFETCH(bool, connected);
        test::EventFixture f;
        f.registry.pushScope(u"loggedIn"_s);
        f.registry.registerLazySingleton<domain::IEventManager>(
            [manager = f.manager](core::ServiceRegistry &) { return manager; });
        test::FakeAppLifecycle lifecycle;
        auto cubit = std::make_unique<EventManagementCubit>(
            f.registry.get<domain::IEventManager>(), lifecycle,
            std::make_shared<test::RecordingKeepScreenAwake>(), f.clock);
        f.recorder.reset();
        f.manager.reset(); // the scope and the holder own it now
        if (connected) {
            f.standIn->setSilent(true);
        }
        auto subscribing = cubit->subscribe(test::inputs());
        if (connected) {
            QVERIFY(f.registered());
            QVERIFY(f.waitFor([&f] { return !f.standIn->requestLog().empty(); }));
            f.standIn->setSilent(false);
        }
        auto dropping = f.registry.dropScope();
        cubit.reset();
        f.standIn->restart();
        QCOMPARE(test::finish(std::move(dropping), f.clock), u"completed"_s);
        const QString subscribed = test::finish(std::move(subscribing), f.clock);
        QVERIFY2(subscribed == u"released"_s, qPrintable(subscribed));
        QVERIFY(!f.registry.hasScope(u"loggedIn"_s));
    }
};

QTEST_GUILESS_MAIN(TstLiveEvents)
#include "tst_live_events.moc"
