/*
 * Drives the session health state and the busy/saving indicator with scripted input and compares
 * what they publish with what each row expects. Rows spell their input as short strings; small
 * helpers turn a letter into an error or an activity, and a published state back into letters, so
 * a whole run compares as one value. Reports travel through a broadcast channel that the cubit
 * under test listens to, and the event queue is flushed after each report before the next one goes
 * in. Time in the indicator tests comes from a fake clock, so the waits are exact and cost no real
 * time.
 */
#include "application/session/communication_busy_idle_cubit.h"
#include "application/session/session_health_cubit.h"
#include "core/broadcast_channel.h"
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

const SessionError kFine{ErrorLevel::none, ErrorGroup::communication, CommunicationError::none};
const SessionError kForeign{ErrorLevel::warning, ErrorGroup::communication,
                            CommunicationError::foreignConfiguration};
const SessionError kNoAnswer{ErrorLevel::critical, ErrorGroup::communication,
                             CommunicationError::noAnswer};
const SessionError kCrashed{ErrorLevel::critical, ErrorGroup::communication,
                            CommunicationError::crashed};
const SessionError kSocketLost{ErrorLevel::warning, ErrorGroup::communication,
                               CommunicationError::eventSocketLost};

// One letter per step: f fine, w foreign-configuration warning, n no answer,
// c crashed, e event socket lost, d dismissal of the hint, x dismissal of the
// event socket hint.
std::optional<SessionError> errorOf(QChar step)
{
    switch (step.toLatin1()) {
    case 'f': return kFine;
    case 'w': return kForeign;
    case 'n': return kNoAnswer;
    case 'c': return kCrashed;
    case 'e': return kSocketLost;
    // Covers the dismissal letters d and x too, so a caller has to handle those before it
    // dereferences the result.
    default: return std::nullopt;
    }
}

// The shown state as one letter: '-' fine, else the letter of the error.
QChar shown(const SessionHealthState &state)
{
    if (state.isFine()) {
        return u'-';
    }
    // Goes back through errorOf, so both directions share one table. Fine has returned above,
    // which is why f is not in the list. An error outside the list yields '?', which no row
    // expects, so that row fails.
    for (const QChar letter : {u'w', u'n', u'c', u'e'}) {
        if (state.error == errorOf(letter)) {
            return letter;
        }
    }
    return u'?';
}

CommunicationActivity activityOf(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'b': return CommunicationActivity::busy;
    case 's': return CommunicationActivity::saving;
    default: return CommunicationActivity::idle;
    }
}

// A state as "<saving><busy>" with 1 and 0.
QString flags(const CommunicationBusyIdleState &state)
{
    // Saving comes first: "11" is saving and busy, "01" busy alone, "00" idle.
    return u"%1%2"_s.arg(int(state.isSaving)).arg(int(state.isBusy));
}

} // namespace

class TstSessionHealth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionHealth_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shownStates");
        QTest::newRow("critical error shown") << u"n"_s << u"n"_s;
        QTest::newRow("fine report clears the error") << u"nf"_s << u"n-"_s;
        // c arrives while n is shown and is dropped, not queued: the fine report leads to '-', and
        // c does not follow it.
        QTest::newRow("errors wait while one is shown") << u"ncf"_s << u"n-"_s;
        // The first n is held off by the warning. Only the n sent after f is published, hence
        // "w-n".
        QTest::newRow("critical during warning waits for fine") << u"wnfn"_s << u"w-n"_s;
        QTest::newRow("warning shown until dismissed") << u"wd"_s << u"w-"_s;
        QTest::newRow("dismissed warning stays silent") << u"wdw"_s << u"w-"_s;
        QTest::newRow("critical shown after dismissal") << u"wdwc"_s << u"w-c"_s;
        // d calls the dismissal of the foreign-configuration hint, yet it clears the critical
        // error c as well; x is narrower, as the last row shows.
        QTest::newRow("dismissal clears a critical error") << u"cdn"_s << u"c-n"_s;
        // The state is fine from the start, but the first f is published all the same; only the
        // second is held back.
        QTest::newRow("fine reports publish fine once") << u"ff"_s << u"-"_s;
        QTest::newRow("event socket hint until its dismissal") << u"exn"_s << u"e-n"_s;
        QTest::newRow("a later socket loss is shown again") << u"exe"_s << u"e-e"_s;
        QTest::newRow("its dismissal keeps the foreign hint") << u"exw"_s << u"e-w"_s;
        QTest::newRow("its dismissal leaves other errors shown") << u"nx"_s << u"n"_s;
    }
    void sessionHealth()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shownStates);
        BroadcastChannel<SessionError> errors;
        SessionHealthCubit cubit(errors.stream(), std::make_shared<SessionInformation>());
        // Attached before the first step, as the comparison needs each state from the beginning.
        StreamRecorder<SessionHealthState> recorder(cubit.stream());

        for (const QChar step : steps) {
            if (step == u'd') {
                cubit.dismissForeignConfigurationHint();
            } else if (step == u'x') {
                cubit.dismissEventSocketHint();
            } else {
                errors.add(*errorOf(step));
            }
            // Lets the report reach the cubit before the next step, so that in "wd" the dismissal
            // finds the warning already shown.
            flushEvents();
        }

        QString published;
        for (const auto &state : recorder.values()) {
            published += shown(state);
        }
        QCOMPARE(published, shownStates);
        runTask(cubit.close());
    }

    // The error goes in after close, so the state has to stay at its initial fine value.
    void closedHealthIgnoresErrors()
    {
        BroadcastChannel<SessionError> errors;
        SessionHealthCubit cubit(errors.stream(), std::make_shared<SessionInformation>());
        runTask(cubit.close());
        errors.add(kNoAnswer);
        flushEvents();
        QVERIFY(cubit.state().isFine());
    }

    // Each step is "<milliseconds since start>:<b|i|s>"; the states are the
    // published ones with the time at which they appeared.
    void busyIdle_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("busy then idle")
            << QStringList{u"0:b"_s, u"500:i"_s} << QStringList{u"0:01"_s, u"500:00"_s};
        QTest::newRow("saving shown for three seconds")
            << QStringList{u"0:s"_s} << QStringList{u"0:11"_s, u"3000:00"_s};
        QTest::newRow("idle during saving ignored")
            << QStringList{u"0:s"_s, u"1000:i"_s} << QStringList{u"0:11"_s, u"3000:00"_s};
        // The busy report at 1000 publishes nothing, since both flags are already set. The save of
        // 100 ends at 100 + 3000 = 3100 and clears both flags, so that report is not shown
        // afterwards.
        QTest::newRow("busy during saving cleared at the end")
            << QStringList{u"0:b"_s, u"100:s"_s, u"1000:b"_s}
            << QStringList{u"0:01"_s, u"100:11"_s, u"3100:00"_s};
        QTest::newRow("idle after saving ended clears")
            << QStringList{u"0:s"_s, u"3500:b"_s, u"4000:i"_s}
            << QStringList{u"0:11"_s, u"3000:00"_s, u"3500:01"_s, u"4000:00"_s};
        // The second save does not extend the first: the flags clear at 3000, only 1000 after it.
        // Its own wait ends at 2000 + 3000 = 5000 and then clears the busy flag set at 3500.
        QTest::newRow("each save clears after its own wait")
            << QStringList{u"0:s"_s, u"2000:s"_s, u"3500:b"_s}
            << QStringList{u"0:11"_s, u"3000:00"_s, u"3500:01"_s, u"5000:00"_s};
    }
    void busyIdle()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        FakeClock clock;
        BroadcastChannel<CommunicationActivity> activity;
        CommunicationBusyIdleCubit cubit(activity.stream(), clock);
        QStringList published;
        auto subscription = cubit.stream().listen([&](const CommunicationBusyIdleState &state) {
            published << u"%1:%2"_s.arg(clock.monotonic().count()).arg(flags(state));
        });

        for (const QString &step : steps) {
            const auto parts = step.split(u':');
            // Steps hold absolute times while advance takes a difference: for 0, 100 and 1000 the
            // clock moves by 0, 100 and 900. The times in a row must therefore not decrease.
            clock.advance(Milliseconds(parts[0].toLongLong()) - clock.monotonic());
            activity.add(activityOf(parts[1].front()));
            flushEvents();
        }
        // Runs out the waits still open after the last step. The states keep the time at which
        // they came due, such as 3000, not the time after the jump.
        clock.advance(Milliseconds(10000));
        flushEvents();

        QCOMPARE(published, states);
        runTask(cubit.close());
    }

    // The cubit is destroyed without close while its saving wait is open. Moving the clock to the
    // end of that wait and sending another activity must not reach the destroyed object; the test
    // passes by getting to its end.
    void busyIdleReleasedWhileSavingIsShown()
    {
        FakeClock clock;
        BroadcastChannel<CommunicationActivity> activity;
        auto cubit = std::make_unique<CommunicationBusyIdleCubit>(activity.stream(), clock);
        activity.add(CommunicationActivity::saving);
        flushEvents();
        QCOMPARE(flags(cubit->state()), QStringLiteral("11"));

        cubit.reset();
        clock.advance(CommunicationBusyIdleCubit::kSavingShown);
        flushEvents();
        activity.add(CommunicationActivity::busy);
        flushEvents();
    }
};

QTEST_GUILESS_MAIN(TstSessionHealth)
#include "tst_session_health.moc"
