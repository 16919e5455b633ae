// The acceptance protocol's state holder over a scripted collector and
// writer: the states of a creation, progress listened to once, cancelling
// and starting again, the failure state, sharing the written file, and the
// holder released in the middle of a creation.

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "core/detach.h"
#include "support/domain/fake_acceptance_protocol.h"
#include "support/log_capture.h"
#include "support/platform/fake_share.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::test;
using namespace Qt::StringLiterals;

using States = std::vector<AcceptanceProtocolState>;
Q_DECLARE_METATYPE(States)

namespace {

// Returns the common state type rather than the progress type, so the result compares directly
// with state() and fits into a States list.
AcceptanceProtocolState update(int progress, bool finished = false)
{
    return AcceptanceProtocolUpdateState{progress, finished};
}

// Keeps a handle on each port beside the cubit, so a test can script a port before a creation and
// inspect it afterwards, even once the cubit has been released.
struct Holder
{
    std::shared_ptr<FakeAcceptanceProtocolDataFetcher> fetcher =
        std::make_shared<FakeAcceptanceProtocolDataFetcher>();
    std::shared_ptr<FakeAcceptanceProtocolCreator> creator =
        std::make_shared<FakeAcceptanceProtocolCreator>();
    std::shared_ptr<FakeShare> share = std::make_shared<FakeShare>();
    std::shared_ptr<AcceptanceProtocolCubit> cubit =
        std::make_shared<AcceptanceProtocolCubit>(fetcher, creator, share);

    // The arguments are accepter, comment, engineer and name, in that order. All four are strings,
    // so a mix-up would compile; creationPublishesItsProgress pins the mapping.
    QCoro::Task<> start()
    {
        return cubit->startCreatePdf(u"Bruno Buyer"_s, u"Comment"_s, u"Eva Engineer"_s,
                                     u"Hall B"_s);
    }
};

} // namespace

class TestAcceptanceProtocolCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creationPublishesItsProgress()
    {
        Holder holder;
        // Listens before the start, so that the first progress of 0 is recorded too.
        StreamRecorder<AcceptanceProtocolState> states(holder.cubit->stream());
        runTask(holder.start());
        flushEvents();
        // The collector's current value (0) and each of its steps, then the
        // written file; equal states are not published twice.
        QCOMPARE(states.values(),
                 (States{update(0), update(40), update(80), update(100), update(100, true)}));
        QCOMPARE(holder.creator->written.size(), std::size_t(1));
        // Four different texts show which argument ends up in which field.
        const auto &entries = holder.creator->written.front();
        QCOMPARE(entries.name, u"Hall B"_s);
        QCOMPARE(entries.engineer, u"Eva Engineer"_s);
        QCOMPARE(entries.accepter, u"Bruno Buyer"_s);
        QCOMPARE(entries.comment, u"Comment"_s);
        QCOMPARE(holder.cubit->path(), std::optional(holder.creator->path));
    }

    void secondStartListensOnceAndBeginsAtZero()
    {
        Holder holder;
        runTask(holder.start());
        holder.cubit->resetState();
        flushEvents();
        // Attached only after the reset has been flushed, so the list holds the second run alone.
        // That run has to begin at 0, not at the 100 where the first one ended.
        StreamRecorder<AcceptanceProtocolState> states(holder.cubit->stream());
        runTask(holder.start());
        flushEvents();
        QCOMPARE(states.values(),
                 (States{update(0), update(40), update(80), update(100), update(100, true)}));
        QCOMPARE(holder.creator->written.size(), std::size_t(2));
    }

    void cancelDuringCollectionThenStartAgain()
    {
        Holder holder;
        StreamRecorder<AcceptanceProtocolState> states(holder.cubit->stream());
        // The task runs at once up to its first suspension, so the creation is already under way
        // when cancel() is called.
        auto first = holder.start();
        runTask(holder.cubit->cancel());
        // The cancelled creation must end normally: runTask would rethrow an exception and fail
        // the test.
        runTask(std::move(first));
        flushEvents();
        QVERIFY(holder.creator->written.empty());
        QCOMPARE(holder.cubit->state(), update(0));
        QVERIFY(!holder.cubit->path());

        // Drops the states of the cancelled run, so that the last state checked below belongs to
        // the new one.
        states.clear();
        runTask(holder.start());
        flushEvents();
        QCOMPARE(states.values().back(), update(100, true));
        QCOMPARE(holder.creator->written.size(), std::size_t(1));
    }

    void startWhileACollectionRunsEndsWithoutFile()
    {
        Holder holder;
        // The gate holds the collection until complete() is called, which keeps the first creation
        // busy while the second one starts.
        holder.fetcher->gate.emplace();
        auto first = holder.start();
        flushEvents();
        // The collector skips a second collection: the second start ends
        // quietly, the first goes on to its file.
        runTask(holder.start());
        QVERIFY(holder.creator->written.empty());
        // Two starts, one fetch: the second start has ended while the first still waits at the
        // gate.
        QCOMPARE(holder.fetcher->fetches, 1);
        holder.fetcher->gate->complete();
        runTask(std::move(first));
        QCOMPARE(holder.creator->written.size(), std::size_t(1));
    }

    void failureBecomesTheFailureState_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("the collection fails") << true;
        QTest::newRow("the writing fails") << false;
    }
    void failureBecomesTheFailureState()
    {
        QFETCH(bool, collection);
        Holder holder;
        (collection ? holder.fetcher->failure : holder.creator->failure) = true;
        // The error goes two ways: the task rethrows it to the caller, and the cubit turns it into
        // a state. A failing collection leaves the progress at 80; a failing writer leaves 100,
        // because writing follows the complete collection.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(holder.start()));
        flushEvents();
        // The last progress stays visible with the failure; no file is kept.
        QCOMPARE(holder.cubit->state(),
                 AcceptanceProtocolState(AcceptanceProtocolFailureState{collection ? 80 : 100}));
        QVERIFY(!holder.cubit->path());
        // Sharing without a file has to end quietly and must not reach the share port.
        runTask(holder.cubit->share(QRect()));
        QVERIFY(holder.share->shared.empty());
    }

    void shareOffersTheLastFile()
    {
        Holder holder;
        runTask(holder.start());
        // The second run writes to another path, so a path kept from the first run would show up
        // in the comparison.
        holder.creator->path = u"/documents/second.pdf"_s;
        holder.cubit->resetState();
        runTask(holder.start());
        runTask(holder.cubit->share(QRect(10, 20, 300, 100)));
        QCOMPARE(holder.share->shared, (std::vector<QStringList>{{u"/documents/second.pdf"_s}}));
    }

    void releasedInTheMiddleOfACreation_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("while collecting") << false;
        QTest::newRow("while writing") << true;
    }
    void releasedInTheMiddleOfACreation()
    {
        QFETCH(bool, whileWriting);
        // Created before the holder and so destroyed after it; it listens during the whole life of
        // the cubit.
        LogCapture log;
        Holder holder;
        StreamRecorder<AcceptanceProtocolState> states(holder.cubit->stream());
        if (!whileWriting) {
            holder.fetcher->gate.emplace();
        }
        auto creating = holder.start();
        // Each turn delivers queued events, and a resumed step may queue further ones. With the
        // gate set the creation waits in the collection; without it the turns carry it further, so
        // their number depends on the steps of the scripted collector.
        for (int turn = 0; turn < 4; ++turn) {
            flushEvents();
        }
        runTask(holder.cubit->close());
        // Taken after close() and before the release, so that anything published later makes the
        // list longer than this.
        const std::size_t heard = states.values().size();
        holder.cubit.reset();
        // Only the collecting case has a gate. Completing it resumes the creation when the cubit's
        // owner has already let go.
        if (holder.fetcher->gate) {
            holder.fetcher->gate->complete();
        }
        // The work runs out without touching the released holder: nothing
        // more is published and nothing escapes.
        runTask(std::move(creating));
        flushEvents();
        QCOMPARE(states.values().size(), heard);
        QVERIFY(states.isDone());
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestAcceptanceProtocolCubit)
#include "tst_acceptance_protocol_cubit.moc"
