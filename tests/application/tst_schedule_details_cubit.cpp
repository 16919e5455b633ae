// One schedule's details: following the repository, renaming (shown at
// once, the stored name back when the write is refused), deleting and
// removing one event.

#include "application/schedules/schedule_details_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "domain/domain_error.h"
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

// An entry for Monday at the full hour. The weekday and the scene are fixed, so two entries differ
// in their hour alone: at(7) and at(9) are two members of a set.
ScheduleEntry at(int hour)
{
    return {ScheduleEvent::AbsoluteTime{Time(hour, 0), {domain::Weekday::mon}},
            ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)};
}

// One stored schedule with two entries, and the cubit showing it. The member initialisers run
// before the constructor's body, so the repositories, the bus and the recorder exist by the time
// the cubit is created.
struct Details
{
    Details()
    {
        // The repository must hold the schedule before the cubit starts following it.
        schedules->store({stored});
        cubit = std::make_unique<application::ScheduleDetailsCubit>(schedules, scenes, bus, stored);
    }

    Schedule stored{u"Weekdays"_s, u"1"_s, true, {at(7), at(9)}};
    std::shared_ptr<test::FakeScheduleRepository> schedules =
        std::make_shared<test::FakeScheduleRepository>();
    std::shared_ptr<test::FakeLightSceneRepository> scenes =
        std::make_shared<test::FakeLightSceneRepository>();
    std::shared_ptr<core::EventBus> bus = std::make_shared<core::EventBus>();
    // Listens from before the cubit exists, so the counts in the tests cover everything it
    // announces in its lifetime.
    test::StreamRecorder<SceneUpdate> announced{
        bus->on<application::UpdateFinished<domain::LightScene>>()};
    std::unique_ptr<application::ScheduleDetailsCubit> cubit;
};

} // namespace

class TestScheduleDetailsCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheSchedule()
    {
        Details details;
        QCOMPARE(details.cubit->state().entries, (core::OrderedSet<ScheduleEntry>{at(7), at(9)}));
        // Removing one of two events asks nothing and leaves the other.
        runTask(details.cubit->removeEntry(at(7)));
        test::flushEvents();
        QCOMPARE(details.cubit->state().entries, core::OrderedSet<ScheduleEntry>{at(9)});
        // The deleted schedule keeps the last state.
        runTask(details.cubit->deleteSchedule());
        test::flushEvents();
        QCOMPARE(details.cubit->state().schedule.name(), u"Weekdays"_s);
        // The count covers the removal and the deletion together: the two operations lead to a
        // single announcement.
        QCOMPARE(details.announced.values().size(), std::size_t(1));
        QVERIFY(details.announced.values().front()->areAllDataAffected);
    }

    void rename_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored") << false;
        QTest::newRow("refused by the gateway") << true;
    }
    void rename()
    {
        QFETCH(bool, refused);
        Details details;
        if (refused) {
            // Makes the fake repository's writes fail with this error, which the rename has to
            // pass on to its caller.
            details.schedules->writeError =
                std::make_exception_ptr(domain::DomainErrorException(domain::DomainError::unknown));
        }
        // Attached before the rename starts. The front of the recorded list is then the first
        // state the rename causes, not one from the setup.
        test::StreamRecorder<application::ScheduleDetailsState> states(details.cubit->stream());
        auto renaming = details.cubit->renameSchedule(u"Holidays"_s);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException, runTask(std::move(renaming)));
        } else {
            runTask(std::move(renaming));
        }
        test::flushEvents();
        // The new name shows before the gateway answers.
        QVERIFY(!states.values().empty());
        QCOMPARE(states.values().front().schedule.name(), u"Holidays"_s);
        // A refused rename keeps the new name on show, the stored one unchanged.
        QCOMPARE(details.cubit->state().schedule.name(), u"Holidays"_s);
        // The shown and the stored name can differ: after a refusal the state says Holidays while
        // the repository still holds Weekdays.
        QCOMPARE(details.schedules->get(u"1"_s)->name(), refused ? u"Weekdays"_s : u"Holidays"_s);
        // A refused rename changed nothing that others would have to reload, so it announces
        // nothing.
        QCOMPARE(details.announced.values().size(), std::size_t(refused ? 0 : 1));
    }

    // The cubit is gone before the refused write is awaited to its end. The caller must still get
    // the repository's error, not an ObjectReleasedError that would hide why the rename failed.
    void releasedWhileRenaming()
    {
        Details details;
        details.schedules->writeError =
            std::make_exception_ptr(domain::DomainErrorException(domain::DomainError::unknown));
        auto renaming = details.cubit->renameSchedule(u"Holidays"_s);
        details.cubit.reset();
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException, runTask(std::move(renaming)));
    }
};

QTEST_GUILESS_MAIN(TestScheduleDetailsCubit)
#include "tst_schedule_details_cubit.moc"
