/*
 * Checks how a building's rooms, devices and groups turn into the drawable state of a floor plan,
 * and how the shared structure state decides which floor is shown. Some tests work on plain values
 * and on the coordinate conversion without a repository. The others put one service on top of fake
 * repositories, change a repository or the chosen floor, and then read the service's state. The
 * service follows such changes through the event loop, so events are flushed between a change and
 * the check that depends on it.
 */
#include "floor_plan_samples.h"

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_render_event.h"
#include "application/floor_plan/logged_in_floor_plan_service.h"
#include "core/completer.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace orbilume::application;
using domain::Point;
using test::idSet;
using test::position;
using test::rectangle;

namespace {

// The id doubles as the room's name, taken without validation, so a short id is enough to describe
// a room.
domain::Room geometryRoom(const QString &id, domain::RoomGeometry geometry,
                          core::OrderedSet<domain::DevicePosition> positions = {})
{
    return domain::Room(id, domain::Name::withoutValidation(id), std::move(geometry), 0,
                        std::move(positions));
}

/// A physical-device repository whose sensors carry two inputs, whose
/// `findAll` can be held open, and whose devices have a status.
class PhysicalDevices final : public test::FakePhysicalDeviceRepository
{
public:
    // Maps a logical sensor id to the logical ids of the inputs on the same physical device,
    // itself included.
    core::OrderedMap<QString, core::OrderedSet<QString>> siblings;
    std::shared_ptr<core::Completer<>> gate;

    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>> findAll() override
    {
        // The local copy of the pointer keeps the completer alive while the coroutine is
        // suspended, even if a test replaces the gate meanwhile. With no gate set, the answer
        // comes without waiting.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        // Read after the wait, so devices inserted while the gate was shut are part of the answer.
        // It also means that the repository has to outlive a held call.
        const core::OrderedSet<domain::AnyPhysicalDevice> answer = devices;
        co_return answer;
    }
    core::OrderedSet<QString>
    getAllLogicalIdsFromPhysicalSensorByLogicalIds(const QString &id) const override
    {
        // An id without an entry answers with a set of just itself. With s1 mapped to {s1, s2},
        // asking for s1 gives both, while asking for s2 gives {s2}.
        return siblings.value(id).value_or(core::OrderedSet<QString>{id});
    }
};

// The logical ids link the physical device to devices on the plan, and the status is what the
// error check judges them by.
domain::AnyPhysicalDevice physical(const QString &id, core::OrderedSet<QString> logical,
                                   domain::DeviceStatus status)
{
    return domain::PhysicalDevice(domain::PhysicalDevice::Fields{
        .id = id, .logicalDeviceIds = std::move(logical), .status = status});
}

domain::Group group(const QString &id, std::vector<domain::AnyLogicalDevice> devices,
                    std::optional<bool> isOn = std::nullopt)
{
    // addDevices sorts the devices into light, sensor and switch ids, so callers pass a mixed
    // list.
    domain::Group result = domain::Group(domain::Group::Fields{
                                             .id = id,
                                             .name = domain::GroupName::withoutValidation(id),
                                         })
                               .addDevices({}, devices);
    // The on state goes in through the fields, so the group is built a second time with the id
    // sets worked out above. A field added to the first build has to be repeated here, or it is
    // lost when isOn has a value.
    if (isOn) {
        domain::Group::Fields fields{.id = id, .name = domain::GroupName::withoutValidation(id)};
        fields.lightIds = result.lightIds();
        fields.sensorIds = result.sensorIds();
        fields.switchIds = result.switchIds();
        fields.lightParameter.newOnState = domain::OnState{*isOn};
        result = domain::Group(fields);
    }
    return result;
}

/// A session: one building with floor F (room R with lights l1, l2 and the
/// sensor s1 at three positions) and the shared structure state on F.
struct Session
{
    Session()
    {
        // s1 and s2 are two inputs of one physical device, but the floor below has a position for
        // s1 and none for s2.
        physicalDevices->siblings.set(QStringLiteral("s1"), idSet({"s1", "s2"}));
        logical->store({test::light(QStringLiteral("l1")), test::light(QStringLiteral("l2")),
                        test::motionSensor(QStringLiteral("s1")),
                        test::motionSensor(QStringLiteral("s2"))});
        // l2 is in no group, and g-2 holds just s2. A device on the floor can therefore reach g-2
        // only through the link from s1 to s2.
        groups->setGroups(
            {group(QStringLiteral("g-1"), {test::light(QStringLiteral("l1"))}),
             group(QStringLiteral("g-2"), {test::motionSensor(QStringLiteral("s2"))})});
        buildings->store({test::building(
            QStringLiteral("B"),
            {test::floor(QStringLiteral("F"),
                         {geometryRoom(QStringLiteral("R"), rectangle(0, 0, 4, 3),
                                       {position(QStringLiteral("p1"), {1, 1}, idSet({"l1"})),
                                        position(QStringLiteral("p2"), {2, 1}, idSet({"l2"})),
                                        position(QStringLiteral("p3"), {3, 1}, idSet({"s1"}),
                                                 domain::DeviceType::basicSensor)})})})});
        // Delivers what the stores above have queued before the service exists, so that the
        // service starts from settled repositories.
        test::flushEvents();
        service = std::make_shared<LoggedInFloorPlanService>(buildings, logical, physicalDevices,
                                                             groups, structure);
    }

    void showFloor(const QString &floorId)
    {
        // The empty room id selects the floor as a whole. An empty floor id takes the plan away
        // again, which loggedInFloor relies on.
        structure->update(floorId, QString(), true);
        test::flushEvents();
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<PhysicalDevices> physicalDevices = std::make_shared<PhysicalDevices>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<StructureNotifier> structure = std::make_shared<StructureNotifier>();
    // Created at the end of the constructor body, once the repositories are filled. As the last
    // member it is also destroyed first, while the session still holds its repositories.
    std::shared_ptr<LoggedInFloorPlanService> service;
};

} // namespace

class TstFloorPlanServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polygonArea_data()
    {
        QTest::addColumn<std::vector<Point>>("corners");
        QTest::addColumn<qint64>("area");
        QTest::newRow("rectangle clockwise")
            << std::vector<Point>{{0, 0}, {4, 0}, {4, 3}, {0, 3}} << qint64(12);
        // The same corners in reverse order. A signed area sum changes its sign with the
        // direction, so this row fails if the sign is not dropped.
        QTest::newRow("rectangle counter-clockwise")
            << std::vector<Point>{{0, 3}, {4, 3}, {4, 0}, {0, 0}} << qint64(12);
        QTest::newRow("two corners") << std::vector<Point>{{0, 0}, {4, 0}} << qint64(0);
        QTest::newRow("no corners") << std::vector<Point>{} << qint64(0);
        // The triangle covers 1 * 1 / 2 = 0.5, which has to become 1 and not 0.
        QTest::newRow("half rounds away from zero")
            << std::vector<Point>{{0, 0}, {1, 0}, {0, 1}} << qint64(1);
    }
    void polygonArea()
    {
        QFETCH(std::vector<Point>, corners);
        QFETCH(qint64, area);
        // The room offset {2, 5} must not influence the area, since moving a room does not change
        // its size.
        QCOMPARE(test::planRoom(QStringLiteral("r"), {2, 5}, corners).polygonArea(), area);
    }

    void modelValues()
    {
        const FloorPlanRoom room = test::planRoom(QStringLiteral("r"), {2, 5}, {{1, 1}});
        // Corners are stored relative to the room's offset: {2, 5} plus {1, 1} gives {3, 6}.
        QCOMPARE(room.absoluteCorners(), (std::vector<Point>{{3, 6}}));

        FloorPlanDeviceMap devices;
        devices.set(QStringLiteral("d"), FloorPlanDevice{QStringLiteral("d"), {}, {}, false});
        const FloorPlanRooms clean({}, {}, devices, {});
        QVERIFY(!clean.hasAnyErrors());
        // The map is changed after `clean` was built from it. The copy has to work out its error
        // flag from the new devices, and has to equal a plan built from them directly.
        devices.set(QStringLiteral("d"), FloorPlanDevice{QStringLiteral("d"), {}, {}, true});
        QVERIFY(clean.copyWithDevices(devices).hasAnyErrors());
        QVERIFY(FloorPlanRooms({}, {}, devices, {}) == clean.copyWithDevices(devices));

        // A tap on "a" counts as selected once "a" is among the selected ids; with an empty
        // selection it does not.
        FloorPlanRenderEvent tap;
        tap.ids = idSet({"a"});
        QVERIFY(!tap.isSelected());
        tap.selectedIds = idSet({"a"});
        QVERIFY(tap.isSelected());
    }

    void structureNotifier()
    {
        StructureNotifier notifier;
        test::StreamRecorder<StructureState> published(notifier.stream());
        notifier.update(QStringLiteral("F"), QString(), true);
        notifier.setSelectedIds(idSet({"p"}));
        notifier.setScale(20);
        notifier.setOffset({3, 4});
        notifier.setRotation(1);
        test::flushEvents();
        // One state for each of the five changes above, so none of them is dropped or merged with
        // its neighbour.
        QCOMPARE(published.values().size(), size_t(5));

        // Setting the scale it already has publishes nothing, while choosing room R does, which
        // takes the count from five to six. Moving to a room on the same floor keeps scale and
        // selection.
        notifier.setScale(20);
        notifier.update(QStringLiteral("F"), QStringLiteral("R"), true);
        test::flushEvents();
        QCOMPARE(published.values().size(), size_t(6));
        QCOMPARE(notifier.state().scale, 20.0);
        QCOMPARE(notifier.selectedIds(), idSet({"p"}));

        // Another floor starts with a fresh view: scale, rotation and selection go back to their
        // defaults. The state is readable at once, without flushing; the flushes above are for the
        // stream.
        notifier.update(QStringLiteral("G"), QString(), true);
        QCOMPARE(notifier.state().scale, 0.0);
        QCOMPARE(notifier.state().rotation, 0);
        QVERIFY(notifier.selectedIds().isEmpty());

        // A reset does not leave the selection empty but puts a single new id in it. Two resets in
        // a row thus give different selections, so the second one also counts as a change.
        notifier.resetSelectedIds();
        const core::OrderedSet<QString> first = notifier.selectedIds();
        notifier.resetSelectedIds();
        QCOMPARE(first.size(), qsizetype(1));
        QVERIFY(!(first == notifier.selectedIds()));
        notifier.reset();
        QCOMPARE(notifier.state(), StructureState());
    }

    void conversion()
    {
        FloorPlanService service;
        service.setRooms(
            {geometryRoom(QStringLiteral("A"), rectangle(0, 0, 4, 3),
                          {position(QStringLiteral("p"), {1, 1}),
                           position(QStringLiteral("v"), domain::DevicePosition::kVirtualPoint)}),
             geometryRoom(QStringLiteral("B"), rectangle(4, 0, 6, 5)),
             geometryRoom(QStringLiteral("none"), {})});
        const FloorPlanRooms &floor = service.state();
        QCOMPARE(floor.rooms().keys(), idSet({"A", "B"}));
        const FloorPlanRoom &a = *floor.rooms().find(QStringLiteral("A"));
        // The plan's y axis runs downwards while the geometry's runs upwards. The highest room, B,
        // reaches y = 5 and A reaches 3, so A starts 5 - 3 = 2 below the top edge.
        QCOMPARE(a.offset, (Point{0, 2}));
        // Within the room each y is mirrored at the room's height of 3, so corner {0, 0} becomes
        // {0, 3} and {4, 3} becomes {4, 0}.
        QCOMPARE(a.corners, (std::vector<Point>{{0, 3}, {4, 3}, {4, 0}, {0, 0}}));
        // The virtual point stays listed with its room, but has no place to be drawn at and so is
        // missing from the position map checked below.
        QCOMPARE(a.devicePositions, idSet({"p", "v"}));
        QCOMPARE(floor.rooms().find(QStringLiteral("B"))->offset, (Point{4, 0}));
        QCOMPARE(floor.devicePositions().keys(), idSet({"p"}));
        const FloorPlanDevicePosition &p = *floor.devicePositions().find(QStringLiteral("p"));
        // Position {1, 1} is mirrored to {1, 3 - 1} = {1, 2}. The centre adds the room's offset
        // {0, 2} and ends at {1, 4}.
        QCOMPARE(p.position, (Point{1, 2}));
        QCOMPARE(p.offset, (Point{0, 2}));
        QCOMPARE(p.centre(), (Point{1, 4}));
        QVERIFY(floor.devices().isEmpty());

        // A room without an outline is left out, so a floor of nothing else gives the same state
        // as no floor.
        service.setRooms({geometryRoom(QStringLiteral("none"), {})});
        QCOMPARE(service.state(), FloorPlanRooms());
    }

    // Regression: a room whose geometry has its own offset (migrated and
    // template-applied rooms) drew its outline away from its positions.
    void geometryOffsetKeepsOutlineAndPositionsTogether()
    {
        FloorPlanService service;
        service.setRooms({geometryRoom(QStringLiteral("A"), rectangle(0, 0, 4, 3, {10, 20}),
                                       {position(QStringLiteral("p"), {11, 21})})});
        const FloorPlanRoom &a = *service.state().rooms().find(QStringLiteral("A"));
        // The plan is shifted so that its leftmost and topmost edges lie at 0, which removes the
        // geometry offset {10, 20}. Position {11, 21} is then {1, 1} in the room and mirrors to
        // {1, 2}.
        QCOMPARE(a.offset, (Point{0, 0}));
        QCOMPARE(a.corners, (std::vector<Point>{{0, 3}, {4, 3}, {4, 0}, {0, 0}}));
        QCOMPARE(service.state().devicePositions().find(QStringLiteral("p"))->centre(),
                 (Point{1, 2}));
    }

    void loggedInFloor()
    {
        Session s;
        QCOMPARE(s.service->state(), FloorPlanRooms());
        s.showFloor(QStringLiteral("F"));
        const FloorPlanRooms &floor = s.service->state();
        // Just the devices with a position on the floor appear, so s2 is missing although its
        // group g-2 is shown through s1.
        QCOMPARE(floor.devices().keys(), idSet({"l1", "l2", "s1"}));
        QCOMPARE(floor.devices().find(QStringLiteral("l1"))->groups, idSet({"g-1"}));
        QVERIFY(floor.devices().find(QStringLiteral("l1"))->lightType
                == std::optional(domain::LightType::dimmableLight));
        QVERIFY(floor.devices().find(QStringLiteral("l2"))->groups.isEmpty());
        // The sensor takes the group of its physical device's other input.
        QCOMPARE(floor.devices().find(QStringLiteral("s1"))->groups, idSet({"g-2"}));
        QVERIFY(floor.devices().find(QStringLiteral("s1"))->lightType == std::nullopt);
        QCOMPARE(floor.groups().keys(), idSet({"g-1", "g-2"}));
        QCOMPARE(floor.groups().find(QStringLiteral("g-1"))->paletteColor, 0xFFFF9501u);

        s.showFloor(QString());
        QCOMPARE(s.service->state(), FloorPlanRooms());
    }

    // The first floor-plan view of a session makes the service after the
    // filter has chosen the floor: the floor shows without a further change.
    void floorChosenBeforehandShowsAtOnce()
    {
        Session s;
        s.showFloor(QStringLiteral("F"));
        const auto late = std::make_shared<LoggedInFloorPlanService>(
            s.buildings, s.logical, s.physicalDevices, s.groups, s.structure);
        test::flushEvents();
        QCOMPARE(late->state().rooms().keys(), idSet({"R"}));
        QCOMPARE(late->state().devices().keys(), idSet({"l1", "l2", "s1"}));
    }

    void groupUpdates()
    {
        // The recorder is attached after the floor is shown, so it sees only what the group
        // changes below cause.
        Session s;
        s.showFloor(QStringLiteral("F"));
        test::StreamRecorder<FloorPlanRooms> published(s.service->stream());

        // A change the floor does not show (the name): nothing rebuilt.
        domain::Group renamed =
            s.groups->getById(QStringLiteral("g-1"))->rename(QStringLiteral("Hall"));
        s.groups->store({renamed});
        test::flushEvents();
        QVERIFY(published.values().empty());
        const size_t afterRepeat = published.values().size();

        // The on state is drawn, so unlike the name this change must publish a new plan.
        s.groups->store({group(QStringLiteral("g-1"), {test::light(QStringLiteral("l1"))}, true)});
        test::flushEvents();
        QVERIFY(published.values().size() > afterRepeat);
        QVERIFY(s.service->state().groups().find(QStringLiteral("g-1"))->isOn);

        // Removing a group has to clear it in two places: the plan's group map and the group ids
        // kept with each device.
        s.groups->remove(QStringLiteral("g-2"));
        test::flushEvents();
        QVERIFY(!s.service->state().groups().contains(QStringLiteral("g-2")));
        QVERIFY(s.service->state().devices().find(QStringLiteral("s1"))->groups.isEmpty());
    }

    void errorCheck()
    {
        Session s;
        // The devices are inserted before the floor is chosen, so the check finds them when it
        // calls findAll. The lamp failure of P1 has to reach l1 and leave l2 alone.
        s.physicalDevices->devices.insert(
            physical(QStringLiteral("P1"), idSet({"l1"}), domain::DeviceStatus::lampFailure));
        s.physicalDevices->devices.insert(
            physical(QStringLiteral("P2"), idSet({"l2"}), domain::DeviceStatus::ok));
        s.showFloor(QStringLiteral("F"));
        const FloorPlanRooms &floor = s.service->state();
        QVERIFY(floor.hasAnyErrors());
        QVERIFY(floor.devices().find(QStringLiteral("l1"))->hasError);
        QVERIFY(!floor.devices().find(QStringLiteral("l2"))->hasError);
    }

    void buildingChangesFollowTheFloor()
    {
        Session s;
        s.showFloor(QStringLiteral("F"));
        // The building is replaced under the same id with R gone and R2 in its place. The chosen
        // floor stays F throughout, so the service has to follow the repository without another
        // showFloor.
        s.buildings->store({test::building(
            QStringLiteral("B"),
            {test::floor(QStringLiteral("F"),
                         {geometryRoom(QStringLiteral("R2"), rectangle(0, 0, 2, 2))})})});
        test::flushEvents();
        QCOMPARE(s.service->state().rooms().keys(), idSet({"R2"}));
        s.buildings->remove(QStringLiteral("B"));
        test::flushEvents();
        QVERIFY(s.service->state().rooms().isEmpty());
    }

    void releasedWhileTheErrorCheckWaits()
    {
        test::LogCapture log;
        // Held by pointer so that the service and the session can be released at separate moments,
        // both before the log is checked.
        auto s = std::make_unique<Session>();
        s->physicalDevices->gate = std::make_shared<core::Completer<>>();
        auto gate = s->physicalDevices->gate;
        s->showFloor(QStringLiteral("F"));
        // The service goes while findAll is held at the gate. The session stays until the gate has
        // opened and events are flushed, because the resumed findAll still reads the repository's
        // devices.
        s->service.reset();
        gate->complete();
        test::flushEvents();
        s.reset();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

// The tests need an event loop but no windows. As the class is declared in this source file, the
// moc output has to be included after it.
QTEST_GUILESS_MAIN(TstFloorPlanServices)
#include "tst_floor_plan_services.moc"
