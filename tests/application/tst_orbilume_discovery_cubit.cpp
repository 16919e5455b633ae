/*
 * Tests the search for gateways with a scripted adapter and a fake clock. The test sets the
 * adapter's found list and reports a status; the cubit reacts to the status by reading the list,
 * removing duplicates and emitting a state. A start also sets a timer that brings up a hint if
 * nothing is found in time. The tests cover that timer, repeated, failed and restarted searches,
 * and a cubit released in the middle of a start.
 */
#include "application/discovery/orbilume_discovery_cubit.h"
#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "domain/domain_error.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::FakeClock;
using orbilume::test::flushEvents;
using orbilume::test::runTask;
using orbilume::test::StreamRecorder;

namespace {

// An adapter whose start the test may hold back or make fail; statuses and
// the found list are set by the test.
class FakeDiscoveryAdapter final : public OrbilumeDiscoveryAdapter
{
public:
    int starts = 0;
    int stops = 0;
    // Counts subscriptions, which lets a test see that a restart does not listen a second time.
    int listens = 0;
    bool failStart = false;
    // While null, start does not wait; otherwise it is held until the test completes the gate.
    std::shared_ptr<Completer<>> startGate;
    QList<OrbilumeAdvertisement> found;

    void report(DiscoveryStatus status) { m_channel.add(status); }

    // The call is counted before it can fail, so a failed start followed by a good one gives 2.
    // searchStarted is reported only once the gate has opened.
    QCoro::Task<> start() override
    {
        ++starts;
        if (failStart) {
            throw DomainErrorException(DomainError::technicalError);
        }
        // The local copy keeps the completer alive while the coroutine is suspended, even if the
        // test replaces startGate.
        if (auto gate = startGate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        report(DiscoveryStatus::searchStarted);
    }
    QCoro::Task<> stop() override
    {
        ++stops;
        report(DiscoveryStatus::idle);
        co_return;
    }
    Stream<DiscoveryStatus> status() const override
    {
        // The interface declares status as const, so the count needs the cast; the adapters in
        // these tests are not const objects.
        ++const_cast<FakeDiscoveryAdapter *>(this)->listens;
        return m_channel.stream();
    }
    QList<OrbilumeAdvertisement> discoveredOrbilumes() const override { return found; }

private:
    BroadcastChannel<DiscoveryStatus> m_channel;
};

// The id and the name derive from the serial, so two calls with the same serial and different
// addresses describe one gateway whose address has changed.
OrbilumeAdvertisement advertisement(const QString &serial, const QString &ip)
{
    return OrbilumeAdvertisement(ip, serial, u"OrbiLume"_s, u"id-"_s + serial,
                                 u"orbilume-"_s + serial, Mode::automatic,
                                 ConfigStep::configFinished);
}

struct Fixture
{
    // Declared before the cubit and so destroyed after it, because the cubit's timer runs on this
    // clock.
    FakeClock clock;
    std::shared_ptr<FakeDiscoveryAdapter> adapter = std::make_shared<FakeDiscoveryAdapter>();
    // Held by pointer so that a test can release the cubit while the adapter and the clock live
    // on.
    std::unique_ptr<OrbilumeDiscoveryCubit> cubit =
        std::make_unique<OrbilumeDiscoveryCubit>(adapter, clock);

    void start()
    {
        runTask(cubit->discoveryStartRequested());
        flushEvents();
    }
    OrbilumeDiscoveryState::Kind kind() const { return cubit->state().kind; }
};

} // namespace

class TstOrbilumeDiscoveryCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duplicatesKeepFirstPositionAndLastData()
    {
        const QList<OrbilumeAdvertisement> found{advertisement(u"A"_s, u"127.0.0.1"_s),
                                                 advertisement(u"B"_s, u"127.0.0.2"_s),
                                                 advertisement(u"A"_s, u"127.0.0.3"_s)};
        const QList<OrbilumeAdvertisement> expected{advertisement(u"A"_s, u"127.0.0.3"_s),
                                                    advertisement(u"B"_s, u"127.0.0.2"_s)};
        QCOMPARE(OrbilumeDiscoveryCubit::withoutDuplicates(found), expected);
    }

    void searchShowsTheFoundList()
    {
        Fixture f;
        StreamRecorder<OrbilumeDiscoveryState> recorder(f.cubit->stream());
        f.start();
        // The list has to be in place before the status is reported, since the cubit reads it in
        // response.
        f.adapter->found = {advertisement(u"A"_s, u"127.0.0.1"_s),
                            advertisement(u"A"_s, u"127.0.0.2"_s)};
        f.adapter->report(DiscoveryStatus::listChanged);
        flushEvents();

        // The whole sequence is compared: one empty search, then one state with the two entries
        // for A merged into the later one.
        const std::vector<OrbilumeDiscoveryState> expected{
            OrbilumeDiscoveryState::searching({}),
            OrbilumeDiscoveryState::searching({advertisement(u"A"_s, u"127.0.0.2"_s)})};
        QCOMPARE(recorder.values(), expected);
        runTask(f.cubit->close());
    }

    // Whether the hint appears a minute after the start, by what the search
    // found meanwhile.
    void noResultHint_data()
    {
        QTest::addColumn<bool>("foundOne");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("hinted");
        QTest::newRow("nothing found") << false << false << true;
        QTest::newRow("empty list change keeps the timer") << false << false << true;
        QTest::newRow("found gateway cancels the timer") << true << false << false;
        QTest::newRow("stop cancels the timer") << false << true << false;
    }
    void noResultHint()
    {
        QFETCH(bool, foundOne);
        QFETCH(bool, stopped);
        QFETCH(bool, hinted);
        Fixture f;
        f.start();
        if (foundOne) {
            f.adapter->found = {advertisement(u"A"_s, u"127.0.0.1"_s)};
        }
        // The status is reported with an empty list too, because only an actual find may cancel
        // the timer.
        f.adapter->report(DiscoveryStatus::listChanged);
        flushEvents();
        if (stopped) {
            f.cubit->stopDiscovery();
            flushEvents();
        }
        const auto before = f.kind();

        f.clock.advance(OrbilumeDiscoveryCubit::kNoResultHint);
        flushEvents();

        QCOMPARE(f.kind() == OrbilumeDiscoveryState::Kind::unsuccessfulSearch, hinted);
        // Without the hint the kind must stay what it was, searching after a find and idle after a
        // stop.
        if (!hinted) {
            QCOMPARE(f.kind(), before);
        }
        runTask(f.cubit->close());
    }

    void searchGoesOnAfterTheHint()
    {
        Fixture f;
        f.start();
        f.clock.advance(OrbilumeDiscoveryCubit::kNoResultHint);
        flushEvents();
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::unsuccessfulSearch);
        f.adapter->found = {advertisement(u"A"_s, u"127.0.0.1"_s)};
        f.adapter->report(DiscoveryStatus::listChanged);
        flushEvents();
        // The hint does not end the search: a gateway found afterwards still reaches the state.
        QCOMPARE(f.cubit->state().foundOrbilumes.size(), 1);
        runTask(f.cubit->close());
    }

    void repeatedStartDoesNothingWhileRunning()
    {
        Fixture f;
        f.start();
        // Half the time passes before the second start. Had that start set the timer anew, the
        // hint would come only after one and a half times the period, and the check below would
        // fail.
        f.clock.advance(OrbilumeDiscoveryCubit::kNoResultHint / 2);
        f.start();
        QCOMPARE(f.adapter->starts, 1);
        // The first timer still ends the minute.
        f.clock.advance(OrbilumeDiscoveryCubit::kNoResultHint / 2);
        flushEvents();
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::unsuccessfulSearch);
        runTask(f.cubit->close());
    }

    void restartAfterStopReusesTheSubscription()
    {
        Fixture f;
        f.start();
        f.cubit->stopDiscovery();
        flushEvents();
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::idle);
        f.start();
        QCOMPARE(f.adapter->starts, 2);
        // The second start goes to the adapter again but keeps the subscription made by the first.
        QCOMPARE(f.adapter->listens, 1);
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::searching);
        runTask(f.cubit->close());
        // One stop comes from stopDiscovery and the other from close, which ends the search still
        // running.
        QCOMPARE(f.adapter->stops, 2);
    }

    void failedStartAllowsANewStart()
    {
        Fixture f;
        f.adapter->failStart = true;
        f.start();
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::failure);
        f.adapter->failStart = false;
        // A failed start must not count as running, or this one would be ignored like a repeated
        // start.
        f.start();
        QCOMPARE(f.adapter->starts, 2);
        QCOMPARE(f.kind(), OrbilumeDiscoveryState::Kind::searching);
        runTask(f.cubit->close());
    }

    void releasedWhileStarting()
    {
        Fixture f;
        f.adapter->startGate = std::make_shared<Completer<>>();
        auto outcome = std::make_shared<QString>();
        // The task and the result are parameters, not captures, so they live in the coroutine's
        // frame for as long as it is suspended.
        auto watch = [](QCoro::Task<> task, std::shared_ptr<QString> outcome) -> QCoro::Task<> {
            try {
                co_await task;
                *outcome = u"done"_s;
            } catch (const ObjectReleasedError &) {
                *outcome = u"released"_s;
            }
        };
        auto starting = f.cubit->discoveryStartRequested();
        auto watching = watch(std::move(starting), outcome);
        flushEvents();
        // The cubit goes while its start is suspended in the adapter. Opening the gate then
        // resumes the start, which has to end in ObjectReleasedError instead of touching the
        // released cubit.
        f.cubit.reset();
        f.adapter->startGate->complete();
        flushEvents();
        // A hint timer left behind by the released cubit would fire in this step.
        f.clock.advance(OrbilumeDiscoveryCubit::kNoResultHint);
        flushEvents();
        QCOMPARE(*outcome, u"released"_s);
    }
};

QTEST_GUILESS_MAIN(TstOrbilumeDiscoveryCubit)
#include "tst_orbilume_discovery_cubit.moc"
