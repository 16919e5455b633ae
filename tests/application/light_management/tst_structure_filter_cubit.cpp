/*
 * Runs the structure filter over in-memory buildings, groups and scenes and checks what a selected
 * room or floor lets through. A selection leads from rooms to the lights placed in them, on to the
 * groups holding those lights and to the scenes of those groups; schedules follow from the scenes.
 * Session wires the repositories, the relations and the shared view state to one filter, and each
 * test works on its own session. Changes arrive through events, so a store or a selection has to
 * be flushed before its effect is checked. The premium flag decides whether the filter opens on a
 * floor plan by itself.
 */
#include "application/building_structure/structure_notifier.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "core/completer.h"
#include "domain/building_structure/structure_group_relations.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::GetLightsLoaded;
using application::StructureFilterCubit;
using application::StructureNotifier;

namespace {

// A closed outline of 4 by 3. Rooms that carry it count as having geometry, and so does the floor
// they are on.
domain::RoomGeometry square()
{
    return domain::RoomGeometry({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 3.0, {}, {});
}

// Puts one device at one position, whose id derives from the room id and so differs between rooms.
// Without geometry the room gets a default-constructed one.
domain::Room placedRoom(const QString &id, const QString &device, bool withGeometry)
{
    return test::room(id, {test::position(u"p-"_s + id, {1, 1}, {device})},
                      withGeometry ? square() : domain::RoomGeometry());
}

/// Building B: floor F1 with R1 (geometry, light l1) and R2 (no geometry,
/// l2); floor F2 without geometry with R3 (l3).
domain::Building site(std::vector<domain::Room> firstFloorRooms = {})
{
    // An empty list means the usual two rooms, so this helper cannot build F1 without rooms; tests
    // that need that assemble the building themselves. Passing only R1 is how a test deletes R2,
    // while F2 with R3 is there in either case.
    if (firstFloorRooms.empty()) {
        firstFloorRooms = {placedRoom(u"R1"_s, u"l1"_s, true), placedRoom(u"R2"_s, u"l2"_s, false)};
    }
    return test::building(u"B"_s, {test::floor(u"F1"_s, std::move(firstFloorRooms)),
                                   test::floor(u"F2"_s, {placedRoom(u"R3"_s, u"l3"_s, false)})});
}

// The id doubles as the name, and the single light is what ties the group to a room: g1 holds l1,
// which is placed in R1.
domain::Group group(const QString &id, const QString &light)
{
    return domain::Group(domain::Group::Fields{
        .id = id, .name = domain::GroupName::withoutValidation(id), .lightIds = {light}});
}

// The scene touches one group, with nothing set for it. That link is enough for the filter, which
// finds scenes by their groups. The type separates regular scenes from those run by automation.
domain::LightScene scene(const QString &id, const QString &groupId,
                         domain::LightSceneType type = domain::LightSceneType::regular)
{
    return domain::LightScene(QString(), id, domain::Name::withoutValidation(id),
                              domain::LightScene::Scenarios{{groupId, {}}}, false, type);
}

// Refers to its member by scene id and names no light group, so it can pass a filter only through
// that member scene.
domain::SceneGroup sceneGroup(const QString &id, const QString &member)
{
    return domain::SceneGroup(QString(), id, false, domain::Name::withoutValidation(id), {member});
}

// Has a single entry that calls one scene. The filter judges the schedule by that scene id; the
// default-constructed time plays no part here.
domain::Schedule schedule(const QString &id, const QString &output)
{
    return domain::Schedule(
        id, id, true,
        {domain::ScheduleEntry{domain::ScheduleEvent::AbsoluteTime{},
                               domain::ScheduleOutput::singleScene(output, output)}});
}

// Leaves the device type at its default, as these tests tell devices apart by their logical ids
// alone.
domain::AnyPhysicalDevice physical(const QString &id, core::OrderedSet<QString> logical)
{
    return domain::PhysicalDevice(
        domain::PhysicalDevice::Fields{.id = id, .logicalDeviceIds = std::move(logical)});
}

/// Scenes found by their groups, optionally held until the gate opens.
class Scenes final : public test::FakeLightSceneRepository
{
public:
    // Null by default, in which case lookups answer without waiting. A test sets it once the
    // session is built, so that only later lookups are held.
    std::shared_ptr<core::Completer<>> gate;

    QCoro::Task<std::vector<domain::LightScene>>
    findByGroupIds(core::OrderedSet<QString> groupIds) override
    {
        // The local copy keeps the completer alive in the coroutine frame while the lookup waits,
        // whatever happens to the member.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        // Collected after the wait, so scenes changed while the gate was closed are seen as they
        // are now.
        std::vector<domain::LightScene> found;
        for (const domain::LightScene &candidate : scenes) {
            for (const QString &id : candidate.groupIds()) {
                if (groupIds.contains(id)) {
                    found.push_back(candidate);
                    // One matching group is enough. Without this break a scene in two of the
                    // requested groups would be returned twice.
                    break;
                }
            }
        }
        co_return found;
    }
};

// The filter's premium callback captures this, so a session must stay where it was built: a copied
// or moved one would hold a filter that still reads the flag of the first.
struct Session
{
    explicit Session(bool premium = false, bool withBuildings = true)
        : premium(premium)
    {
        // One group per light and one light per room, so each room selects exactly one group: R1
        // g1, R2 g2 and R3 g3.
        groups->setGroups(
            {group(u"g1"_s, u"l1"_s), group(u"g2"_s, u"l2"_s), group(u"g3"_s, u"l3"_s)});
        // No scene uses g2, so selecting R2 finds none. The scene timed shares g1 with s1 and
        // differs only in its type, which shows where automation scenes are dropped.
        scenes->scenes = {scene(u"s1"_s, u"g1"_s), scene(u"s3"_s, u"g3"_s),
                          sceneGroup(u"sg1"_s, u"s1"_s),
                          scene(u"timed"_s, u"g1"_s, domain::LightSceneType::schedule)};
        if (withBuildings) {
            buildings->store({site()});
        }
        // Lets the stored buildings and groups settle before the filter is created, so that it
        // finds them loaded. The second flush below runs what the filter's construction has
        // started, such as the first selection of a premium session.
        test::flushEvents();
        filter = std::make_shared<StructureFilterCubit>(buildings, relations, structure, scenes,
                                                        [this] { return this->premium; });
        test::flushEvents();
    }

    // Runs the selection to its end, then flushes so that whatever listens to the changed state
    // has caught up before the test looks at it.
    void select(const QString &id)
    {
        test::runTask(filter->selectStructure(id));
        test::flushEvents();
    }

    bool premium;
    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<domain::StructureGroupRelations> relations =
        std::make_shared<domain::StructureGroupRelations>(buildings, groups);
    // Shared with the filter, which writes the shown floor and the focus into it; tests read it to
    // see what other views would get.
    std::shared_ptr<StructureNotifier> structure = std::make_shared<StructureNotifier>();
    std::shared_ptr<Scenes> scenes = std::make_shared<Scenes>();
    // Created in the constructor body rather than here, because the repositories must be filled
    // first. Tests may reset it early to release the filter.
    std::shared_ptr<StructureFilterCubit> filter;
};

// Keeps the order of the items, so comparing the result checks order as well as content.
template<typename Items>
QStringList keptIds(const Items &items)
{
    QStringList ids;
    for (const auto &item : items) {
        ids.append(item.id());
    }
    return ids;
}

/// One filter operation applied to fixed inputs, answered as the ids kept.
using Operation = std::function<QStringList(const StructureFilterCubit &)>;

} // namespace

// Needed to carry an operation as a test data column and fetch it again.
Q_DECLARE_METATYPE(Operation)

class TestStructureFilterCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each operation captures nothing and receives the filter as an argument, because the rows are
    // built before the session they run against exists. The expected ids therefore follow from the
    // fixed inputs here and the site of that session.
    void filterOperations_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("kept");

        const Operation groups = [](const StructureFilterCubit &filter) {
            return keptIds(filter.filterGroups(
                {group(u"g1"_s, u"l1"_s), group(u"g2"_s, u"l2"_s), group(u"g3"_s, u"l3"_s)}));
        };
        const Operation groupStates = [](const StructureFilterCubit &filter) {
            // An entry without a group stands for a list entry still loading.
            const std::vector<std::optional<domain::Group>> entries = {
                group(u"g1"_s, u"l1"_s), std::nullopt, group(u"g3"_s, u"l3"_s)};
            QStringList ids;
            for (const auto &entry :
                 filter.filterGroupStates(entries, [](const std::optional<domain::Group> &e) {
                     // The pointer refers into the entry itself, so the parameter has to be a
                     // reference; with a copy it would dangle on return. Null tells the filter
                     // that this entry has no group.
                     return e ? &*e : nullptr;
                 })) {
                // The dash keeps a missing group visible in the result, so a row can tell whether
                // such an entry stayed or dropped out.
                ids.append(entry ? entry->id() : u"-"_s);
            }
            return ids;
        };
        // P2 mixes an id placed nowhere, x, with the placed l2, to show that one match keeps the
        // whole device.
        const Operation physicalDevices = [](const StructureFilterCubit &filter) {
            return keptIds(filter.filterPhysicalDevices({physical(u"P1"_s, {u"l1"_s}),
                                                         physical(u"P2"_s, {u"x"_s, u"l2"_s}),
                                                         physical(u"P3"_s, {u"l3"_s})}));
        };
        // Spreads the three lights over different kinds, so the filter has to go through each set
        // and not just the first.
        const Operation lights = [](const StructureFilterCubit &filter) {
            const GetLightsLoaded kept = filter.filterLightsState(GetLightsLoaded{
                .tunableWhiteLights = {test::light(u"l1"_s)},
                .dimmableLights = {test::light(u"l2"_s)},
                .onOffLights = {},
                .emergencyLights = {test::light(u"l3"_s)},
            });
            QStringList ids;
            // Walks the kinds in a fixed order, which makes the joined list comparable. The loop
            // works on pointers to avoid copying the sets.
            for (const auto *set : {&kept.tunableWhiteLights, &kept.dimmableLights,
                                    &kept.onOffLights, &kept.emergencyLights}) {
                ids.append(keptIds(*set));
            }
            return ids;
        };
        // The input is empty on purpose: any scene in the result must come from the filter's own
        // state.
        const Operation lightScenes = [](const StructureFilterCubit &filter) {
            return keptIds(filter.filterLightScenes({}));
        };
        const Operation sceneStates = [](const StructureFilterCubit &filter) {
            // Two entries, timed and twilight, belong to automation by their types schedule and
            // threshold. Both use g1, so only the type can keep them out when R1 is selected.
            const core::OrderedSet<domain::LightScene> entries{
                scene(u"s1"_s, u"g1"_s), scene(u"s3"_s, u"g3"_s), sceneGroup(u"sg1"_s, u"s1"_s),
                scene(u"timed"_s, u"g1"_s, domain::LightSceneType::schedule),
                scene(u"twilight"_s, u"g1"_s, domain::LightSceneType::threshold)};
            return keptIds(filter.filterSceneStates(
                entries, [](const domain::LightScene &entry) -> const domain::LightScene & {
                    return entry;
                }));
        };
        const Operation sceneGroups = [](const StructureFilterCubit &filter) {
            return keptIds(filter.filterSceneGroups({sceneGroup(u"sg1"_s, u"s1"_s)}));
        };
        // Schedule A calls s1, which depends on g1, and B calls s3, which depends on g3, so rooms
        // on different floors separate them.
        const Operation schedules = [](const StructureFilterCubit &filter) {
            return keptIds(
                filter.filterSchedules({schedule(u"A"_s, u"s1"_s), schedule(u"B"_s, u"s3"_s)}));
        };

        // An empty selection stands for no filter; the test body then skips the selecting step.
        const QString none;
        QTest::newRow("groups, no filter")
            << groups << none << QStringList{u"g1"_s, u"g2"_s, u"g3"_s};
        QTest::newRow("groups of a room") << groups << u"R1"_s << QStringList{u"g1"_s};
        // F1 covers both its rooms: R1 gives l1 and so g1, R2 gives l2 and so g2. R3 with g3 is on
        // the other floor.
        QTest::newRow("groups of a floor") << groups << u"F1"_s << QStringList{u"g1"_s, u"g2"_s};
        QTest::newRow("group entries, no filter")
            << groupStates << none << QStringList{u"g1"_s, u"-"_s, u"g3"_s};
        // With a filter active the entry without a group cannot match and goes, while without one
        // it stays in its place.
        QTest::newRow("group entries without a group drop out")
            << groupStates << u"F2"_s << QStringList{u"g3"_s};
        QTest::newRow("physical devices, no filter")
            << physicalDevices << none << QStringList{u"P1"_s, u"P2"_s, u"P3"_s};
        QTest::newRow("physical device with one placed input")
            << physicalDevices << u"R2"_s << QStringList{u"P2"_s};
        QTest::newRow("lights of a floor") << lights << u"F1"_s << QStringList{u"l1"_s, u"l2"_s};
        QTest::newRow("light scenes, no filter keeps the input")
            << lightScenes << none << QStringList{};
        // R1 leads over l1 and g1 to both s1 and timed. Automation scenes stay in here, unlike in
        // the scene entries below.
        QTest::newRow("light scenes are the filter's own")
            << lightScenes << u"R1"_s << QStringList{u"s1"_s, u"timed"_s};
        QTest::newRow("scene entries, no filter, without automation scenes")
            << sceneStates << none << QStringList{u"s1"_s, u"s3"_s, u"sg1"_s};
        // The group sg1 stays because its member s1 passed, although it names no light group of
        // the room.
        QTest::newRow("scene entries of a room with its scene group")
            << sceneStates << u"R1"_s << QStringList{u"s1"_s, u"sg1"_s};
        // F2 leads over l3 and g3 to s3 alone. With s1 filtered out, sg1 has no member left and
        // drops out too.
        QTest::newRow("scene entries of another floor")
            << sceneStates << u"F2"_s << QStringList{u"s3"_s};
        QTest::newRow("scene groups bundling a filtered scene")
            << sceneGroups << u"R1"_s << QStringList{u"sg1"_s};
        QTest::newRow("scene groups without a filtered scene")
            << sceneGroups << u"F2"_s << QStringList{};
        QTest::newRow("schedules, no filter") << schedules << none << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("schedules calling a filtered scene")
            << schedules << u"F2"_s << QStringList{u"B"_s};
    }

    // Uses a session without premium, so no floor is selected up front and the rows without a
    // selection really run unfiltered.
    void filterOperations()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, selection);
        QFETCH(QStringList, kept);
        Session session;
        if (!selection.isEmpty()) {
            session.select(selection);
            // Without this check, a selection that had no effect would be reported only as a
            // puzzling list of ids.
            QVERIFY(session.filter->state().filterActive);
        }
        QCOMPARE(operation(*session.filter), kept);
    }

    void selectionDrivesTheSharedViewState_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("focusedId");
        QTest::addColumn<QString>("floorName");
        QTest::newRow("a room focuses it on its floor") << u"R2"_s << u"R2"_s << u"F1"_s;
        QTest::newRow("a floor focuses nothing") << u"F1"_s << QString() << u"F1"_s;
    }

    // Both rows end on floor F1, since R2 is one of its rooms; only the focus tells a room from a
    // floor. The selected name equals the id because the sample rooms and floors are expected to
    // be named after their ids.
    void selectionDrivesTheSharedViewState()
    {
        QFETCH(QString, selection);
        QFETCH(QString, focusedId);
        QFETCH(QString, floorName);
        Session session;
        session.select(selection);
        QCOMPARE(session.structure->floorId(), u"F1"_s);
        QCOMPARE(session.structure->state().focusedId, focusedId);
        QCOMPARE(session.filter->selectedFloorName(), floorName);
        QCOMPARE(session.filter->selectedStructureName(), selection);
    }

    // The first selection must come about either way: from buildings already there, or from the
    // first update that brings them.
    void aPremiumGatewayShowsTheFirstFloorWithGeometryOnce_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("buildings loaded at construction") << true;
        QTest::newRow("buildings arriving later") << false;
    }

    void aPremiumGatewayShowsTheFirstFloorWithGeometryOnce()
    {
        QFETCH(bool, loadedBefore);
        Session session(true, loadedBefore);
        if (!loadedBefore) {
            session.buildings->store({site()});
            test::flushEvents();
        }
        const auto &state = session.filter->state();
        QVERIFY(state.filterActive);
        // F1 is chosen because its room R1 has geometry; F2 has none and could not be shown as a
        // plan.
        QCOMPARE(state.selectedStructureId, u"F1"_s);
        QVERIFY(state.isFloorPlanVisible);
        QVERIFY(session.filter->showingFloorPlan());
        QCOMPARE(session.structure->floorId(), u"F1"_s);

        // Another selection with geometry survives the next building update.
        session.select(u"R1"_s);
        // R2 disappears with this update but the selected R1 stays, so the filter has no reason to
        // go back to F1. Choosing the floor automatically again on each update would undo the
        // user's selection.
        session.buildings->store({site({placedRoom(u"R1"_s, u"l1"_s, true)})});
        test::flushEvents();
        QCOMPARE(session.filter->state().selectedStructureId, u"R1"_s);
        QVERIFY(session.filter->state().isFloorPlanVisible);
    }

    // Names pair up by index with the ids 31, 35, 401 and 5. In the first row this gives Annex 5,
    // Lab 401, Office 35 and Warehouse 31 once sorted by name, so the plan opens on F5. The listed
    // column always holds every building, with or without geometry.
    void buildingsGoByNameNotByTheGatewaysOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("withoutGeometry");
        QTest::addColumn<QString>("shownFloor");
        QTest::addColumn<QStringList>("listed");

        // The gateway lists the buildings 31, 35, 401, 5 (its ids as text).
        QTest::newRow("names in another order than the ids")
            << QStringList{u"Warehouse"_s, u"Office"_s, u"Lab"_s, u"Annex"_s} << QString()
            << u"F5"_s << QStringList{u"5"_s, u"401"_s, u"35"_s, u"31"_s};
        // Annex, building 5, still heads the list but has no plan to show, so Lab, building 401,
        // opens instead.
        QTest::newRow("first by name without geometry: the next one with")
            << QStringList{u"Warehouse"_s, u"Office"_s, u"Lab"_s, u"Annex"_s} << u"5"_s << u"F401"_s
            << QStringList{u"5"_s, u"401"_s, u"35"_s, u"31"_s};
        // Sorted by character code, the names run A, B, a, b, which gives 5, 401, 35, 31. An order
        // that ignores case would mix the pairs.
        QTest::newRow("upper case before lower case")
            << QStringList{u"b"_s, u"a"_s, u"B"_s, u"A"_s} << QString() << u"F5"_s
            << QStringList{u"5"_s, u"401"_s, u"35"_s, u"31"_s};
        // The sort has to be stable: with four equal names the incoming order is the only one
        // left, so 31 comes first.
        QTest::newRow("equal names keep the gateway's order")
            << QStringList{u"Site"_s, u"Site"_s, u"Site"_s, u"Site"_s} << QString() << u"F31"_s
            << QStringList{u"31"_s, u"35"_s, u"401"_s, u"5"_s};
    }

    void buildingsGoByNameNotByTheGatewaysOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, withoutGeometry);
        QFETCH(QString, shownFloor);
        QFETCH(QStringList, listed);
        // Starts premium but without buildings, so the first selection is made from the list
        // stored below and not from the default site.
        Session session(true, false);
        std::vector<domain::Building> buildings;
        const QStringList ids{u"31"_s, u"35"_s, u"401"_s, u"5"_s};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString &id = ids[i];
            // Built directly instead of through the sample helper, since the name has to differ
            // from the id here. Floor, room and light ids carry the building id, so F401 clearly
            // belongs to building 401.
            buildings.emplace_back(
                id, QString(), domain::Name::withoutValidation(names[i]), QString(), QString(),
                std::vector<domain::Floor>{test::floor(
                    u"F"_s + id, {placedRoom(u"R"_s + id, u"l"_s + id, id != withoutGeometry)})});
        }
        session.buildings->store(buildings);
        test::flushEvents();

        // After login the floor plan opens on the first building as listed.
        QCOMPARE(session.filter->state().selectedStructureId, shownFloor);
        QCOMPARE(session.structure->floorId(), shownFloor);

        // Reads the same repositories as the filter, so both have to agree on which building comes
        // first. Its state is checked straight after construction, without a flush.
        const application::StructureFilterSideSheetCubit sheet(
            session.buildings, session.groups, session.structure, session.relations,
            application::FilterParams{.selectedStructureId = shownFloor});
        QStringList sheetIds;
        for (const auto &entry : sheet.state().structureStates()) {
            sheetIds.append(entry.id);
        }
        QCOMPARE(sheetIds, listed);
    }

    // The site does include a floor with geometry, so it is the missing premium flag alone that
    // keeps the floor plan and its toggle away.
    void withoutPremiumTheListShows()
    {
        Session session(false);
        QVERIFY(!session.filter->state().isFloorPlanVisible);
        QVERIFY(!session.filter->state().filterActive);
        QVERIFY(!session.filter->shouldShowViewToggle());
        QVERIFY(!session.filter->showingFloorPlan());
    }

    // A premium session starts on the plan of F1. Choosing F2, which has no geometry, must leave
    // the plan in both the filter and the shared view state, yet keep the selection. The call
    // isFloorPlanVisible(true) is a command, not a query: it returns a task and may change the
    // selection.
    void aSelectionWithoutGeometryLeavesTheFloorPlan()
    {
        Session session(true);
        session.select(u"F2"_s);
        QVERIFY(!session.structure->state().isFloorPlanMode);
        QVERIFY(!session.filter->state().isFloorPlanVisible);
        QCOMPARE(session.filter->state().selectedStructureId, u"F2"_s);

        // The toggle brings the floor plan back with the first floor that has geometry.
        test::runTask(session.filter->isFloorPlanVisible(true));
        test::flushEvents();
        QCOMPARE(session.filter->state().selectedStructureId, u"F1"_s);
        QVERIFY(session.filter->state().isFloorPlanVisible);
    }

    void theFilterEndsWhenItsSelectionVanishes_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("withoutFloors");
        QTest::newRow("selected room deleted") << u"R2"_s << false;
        QTest::newRow("every floor deleted") << u"F1"_s << true;
    }

    // Covers a selected room that goes while its floor stays, and a building that loses all its
    // floors. In both cases the filter must switch off completely and also clear the floor in the
    // shared view state, or other views would go on showing a deleted structure.
    void theFilterEndsWhenItsSelectionVanishes()
    {
        QFETCH(QString, selection);
        QFETCH(bool, withoutFloors);
        Session session;
        session.select(selection);
        session.buildings->store(
            {withoutFloors ? test::building(u"B"_s) : site({placedRoom(u"R1"_s, u"l1"_s, true)})});
        test::flushEvents();
        QVERIFY(!session.filter->state().filterActive);
        QVERIFY(session.filter->state().selectedStructureId.isEmpty());
        QVERIFY(session.filter->state().hasNoRooms());
        QVERIFY(session.structure->floorId().isEmpty());
    }

    // The selection F2 is not made again; the building update alone has to refresh the filter. As
    // l1 moves from R1 to R3, its group g1 joins g3, although no group was changed.
    void theFilterFollowsItsRooms()
    {
        Session session;
        session.select(u"F2"_s);
        // A second light placed in R3 joins the filter.
        session.buildings->store({test::building(
            u"B"_s,
            {test::floor(u"F1"_s),
             test::floor(u"F2"_s, {test::room(u"R3"_s, {test::position(u"p"_s, {1, 1},
                                                                       {u"l3"_s, u"l1"_s})})})})});
        test::flushEvents();
        QCOMPARE(session.filter->state().filteredDeviceIds,
                 (core::OrderedSet<QString>{u"l3"_s, u"l1"_s}));
        QCOMPARE(session.filter->state().filteredGroups,
                 (core::OrderedSet<QString>{u"g1"_s, u"g3"_s}));
    }

    // Selects F1 with the geometry flag given as false, although the site has geometry there. A
    // plain reset must end the filter and leave that flag false; only an explicit argument changes
    // it. The reset takes effect at once, so nothing is flushed.
    void resetKeepsTheGeometryFlagUnlessGiven()
    {
        Session session;
        test::runTask(session.filter->selectStructure(u"F1"_s, false));
        session.filter->resetFilter();
        QVERIFY(!session.filter->state().structureHasGeometry);
        QVERIFY(!session.filter->state().filterActive);
        session.filter->resetFilter(true);
        QVERIFY(session.filter->state().structureHasGeometry);
    }

    // Drops the filter while its selection is still under way and then lets the held scene lookup
    // finish. The gate is set after the session is built, so that construction is not held up. It
    // must open before the task is run to its end, as the lookup cannot finish without it. The log
    // capture is declared first and so outlives the session.
    void releasedMidOperation()
    {
        test::LogCapture log;
        Session session;
        session.scenes->gate = std::make_shared<core::Completer<>>();
        auto selecting = session.filter->selectStructure(u"R1"_s);
        session.filter.reset();
        session.scenes->gate->complete();
        // The task is moved because it has a single owner; running it to the end proves that the
        // selection completes even though the filter was released.
        test::runTask(std::move(selecting));
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestStructureFilterCubit)
#include "tst_structure_filter_cubit.moc"
