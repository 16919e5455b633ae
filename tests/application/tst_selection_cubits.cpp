/*
 * Checks the selection holders for lights, groups, sensors and inputs: items are selected by value
 * but removed by id, read-only groups ignore toggles, autoplay walks a list of lights, and
 * identify events from the bus take items out. The light tests share a fixture that gives the
 * holder three lights and records what it publishes. The selection can be read directly after a
 * call, while the tests flush the event loop before they look at published states or at the effect
 * of a bus event.
 */
#include "application/devices/identify_event.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/selection/selection_cubits.h"
#include "core/event_bus.h"
#include "support/domain/fake_group_repository.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Light;
using domain::LightType;
using domain::Name;

namespace {

// Without a name the id is used, so light(a) is listed as a:a. Passing a name gives a changed copy
// of the same light: equal id, unequal value.
Light light(const QString &id, const QString &name = QString())
{
    return Light(id, Name::withoutValidation(name.isEmpty() ? id : name), LightType::dimmableLight);
}

// Lists id and name together, because one id can be in the selection several times under different
// names.
QStringList idsOf(const core::OrderedSet<Light> &lights)
{
    QStringList ids;
    for (const Light &each : lights) {
        ids.append(each.id() + u':' + each.name().text());
    }
    return ids;
}

domain::Group group(const QString &id)
{
    return domain::Group(
        domain::Group::Fields{.id = id, .name = domain::GroupName::withoutValidation(id)});
}

/// A selection holder over three lights a, b and c, fed with the bus.
struct Lights
{
    // Declared first because the cubit is built on it, and the recorder in turn on the cubit's
    // stream. They are destroyed in the reverse order.
    core::EventBus bus;
    SelectedLightsCubit cubit{bus};
    test::StreamRecorder<SelectionState<Light>> states{cubit.stream()};

    // Autoplay walks the lights of the separate lists as one sequence: a, b, c. This setup must
    // not publish a state, since tests count the recorded ones from zero.
    Lights() { cubit.updateLights({}, {light(u"a"_s), light(u"b"_s)}, {light(u"c"_s)}, {}); }

    QStringList selected() const { return idsOf(cubit.selection()); }
};

} // namespace

Q_DECLARE_METATYPE(IdentifyEventType)

class TestSelectionCubits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionMatchesByIdWhenRemoving()
    {
        Lights lights;
        lights.cubit.select({light(u"a"_s)});
        // The same id under another name is a new value, so it joins the first copy instead of
        // replacing it.
        lights.cubit.select({light(u"a"_s, u"renamed"_s)});
        QCOMPARE(lights.selected(), (QStringList{u"a:a"_s, u"a:renamed"_s}));
        QVERIFY(lights.cubit.isSelected(u"a"_s));

        // The name matches neither selected copy. Both are removed all the same, because the id
        // decides.
        lights.cubit.deselect({light(u"a"_s, u"other"_s)});
        test::flushEvents();

        QVERIFY(!lights.cubit.hasSelection());
        const auto &last = std::get<SelectionChanged<Light>>(lights.states.values().back());
        // The published change names the copies that were really held, a:a and a:renamed, not the
        // one passed to deselect.
        QCOMPARE(idsOf(last.deselected), (QStringList{u"a:a"_s, u"a:renamed"_s}));
    }

    void equalSelectionIsNotPublishedAgain()
    {
        Lights lights;
        lights.cubit.clearSelection();
        lights.cubit.clearSelection();
        test::flushEvents();
        // The first clear publishes an empty change even though nothing was selected. The second
        // would repeat that state and is dropped.
        QCOMPARE(lights.states.values().size(), size_t(1));
        QCOMPARE(lights.states.values().front(), SelectionState<Light>(SelectionChanged<Light>{}));
    }

    void toggleSelectsAndDeselects()
    {
        Lights lights;
        lights.cubit.toggleSelection(light(u"b"_s));
        QCOMPARE(lights.selected(), (QStringList{u"b:b"_s}));
        // Toggling also goes by id: the changed copy counts as already selected and takes b out
        // instead of adding a second one.
        lights.cubit.toggleSelection(light(u"b"_s, u"changed"_s));
        QVERIFY(!lights.cubit.hasSelection());
    }

    // Light and motion sensors share one selection: a changed copy of a
    // sensor is taken out by its id, and a sensor of the other kind stays.
    // The groups a screen marks read-only stay as they are whatever the user
    // toggles; the others toggle. A later init adds read-only groups and
    // keeps the earlier ones; ids the repository does not hold are skipped.
    void readOnlyGroupsIgnoreToggles()
    {
        auto repository = std::make_shared<test::FakeGroupRepository>();
        repository->setGroups({group(u"a"_s), group(u"b"_s), group(u"c"_s)});
        SelectedGroupsCubit cubit(repository);
        const auto selected = [&cubit] {
            QStringList ids;
            for (const domain::Group &each : cubit.selection()) {
                ids.append(each.id());
            }
            return ids;
        };

        // The first list is the selection to start with, the second the read-only ids. The group
        // gone is not in the repository and is left out without an error.
        cubit.init({u"a"_s, u"gone"_s}, {u"a"_s});
        QCOMPARE(selected(), QStringList{u"a"_s});
        cubit.toggleSelection(group(u"a"_s));
        cubit.toggleSelection(group(u"b"_s));
        QCOMPARE(selected(), (QStringList{u"a"_s, u"b"_s}));

        // This init replaces the selection, so b drops out, but it adds to the read-only ids. Now
        // c cannot be toggled in, and a, read-only since the first init, cannot be toggled out.
        cubit.init({u"a"_s}, {u"c"_s});
        cubit.toggleSelection(group(u"c"_s));
        cubit.toggleSelection(group(u"a"_s));
        QCOMPARE(selected(), QStringList{u"a"_s});
        cubit.toggleSelection(group(u"b"_s));
        // Toggled in and out again: b is in neither read-only list and stays free to change.
        cubit.toggleSelection(group(u"b"_s));
        QCOMPARE(selected(), QStringList{u"a"_s});
    }

    void sensorsOfBothKindsAreSelectedByValueAndRemovedById()
    {
        const domain::LightSensor daylight(u"s1"_s, Name::withoutValidation(u"Window"_s),
                                           domain::Brightness(100),
                                           domain::LightSensorType::normal);
        const domain::MotionSensor motion(u"s2"_s, Name::withoutValidation(u"Door"_s),
                                          domain::MotionDetection::noMotionDetected);
        SelectedSensorsCubit cubit;
        cubit.select({daylight, motion});
        QVERIFY(cubit.allSelected({motion, daylight}));
        const domain::MotionSensor moving(u"s2"_s, Name::withoutValidation(u"Door"_s),
                                          domain::MotionDetection::motionDetected);
        // The id s2 is selected, but with another motion value. allSelected compares whole values,
        // so the changed copy does not count.
        QVERIFY(!cubit.allSelected({moving}));

        cubit.toggleSelection(moving);
        QCOMPARE(cubit.selection().size(), qsizetype(1));
        QVERIFY(cubit.isSelected(u"s1"_s));
        QVERIFY(cubit.selection().begin()->is<domain::LightSensor>());
    }

    // Starting autoplay selects the first light. Three steps forward lead over b and c and wrap
    // round to a, and one step back wraps from a to c. Selecting by hand then ends autoplay but
    // keeps the light it had reached, so c and a are both selected.
    void autoplayWalksTheLights()
    {
        Lights lights;
        lights.cubit.setAutoplay(true);
        QCOMPARE(lights.selected(), (QStringList{u"a:a"_s}));
        QStringList walked;
        for (int step = 0; step < 3; ++step) {
            lights.cubit.autoplayUpdateIndex(AutoplayUpdateIndex::next);
            walked.append(lights.selected());
        }
        QCOMPARE(walked, (QStringList{u"b:b"_s, u"c:c"_s, u"a:a"_s}));
        lights.cubit.autoplayUpdateIndex(AutoplayUpdateIndex::prev);
        QCOMPARE(lights.selected(), (QStringList{u"c:c"_s}));
        QVERIFY(lights.cubit.autoplay());

        lights.cubit.select({light(u"a"_s)});
        QVERIFY(!lights.cubit.autoplay());
        QCOMPARE(lights.selected(), (QStringList{u"c:c"_s, u"a:a"_s}));
    }

    void movedLightLeavesAutoplayOnTheNext()
    {
        Lights lights;
        lights.cubit.setAutoplay(true);
        lights.cubit.autoplayUpdateIndex(AutoplayUpdateIndex::next);
        lights.cubit.autoplayUpdateIndex(AutoplayUpdateIndex::next);

        // "c", at the last position, moved away: the index is past the end.
        lights.cubit.updateLights({}, {light(u"a"_s), light(u"b"_s)}, {}, {});
        // Two steps had led to index 2, and two lights are left at 0 and 1. The index wraps to 0,
        // which selects a, and autoplay goes on.
        lights.cubit.lightAssignedSuccessful();
        QCOMPARE(lights.selected(), (QStringList{u"a:a"_s}));
        QVERIFY(lights.cubit.autoplay());

        lights.cubit.updateLights({}, {}, {}, {});
        // With no light left to walk to, autoplay ends and the selection becomes empty.
        lights.cubit.lightAssignedSuccessful();
        QVERIFY(!lights.cubit.autoplay());
        QVERIFY(!lights.cubit.hasSelection());

        // Outside the contract, but it must not divide by zero.
        lights.cubit.autoplayUpdateIndex(AutoplayUpdateIndex::next);
    }

    void identifyStopDeselects_data()
    {
        QTest::addColumn<bool>("autoplay");
        QTest::addColumn<IdentifyEventType>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stop without autoplay")
            << false << IdentifyEventType::identifyStop << QStringList{u"x:x"_s};
        // While autoplay runs, a stop must not take out its current light: a stays selected
        // although the event names it.
        QTest::newRow("stop while autoplay runs")
            << true << IdentifyEventType::identifyStop << QStringList{u"a:a"_s};
        // A start event names both lights and still changes nothing; the stop type is what
        // deselects.
        QTest::newRow("start") << false << IdentifyEventType::identifyStart
                               << QStringList{u"a:a"_s, u"x:x"_s};
    }

    void identifyStopDeselects()
    {
        QFETCH(bool, autoplay);
        QFETCH(IdentifyEventType, type);
        QFETCH(QStringList, expected);
        Lights lights;
        if (autoplay) {
            lights.cubit.setAutoplay(true);
        } else {
            // "x" is not among the lights autoplay walks: it stays selected.
            lights.cubit.select({light(u"a"_s), light(u"x"_s)});
        }

        // The event names both a and x, so the different outcomes come from the type, from
        // autoplay and from x being unknown to the holder.
        lights.bus.fire(IdentifyEvent({u"a"_s, u"x"_s}, type));
        test::flushEvents();

        QCOMPARE(lights.selected(), expected);
    }

    void inputWithAStoppedFunctionIsDeselected()
    {
        core::EventBus bus;
        SelectedInputsCubit inputs(bus);
        const auto device = [](const QString &id, core::OrderedSet<QString> logical) {
            return domain::PhysicalDevice(
                domain::PhysicalDevice::Fields{.id = id, .logicalDeviceIds = logical});
        };
        // Device p1 has two logical ids, and the event below names just s2. One stopped id is
        // enough to take out the whole device, while p2 with s3 stays.
        inputs.select({device(u"p1"_s, {u"s1"_s, u"s2"_s}), device(u"p2"_s, {u"s3"_s})});

        bus.fire(IdentifyEvent({u"s2"_s}, IdentifyEventType::identifyStop));
        test::flushEvents();

        QCOMPARE(inputs.selection().size(), 1);
        QCOMPARE(inputs.selection().first().id(), u"p2"_s);
    }

    // After close the holder still accepts a selection but publishes no state for it. It has also
    // stopped listening to the bus: the stop event names a, which would otherwise be taken out.
    void closedHolderKeepsItsSelectionQuietly()
    {
        Lights lights;
        test::runTask(lights.cubit.close());
        lights.cubit.select({light(u"a"_s)});
        lights.bus.fire(IdentifyEvent({u"a"_s}, IdentifyEventType::identifyStop));
        test::flushEvents();
        QCOMPARE(lights.selected(), (QStringList{u"a:a"_s}));
        QVERIFY(lights.states.values().empty());
    }
};

QTEST_GUILESS_MAIN(TestSelectionCubits)
#include "tst_selection_cubits.moc"
