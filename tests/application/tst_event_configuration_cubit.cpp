// The schedule event editor: limits of the sun-event window, when an event
// may be saved, the overlap with another event's window, the stored event's
// limits against the site's defaults, and the awaited write.

#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/event_scenes_selection_cubit.h"
#include "domain/domain_error.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ScheduleEventType;
using application::TimeConfigurationType;
using domain::AstroEventType;
using domain::LocationInfo;
using domain::Schedule;
using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::ScheduleOutput;
using domain::Time;
using domain::Weekday;
using test::runTask;

// Test data columns travel through Qt's meta-type system, which has to know these types before
// addColumn and QFETCH can use them. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(orbilume::domain::Time)
Q_DECLARE_METATYPE(std::optional<orbilume::domain::Time>)
Q_DECLARE_METATYPE(orbilume::application::TimeConfigurationType)

namespace {

// The default site of the editor. storedLimits reads its sunrise and sunset limits by name, and
// limitsOfAFormerSiteStayOn relies on 05:10 and 08:20 differing from all four times here.
const LocationInfo kSite{{48.2, 16.4}, Time(3, 51), Time(7, 40), Time(16, 4), Time(20, 0)};

// The id 201 is also the one in the outputs of sunriseEntry and absoluteEntry; through it the
// editor finds this scene again when it opens a stored event.
domain::LightScene morning()
{
    return domain::LightScene(u"icon"_s, u"201"_s, domain::Name::withoutValidation(u"Morning"_s),
                              {});
}

// Takes the minimum first, although the Astro event is filled with the maximum before the minimum;
// swapping them would turn the window round. The 15 is the offset in minutes that storedLimits
// expects back.
ScheduleEntry sunriseEntry(Time min, Time max, domain::Weekdays days = {Weekday::mon})
{
    return {ScheduleEvent::Astro{AstroEventType::sunrise, max, min, 15, days},
            ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)};
}

ScheduleEntry absoluteEntry(Time time, domain::Weekdays days = {Weekday::mon})
{
    return {ScheduleEvent::AbsoluteTime{time, days},
            ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)};
}

// An editor for schedule "1", which holds `entries`. Without `edited` it opens a new event; with
// it, that stored event, which the tests also put into `entries`.
struct Editor
{
    explicit Editor(core::OrderedSet<ScheduleEntry> entries = {},
                    std::optional<ScheduleEntry> edited = std::nullopt, LocationInfo site = kSite)
    {
        // Site, scenes and schedule are all in place before the cubit is built, because it works
        // out from them which limits are on and which scene is selected.
        location->stored = site;
        location->updateState(site);
        scenes->scenes = {morning()};
        const Schedule schedule(u"Weekdays"_s, u"1"_s, true, std::move(entries));
        schedules->store({schedule});
        cubit = std::make_unique<application::EventConfigurationCubit>(scenes, schedules, location,
                                                                       schedule, edited);
        // Lets the cubit take in what the fakes deliver asynchronously, so a test starts from a
        // settled state.
        test::flushEvents();
    }

    const application::EventConfigurationState &state() const { return cubit->state(); }

    std::shared_ptr<test::FakeLightSceneRepository> scenes =
        std::make_shared<test::FakeLightSceneRepository>();
    std::shared_ptr<test::FakeScheduleRepository> schedules =
        std::make_shared<test::FakeScheduleRepository>();
    std::shared_ptr<test::FakeLocationService> location =
        std::make_shared<test::FakeLocationService>();
    // Stays null until the constructor body has filled the fakes. Declared last, it is also
    // destroyed first, ahead of the fakes it works with.
    std::unique_ptr<application::EventConfigurationCubit> cubit;
};

} // namespace

class TestEventConfigurationCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeConfigurationTypeTextForm()
    {
        using application::TimeConfigurationType;
        QCOMPARE((QStringList{toString(TimeConfigurationType::notEarlierThen),
                              toString(TimeConfigurationType::notLaterThen),
                              toString(TimeConfigurationType::absTime)}),
                 (QStringList{u"TimeConfigurationType.notEarlierThen"_s,
                              u"TimeConfigurationType.notLaterThen"_s,
                              u"TimeConfigurationType.absTime"_s}));
    }

    // The earliest time has to lie strictly before the latest. A missing latest counts as 23:59
    // and a missing earliest as 00:00, which is why 23:59 is refused as an earliest time while
    // 23:58 passes, and 00:00 is refused as a latest time.
    void windowLimits_data()
    {
        QTest::addColumn<std::optional<Time>>("storedMin");
        QTest::addColumn<std::optional<Time>>("storedMax");
        QTest::addColumn<TimeConfigurationType>("limit");
        QTest::addColumn<Time>("time");
        QTest::addColumn<bool>("accepted");
        const std::optional<Time> none;
        const auto notEarlier = TimeConfigurationType::notEarlierThen;
        const auto notLater = TimeConfigurationType::notLaterThen;
        QTest::newRow("earliest equal to the latest 08:00")
            << none << std::optional(Time(8, 0)) << notEarlier << Time(8, 0) << false;
        QTest::newRow("earliest 07:59 before 08:00")
            << none << std::optional(Time(8, 0)) << notEarlier << Time(7, 59) << true;
        QTest::newRow("earliest 23:59 without a latest")
            << none << none << notEarlier << Time(23, 59) << false;
        QTest::newRow("earliest 23:58 without a latest")
            << none << none << notEarlier << Time(23, 58) << true;
        QTest::newRow("latest 00:00 without an earliest")
            << none << none << notLater << Time(0, 0) << false;
        QTest::newRow("latest after the earliest")
            << std::optional(Time(6, 0)) << none << notLater << Time(6, 1) << true;
        QTest::newRow("latest equal to the earliest")
            << std::optional(Time(6, 0)) << none << notLater << Time(6, 0) << false;
    }
    void windowLimits()
    {
        QFETCH(std::optional<Time>, storedMin);
        QFETCH(std::optional<Time>, storedMax);
        QFETCH(TimeConfigurationType, limit);
        QFETCH(Time, time);
        QFETCH(bool, accepted);
        Editor editor;
        editor.cubit->setType(ScheduleEventType::sunrise);
        if (storedMin) {
            // The stored limits go through the same check as the time under test, so a row must
            // hold limits that are valid by themselves: 06:00 alone passes, being before 23:59.
            QVERIFY(
                editor.cubit->setSelectedTime(*storedMin, TimeConfigurationType::notEarlierThen));
        }
        if (storedMax) {
            QVERIFY(editor.cubit->setSelectedTime(*storedMax, TimeConfigurationType::notLaterThen));
        }
        QCOMPARE(editor.cubit->setSelectedTime(time, limit), accepted);
        // Picks the limit the row has tried to change, read after the attempt.
        const auto &kept = limit == TimeConfigurationType::notEarlierThen
                               ? editor.state().astroMinTime
                               : editor.state().astroMaxTime;
        const auto &before = limit == TimeConfigurationType::notEarlierThen ? storedMin : storedMax;
        // A refused time leaves the former value in place. With an earliest of 06:00 and no
        // latest, trying 06:00 as the latest is refused and the latest stays empty.
        QCOMPARE(kept, accepted ? std::optional(time) : before);
    }

    void canSave()
    {
        Editor editor;
        auto &cubit = *editor.cubit;
        // A new event starts with five selected days; the loop further down shows that they are
        // Monday to Friday.
        QCOMPARE(editor.state().selectedWeekdays.size(), 5);
        QVERIFY(!editor.state().canSave());
        cubit.setSelectedScene(morning());
        // A scene alone is not enough: an event at a fixed time also needs that time.
        QVERIFY(!editor.state().canSave());
        cubit.setSelectedTime(Time(7, 30), TimeConfigurationType::absTime);
        QVERIFY(editor.state().canSave());
        // selectWeekday toggles, so calling it for the five selected days clears them all, and an
        // event without a day cannot be saved. The call for Saturday then adds one day again.
        for (Weekday day : {Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu, Weekday::fri}) {
            cubit.selectWeekday(day);
        }
        QVERIFY(!editor.state().canSave());
        cubit.selectWeekday(Weekday::sat);

        // A limit switched on without a time blocks saving until it is off.
        cubit.setType(ScheduleEventType::sunset);
        // A sun event needs no chosen time, so it can be saved with both limits off.
        QVERIFY(editor.state().canSave());
        cubit.setTimeConfigActive(true, TimeConfigurationType::notLaterThen);
        QVERIFY(!editor.state().canSave());
        cubit.setTimeConfigActive(false, TimeConfigurationType::notLaterThen);
        QVERIFY(editor.state().canSave());
    }

    void storedLimits_data()
    {
        QTest::addColumn<Time>("min");
        QTest::addColumn<Time>("max");
        QTest::addColumn<bool>("minActive");
        QTest::addColumn<bool>("maxActive");
        // A limit taken as off is built from the default of the event's own
        // type; one equal to the other type's default thus changes the event.
        QTest::addColumn<bool>("savableUnchanged");
        // Both limits equal the site's defaults and are taken as off. Rebuilding the event puts
        // the same defaults back, so nothing differs from the stored entry and there is nothing to
        // save.
        QTest::newRow("both the sunrise defaults")
            << kSite.sunriseMin << kSite.sunriseMax << false << false << false;
        // The minimum counts as off although the event is a sunrise, since it equals a sunset
        // default. Rebuilding puts the sunrise minimum in its place, so the entry already differs
        // from the stored one and can be saved without an edit.
        QTest::newRow("minimum equal to the sunset default")
            << kSite.sunsetMin << Time(9, 0) << false << true << true;
        // 05:00 and 09:00 match none of the site's defaults, so both limits stay on and the
        // rebuilt entry equals the stored one.
        QTest::newRow("chosen limits") << Time(5, 0) << Time(9, 0) << true << true << false;
    }
    void storedLimits()
    {
        QFETCH(Time, min);
        QFETCH(Time, max);
        QFETCH(bool, minActive);
        QFETCH(bool, maxActive);
        QFETCH(bool, savableUnchanged);
        const ScheduleEntry entry = sunriseEntry(min, max);
        Editor editor({entry}, entry);
        QCOMPARE(editor.state().eventType, ScheduleEventType::sunrise);
        QCOMPARE(editor.state().isMinTimeConfigActive, minActive);
        QCOMPARE(editor.state().isMaxTimeConfigActive, maxActive);
        QCOMPARE(editor.state().offsetMinutes, 15);
        QCOMPARE(editor.state().selectedScene, std::optional(morning()));
        // The editor has not been touched, so saving is possible here only if opening the event
        // has itself changed it.
        QCOMPARE(editor.state().canSave(), savableUnchanged);
    }

    void limitsOfAFormerSiteStayOn()
    {
        // Saved with both limits off at a former site: they now differ from
        // this site's defaults and open switched on at the former times.
        const ScheduleEntry entry = sunriseEntry(Time(5, 10), Time(8, 20));
        Editor editor({entry}, entry);
        QVERIFY(editor.state().isMinTimeConfigActive);
        QCOMPARE(editor.state().astroMinTime, std::optional(Time(5, 10)));
        QCOMPARE(editor.state().astroMaxTime, std::optional(Time(8, 20)));
    }

    // The event being edited is at 07:30 from Monday to Friday, and the other entries are on
    // Monday. The end of a window belongs to it: 06:00-07:30 collides, 06:00-07:29 does not. A
    // second event at a fixed time is no collision, even at the same minute.
    void timeAlreadyInUse_data()
    {
        QTest::addColumn<ScheduleEntry>("other");
        QTest::addColumn<bool>("tuesdayOnly");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("sunrise window 06:00-07:30 on Monday")
            << sunriseEntry(Time(6, 0), Time(7, 30)) << false << true;
        QTest::newRow("the same window, event on Tuesday only")
            << sunriseEntry(Time(6, 0), Time(7, 30)) << true << false;
        QTest::newRow("window ending before")
            << sunriseEntry(Time(6, 0), Time(7, 29)) << false << false;
        QTest::newRow("another absolute event at 07:30")
            << absoluteEntry(Time(7, 30)) << false << false;
    }
    void timeAlreadyInUse()
    {
        QFETCH(ScheduleEntry, other);
        QFETCH(bool, tuesdayOnly);
        QFETCH(bool, inUse);
        Editor editor({other});
        auto &cubit = *editor.cubit;
        cubit.setSelectedTime(Time(7, 30), TimeConfigurationType::absTime);
        if (tuesdayOnly) {
            // Toggles four of the five preselected days off and leaves Tuesday, which shares no
            // day with the Monday entry.
            for (Weekday day : {Weekday::mon, Weekday::wed, Weekday::thu, Weekday::fri}) {
                cubit.selectWeekday(day);
            }
        }
        QCOMPARE(editor.state().timeAlreadyInUse(), inUse);
        // Sun events are never checked.
        cubit.setType(ScheduleEventType::sunrise);
        QVERIFY(!editor.state().timeAlreadyInUse());
    }

    void locationDialogAndPolarRule()
    {
        // The site has no sun times. That does not matter while the event has a fixed time, so the
        // dialog is asked for only after the switch to sunset below.
        Editor editor({}, std::nullopt, LocationInfo{{0.0, 5.0}, {}, {}, {}, {}});
        QVERIFY(!editor.state().shouldShowLocationDialog());
        editor.cubit->setType(ScheduleEventType::sunset);
        QVERIFY(editor.state().shouldShowLocationDialog());
        QVERIFY(editor.cubit->astroFunctionalityIsAllowed());
        runTask(editor.location->update({66.5, 5.0}));
        // The cubit learns of the new position through the location service, so the update has to
        // be delivered before its state is read.
        test::flushEvents();
        QVERIFY(!editor.state().shouldShowLocationDialog());
        // The two answers are independent: at latitude 66.5 there is no more need for the dialog,
        // yet sun events are no longer allowed.
        QVERIFY(!editor.cubit->astroFunctionalityIsAllowed());
    }

    void save_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored") << false;
        QTest::newRow("refused by the gateway") << true;
    }
    void save()
    {
        QFETCH(bool, refused);
        // Stored for 07:00 on Monday. Moving it to 07:15 below makes it differ from the stored
        // entry, which is what allows saving an existing event.
        const ScheduleEntry stored = absoluteEntry(Time(7, 0));
        Editor editor({stored}, stored);
        if (refused) {
            editor.schedules->writeError =
                std::make_exception_ptr(domain::DomainErrorException(domain::DomainError::unknown));
        }
        editor.cubit->setSelectedTime(Time(7, 15), TimeConfigurationType::absTime);
        QVERIFY(editor.state().canSave());
        if (refused) {
            // saveConfiguration is awaited up to the end of the write and hands a refusal on to
            // its caller as the exception.
            QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                     runTask(editor.cubit->saveConfiguration()));
        } else {
            runTask(editor.cubit->saveConfiguration());
        }
        test::flushEvents();
        // Refused: the edit stays, ready for another try; stored: it is the
        // editor's stored entry and the schedule holds it instead of the old.
        QCOMPARE(editor.state().canSave(), refused);
        const auto entries = editor.schedules->get(u"1"_s)->entries();
        // Both directions are checked: after a successful write the 07:15 entry has replaced the
        // 07:00 one, and after a refusal the schedule still holds 07:00 alone.
        QCOMPARE(entries.contains(absoluteEntry(Time(7, 15))), !refused);
        QCOMPARE(entries.contains(stored), refused);
    }

    void sceneChoiceListsPlainScenesOnly()
    {
        auto repository = std::make_shared<test::FakeLightSceneRepository>();
        // Builds a scene of a given type, using the id as its name. morning() passes no type,
        // which makes it the plain scene of this test.
        const auto owned = [](const QString &id, domain::LightSceneType type) {
            return domain::LightScene(u"icon"_s, id, domain::Name::withoutValidation(id), {}, false,
                                      type);
        };
        repository->scenes = {morning(),
                              owned(u"Start Weekdays"_s, domain::LightSceneType::schedule),
                              owned(u"Group"_s, domain::LightSceneType::scenegroup),
                              owned(u"Dusk"_s, domain::LightSceneType::threshold)};
        application::EventScenesSelectionCubit cubit(repository, morning());
        test::flushEvents();
        // Of the four scenes in the repository, the three that belong to a schedule, a scene group
        // or a threshold are left out of the choice.
        QCOMPARE(cubit.state().availableScenes, core::OrderedSet<domain::LightScene>{morning()});
        QVERIFY(cubit.state().isSceneSelected(morning()));
    }
};

QTEST_GUILESS_MAIN(TestEventConfigurationCubit)
#include "tst_event_configuration_cubit.moc"
