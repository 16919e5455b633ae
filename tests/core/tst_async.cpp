/*
 * Tests the coroutine and event-loop tools of the core: a lock, one-shot results, debouncing,
 * streams, timers, lifetime tokens and time-based ids. Coroutines and listeners run in steps,
 * moved on by flushEvents, runTask or a fake clock, so a test can release an owner or add an event
 * at an exact point between two steps. Tests that check logging put a list in place of the
 * logger's sink and compare the lines written. That sink is shared by the whole process, so the
 * previous one goes back before the test ends.
 */
#include "core/async_mutex.h"
#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "core/debounce_sequential.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/guarded_call.h"
#include "core/id_map_notifier.h"
#include "core/qv_logger.h"
#include "core/state_holder.h"
#include "core/stream_listeners.h"
#include "core/uuid_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <set>
#include <thread>
#include <vector>

using namespace orbilume::core;
using namespace Qt::StringLiterals;
using orbilume::test::FakeClock;
using orbilume::test::flushEvents;
using orbilume::test::runTask;

namespace {

// The guard lives in the coroutine's frame, so the lock is released when the body ends, by return
// or by exception. The name is passed by value to survive the suspension; mutex and log are
// pointers and must outlive the coroutine.
QCoro::Task<> holdLock(AsyncMutex *mutex, QStringList *log, QString name, bool fail)
{
    auto locking = mutex->lock();
    auto guard = co_await locking;
    *log << name + u" in"_s;
    // Suspends with the lock held, which gives the other coroutines a chance to get in between
    // "in" and "out" if the mutex let them.
    co_await skipFrame();
    *log << name + u" out"_s;
    if (fail) {
        throw std::runtime_error("failed while holding the lock");
    }
}

// All numbers share one id, so for the notifier the second number is the same entry with a new
// value.
struct Number
{
    QString id() const { return QStringLiteral("n"); }
    int value = 0;
    bool operator==(const Number &) const = default;
};

struct NumberEvent : BusEvent
{
    explicit NumberEvent(int value)
        : value(value)
    {}
    int value;
};

class NumberHolder : public StateHolder<int>
{
public:
    NumberHolder()
        : StateHolder<int>(0)
    {}
    using StateHolder<int>::emit;

    /// An operation as state holders write them: waits, then emits.
    QCoro::Task<> load(Completer<int> answer)
    {
        // Taken before the first suspension, while the holder still exists, and kept in the
        // coroutine's frame, which can outlive the holder.
        auto alive = lifetime().token();
        auto waiting = answer.wait();
        const int value = co_await waiting;
        // Throws ObjectReleasedError if the holder went away during the wait, before emit would
        // use the dangling this pointer.
        alive.ensure();
        emit(value);
    }
};

using Listener = std::function<void(int)>;
// Subscribes both listeners to one kind of event-loop delivery, delivers 1
// and then 2 through it and runs the event loop (and the clock) until done.
using Delivery = std::function<void(FakeClock &, Listener first, Listener second)>;

} // namespace

// Lets QTest store a Delivery in a data column. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Delivery)

class TestAsync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mutexServesInArrivalOrderAndReleasesOnException()
    {
        AsyncMutex mutex;
        QStringList log;
        // This one fails with the lock held: unwinding destroys its guard, which hands the lock to
        // b. detach takes the exception, so it does not end the test.
        detach(holdLock(&mutex, &log, u"a"_s, true));
        detach(holdLock(&mutex, &log, u"b"_s, false));
        detach(holdLock(&mutex, &log, u"c"_s, false));
        flushEvents();
        QCOMPARE(log, (QStringList{u"a in"_s, u"a out"_s, u"b in"_s, u"b out"_s, u"c in"_s,
                                   u"c out"_s}));
        QVERIFY(!mutex.isLocked());
    }

    void releasedLockGoesToTheWaiterNotToANewcomer()
    {
        AsyncMutex mutex;
        QStringList log;
        auto first = std::make_unique<AsyncMutex::Guard>(runTask(mutex.lock()));
        detach(holdLock(&mutex, &log, u"waiter"_s, false));
        // The lock passes to the waiter without becoming free in between; otherwise the newcomer,
        // which asks before the event loop turns, could take it first.
        first.reset();
        // The waiter's resumption is queued; a newcomer arriving now queues behind it.
        QVERIFY(mutex.isLocked());
        detach(holdLock(&mutex, &log, u"newcomer"_s, false));
        flushEvents();
        QCOMPARE(log, (QStringList{u"waiter in"_s, u"waiter out"_s, u"newcomer in"_s,
                                   u"newcomer out"_s}));
        QVERIFY(!mutex.isLocked());
    }

    void completerResumesEveryWaiter()
    {
        Completer<int> completer;
        // Each coroutine holds its own copy of the completer, yet completing the original resumes
        // both: copies share one result. Either waiter gets 41 and returns 42.
        auto waiter = [](Completer<int> c) -> QCoro::Task<int> {
            auto waiting = c.wait();
            const int value = co_await waiting;
            co_return value + 1;
        };
        auto first = waiter(completer);
        auto second = waiter(completer);
        completer.complete(41);
        QCOMPARE(runTask(std::move(first)), 42);
        QCOMPARE(runTask(std::move(second)), 42);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, completer.complete(1));

        Completer<> failing;
        auto failed = [](Completer<> c) -> QCoro::Task<> {
            auto waiting = c.wait();
            co_await waiting;
        }(failing);
        // The stored exception is thrown again at the waiter's co_await and leaves the coroutine
        // through runTask.
        failing.completeError(std::make_exception_ptr(std::runtime_error("no")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(std::move(failed)));
    }

    // A failure is logged instead of lost; work whose owner was released
    // meanwhile ends quietly, for that is how a closed page or an ended
    // session stops it.
    void detachLogsAFailureInsteadOfLosingIt_data()
    {
        QTest::addColumn<bool>("released");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("failure") << false << QStringList{u"background work failed: boom"_s};
        QTest::newRow("owner released") << true << QStringList();
    }

    void detachLogsAFailureInsteadOfLosingIt()
    {
        QFETCH(bool, released);
        QFETCH(QStringList, logged);
        QStringList written;
        auto previous =
            QvLogger::instance().setSink([&written](const QString &m) { written << m; });
        auto owner = std::make_unique<Lifetime>();
        // The lambda object is gone at the end of this statement while its coroutine still waits.
        // It therefore captures nothing and gets the token as a parameter, which is kept in the
        // coroutine's frame.
        detach(
            [](LifetimeToken alive) -> QCoro::Task<> {
                // Waits for the event loop, so the test can release the owner before the token is
                // checked.
                co_await skipFrame();
                alive.ensure();
                throw std::runtime_error("boom");
            }(owner->token()),
            u"background work"_s);
        if (released) {
            // Now ensure throws ObjectReleasedError before "boom" is reached, and detach passes
            // over that type without logging.
            owner.reset();
        }
        flushEvents();
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave a
        // sink that writes to a destroyed list.
        QvLogger::instance().setSink(previous);
        QCOMPARE(written, logged);
    }

    // A parser's error text quotes the input where it broke off: an answer
    // cut off inside a key put the key in the log.
    void escapedParserErrorIsLoggedWithoutItsText()
    {
        QStringList written;
        auto previous =
            QvLogger::instance().setSink([&written](const QString &m) { written << m; });
        callGuarded(u"Refresh"_s, [] {
            // The input breaks off inside a string, so parse throws and its message would quote
            // what it had read.
            const nlohmann::json parsed = nlohmann::json::parse("{\"wifiKey\":\"s3cr3t!");
            Q_UNUSED(parsed);
        });
        callGuarded(u"Other"_s, [] { throw std::runtime_error("boom"); });
        QvLogger::instance().setSink(previous);
        QCOMPARE(written.size(), 2);
        QVERIFY2(written[0].startsWith(u"Refresh failed: JSON parse error at byte"_s),
                 qPrintable(written[0]));
        QVERIFY(!written[0].contains(u"s3cr3t"_s));
        QCOMPARE(written[1], u"Other failed: boom"_s);
    }

    void debounceHandlesTheLastEventOfABurst()
    {
        FakeClock clock;
        std::vector<std::pair<int, qint64>> handled;
        DebounceSequential<int> debounce(clock, [&handled, &clock](int event) -> QCoro::Task<> {
            handled.emplace_back(event, clock.monotonic().count());
            co_return;
        });
        debounce.add(1);
        clock.advance(Milliseconds(100));
        debounce.add(2);
        clock.advance(Milliseconds(100));
        debounce.add(3);
        // 3 was added at 200, so its quiet period of 400 ms ends at 600. At 599 nothing has been
        // handled.
        clock.advance(Milliseconds(399));
        QVERIFY(handled.empty());
        clock.advance(Milliseconds(1));
        QCOMPARE(handled, (std::vector<std::pair<int, qint64>>{{3, 600}}));
        clock.advance(Milliseconds(5000));
        QCOMPARE(handled.size(), size_t(1));
    }

    void debouncedHandlersNeverOverlap()
    {
        FakeClock clock;
        QStringList log;
        DebounceSequential<int> debounce(clock, [&log, &clock](int event) -> QCoro::Task<> {
            log << u"start %1"_s.arg(event);
            auto pause = clock.delay(Milliseconds(1000));
            co_await pause;
            log << u"end %1"_s.arg(event);
        });
        debounce.add(1);
        clock.advance(Milliseconds(400));
        debounce.add(2);
        clock.advance(Milliseconds(400));
        // The time is 800: 2 has become due, but handler 1 started at 400 and pauses until 1400.
        QCOMPARE(log, QStringList{u"start 1"_s});
        // Reaches 1400, where 1 ends and 2 starts in the same step; 2 then ends at 2400.
        clock.advance(Milliseconds(600));
        QCOMPARE(log, (QStringList{u"start 1"_s, u"end 1"_s, u"start 2"_s}));
        clock.advance(Milliseconds(1000));
        QCOMPARE(log.last(), u"end 2"_s);
    }

    // An event whose quiet period passed while a handler ran is handled
    // after it, not replaced by a later one.
    void debounceQueuesEveryPassedEvent()
    {
        FakeClock clock;
        QStringList log;
        DebounceSequential<int> debounce(clock, [&log, &clock](int event) -> QCoro::Task<> {
            log << u"start %1 at %2"_s.arg(event).arg(clock.monotonic().count());
            auto pause = clock.delay(Milliseconds(2000));
            co_await pause;
            log << u"end %1"_s.arg(event);
        });
        debounce.add(1);
        clock.advance(Milliseconds(400)); // 1 runs until 2400
        debounce.add(2);
        clock.advance(Milliseconds(500)); // 2 is due at 800 and waits
        debounce.add(3);                  // due at 1300, after 2
        // The time becomes 1100. 3 is not due before 1300, so 4 can still replace it and is itself
        // due at 1500.
        clock.advance(Milliseconds(200));
        debounce.add(4); // within 3's quiet period: replaces 3
        // Reaches 7100. The waiting handlers run back to back: 2 from 2400 to 4400, then 4 from
        // 4400 to 6400.
        clock.advance(Milliseconds(6000));
        QCOMPARE(log, (QStringList{u"start 1 at 400"_s, u"end 1"_s, u"start 2 at 2400"_s,
                                   u"end 2"_s, u"start 4 at 4400"_s, u"end 4"_s}));
    }

    void debounceGoesOnAfterAFailedHandler()
    {
        FakeClock clock;
        std::vector<int> handled;
        QStringList written;
        auto previous =
            QvLogger::instance().setSink([&written](const QString &m) { written << m; });
        DebounceSequential<int> debounce(clock, [&handled](int event) -> QCoro::Task<> {
            handled.push_back(event);
            if (event == 1) {
                throw std::runtime_error("command refused");
            }
            // Makes the lambda a coroutine, so the exception above is kept in the task and comes
            // out when the task is awaited, not from the call itself.
            co_return;
        });
        debounce.add(1);
        clock.advance(Milliseconds(400));
        debounce.add(2);
        clock.advance(Milliseconds(400));
        QvLogger::instance().setSink(previous);
        QCOMPARE(handled, (std::vector<int>{1, 2}));
        QCOMPARE(written, QStringList{u"debounced event failed: command refused"_s});
    }

    void debounceHandlesNothingOnceItsOwnerIsGone()
    {
        FakeClock clock;
        std::vector<int> handled;
        {
            DebounceSequential<int> debounce(clock, [&handled](int event) -> QCoro::Task<> {
                handled.push_back(event);
                co_return;
            });
            // Due at 400, but the debouncer ends with this block, and its timer must end too
            // although the clock lives on.
            debounce.add(1);
        }
        clock.advance(Milliseconds(1000));
        QVERIFY(handled.empty());
    }

    // Whatever a callback of the event loop throws is logged under its
    // section, and the other listeners and later deliveries still run; it
    // used to end the program ("terminate called after throwing").
    void aThrowingListenerIsLoggedAndDeliveryGoesOn_data()
    {
        QTest::addColumn<Delivery>("deliver");
        QTest::addColumn<QString>("section");
        QTest::newRow("broadcast channel")
            << Delivery([](FakeClock &, Listener first, Listener second) {
                   // Channel and subscriptions are local to this lambda, so the event loop has to
                   // run before it returns.
                   BroadcastChannel<int> channel;
                   auto a = channel.stream().listen(first);
                   auto b = channel.stream().listen(second);
                   channel.add(1);
                   channel.add(2);
                   flushEvents();
               })
            << u"Stream listener"_s;
        QTest::newRow("event bus") << Delivery([](FakeClock &, Listener first, Listener second) {
            EventBus bus;
            auto a =
                bus.on<NumberEvent>().listen([first](const auto &event) { first(event->value); });
            auto b =
                bus.on<NumberEvent>().listen([second](const auto &event) { second(event->value); });
            bus.fire(NumberEvent(1));
            bus.fire(NumberEvent(2));
            flushEvents();
        }) << u"Event bus listener"_s;
        QTest::newRow("id-map notifier")
            << Delivery([](FakeClock &, Listener first, Listener second) {
                   IdMapNotifier<Number> notifier;
                   auto valueOf = [](const IdMapUpdate<Number> &update) {
                       return update.updated().begin()->value;
                   };
                   auto a = notifier.stream().listen(
                       [first, valueOf](const auto &update) { first(valueOf(update)); });
                   auto b = notifier.stream().listen(
                       [second, valueOf](const auto &update) { second(valueOf(update)); });
                   notifier.updateMap(QStringList(), std::vector{Number{1}});
                   notifier.updateMap(QStringList(), std::vector{Number{2}});
                   flushEvents();
               })
            << u"Notifier listener"_s;
        QTest::newRow("state holder") << Delivery([](FakeClock &, Listener first, Listener second) {
            NumberHolder holder;
            auto a = holder.stream().listen(first);
            auto b = holder.stream().listen(second);
            holder.emit(1);
            holder.emit(2);
            flushEvents();
        }) << u"State listener"_s;
        QTest::newRow("listenToStream")
            << Delivery([](FakeClock &, Listener first, Listener second) {
                   BroadcastChannel<int> channel;
                   Listeners listeners;
                   listenToStream<int>(listeners, channel.stream(), first);
                   listenToStream<int>(listeners, channel.stream(), second);
                   channel.add(1);
                   channel.add(2);
                   flushEvents();
                   listeners.dispose();
               })
            << u"Stream listener"_s;
        // Needs no flush: advancing by 20 ms fires the timers in order of time, both at 10 and
        // then both at 20.
        QTest::newRow("timer") << Delivery([](FakeClock &clock, Listener first, Listener second) {
            auto a1 = clock.startTimer(Milliseconds(10), [first] { first(1); });
            auto b1 = clock.startTimer(Milliseconds(10), [second] { second(1); });
            auto a2 = clock.startTimer(Milliseconds(20), [first] { first(2); });
            auto b2 = clock.startTimer(Milliseconds(20), [second] { second(2); });
            clock.advance(Milliseconds(20));
        }) << u"Timer"_s;
        QTest::newRow("queued call") << Delivery([](FakeClock &, Listener first, Listener second) {
            for (int value : {1, 2}) {
                // The value is captured by copy because the call runs after the loop has moved on.
                postToEventLoop([first, value] { first(value); });
                postToEventLoop([second, value] { second(value); });
            }
            flushEvents();
        }) << u"Queued call"_s;
    }
    // Hands a throwing and a plain listener to one kind of delivery. The throwing one records its
    // value first, so {1, 2} in its list shows that it was called again after its first failure,
    // and {1, 2} in the other that it missed nothing.
    void aThrowingListenerIsLoggedAndDeliveryGoesOn()
    {
        QFETCH(Delivery, deliver);
        QFETCH(QString, section);
        FakeClock clock;
        std::vector<int> thrower;
        std::vector<int> other;
        QStringList written;
        auto previous =
            QvLogger::instance().setSink([&written](const QString &m) { written << m; });
        deliver(
            clock,
            [&thrower](int value) {
                thrower.push_back(value);
                throw std::runtime_error("listener refused");
            },
            [&other](int value) { other.push_back(value); });
        QvLogger::instance().setSink(previous);
        QCOMPARE(thrower, (std::vector<int>{1, 2}));
        QCOMPARE(other, (std::vector<int>{1, 2}));
        // One line for each of the two failures, for example "Timer failed: listener refused"
        // twice.
        QCOMPARE(written, QStringList(2, section + u" failed: listener refused"_s));
    }

    void lifetimeTokenReportsItsOwnerGone()
    {
        auto owner = std::make_unique<Lifetime>();
        const LifetimeToken token = owner->token();
        QVERIFY(token);
        token.ensure();
        owner.reset();
        QVERIFY(!token);
        QVERIFY_THROWS_EXCEPTION(ObjectReleasedError, token.ensure());
        QVERIFY(!LifetimeToken());
    }

    // The screen releases its holder while an operation waits; the answer
    // then must not reach the freed holder.
    void stateHolderReleasedWhileItsOperationWaits()
    {
        auto holder = std::make_unique<NumberHolder>();
        Completer<int> answer;
        auto loading = holder->load(answer);
        flushEvents();
        runTask(holder->close());
        // The coroutine is still suspended and its this pointer now dangles. Completing the answer
        // resumes it, and the exception stays in the task until runTask awaits it.
        holder.reset();
        answer.complete(7);
        QVERIFY_THROWS_EXCEPTION(ObjectReleasedError, runTask(std::move(loading)));
    }

    /// The 60-bit time stamp of a canonical version 1 id.
    static quint64 uuidTimestamp(const QString &id)
    {
        // The id splits the time stamp, lowest part first: 32 bits at 0, 16 at 9 and, below the
        // version digit masked off here, 12 at 14. "13814000-1dd2-11b2-..." gives 0x1b2, 0x1dd2
        // and 0x13814000, joined to 0x01B21DD213814000.
        return (id.mid(14, 4).toULongLong(nullptr, 16) & 0x0FFF) << 48
               | id.mid(9, 4).toULongLong(nullptr, 16) << 32 | id.left(8).toULongLong(nullptr, 16);
    }

    void uuidsAreTimeBasedVersionOne()
    {
        UuidService service;
        const QString id = service.getId();
        // Version nibble 1, variant bits 10.
        static const QRegularExpression canonical(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        QVERIFY2(canonical.match(id).hasMatch(), qPrintable(id));
        // A random node id: the multicast bit of its first octet is set.
        QVERIFY(id.mid(24, 2).toUInt(nullptr, 16) & 0x01);
        // 100 ns steps since 1582-10-15: the time of making, give or take.
        const qint64 unixMs = qint64((uuidTimestamp(id) - 0x01B21DD213814000ULL) / 10'000);
        // The subtraction moved the start from 1582 to the Unix epoch, and 10,000 steps of 100 ns
        // make one millisecond. The two clock readings must lie less than a minute apart.
        QVERIFY(qAbs(unixMs - QDateTime::currentMSecsSinceEpoch()) < 60'000);
        static const QRegularExpression shortId(u"^[0-9a-f]{8}$"_s);
        QVERIFY(shortId.match(service.getShortId()).hasMatch());
    }

    void uuidsNeverRepeatAndTheirTimeNeverGoesBack()
    {
        // Far more ids than 100 ns steps pass meanwhile, from several threads.
        const UuidService service;
        constexpr int kThreads = 4;
        constexpr int kIds = 20'000;
        // Sized before the threads start, so the references to its lists stay valid and each
        // thread appends to its own.
        std::vector<QStringList> made(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The list is bound here, while t still has this thread's value; t itself is not
            // captured.
            threads.emplace_back([&service, &ids = made[t]] {
                for (int i = 0; i < kIds; ++i) {
                    ids.append(service.getId());
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
        std::set<QString> all;
        for (const QStringList &ids : made) {
            for (qsizetype i = 0; i < ids.size(); ++i) {
                // Within one thread the time stamps must strictly rise. Between threads there is
                // no order to compare, so repeats are left to the set.
                QVERIFY(i == 0 || uuidTimestamp(ids[i]) > uuidTimestamp(ids[i - 1]));
                // One clock sequence and node id per service.
                QCOMPARE(ids[i].mid(19), made[0][0].mid(19));
                all.insert(ids[i]);
            }
        }
        // A set drops duplicates: 4 × 20,000 ids give 80,000 entries only if all of them differ.
        QCOMPARE(all.size(), size_t(kThreads * kIds));
    }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
