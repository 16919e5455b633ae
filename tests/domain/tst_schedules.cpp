/*
 * Checks the rules of schedules with Qt Test: when two events count as the same time, which times
 * lie inside an astronomical event's range, how weekdays map to numbers, how schedules compare,
 * hash and sort, and which repository calls lead to a write. Small helpers build events and
 * entries, so a test spells out just the values it is about. A slot that fetches columns gets its
 * rows from the slot of the same name ending in _data. Repository calls are run to their result
 * before the test looks at the schedule or at the writes recorded by the fake.
 */
#include "domain/domain_error.h"
#include "domain/schedules/schedule_repository.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::domain;

// QFETCH and addColumn pass values through the meta-type system, so the column types are declared
// here. The macro has to stand outside any namespace, hence the fully qualified names.
Q_DECLARE_METATYPE(orbilume::domain::ScheduleEvent)
Q_DECLARE_METATYPE(orbilume::domain::Weekdays)
Q_DECLARE_METATYPE(std::optional<orbilume::domain::Time>)

namespace {

// The parameters run minimum then maximum, but the initialiser takes the maximum first. Both are
// Time, so the compiler would not notice if the two were swapped.
ScheduleEvent astro(AstroEventType type, Time min, Time max, int offset = 0,
                    Weekdays days = {Weekday::mon})
{
    return ScheduleEvent::Astro{type, max, min, offset, std::move(days)};
}

ScheduleEvent at(Time time, Weekdays days = {Weekday::mon})
{
    return ScheduleEvent::AbsoluteTime{time, std::move(days)};
}

// The tests leave the scene at its default, so two entries built here differ by their event alone.
ScheduleEntry entry(ScheduleEvent event, const QString &sceneId = QStringLiteral("scene-1"))
{
    return ScheduleEntry{std::move(event), ScheduleOutput::singleScene(sceneId, sceneId)};
}

const Time kSix(6, 0);
const Time kEight(8, 0);

} // namespace

class TestSchedules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The kind of event, its type and its bounds decide; offset and weekdays do not. The first row
    // differs in offset (-30 against 15) and in day, yet still matches.
    void sameTimeEvent_data()
    {
        QTest::addColumn<ScheduleEvent>("first");
        QTest::addColumn<ScheduleEvent>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("sunrise, other offsets")
            << astro(AstroEventType::sunrise, kSix, kEight, -30)
            << astro(AstroEventType::sunrise, kSix, kEight, 15, {Weekday::sun}) << true;
        QTest::newRow("sunrise and sunset") << astro(AstroEventType::sunrise, kSix, kEight)
                                            << astro(AstroEventType::sunset, kSix, kEight) << false;
        QTest::newRow("other maximum") << astro(AstroEventType::sunset, kSix, kEight)
                                       << astro(AstroEventType::sunset, kSix, Time(8, 1)) << false;
        QTest::newRow("07:30 on other days")
            << at(Time(7, 30), {Weekday::mon}) << at(Time(7, 30), {Weekday::fri}) << true;
        QTest::newRow("07:30 and 07:31") << at(Time(7, 30)) << at(Time(7, 31)) << false;
        // Both sides name 06:00 on Monday, and the range is a single point, so just the kind of
        // event separates them.
        QTest::newRow("astronomical and absolute")
            << astro(AstroEventType::sunrise, kSix, kSix) << at(kSix) << false;
    }
    void sameTimeEvent()
    {
        QFETCH(ScheduleEvent, first);
        QFETCH(ScheduleEvent, second);
        QFETCH(bool, same);
        // Asked in both directions, because the relation has to be symmetric.
        QCOMPARE(entry(first).hasSameTimeEvent(second), same);
        QCOMPARE(entry(second).hasSameTimeEvent(first), same);
    }

    // Both bounds belong to the range: 08:00 is within, 08:01 is not. The values of a row must
    // follow the order of the columns.
    void timeWithinRange_data()
    {
        QTest::addColumn<ScheduleEvent>("event");
        QTest::addColumn<std::optional<Time>>("time");
        QTest::addColumn<Weekdays>("days");
        QTest::addColumn<bool>("within");
        const ScheduleEvent monday = astro(AstroEventType::sunrise, kSix, kEight);
        QTest::newRow("lower bound")
            << monday << std::optional(kSix) << Weekdays{Weekday::mon} << true;
        QTest::newRow("upper bound")
            << monday << std::optional(kEight) << Weekdays{Weekday::mon} << true;
        QTest::newRow("after the upper bound")
            << monday << std::optional(Time(8, 1)) << Weekdays{Weekday::mon} << false;
        // 07:00 lies between the bounds, so the day alone makes this false.
        QTest::newRow("other day")
            << monday << std::optional(Time(7, 0)) << Weekdays{Weekday::tue} << false;
        // One shared day is enough; Tuesday is not a day of the event and does no harm.
        QTest::newRow("one of the days")
            << monday << std::optional(Time(7, 0)) << Weekdays{Weekday::tue, Weekday::mon} << true;
        QTest::newRow("no time") << monday << std::optional<Time>() << Weekdays{Weekday::mon}
                                 << false;
        // Time and day agree exactly, but an absolute event has no range to be within.
        QTest::newRow("absolute event")
            << at(Time(7, 0)) << std::optional(Time(7, 0)) << Weekdays{Weekday::mon} << false;
    }
    void timeWithinRange()
    {
        QFETCH(ScheduleEvent, event);
        QFETCH(std::optional<Time>, time);
        QFETCH(Weekdays, days);
        QFETCH(bool, within);
        QCOMPARE(entry(event).isTimeWithinRange(time, days), within);
    }

    // Days count from 1 for Monday to 7 for Sunday. The neighbours 0 and 8 give no weekday instead
    // of wrapping round.
    void weekdayNumbers()
    {
        QCOMPARE(weekdayFromIndex(1), std::optional(Weekday::mon));
        QCOMPARE(weekdayFromIndex(7), std::optional(Weekday::sun));
        QCOMPARE(weekdayFromIndex(0), std::nullopt);
        QCOMPARE(weekdayFromIndex(8), std::nullopt);
        QCOMPARE(dayNumber(Weekday::fri), 5);
    }

    void equalityIgnoresSetOrder()
    {
        // The two schedules list their entries in opposite order, and the 06:00 entry also lists
        // its days in opposite order. Equal values must have equal hashes, so the hash may not
        // depend on either order.
        const Schedule a(QStringLiteral("S"), QStringLiteral("id"), true,
                         {entry(at(kSix, {Weekday::mon, Weekday::tue})), entry(at(kEight))});
        const Schedule b(QStringLiteral("S"), QStringLiteral("id"), true,
                         {entry(at(kEight)), entry(at(kSix, {Weekday::tue, Weekday::mon}))});
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
    }

    void ordering()
    {
        auto schedule = [](const QString &name, const QString &id) {
            return Schedule(name, id, false, {});
        };
        // "B" (code 66) sorts before "a" (97), so the schedule with id "y" comes first although
        // its name would tie with "b" if case were ignored.
        std::vector<Schedule> schedules{
            schedule(QStringLiteral("b"), QStringLiteral("x")),
            schedule(QStringLiteral("a"), QStringLiteral("tm/2")),
            schedule(QStringLiteral("a"), QStringLiteral("tm/10")),
            schedule(QStringLiteral("B"), QStringLiteral("y")),
        };
        std::sort(schedules.begin(), schedules.end(),
                  [](const Schedule &l, const Schedule &r) { return l.compareTo(r) < 0; });
        QStringList ids;
        for (const Schedule &s : schedules) {
            ids.append(s.id());
        }
        // Case-sensitive names, then ids as text ("10" before "2").
        QCOMPARE(ids, (QStringList{QStringLiteral("y"), QStringLiteral("tm/10"),
                                   QStringLiteral("tm/2"), QStringLiteral("x")}));
    }

    void repositoryOperations()
    {
        test::FakeScheduleRepository repository;
        const ScheduleEntry morning = entry(at(kSix));
        const ScheduleEntry evening = entry(at(Time(20, 0)));
        repository.store({Schedule(QStringLiteral("S"), QStringLiteral("s"), false, {morning})});

        // An entry that is not part of the schedule, removed: nothing to write.
        test::runTask(repository.updateEntry(QStringLiteral("s"), evening));
        QCOMPARE(repository.writes.size(), std::size_t(0));

        // The second argument is the entry to remove, the optional third the one to add, so
        // evening takes the place of morning.
        const Schedule replaced =
            test::runTask(repository.updateEntry(QStringLiteral("s"), morning, evening));
        QCOMPARE(replaced.entries(), core::OrderedSet<ScheduleEntry>{evening});

        // Morning was replaced above, so there is nothing to remove and the call simply adds it
        // beside evening.
        const Schedule added =
            test::runTask(repository.updateEntry(QStringLiteral("s"), morning, morning));
        QCOMPARE(added.entries(), (core::OrderedSet<ScheduleEntry>{evening, morning}));

        const Schedule active =
            test::runTask(repository.activateSchedule(QStringLiteral("s"), true));
        QVERIFY(active.active());
        QCOMPARE(active.entries(), added.entries());
        // The writes add up over the test: replace, add and activate make three, and the first
        // call contributed none.
        QCOMPARE(repository.writes.size(), std::size_t(3));

        const Schedule deleted =
            test::runTask(repository.updateEntry(QStringLiteral("s"), evening));
        QCOMPARE(deleted.entries(), core::OrderedSet<ScheduleEntry>{morning});
    }

    // An unknown schedule id makes both calls fail with DomainError::unknown, unlike an unknown
    // entry, which is passed over quietly.
    void unknownIdIsAProgrammingFault()
    {
        test::FakeScheduleRepository repository;
        QCOMPARE(test::failureOf(repository.activateSchedule(QStringLiteral("missing"), true)),
                 toString(DomainError::unknown));
        QCOMPARE(
            test::failureOf(repository.updateEntry(QStringLiteral("missing"), entry(at(kSix)))),
            toString(DomainError::unknown));
    }
};

QTEST_GUILESS_MAIN(TestSchedules)
#include "tst_schedules.moc"
