// The automation page's schedule list: its order, the scenes of each
// schedule, the selection for deleting, and what creating and deleting
// announce on the event bus.

#include "application/schedules/schedule_overview_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::Schedule;
using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::ScheduleOutput;
using domain::Time;
using test::runTask;
using SceneUpdate = std::shared_ptr<const application::UpdateFinished<domain::LightScene>>;

namespace {

// The scene's id also serves as its name in the entry. A test that finds Morning instead of 201
// therefore shows that the name was looked up in the scene repository.
ScheduleEntry callsScene(const QString &sceneId, int hour)
{
    return {ScheduleEvent::AbsoluteTime{Time(hour, 0), {domain::Weekday::mon}},
            ScheduleOutput::singleScene(sceneId, sceneId)};
}

domain::LightScene scene(const QString &id, const QString &name)
{
    return domain::LightScene(u"icon"_s, id, domain::Name::withoutValidation(name), {});
}

// Two scenes and four schedules behind a ready cubit. Schedule 2 has three entries that call two
// different scenes; the others have none.
struct Overview
{
    Overview()
    {
        scenes->scenes = {scene(u"201"_s, u"Morning"_s), scene(u"202"_s, u"Evening"_s)};
        // Stored out of order on purpose, as b#1, B#2, a#4, a#3, so the sorted list cannot come
        // about by accident. Two schedules share the name a to bring the order by id into play.
        schedules->store(
            {Schedule(u"b"_s, u"1"_s, false, {}),
             Schedule(u"B"_s, u"2"_s, false,
                      {callsScene(u"201"_s, 7), callsScene(u"201"_s, 9), callsScene(u"202"_s, 20)}),
             Schedule(u"a"_s, u"4"_s, false, {}), Schedule(u"a"_s, u"3"_s, false, {})});
        cubit = std::make_unique<application::ScheduleOverviewCubit>(schedules, scenes, bus);
        // Lets the cubit take in the repository's first list. The tests read its state right after
        // construction and rely on this.
        test::flushEvents();
    }

    // Joins name and id, as in a#3, because the name alone would not tell the two schedules called
    // a apart.
    QStringList names() const
    {
        QStringList names;
        for (const Schedule &schedule : cubit->state().schedules) {
            names.append(schedule.name() + u'#' + schedule.id());
        }
        return names;
    }

    std::shared_ptr<test::FakeScheduleRepository> schedules =
        std::make_shared<test::FakeScheduleRepository>();
    std::shared_ptr<test::FakeLightSceneRepository> scenes =
        std::make_shared<test::FakeLightSceneRepository>();
    std::shared_ptr<core::EventBus> bus = std::make_shared<core::EventBus>();
    test::StreamRecorder<SceneUpdate> announced{
        bus->on<application::UpdateFinished<domain::LightScene>>()};
    std::unique_ptr<application::ScheduleOverviewCubit> cubit;
};

} // namespace

class TestScheduleOverviewCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listAndScenes()
    {
        Overview overview;
        // Character codes: upper case first; equal names by id.
        QCOMPARE(overview.names(), (QStringList{u"B#2"_s, u"a#3"_s, u"a#4"_s, u"b#1"_s}));
        const auto &state = overview.cubit->state();
        // A scene called by two entries counts once.
        QCOMPARE(state.getSceneNamesOfSchedule(u"2"_s),
                 (core::OrderedSet<QString>{u"Morning"_s, u"Evening"_s}));
        // A schedule without entries and an id that is not in the list both answer with an empty
        // set, not with an error.
        QCOMPARE(state.getSceneNamesOfSchedule(u"1"_s), core::OrderedSet<QString>());
        QCOMPARE(state.getSceneNamesOfSchedule(u"unknown"_s), core::OrderedSet<QString>());

        // The list follows the repository.
        runTask(overview.schedules->delete_(u"1"_s));
        test::flushEvents();
        QCOMPARE(overview.names(), (QStringList{u"B#2"_s, u"a#3"_s, u"a#4"_s}));
    }

    void eachScheduleKeepsItsOwnScenes()
    {
        // The scenes of all schedules are read together and then handed out.
        Overview overview;
        overview.scenes->scenes.push_back(scene(u"203"_s, u"Night"_s));
        overview.schedules->store(
            {Schedule(u"B"_s, u"2"_s, false,
                      {callsScene(u"201"_s, 7), callsScene(u"201"_s, 9), callsScene(u"202"_s, 20)}),
             Schedule(u"C"_s, u"5"_s, false, {callsScene(u"203"_s, 22), callsScene(u"202"_s, 6)}),
             Schedule(u"D"_s, u"6"_s, false, {callsScene(u"unknown"_s, 8)})});
        test::flushEvents();
        const auto &state = overview.cubit->state();
        QCOMPARE(state.getSceneNamesOfSchedule(u"2"_s),
                 (core::OrderedSet<QString>{u"Morning"_s, u"Evening"_s}));
        QCOMPARE(state.getSceneNamesOfSchedule(u"5"_s),
                 (core::OrderedSet<QString>{u"Evening"_s, u"Night"_s}));
        QCOMPARE(state.getSceneNamesOfSchedule(u"6"_s), core::OrderedSet<QString>());
        // An id without a matching scene adds no name, yet the schedule keeps its entry in the
        // map. The empty set alone would not show this, since an unlisted schedule answers the
        // same.
        QVERIFY(state.scheduleIdScenesMap.find(u"6"_s) != nullptr);
    }

    // Selecting a schedule a second time takes it out again, and taking out the last one also ends
    // the selection mode. clearSelection differs: it empties the set but leaves the mode on, until
    // disableSelection ends it.
    void selection()
    {
        Overview overview;
        auto &cubit = *overview.cubit;
        // Copies, not references: the following calls change the cubit's state, and a reference
        // into its list might not outlast that.
        const Schedule first = cubit.state().schedules.at(0);
        const Schedule second = cubit.state().schedules.at(1);
        cubit.selectSchedule(first);
        cubit.selectSchedule(second);
        QVERIFY(cubit.state().isSelectionActive);
        cubit.selectSchedule(first);
        QCOMPARE(cubit.state().selectedSchedules, core::OrderedSet<Schedule>{second});
        cubit.selectSchedule(second);
        QVERIFY(!cubit.state().isSelectionActive);

        cubit.selectSchedule(first);
        cubit.clearSelection();
        QVERIFY(cubit.state().selectedSchedules.isEmpty());
        QVERIFY(cubit.state().isSelectionActive);
        cubit.disableSelection();
        QVERIFY(!cubit.state().isSelectionActive);
    }

    void createAnnouncesItsScenes()
    {
        Overview overview;
        runTask(overview.cubit->createSchedule(u"Night"_s));
        test::flushEvents();
        // The part after the # is the id that the fake repository gives the new schedule, made
        // from its name.
        QVERIFY(overview.names().contains(u"Night#schedule-Night"_s));
        QCOMPARE(overview.announced.values().size(), std::size_t(1));
        // Creating announces a limited update, whereas deleting marks all data as affected.
        QVERIFY(!overview.announced.values().front()->areAllDataAffected);
    }

    void deleteSelectedSchedules()
    {
        Overview overview;
        auto &cubit = *overview.cubit;
        // Positions 0 and 3 in the sorted list are B#2 and b#1, which leaves the two schedules
        // named a.
        cubit.selectSchedule(cubit.state().schedules.at(0));
        cubit.selectSchedule(cubit.state().schedules.at(3));
        runTask(cubit.deleteSelectedSchedules());
        test::flushEvents();
        QCOMPARE(overview.names(), (QStringList{u"a#3"_s, u"a#4"_s}));
        QVERIFY(!cubit.state().isSelectionActive);
        QVERIFY(cubit.state().selectedSchedules.isEmpty());
        // Two schedules are deleted but one announcement is made, so listeners reload once for the
        // whole selection.
        QCOMPARE(overview.announced.values().size(), std::size_t(1));
        QVERIFY(overview.announced.values().front()->areAllDataAffected);
    }

    void toggleWritesThroughTheRepository()
    {
        Overview overview;
        runTask(overview.cubit->toggleSchedule(u"2"_s, true));
        test::flushEvents();
        // Schedule 2 sorts to position 0 and was stored as inactive.
        QVERIFY(overview.cubit->state().schedules.at(0).active());
        // The schedules stored by the fixture must not count as writes; the single one is the
        // toggle.
        QCOMPARE(overview.schedules->writes.size(), std::size_t(1));
    }

    // Unlike a pending check, a deletion that has begun runs to its end without its cubit: the
    // task must not throw, and schedule 2, the first in the list, must be gone from the
    // repository.
    void releasedWhileDeleting()
    {
        Overview overview;
        overview.cubit->selectSchedule(overview.cubit->state().schedules.at(0));
        auto deleting = overview.cubit->deleteSelectedSchedules();
        overview.cubit.reset();
        runTask(std::move(deleting));
        QVERIFY(!overview.schedules->get(u"2"_s));
    }
};

QTEST_GUILESS_MAIN(TestScheduleOverviewCubit)
#include "tst_schedule_overview_cubit.moc"
