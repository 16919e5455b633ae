// The live-event holder over a scripted event manager: subscriptions made
// once per device, events paced 300 ms apart on virtual time, the last
// listener ending every subscription, keeping the screen awake while the
// program is in the background, and releases in the middle of its work.

#include "application/event_management/event_management_cubit.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_event_manager.h"
#include "support/fake_clock.h"
#include "support/platform/fake_app_lifecycle.h"
#include "support/platform/recording_keep_screen_awake.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::AppLifecycleState;
using application::EventManagementCubit;
using application::EventManagementState;
using domain::DomainError;
using domain::ObservableObjects;

namespace {

domain::LightSensor lightSensor(const QString &id)
{
    return domain::LightSensor(id, domain::Name::withoutValidation(id), domain::Brightness(85),
                               domain::LightSensorType::normal);
}

// Builds devices from a comma-separated list; the first letter decides the kind. "m1,b3" gives a
// motion sensor m1 and a pushbutton b3, and "l2" a light sensor. Letters other than m and l give a
// pushbutton, and empty parts are skipped.
ObservableObjects observables(const QString &ids)
{
    ObservableObjects objects;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        if (id.startsWith(u'm')) {
            objects.insert(test::motionSensor(id));
        } else if (id.startsWith(u'l')) {
            objects.insert(lightSensor(id));
        } else {
            objects.insert(test::pushbutton(id));
        }
    }
    return objects;
}

domain::AnyDomainEvent pressed(const QString &id)
{
    return domain::SwitchStateUpdated(id, domain::ButtonState::pressed);
}

/// A state as short text: "subscribed(a,b)", "event(b3@300)", "unsubscribed",
/// "failure(...)"; events carry the virtual time they arrived at.
struct StateLog
{
    // Listens from construction on. The callback holds `this` and a reference to the clock, so a
    // log must stay where it was built and the clock must outlive it.
    StateLog(EventManagementCubit &cubit, test::FakeClock &clock)
        : m_subscription(cubit.stream().listen([this, &clock](const EventManagementState &state) {
            entries.append(describe(state, clock.monotonic().count()));
        }))
    {}

    static QString describe(const EventManagementState &state, qint64 at)
    {
        if (const auto *subscribed =
                std::get_if<application::EventManagementObservablesSubscribed>(&state)) {
            QStringList ids;
            for (const auto &object : subscribed->observables) {
                ids.append(object.id());
            }
            // The ids are those the state carries, that is, the newly subscribed ones; a call that
            // added none reads "subscribed()".
            return u"subscribed(%1)"_s.arg(ids.join(u','));
        }
        if (const auto *updated =
                std::get_if<application::EventManagementObservableUpdated>(&state)) {
            return u"event(%1@%2)"_s.arg(updated->event.id()).arg(at);
        }
        if (std::holds_alternative<application::EventManagementObservablesUnsubscribed>(state)) {
            return u"unsubscribed"_s;
        }
        if (const auto *failure = std::get_if<application::EventManagementFailure>(&state)) {
            return u"failure(%1)"_s.arg(domain::toString(failure->error));
        }
        return u"initial"_s;
    }

    QStringList entries;

private:
    // Declared after `entries`, so the list exists before the first state can arrive and the
    // listening ends before the list is destroyed.
    core::Subscription m_subscription;
};

// Members are built from top to bottom: clock, lifecycle, manager and keep-awake recorder go into
// the cubit, and the log then listens to the cubit. Moving the cubit or the log further up would
// use objects not built yet.
struct Fixture
{
    // The body runs after the members are built, so the cubit is created before this step and the
    // tests begin at 1000 ms, the time seen in "event(b1@1000)".
    Fixture() { clock.advance(core::Milliseconds(1000)); }
    /// Lets pauses still running end, so that no delivery stays suspended.
    ~Fixture()
    {
        // The cubit goes first, so that the pauses ending below find it released and hand out no
        // more events.
        cubit.reset();
        // Repeats because a coroutine resumed by one timer may start another; it ends when no
        // timer is left.
        while (clock.advanceToNextTimer()) {
            test::flushEvents();
        }
    }

    test::FakeClock clock;
    test::FakeAppLifecycle lifecycle;
    std::shared_ptr<test::FakeEventManager> manager = std::make_shared<test::FakeEventManager>();
    std::shared_ptr<test::RecordingKeepScreenAwake> keepAwake =
        std::make_shared<test::RecordingKeepScreenAwake>();
    std::unique_ptr<EventManagementCubit> cubit =
        std::make_unique<EventManagementCubit>(manager, lifecycle, keepAwake, clock);
    StateLog log{*cubit, clock};

    // Waits for the whole call, so it does not suit a test that holds the manager's answer back;
    // those start cubit->subscribe themselves and keep the task.
    void subscribe(const QString &ids) { test::runTask(cubit->subscribe(observables(ids))); }
    QString toggles() const
    {
        QString text;
        for (const bool on : keepAwake->toggles) {
            text += on ? u'+' : u'-';
        }
        return text;
    }
};

} // namespace

class TstEventManagementCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subscribesOnlyNewDevices()
    {
        Fixture f;
        f.subscribe(u"m1,b3"_s);
        // Both devices are known by now: the manager gets no call, yet a state without ids is
        // published. The next call passes on l2 alone.
        f.subscribe(u"b3,m1"_s);
        f.subscribe(u"b3,l2"_s);
        test::flushEvents();

        // Devices subscribed already are not sent again.
        QCOMPARE(f.manager->subscribeCalls, (QStringList{u"m1,b3"_s, u"l2"_s}));
        QCOMPARE(f.log.entries,
                 (QStringList{u"subscribed(m1,b3)"_s, u"subscribed()"_s, u"subscribed(l2)"_s}));
        QCOMPARE(f.cubit->subscribedIds(), (core::OrderedSet<QString>{u"m1"_s, u"b3"_s, u"l2"_s}));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("unsubscribing");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("calls");
        // The refused id is not remembered, so the same subscribe later sends b3 a second time and
        // the manager sees two calls.
        QTest::newRow("subscribe refused: tried again next time")
            << false
            << QStringList{u"failure(DomainError.insufficientRights)"_s, u"subscribed()"_s,
                           u"subscribed(b3)"_s}
            << QStringList{u"b3"_s, u"b3"_s};
        // "unsubscribed" is published even after the refusal, but the id is kept. The subscribe
        // that follows therefore finds nothing new and the manager sees a single call.
        QTest::newRow("unsubscribe refused: the ids stay")
            << true
            << QStringList{u"subscribed(b3)"_s, u"failure(DomainError.insufficientRights)"_s,
                           u"unsubscribed"_s, u"subscribed()"_s}
            << QStringList{u"b3"_s};
    }
    void failures()
    {
        QFETCH(bool, unsubscribing);
        QFETCH(QStringList, states);
        QFETCH(QStringList, calls);
        Fixture f;
        if (unsubscribing) {
            f.subscribe(u"b3"_s);
            f.manager->unsubscribeFailure = DomainError::insufficientRights;
            test::runTask(f.cubit->unsubscribeAll());
        } else {
            f.manager->subscribeFailure = DomainError::insufficientRights;
            f.subscribe(u"b3"_s);
            // Lifts the refusal, so that the common subscribe below can succeed.
            f.manager->subscribeFailure.reset();
        }
        f.subscribe(u"b3"_s);
        test::flushEvents();
        QCOMPARE(f.log.entries, states);
        QCOMPARE(f.manager->subscribeCalls, calls);
    }

    // Events that arrive together reach the screens one at a time, each at
    // least 300 ms after the one before, in arrival order.
    void pacesEvents()
    {
        Fixture f;
        f.subscribe(u"b1,b2,b3"_s);
        f.manager->push(pressed(u"b1"_s));
        // An empty event is neither shown nor paced: b2 still follows b1 after a single pause, at
        // 1300 ms.
        f.manager->push(std::nullopt);
        f.manager->push(pressed(u"b2"_s));
        f.manager->push(pressed(u"b3"_s));
        test::flushEvents();
        f.clock.advance(core::Milliseconds(299));
        // At 1299 ms the log holds the subscription and b1; b2 is due one millisecond later.
        QCOMPARE(f.log.entries.size(), 2);
        for (int i = 0; i < 4; ++i) {
            // The first step goes from 1299 to 1600 ms, yet b2 is logged at 1300: while a timer
            // fires, the fake clock shows the time it was due and not the end of the step.
            f.clock.advance(core::Milliseconds(301));
        }
        QCOMPARE(f.log.entries, (QStringList{u"subscribed(b1,b2,b3)"_s, u"event(b1@1000)"_s,
                                             u"event(b2@1300)"_s, u"event(b3@1600)"_s}));
    }

    void firstSubscribeDeliversTheLastEvent()
    {
        Fixture f;
        // Pushed before there is any subscription. The first subscribe still delivers it, after
        // its own state, and although b9 is not among the subscribed ids.
        f.manager->push(pressed(u"b9"_s));
        f.subscribe(u"b1"_s);
        test::flushEvents();
        QCOMPARE(f.log.entries, (QStringList{u"subscribed(b1)"_s, u"event(b9@1000)"_s}));
    }

    void lastListenerEndsTheSubscriptions()
    {
        Fixture f;
        // Listeners are told apart by address, so the two need to be separate objects; their equal
        // values do not matter.
        const int first = 0;
        const int second = 0;
        test::runTask(f.cubit->removeListener(&first)); // none yet: nothing happens
        f.cubit->addListener(&first);
        f.cubit->addListener(&second);
        f.subscribe(u"b3"_s);
        test::runTask(f.cubit->removeListener(&first));
        // One listener is left, so the manager has not been asked to end anything yet.
        QCOMPARE(f.manager->unsubscribeCalls, 0);
        test::runTask(f.cubit->removeListener(&second));
        test::flushEvents();
        QCOMPARE(f.manager->unsubscribeCalls, 1);
        QCOMPARE(f.log.entries.last(), u"unsubscribed"_s);
        QVERIFY(f.cubit->subscribedIds().isEmpty());
    }

    // The screen is back before the gateway answered the last listener's
    // unsubscription: its devices are subscribed again after it.
    void aSubscribeDuringTheLastUnsubscribeIsMadeAfterIt()
    {
        Fixture f;
        const int screen = 0;
        f.cubit->addListener(&screen);
        f.subscribe(u"b3"_s);
        // Holds back the manager's answer, so that the unsubscription stays open while the screen
        // comes back.
        f.manager->heldUnsubscribe = core::Completer<>();
        auto removing = f.cubit->removeListener(&screen);
        test::flushEvents();
        QCOMPARE(f.manager->unsubscribeCalls, 1);
        f.cubit->addListener(&screen);
        // Started but not awaited, as it cannot finish before the held answer is given. At this
        // point b3 is still on its way out, and treating it as subscribed would leave the
        // returning screen without events.
        auto subscribing = f.cubit->subscribe(observables(u"b3"_s));
        test::flushEvents();
        f.manager->heldUnsubscribe->complete();
        test::runTask(std::move(removing));
        test::runTask(std::move(subscribing));
        // The second "b3" shows that the device was sent again and not skipped as known.
        QCOMPARE(f.manager->subscribeCalls, (QStringList{u"b3"_s, u"b3"_s}));
        QCOMPARE(f.cubit->subscribedIds().toVector(), std::vector<QString>{u"b3"_s});
        // Looks at the last two states because their order is the point: had the unsubscription
        // ended last, it would have wiped out the new subscription.
        QCOMPARE(f.log.entries.mid(f.log.entries.size() - 2),
                 (QStringList{u"unsubscribed"_s, u"subscribed(b3)"_s}));
    }

    // '+' keep awake switched on, '-' off; steps: s subscribe, u unsubscribe,
    // i inactive, p paused, r resumed, c close.
    void keepsTheScreenAwake_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("toggles");
        QTest::newRow("inactive while subscribed: on until unsubscribed") << u"si"_s << u"+"_s;
        QTest::newRow("then unsubscribed") << u"siu"_s << u"+-"_s;
        // Going to the background with nothing subscribed still switches keep-awake on, but there
        // is nothing to wait for, so it is switched off again directly.
        QTest::newRow("paused after unsubscribing: on and off at once") << u"sup"_s << u"+-"_s;
        QTest::newRow("resumed: nothing") << u"sr"_s << u""_s;
        // The second subscribe must not replace what the wait from "i" is waiting for; otherwise
        // the final "u" would not end it and the "-" would be missing.
        QTest::newRow("a later subscribe does not strand the earlier wait") << u"sisu"_s << u"+-"_s;
        QTest::newRow("closing lets go") << u"sic"_s << u"+-"_s;
    }
    void keepsTheScreenAwake()
    {
        QFETCH(QString, steps);
        QFETCH(QString, toggles);
        Fixture f;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 's': f.subscribe(u"b3"_s); break;
            case 'u': test::runTask(f.cubit->unsubscribeAll()); break;
            case 'i': f.lifecycle.report(AppLifecycleState::inactive); break;
            case 'p': f.lifecycle.report(AppLifecycleState::paused); break;
            case 'r': f.lifecycle.report(AppLifecycleState::resumed); break;
            case 'c': test::runTask(f.cubit->close()); break;
            }
            // Lets the cubit react to one step before the next, since the order of the toggles is
            // what is compared.
            test::flushEvents();
        }
        QCOMPARE(f.toggles(), toggles);
    }

    void refusedKeepAwakeIsOnlyLogged()
    {
        Fixture f;
        f.keepAwake->refuse = true;
        f.subscribe(u"b3"_s);
        f.lifecycle.report(AppLifecycleState::paused);
        test::flushEvents();
        test::runTask(f.cubit->unsubscribeAll());
        test::flushEvents();
        // A refused request leaves no toggle behind, and the failure does not stop the
        // unsubscription that follows from being published.
        QVERIFY(f.keepAwake->toggles.empty());
        QCOMPARE(f.log.entries.last(), u"unsubscribed"_s);
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::newRow("subscribe request") << u"subscribe"_s;
        QTest::newRow("pause between events") << u"event"_s;
        QTest::newRow("keep-awake wait") << u"keepAwake"_s;
    }
    void releasedMidOperation()
    {
        QFETCH(QString, pending);
        Fixture f;
        // Set in the "subscribe" row alone; in the other two the pending work belongs to the cubit
        // and there is no task to await.
        std::optional<QCoro::Task<>> work;
        if (pending == u"subscribe"_s) {
            f.manager->held = core::Completer<>();
            work = f.cubit->subscribe(observables(u"b3"_s));
        } else {
            f.subscribe(u"b3"_s);
            if (pending == u"event"_s) {
                f.manager->push(pressed(u"b3"_s));
                // The first event goes out at once; this second one has to sit out the 300 ms
                // pause, and the release falls into that pause.
                f.manager->push(pressed(u"b4"_s));
            } else {
                f.lifecycle.report(AppLifecycleState::inactive);
            }
        }
        test::flushEvents();
        f.cubit.reset();
        // Completing the request after the release makes the suspended subscribe resume with its
        // cubit gone.
        if (f.manager->held) {
            f.manager->held->complete();
        }
        test::flushEvents();
        // Well beyond the 300 ms pause, so its timer fires after the release as well.
        f.clock.advance(core::Milliseconds(1000));
        if (work) {
            // A caller still waiting for subscribe gets ObjectReleasedError instead of a normal
            // end.
            QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(*work)));
        }
        // A keep-awake wait ends with its holder.
        QCOMPARE(f.toggles(), pending == u"keepAwake"_s ? u"+-"_s : u""_s);
    }
};

QTEST_GUILESS_MAIN(TstEventManagementCubit)
#include "tst_event_management_cubit.moc"
