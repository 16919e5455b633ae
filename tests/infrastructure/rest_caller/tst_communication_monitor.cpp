/*
 * Checks how a CommunicationMonitor judges the gateway's answers and when it shows writes as busy
 * or idle. Each answer brings a request type, a status, a configuration counter and the name of
 * who changed it last; the monitor compares these with what it remembers and emits errors such as
 * foreignConfiguration or crashed. Writes have to be registered when sent and when answered, since
 * the expected counter and the busy state depend on them. A fake clock drives the timing, and
 * recorders collect both streams, so expected lists hold everything emitted since the test began.
 */
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "support/fake_clock.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <limits>

using namespace orbilume;
using domain::CommunicationError;
using infrastructure::CommunicationBusyIdle;
using infrastructure::CommunicationMonitor;
using infrastructure::RequestType;
using Errors = std::vector<CommunicationError>;
using States = std::vector<CommunicationBusyIdle>;

namespace {

// Turning the values into text lets QCOMPARE print readable names when two lists differ.
QStringList names(const Errors &errors)
{
    QStringList result;
    for (auto error : errors) {
        result.append(domain::toString(error));
    }
    return result;
}

QStringList names(const States &states)
{
    QStringList result;
    for (auto state : states) {
        result.append(infrastructure::toString(state));
    }
    return result;
}

} // namespace

class TstCommunicationMonitor : public QObject
{
    Q_OBJECT

private:
    // Every test builds its own, so no counter or timer carries over. The order of the members
    // matters: the monitor refers to the clock and the recorders subscribe to the monitor's
    // streams, so each has to be constructed after what it uses and destroyed before it.
    struct Fixture
    {
        test::FakeClock clock;
        CommunicationMonitor monitor{clock};
        test::StreamRecorder<CommunicationError> errors{monitor.communicationError()};
        test::StreamRecorder<CommunicationBusyIdle> states{monitor.communicationState()};

        // Plays one complete request. A write is registered and answered before its counter is
        // checked, as the check has to know of the write to accept a counter that is one higher; a
        // read skips both calls. Events are flushed so that the recorders are up to date on
        // return.
        void answer(RequestType type, int status, std::optional<qint64> counter,
                    std::optional<QString> by = QStringLiteral("me"),
                    const core::OrderedSet<int> &ignored = {})
        {
            if (type != RequestType::get) {
                monitor.registerWritingRequest();
                monitor.registerAnswer();
            }
            monitor.checkOrbilumeConfigInterrupted(type, status, counter, by, ignored);
            test::flushEvents();
        }
    };

private Q_SLOTS:
    // The first answer only sets the starting value of 100. The write accounts for 101 and the
    // read finds it unchanged. Then 103 is two higher without a write of our own, hence
    // foreignConfiguration, and 4 is lower than before, hence crashed.
    void workedExampleOfCounterChecks()
    {
        Fixture f;
        f.answer(RequestType::get, 200, 100);
        f.answer(RequestType::put, 200, 101);
        f.answer(RequestType::get, 200, 101);
        QCOMPARE(names(f.errors.values()), names(Errors{}));
        f.answer(RequestType::get, 200, 103);
        QCOMPARE(names(f.errors.values()), names(Errors{CommunicationError::foreignConfiguration}));
        f.answer(RequestType::get, 200, 4);
        QCOMPARE(names(f.errors.values()), names((Errors{CommunicationError::foreignConfiguration,
                                                         CommunicationError::crashed})));
    }

    // After the announced restart the fall from 50 to 3 is accepted and 3 becomes the new base, so
    // the rise to 9 is still reported as a foreign change.
    void expectedRestartSilencesOnlyAFallingCounter()
    {
        Fixture f;
        f.answer(RequestType::get, 200, 50);
        f.monitor.registerExpectedRestart();
        f.answer(RequestType::get, 200, 3);
        QCOMPARE(names(f.errors.values()), names(Errors{}));
        f.answer(RequestType::get, 200, 9);
        QCOMPARE(names(f.errors.values()), names(Errors{CommunicationError::foreignConfiguration}));
        // Forgets the remembered counter: 20 after 9 starts afresh and is not reported. The fall
        // to 2 then counts as a crash again, because no restart is expected any more.
        f.monitor.resetConnection();
        f.answer(RequestType::get, 200, 20);
        f.answer(RequestType::get, 200, 2);
        QCOMPARE(names(f.errors.values()), names((Errors{CommunicationError::foreignConfiguration,
                                                         CommunicationError::crashed})));
    }

    // A zero in the first answer ends the comparison for later ones too: neither the jump to 40
    // nor the fall to 2 is reported.
    void firstCounterZeroSwitchesTheCheckOff()
    {
        Fixture f;
        f.answer(RequestType::get, 200, 0);
        f.answer(RequestType::get, 200, 40);
        f.answer(RequestType::put, 200, 2);
        QCOMPARE(names(f.errors.values()), names(Errors{}));
    }

    // Each value must have exactly the type of its column, which is why the zero is written as
    // qint64(0). The request type travels as int and is cast back in the test.
    void countersAtTheEndsOfTheRange_data()
    {
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<bool>("writeOpen");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<Errors>("expected");
        // The gateway's counter cannot rise above the highest: it fell short
        // of the write, never a foreign change.
        QTest::newRow("a write after the highest counter")
            << highest << false << int(RequestType::put) << highest
            << Errors{CommunicationError::crashed};
        QTest::newRow("a write reaching the highest counter")
            << highest - 1 << false << int(RequestType::put) << highest << Errors{};
        // The distance from the lowest value to 0 is 2^63, one more than qint64 can hold, so it
        // cannot be found by plain subtraction. One open write explains a rise of one at most, so
        // the change is foreign.
        QTest::newRow("a read at the lowest counter with a write open")
            << lowest << true << int(RequestType::get) << qint64(0)
            << Errors{CommunicationError::foreignConfiguration};
    }
    void countersAtTheEndsOfTheRange()
    {
        // The expected counter and its bounds once overflowed here.
        QFETCH(qint64, stored);
        QFETCH(bool, writeOpen);
        QFETCH(int, type);
        QFETCH(qint64, counter);
        QFETCH(Errors, expected);
        Fixture f;
        f.answer(RequestType::get, 200, stored);
        // Registers a write without an answer, so it is still open when the next counter is
        // checked.
        if (writeOpen) {
            f.monitor.registerWritingRequest();
        }
        f.answer(RequestType(type), 200, counter);
        QCOMPARE(names(f.errors.values()), names(expected));
    }

    // The counter stays at 10 in the first three answers, so the name alone causes the reports,
    // and it does so on each read, not just on the first. The write with counter 11 makes "me" the
    // last to change the configuration, and the following read adds nothing.
    void lastChangedByReportsUntilOwnWriteRestoresIt()
    {
        Fixture f;
        f.answer(RequestType::put, 200, 10, QStringLiteral("me"));
        f.answer(RequestType::get, 200, 10, QStringLiteral("other"));
        f.answer(RequestType::get, 200, 10, QStringLiteral("other"));
        QCOMPARE(names(f.errors.values()),
                 names((Errors{CommunicationError::foreignConfiguration,
                               CommunicationError::foreignConfiguration})));
        f.answer(RequestType::put, 200, 11, QStringLiteral("me"));
        f.answer(RequestType::get, 200, 11, QStringLiteral("me"));
        QCOMPARE(f.errors.values().size(), size_t(2));
    }

    // The value -1 among the ignored codes is no status but a mark of this table: it asks the test
    // for a counter that has jumped.
    void statusesAreReportedUnlessIgnored_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("ignored");
        QTest::addColumn<Errors>("expected");
        QTest::newRow("401 request error")
            << 401 << QList<int>{} << Errors{CommunicationError::requestError};
        QTest::newRow("408 no answer")
            << 408 << QList<int>{} << Errors{CommunicationError::notFound};
        QTest::newRow("429 of another request")
            << 429 << QList<int>{} << Errors{CommunicationError::technicalError};
        QTest::newRow("429 ignored") << 429 << QList<int>{429} << Errors{};
        QTest::newRow("ignored status feeds the counter check")
            << 429 << QList<int>{429, -1} << Errors{CommunicationError::foreignConfiguration};
    }
    void statusesAreReportedUnlessIgnored()
    {
        QFETCH(int, status);
        QFETCH(QList<int>, ignored);
        QFETCH(Errors, expected);
        Fixture f;
        f.answer(RequestType::get, 200, 10);
        core::OrderedSet<int> codes;
        // Leaves out the mark -1, so that the monitor receives real status codes only.
        for (int code : ignored) {
            if (code >= 0) {
                codes.insert(code);
            }
        }
        // The last row's answer carries a counter that jumped by five.
        const qint64 counter = ignored.contains(-1) ? 15 : 10;
        // Calls the monitor directly with the row's status. With the counter still at 10, a report
        // can come from the status alone; with 15, an ignored 429 must still lead to the foreign
        // change being noticed.
        f.monitor.checkOrbilumeConfigInterrupted(RequestType::get, status, counter,
                                                 QStringLiteral("me"), codes);
        test::flushEvents();
        QCOMPARE(names(f.errors.values()), names(expected));
    }

    // The writes run from 0 to 50 ms and from 150 to 200 ms. Idle follows 200 ms after an answer,
    // so the first would bring it at 250 ms, but the second write starts before that and keeps the
    // state busy. Idle is then due at 400 ms.
    void backToBackWritesShowOneBusyPeriod()
    {
        Fixture f;
        f.monitor.registerWritingRequest();
        f.clock.advance(core::Milliseconds(50));
        f.monitor.registerAnswer();
        f.clock.advance(core::Milliseconds(100));
        f.monitor.registerWritingRequest();
        f.clock.advance(core::Milliseconds(50));
        f.monitor.registerAnswer();
        // Stops at 399 ms, one before idle is due; the single millisecond further down crosses
        // that edge.
        f.clock.advance(core::Milliseconds(199));
        QCOMPARE(names(f.states.values()), names(States{CommunicationBusyIdle::busy}));
        f.clock.advance(core::Milliseconds(1));
        QCOMPARE(names(f.states.values()),
                 names((States{CommunicationBusyIdle::busy, CommunicationBusyIdle::idle})));
        // Runs far beyond the five-second limit of a write, to show that no timer is left over
        // that would emit a second idle.
        f.clock.advance(core::Milliseconds(10000));
        QCOMPARE(f.states.values().size(), size_t(2));
    }

    // The write gets no answer, so the busy state is ended by the limit of 5000 ms, tested one
    // millisecond before and exactly on it.
    void longWriteEndsBusyAfterFiveSeconds()
    {
        Fixture f;
        f.monitor.registerWritingRequest();
        f.clock.advance(core::Milliseconds(4999));
        QCOMPARE(names(f.states.values()), names(States{CommunicationBusyIdle::busy}));
        f.clock.advance(core::Milliseconds(1));
        QCOMPARE(names(f.states.values()),
                 names((States{CommunicationBusyIdle::busy, CommunicationBusyIdle::idle})));
        // The late answer belongs to no counted write: no second idle, and the
        // next write starts a fresh busy period.
        f.monitor.registerAnswer();
        // Longer than the 200 ms after which a counted answer would bring idle, so a wrongly
        // emitted one would show up in the list below.
        f.clock.advance(core::Milliseconds(1000));
        f.monitor.registerWritingRequest();
        test::flushEvents();
        QCOMPARE(names(f.states.values()),
                 names((States{CommunicationBusyIdle::busy, CommunicationBusyIdle::idle,
                               CommunicationBusyIdle::busy})));
    }
};

QTEST_GUILESS_MAIN(TstCommunicationMonitor)
#include "tst_communication_monitor.moc"
