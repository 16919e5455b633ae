// Choosing the groups of a scene: the conflict rules of the write (default
// scenes, scene groups) with what reaches the gateway and the bus, the
// group-selection page's floor-plan highlight, and the look-ups around it.

#include "scene_test_samples.h"

#include "application/building_structure/structure_notifier.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/structure_samples.h"
#include "support/failure_name.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Group;
using domain::LightScene;
using test::flushEvents;
using test::runTask;

namespace {

// Makes a new function object on each call, so scenarios built from it do not share one.
domain::LightFunctionPtr on()
{
    return std::make_shared<domain::OnOffFunction>(true);
}

/// A scene covering the groups, each with one on/off function.
LightScene sceneWith(const QString &id, const QStringList &groupIds, bool isDefault)
{
    // Groups are added in list order, and the rows compare the written group ids as joined text,
    // so the order given here matters to the expected strings.
    LightScene::Scenarios scenarios;
    for (const QString &groupId : groupIds) {
        scenarios.set(groupId, {on()});
    }
    return test::sampleScene(id, id, isDefault, std::move(scenarios));
}

// The id doubles as the name and skips name validation, so a row can use any short id. Lights and
// sensors default to none, because the conflict rules are tested on group ids alone; the
// floor-plan and look-up tests pass device ids.
Group lightGroup(const QString &id, core::OrderedSet<QString> lightIds = {},
                 core::OrderedSet<QString> sensorIds = {})
{
    domain::LightParameter parameter;
    // A group newly added to a scene takes its function from this parameter. With onoff as the
    // sole supported feature, the write test expects exactly one function for it.
    parameter.newOnState = domain::OnState{true};
    return Group(Group::Fields{
        .id = id,
        .name = domain::GroupName::withoutValidation(id),
        .lightIds = std::move(lightIds),
        .sensorIds = std::move(sensorIds),
        .supportedFeatures = {domain::DeviceFeature::onoff},
        .lightParameter = parameter,
    });
}

// Turns the state variant into text, so a data row can name its expected outcome as a plain string
// and a mismatch prints readably.
QString stateName(const AssignGroupsToSceneState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            // The branches have to be `if constexpr`: the lambda is instantiated for each
            // alternative, and `s.error` would not compile for states that have no such member.
            if constexpr (std::is_same_v<S, AssignGroupsToSceneSuccess>) {
                return u"success"_s;
            } else if constexpr (std::is_same_v<S, AssignGroupsToSceneFailure>) {
                // The error name becomes part of the text, so a row can tell one failure from
                // another, as in "failure DomainError.technicalError".
                return u"failure "_s + domain::toString(s.error);
            } else if constexpr (std::is_same_v<S, AssignGroupsToSceneDefaultSceneConflict>) {
                return u"default scene conflict"_s;
            } else if constexpr (std::is_same_v<S, AssignGroupsToSceneSceneGroupConflict>) {
                return u"scene group conflict"_s;
            } else if constexpr (std::is_same_v<S, AssignGroupsToSceneLoading>) {
                return u"loading"_s;
            } else {
                // This branch takes whatever the tests above did not match, so an alternative
                // added to the variant would also be reported as "initial" until it gets its own
                // branch.
                return u"initial"_s;
            }
        },
        state);
}

// Names the phase of an update by its dynamic type and leaves out which list it concerns. Scene
// and group updates therefore give the same words, and the expected event strings show phases
// only.
template<typename T>
QString kind(const UpdateState<T> &update)
{
    if (dynamic_cast<const UpdateInProgress<T> *>(&update) != nullptr) {
        return u"inProgress"_s;
    }
    if (dynamic_cast<const UpdateFinished<T> *>(&update) != nullptr) {
        return u"finished"_s;
    }
    // Anything that is neither in progress nor finished counts as a failure, without a further
    // cast to prove it.
    return u"failure"_s;
}

} // namespace

// QtTest finds the tests through the meta-object, so they must be private slots. A slot with the
// suffix `_data` fills the table for its namesake, which then runs once per row.
class TestSceneGroupAssignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assignsGroupsUnderTheConflictRules_data();
    void assignsGroupsUnderTheConflictRules();
    void releasedWhileWriting();
    void highlightsTheDevicePositionsOfTheSelection();
    void findsTheGroupOfADevicePosition_data();
    void findsTheGroupOfADevicePosition();
};

void TestSceneGroupAssignment::assignsGroupsUnderTheConflictRules_data()
{
    // QFETCH looks columns up by name and type, while the rows below fill them by position. Adding
    // or moving a column means changing each row in the same place.
    QTest::addColumn<QStringList>("sceneGroups");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("inSceneGroup");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("busEvents");

    // The other default scene controls "office", the other member of the
    // scene group "kitchen"; "ghost" is a group the repository does not know.
    const QString unchanged = u"inProgress, inProgress, finished, finished"_s;
    // Requested and stored sets are both {hall}, so the result is a success with no write. The
    // scene is in a scene group here, which must not get in the way.
    QTest::newRow("the group set the scene has writes nothing")
        << QStringList{u"hall"_s} << false << true << QStringList{u"hall"_s} << false
        << u"success"_s << u"none"_s << unchanged;
    // Scene "d" is default and controls "office". Adding "office" to another default scene is
    // refused as a whole: "hall" is not written either.
    QTest::newRow("a default scene may not take another default scene's group")
        << QStringList{u"hall"_s} << true << false << QStringList{u"hall"_s, u"office"_s} << false
        << u"default scene conflict"_s << u"none"_s << unchanged;
    QTest::newRow("a default scene may drop a group another default scene has")
        << QStringList{u"hall"_s, u"office"_s} << true << false << QStringList{u"hall"_s} << false
        << u"success"_s << u"hall"_s << unchanged;
    // The default rule looks at added groups, not at those already held. "office" is shared with
    // "d" but was stored before, so only "cellar" is new and the write goes through.
    QTest::newRow("a default scene keeps a group another default scene has")
        << QStringList{u"hall"_s, u"office"_s} << true << false
        << QStringList{u"hall"_s, u"office"_s, u"cellar"_s} << false << u"success"_s
        << u"hall, office, cellar"_s << unchanged;
    QTest::newRow("a plain scene may take a default scene's group")
        << QStringList{u"hall"_s} << false << false << QStringList{u"hall"_s, u"office"_s} << false
        << u"success"_s << u"hall, office"_s << unchanged;
    // Scenes "s" and "m" are both in scene group "g", and "m" controls "kitchen", so "s" may not
    // add it although neither scene is default.
    QTest::newRow("a member may not take a group another member controls")
        << QStringList{u"hall"_s} << false << true << QStringList{u"hall"_s, u"kitchen"_s} << false
        << u"scene group conflict"_s << u"none"_s << unchanged;
    // The scene starts without groups, and the other member controls just "kitchen". Nobody else
    // in the scene group holds "hall", so it can be added.
    QTest::newRow("a member may take back a group only it controls")
        << QStringList{} << false << true << QStringList{u"hall"_s} << false << u"success"_s
        << u"hall"_s << unchanged;
    // The request breaks both rules at once, "office" through the default scene and "kitchen"
    // through the other member. One state can be reported, and it has to be the default conflict.
    QTest::newRow("the default rule is checked first")
        << QStringList{u"hall"_s} << true << true << QStringList{u"office"_s, u"kitchen"_s} << false
        << u"default scene conflict"_s << u"none"_s << unchanged;
    // "hall" is known and not requested, so it is dropped. "ghost" cannot be offered for selection
    // and was therefore not deselected by anyone; it stays, ahead of the added "office".
    QTest::newRow("a stored unknown group stays in the scene")
        << QStringList{u"hall"_s, u"ghost"_s} << false << false << QStringList{u"office"_s} << false
        << u"success"_s << u"ghost, office"_s << unchanged;
    // The request itself breaks no rule, so the write is attempted and refused. Both lists must
    // then end in failure instead of finished.
    QTest::newRow("a refused write fails both lists")
        << QStringList{u"hall"_s} << false << false << QStringList{u"office"_s} << true
        << u"failure DomainError.technicalError"_s << u"none"_s
        << u"inProgress, inProgress, failure, failure"_s;
}

void TestSceneGroupAssignment::assignsGroupsUnderTheConflictRules()
{
    QFETCH(QStringList, sceneGroups);
    QFETCH(bool, isDefault);
    QFETCH(bool, inSceneGroup);
    QFETCH(QStringList, requested);
    QFETCH(bool, failWrites);
    QFETCH(QString, state);
    QFETCH(QString, written);
    QFETCH(QString, busEvents);

    auto groups = std::make_shared<test::FakeGroupRepository>();
    groups->setGroups({lightGroup(u"hall"_s), lightGroup(u"office"_s), lightGroup(u"kitchen"_s),
                       lightGroup(u"cellar"_s)});
    auto scenes = std::make_shared<test::FakeLightSceneRepository>();
    const LightScene scene = sceneWith(u"s"_s, sceneGroups, isDefault);
    // These two scenes exist on every row. "d" brings the default conflict and "m" the member
    // conflict, the latter only once a scene group joins it to "s".
    scenes->scenes = {scene, sceneWith(u"d"_s, {u"office"_s}, true),
                      sceneWith(u"m"_s, {u"kitchen"_s}, false)};
    if (inSceneGroup) {
        scenes->scenes.push_back(test::sampleSceneGroup(u"g"_s, u"g"_s, {u"s"_s, u"m"_s}));
    }
    scenes->failWrites = failWrites;
    core::EventBus bus;
    QStringList events;
    // Both listeners append to one list, so the comparison at the end covers the order across
    // scene and group updates and not just within each.
    auto sceneEvents = bus.on<UpdateState<LightScene>>().listen(
        [&events](const auto &update) { events.append(kind(*update)); });
    auto groupEvents = bus.on<UpdateState<Group>>().listen(
        [&events](const auto &update) { events.append(kind(*update)); });
    AssignGroupsToSceneCubit cubit(scenes, groups, bus);
    // Recording starts before the call, since the first recorded value is expected to be the
    // loading state.
    test::StreamRecorder<AssignGroupsToSceneState> states(cubit.stream());

    core::OrderedSet<Group> requestedGroups;
    for (const QString &id : requested) {
        requestedGroups.insert(lightGroup(id));
    }
    runTask(cubit.setAssignedGroups(scene, requestedGroups));
    flushEvents();

    QCOMPARE(stateName(states.values().front()), u"loading"_s);
    QCOMPARE(stateName(cubit.state()), state);
    // The comparison above returns from the test on a mismatch, so on this branch the variant does
    // hold the success state and `std::get` cannot throw.
    if (state == u"success") {
        QCOMPARE(std::get<AssignGroupsToSceneSuccess>(cubit.state()).scene, scene);
        // Success carries the groups as requested, not as written: on the "ghost" row it holds
        // {office} while the scene is written with "ghost, office".
        QCOMPARE(std::get<AssignGroupsToSceneSuccess>(cubit.state()).groups, requestedGroups);
    }
    // Stands for "no write happened", which keeps it apart from a write with an empty group set,
    // whose joined text would be empty.
    QString writtenGroups = u"none"_s;
    if (!scenes->writes.empty()) {
        QCOMPARE(scenes->writes.size(), std::size_t(1));
        const auto ids = scenes->writes.front().groupIds();
        writtenGroups = QStringList(ids.begin(), ids.end()).join(u", "_s);
        // An added group starts from its current light parameter.
        for (const QString &id : requested) {
            // Groups the scene already had are skipped. For {hall} stored and {hall, office}
            // requested, just "office" is checked.
            if (!sceneGroups.contains(id)) {
                QCOMPARE(scenes->writes.front().functions(id).size(), std::size_t(1));
            }
        }
    }
    QCOMPARE(writtenGroups, written);
    QCOMPARE(events.join(u", "_s), busEvents);
}

void TestSceneGroupAssignment::releasedWhileWriting()
{
    auto groups = std::make_shared<test::FakeGroupRepository>();
    groups->setGroups({lightGroup(u"hall"_s)});
    auto scenes = std::make_shared<test::GatedSceneRepository>();
    const LightScene scene = sceneWith(u"s"_s, {}, false);
    scenes->scenes = {scene};
    // The gate holds the repository's write open, so the cubit can be destroyed at a point where
    // its task is still suspended.
    scenes->writeGate = std::make_shared<core::Completer<>>();
    core::EventBus bus;
    QStringList events;
    auto sceneEvents = bus.on<UpdateState<LightScene>>().listen(
        [&events](const auto &update) { events.append(kind(*update)); });
    auto cubit = std::make_unique<AssignGroupsToSceneCubit>(scenes, groups, bus);
    auto pending = cubit->setAssignedGroups(scene, {lightGroup(u"hall"_s)});
    flushEvents();
    // The repository, the bus and the pending task outlive the cubit. The task resumes after this
    // and must not rely on the destroyed object.
    cubit.reset();
    scenes->writeGate->complete();

    // The task ends without an error even though its holder is gone, because the remaining work is
    // the write and the closing bus events.
    QCOMPARE(test::failureOf(std::move(pending)), u"none"_s);
    flushEvents();
    // The lists are not left marked as updating.
    QCOMPARE(events, (QStringList{u"inProgress"_s, u"finished"_s}));
    QCOMPARE(scenes->writes.size(), std::size_t(1));
}

void TestSceneGroupAssignment::highlightsTheDevicePositionsOfTheSelection()
{
    auto groups = std::make_shared<test::FakeGroupRepository>();
    // "hall": light l1 in room r1 (two positions hold it), sensor s1 in no
    // room; "office": light l2 in room r2 but on no position there.
    groups->setGroups({lightGroup(u"hall"_s, {u"l1"_s}, {u"s1"_s}),
                       lightGroup(u"office"_s, {u"l2"_s}), lightGroup(u"cellar"_s, {u"l3"_s})});
    auto buildings = std::make_shared<test::FakeBuildingRepository>();
    buildings->store({test::building(
        u"b"_s,
        {test::floor(u"f"_s,
                     {test::room(u"r1"_s, {test::position(u"p1"_s, {1, 1}, {u"l1"_s}),
                                           test::position(u"p2"_s, {2, 2}, {u"l1"_s})}),
                      test::room(u"r3"_s, {test::position(u"p3"_s, {1, 1}, {u"l3"_s})})})})});
    auto structure = std::make_shared<StructureNotifier>();
    // The second set is both the starting selection and the initial one. Groups in the first set
    // are closed to toggling, as the step with "cellar" shows.
    AssignGroupsCubit cubit(structure, groups, buildings,
                            AssignGroupsState::create({u"cellar"_s}, {u"hall"_s, u"office"_s}));

    // Light "l1" is on p1 and p2, but a device contributes its first position only, so p2 is
    // absent. The notifier already has the same set right after construction.
    QCOMPARE(cubit.selectedDevicePositionIds(), core::OrderedSet<QString>{u"p1"_s});
    QCOMPARE(structure->selectedIds(), core::OrderedSet<QString>{u"p1"_s});

    cubit.updateSelection(u"cellar"_s);
    QCOMPARE(cubit.state().selectedGroupIds, (core::OrderedSet<QString>{u"hall"_s, u"office"_s}));
    // Toggling "hall" off leaves "office" alone, which has no position. The computed set is empty,
    // yet the notifier keeps p1: an empty set does not replace its last selection.
    cubit.updateSelection(u"hall"_s);
    QCOMPARE(cubit.selectedDevicePositionIds(), core::OrderedSet<QString>{});
    QCOMPARE(structure->selectedIds(), core::OrderedSet<QString>{u"p1"_s});

    // Replacing the whole selection bypasses the block that stopped the toggle, so "cellar" is
    // accepted and leads through "l3" to p3. The unknown "ghost" adds nothing.
    cubit.setSelections({u"cellar"_s, u"ghost"_s});
    QCOMPARE(cubit.selectedDevicePositionIds(), core::OrderedSet<QString>{u"p3"_s});
    QCOMPARE(structure->selectedIds(), core::OrderedSet<QString>{u"p3"_s});
    QCOMPARE(cubit.getGroups({u"cellar"_s, u"ghost"_s}).size(), 1);
    // Later selections leave the initial set alone, so it still describes the starting point.
    QCOMPARE(cubit.state().initialGroupIds, (core::OrderedSet<QString>{u"hall"_s, u"office"_s}));
}

void TestSceneGroupAssignment::findsTheGroupOfADevicePosition_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("group");

    // Position p1 holds "l1" and "l2", which belong to "hall" and "office". The first device
    // decides, so the answer is "hall".
    QTest::newRow("the group of the first device") << u"p1"_s << u"hall"_s;
    QTest::newRow("a device in no group") << u"p2"_s << u"none"_s;
    QTest::newRow("a position without devices") << u"p3"_s << u"none"_s;
    // Four rows end in two kinds of answer: "none" covers a device without a group, a position
    // without devices and a missing position alike, and none of these may throw.
    QTest::newRow("an unknown position") << u"p9"_s << u"none"_s;
}

void TestSceneGroupAssignment::findsTheGroupOfADevicePosition()
{
    QFETCH(QString, position);
    QFETCH(QString, group);

    auto groups = std::make_shared<test::FakeGroupRepository>();
    groups->setGroups({lightGroup(u"hall"_s, {u"l1"_s}), lightGroup(u"office"_s, {u"l2"_s})});
    auto buildings = std::make_shared<test::FakeBuildingRepository>();
    buildings->store({test::building(
        u"b"_s, {test::floor(u"f"_s, {test::room(u"r"_s, {test::position(u"p1"_s, {1, 1},
                                                                         {u"l1"_s, u"l2"_s}),
                                                          test::position(u"p2"_s, {2, 2}, {u"x"_s}),
                                                          test::position(u"p3"_s, {3, 3})})})})});
    const AssignedGroupsHandler handler(groups, buildings);

    const std::optional<Group> found = handler.findGroupByDevicePosition(position);
    // The empty optional is mapped to "none" so that one string column can describe both outcomes.
    QCOMPARE(found ? found->id() : u"none"_s, group);
    QCOMPARE(handler.allGroupIds(), (core::OrderedSet<QString>{u"hall"_s, u"office"_s}));
    // Unknown ids are left out of the result, so two ids give one group.
    QCOMPARE(handler.getGroupsById({u"office"_s, u"ghost"_s}).size(), 1);
}

// The tests need an event loop for their tasks but no window system, so the variant without a GUI
// is enough. The moc include after it is required because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestSceneGroupAssignment)
#include "tst_scene_group_assignment.moc"
