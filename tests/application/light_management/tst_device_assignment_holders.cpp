// The device assignment holder and the holders of its sheets and room tiles,
// over small in-memory repositories: which devices of a line are placed,
// autoplay, selection modes, assignment with its guard against a second tap
// and a failed write, the coordinates of a new position, the position and
// room sheets, the structure sheet's geometry answers and the room details.

#include "application/building_structure/room_details_cubit.h"
#include "application/building_structure/structure_notifier.h"
#include "application/device_assignment/device_assignment_sheet_cubit.h"
#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_assignment/remove_from_room_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "core/completer.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::AutoplayUpdateIndex;
using application::DeviceAssignmentsCubit;
using domain::AnyPhysicalDevice;
using domain::DeviceType;
using domain::StructureType;

namespace {

// The line under test. device() puts its devices on it and Lines gives it to its first entry, so
// this constant is what ties devices and line together.
const QString kLine = u"line-1"_s;

/// Physical devices looked up as the gateway does: by the ids of the
/// logical devices they provide.
class PhysicalDevices : public test::FakePhysicalDeviceRepository
{
public:
    // The ids passed in are read as logical ids: asking for "l1" finds p-l1, while asking for
    // "p-l1" would look for a logical device of that name.
    QCoro::Task<core::OrderedSet<AnyPhysicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        auto finding = findByLogicalDeviceIds(std::move(ids));
        auto found = co_await finding;
        co_return found;
    }
};

// Answers with nothing to both queries, so the device lists the tests expect are made of physical
// devices alone.
class NoVirtualLights : public domain::VirtualLightRepository
{
public:
    QCoro::Task<std::vector<domain::VirtualLight>> findAll() override { co_return {}; }
    QCoro::Task<std::vector<domain::VirtualLight>> findByIds(core::OrderedSet<QString>) override
    {
        co_return {};
    }
    QCoro::Task<> reload() override { co_return; }
};

/// `count` DALI lines, the first one `kLine`.
class Lines : public domain::DeviceInterfaceRepository
{
public:
    explicit Lines(int count)
    {
        // Lines(2) gives "line-1" and "line-2": index 0 takes kLine, and later ones are numbered
        // from i + 1 so that the series goes on without a gap. A count of 0 gives no lines.
        for (int i = 0; i < count; ++i) {
            const QString id = i == 0 ? kLine : u"line-%1"_s.arg(i + 1);
            m_lines.emplace_back(domain::DeviceInterface::Fields{
                .id = id, .name = domain::Name::withoutValidation(id), .isInUse = true});
        }
    }
    QCoro::Task<std::vector<domain::DeviceInterface>> findAll() override
    {
        const auto lines = m_lines;
        co_return lines;
    }
    QCoro::Task<std::vector<domain::DeviceInterface>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        // The result follows the order of the stored lines, not that of the ids asked for, and
        // unknown ids are left out without an error.
        std::vector<domain::DeviceInterface> found;
        for (const auto &line : m_lines) {
            if (ids.contains(line.id())) {
                found.push_back(line);
            }
        }
        co_return found;
    }

private:
    std::vector<domain::DeviceInterface> m_lines;
};

/// A building store whose writes wait until the test lets them through.
class HeldBuildings : public test::FakeBuildingRepository
{
public:
    // Empty by default, and writes then pass straight through. A test calls emplace() to hold the
    // writes that follow and complete() to let them go.
    std::optional<core::Completer<>> gate;

protected:
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Building> changes) override
    {
        // The wait comes before the base class sees the changes, so a held write is neither stored
        // nor counted in writes until the gate opens.
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        auto writing = test::FakeBuildingRepository::requestUpdates(std::move(changes));
        co_await writing;
    }
};

// Places the device on kLine. Several logical ids make one physical device with several functions,
// such as coupler p-b with b1 and b2.
AnyPhysicalDevice device(const QString &id, DeviceType type, core::OrderedSet<QString> logicalIds)
{
    return domain::PhysicalDevice({.id = id,
                                   .type = type,
                                   .logicalDeviceIds = std::move(logicalIds),
                                   .deviceInterfaceId = kLine});
}

domain::RoomGeometry box(double x, double y, double width, double height)
{
    // The corners run around the rectangle from (x, y): box(2, 3, 4, 2) gives (2,3), (6,3), (6,5)
    // and (2,5). The larger y is the upper edge, which matters for the coordinates of a new
    // position.
    return domain::RoomGeometry({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}},
                                2.8, {}, {});
}

/// Building B, floor F: room R1 (geometry 2..6 x 3..5) with the placed
/// position P1 holding l1 and the empty position P2; room R2 without
/// geometry and without devices. Floor G: room R3 without geometry.
domain::Building site()
{
    // Both positions lie inside the box, and P2 starts empty so that tests can fill it without
    // disturbing P1.
    const auto r1 = test::room(
        u"R1"_s, {test::position(u"P1"_s, {3, 4}, {u"l1"_s}), test::position(u"P2"_s, {5, 4}, {})},
        box(2, 3, 4, 2));
    // R2 shares floor F with R1 while R3 is alone on G. This gives the geometry tests a room
    // without geometry on a floor that has some, and a floor that has none.
    return test::building(u"B"_s, {test::floor(u"F"_s, {r1, test::room(u"R2"_s)}),
                                   test::floor(u"G"_s, {test::room(u"R3"_s)})});
}

/// The line's devices: lights p-l1 (placed), p-l2, p-l3 (on/off), sensor
/// p-s1, and coupler p-b with the inputs b1 and b2.
struct Fixture
{
    // The repositories are shared with the holders under test, so a test can change the store, set
    // the gate or make writes fail while a holder is in use.
    std::shared_ptr<HeldBuildings> buildings = std::make_shared<HeldBuildings>();
    std::shared_ptr<PhysicalDevices> physical = std::make_shared<PhysicalDevices>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<NoVirtualLights> virtualLights = std::make_shared<NoVirtualLights>();
    std::shared_ptr<application::StructureNotifier> structure =
        std::make_shared<application::StructureNotifier>();

    explicit Fixture(bool withSensor = true)
    {
        buildings->store({site()});
        // p-l3 comes before p-l2 on purpose of the order check: when a test expects p-l2 first,
        // the holder must have sorted the lights and not merely kept this order.
        physical->devices = {
            device(u"p-l1"_s, DeviceType::light, {u"l1"_s}),
            device(u"p-l3"_s, DeviceType::light, {u"l3"_s}),
            device(u"p-l2"_s, DeviceType::light, {u"l2"_s}),
            device(u"p-b"_s, DeviceType::basicSwitch, {u"b1"_s, u"b2"_s}),
        };
        logical->store({test::light(u"l1"_s), test::light(u"l2"_s),
                        test::light(u"l3"_s, domain::LightType::onOffLight),
                        test::pushbutton(u"b1"_s), test::pushbutton(u"b2"_s)});
        // Without the sensor only lights and the coupler remain, which is how tests reach a line
        // with nothing left for autoplay. The second store() call adds to the logical devices
        // above.
        if (withSensor) {
            physical->devices.insert(device(u"p-s1"_s, DeviceType::basicSensor, {u"s1"_s}));
            logical->store({test::motionSensor(u"s1"_s)});
        }
        test::flushEvents();
    }

    // Gives a holder that has finished loading kLine. Tests that need another starting placement
    // write it to the store first, so that the first load already sees it.
    std::shared_ptr<DeviceAssignmentsCubit> assignments(int lineCount = 2)
    {
        auto holder = std::make_shared<DeviceAssignmentsCubit>(DeviceAssignmentsCubit::Dependencies{
            .buildings = buildings,
            .physicalDevices = physical,
            .logicalDevices = logical,
            .virtualLights = virtualLights,
            .interfaces = std::make_shared<Lines>(lineCount),
            .adapter = nullptr,
            .structure = structure,
        });
        // Running init alone is not taken as enough; the flush lets pending notifications reach
        // the holder before a test reads its state.
        test::runTask(holder->init(true, kLine));
        test::flushEvents();
        return holder;
    }

    AnyPhysicalDevice physicalDevice(const QString &id) const
    {
        for (const AnyPhysicalDevice &candidate : physical->devices) {
            if (candidate.id() == id) {
                return candidate;
            }
        }
        // A mistyped id, or p-s1 in a fixture without the sensor, stops the test here instead of
        // giving it a made-up device.
        throw std::logic_error("no such device");
    }

    domain::DevicePosition position(const QString &id) const
    {
        // The id must name a position that still exists. A test that expects it to be gone asks
        // getDevicePositionById itself.
        return *buildings->getDevicePositionById(id);
    }
};

// Keeps the order of the set, so a comparison with a list of ids checks the sorting as well as the
// contents.
QStringList idsOf(const core::OrderedSet<AnyPhysicalDevice> &devices)
{
    QStringList ids;
    for (const AnyPhysicalDevice &device : devices) {
        ids.append(device.id());
    }
    return ids;
}

// The same for plain id sets, such as the logical ids held by a room or position.
QStringList idsOf(const core::OrderedSet<QString> &ids)
{
    return QStringList(ids.begin(), ids.end());
}

using Steps = QList<std::function<void(DeviceAssignmentsCubit &)>>;

// This and the next three functions wrap a single call on the holder, so that a data row can spell
// out a walk as a list of steps.
void start(DeviceAssignmentsCubit &holder)
{
    holder.setAutoplay(true);
}
void next(DeviceAssignmentsCubit &holder)
{
    holder.updateAutoplayIndex(AutoplayUpdateIndex::next);
}
void prev(DeviceAssignmentsCubit &holder)
{
    holder.updateAutoplayIndex(AutoplayUpdateIndex::prev);
}
void zero(DeviceAssignmentsCubit &holder)
{
    holder.updateAutoplayIndex(AutoplayUpdateIndex::zero);
}

} // namespace

// Lets a list of steps travel through addColumn and QFETCH. It stands outside the unnamed
// namespace because the macro needs global scope.
Q_DECLARE_METATYPE(Steps)

class TestDeviceAssignmentHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLineSplitsIntoPlacedAndUnplacedDevices()
    {
        Fixture fixture;
        // One of the coupler's inputs placed: the whole coupler counts as placed.
        test::runTask(fixture.buildings->handleUpdate(u"P2"_s, [](const domain::Building &b) {
            return b.addDevicesToPosition(u"P2"_s, {u"b2"_s});
        }));
        // Created after P2 was filled, so the split is computed with b2 in place. p-b then leaves
        // the switches although its other input b1 is still free.
        auto holder = fixture.assignments();
        const auto &state = holder->state();
        QCOMPARE(idsOf(state.lights), (QStringList{u"p-l2"_s, u"p-l3"_s})); // dimmable first
        QCOMPARE(idsOf(state.sensors), QStringList{u"p-s1"_s});
        QCOMPARE(idsOf(state.switches), QStringList());
        QCOMPARE(idsOf(state.assignedDevices), (QStringList{u"p-l1"_s, u"p-b"_s}));
        QCOMPARE(state.selectedDeviceInterface->id(), kLine);
        QCOMPARE(state.deviceInterfacesCount, 2);
    }

    void theOnlyLineIsChosenByItself()
    {
        Fixture fixture;
        // Built by hand because assignments() names kLine and would hide the choice. The values
        // have no field names here, so their order must follow the fields of Dependencies.
        auto holder = std::make_shared<DeviceAssignmentsCubit>(DeviceAssignmentsCubit::Dependencies{
            fixture.buildings, fixture.physical, fixture.logical, fixture.virtualLights,
            std::make_shared<Lines>(1), nullptr, fixture.structure});
        test::runTask(holder->init(false, {}));
        // The choice may come after init has finished, so the test polls for it instead of reading
        // the state at once.
        QVERIFY(
            test::runUntil([&] { return holder->state().selectedDeviceInterface.has_value(); }));
        // Started with false and no line id, the holder is expected to leave the count at 0
        // although Lines has one entry. Started with true and kLine, as in the split test, it
        // reports 2.
        QCOMPARE(holder->state().deviceInterfacesCount, 0);
    }

    void autoplayWalksTheLightsThenTheSensors_data()
    {
        QTest::addColumn<bool>("withSensor");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("index");
        // The walk is p-l2, p-l3, p-s1 with the indexes 0, 1 and 2. The coupler has no place in
        // it.
        QTest::newRow("start selects the first light")
            << true << Steps{start} << QStringList{u"p-l2"_s} << 0;
        // Three steps from index 0 go 1, 2 and back to 0, so the first light is selected again.
        QTest::newRow("next around the list")
            << true << Steps{start, next, next, next} << QStringList{u"p-l2"_s} << 0;
        // One step back from index 0 lands on 2, the last entry, which is the sensor.
        QTest::newRow("prev from the first wraps to the sensor")
            << true << Steps{start, prev} << QStringList{u"p-s1"_s} << 2;
        QTest::newRow("zero goes back")
            << true << Steps{start, next, zero} << QStringList{u"p-l2"_s} << 0;
        QTest::newRow("next while off does nothing") << true << Steps{next} << QStringList() << 0;
        // The tap adds the sensor to the light autoplay had selected and switches autoplay off.
        // The next that follows therefore changes nothing, and both devices stay selected with the
        // index at 0.
        QTest::newRow("a device tap ends autoplay")
            << true
            << Steps{start,
                     [](DeviceAssignmentsCubit &holder) {
                         holder.selectPhysicalDevice(holder.state().sensors.first());
                     },
                     next}
            << QStringList{u"p-l2"_s, u"p-s1"_s} << 0;
    }
    void autoplayWalksTheLightsThenTheSensors()
    {
        QFETCH(bool, withSensor);
        QFETCH(Steps, steps);
        QFETCH(QStringList, selected);
        QFETCH(int, index);
        Fixture fixture(withSensor);
        auto holder = fixture.assignments();
        // No flush follows the steps: selection and index have to be up to date as soon as a step
        // returns.
        for (const auto &step : steps) {
            step(*holder);
        }
        QCOMPARE(idsOf(holder->state().selectedDevices), selected);
        QCOMPARE(holder->state().autoplayIndex, index);
    }

    void autoplayNeedsALightOrASensor()
    {
        Fixture fixture(false);
        // Every light placed: only the coupler is left.
        test::runTask(fixture.buildings->handleUpdate(u"R2"_s, [](const domain::Building &b) {
            return b.addDevicesToRoom(u"R2"_s, {u"l2"_s, u"l3"_s});
        }));
        // l1 is in P1 and the write above put l2 and l3 into R2. With no sensor in this fixture
        // the walk is empty, and the request to start autoplay is refused.
        auto holder = fixture.assignments();
        QCOMPARE(idsOf(holder->state().switches), QStringList{u"p-b"_s});
        holder->setAutoplay(true);
        QVERIFY(!holder->state().autoplayActive);
        QVERIFY(holder->state().selectedDevices.isEmpty());
    }

    void theFloorPlanAllowsOneSelectedDevice()
    {
        Fixture fixture;
        auto holder = fixture.assignments();
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l3"_s));
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-s1"_s));
        // Outside floor plan mode taps add up, so three devices are selected at once.
        QCOMPARE(holder->state().selectedDevices.size(), 3);
        fixture.structure->setFloorPlanMode(true);
        test::flushEvents();
        // Of the three, the one selected last is kept. The flush before this is needed because the
        // holder hears of the mode through the shared notifier.
        QCOMPARE(idsOf(holder->state().selectedDevices), QStringList{u"p-s1"_s});
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
        // In floor plan mode a tap on another device replaces the selection instead of adding to
        // it.
        QCOMPARE(idsOf(holder->state().selectedDevices), QStringList{u"p-l2"_s});
        // A tap on the selected device takes it out again, which leaves nothing selected.
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
        QVERIFY(holder->state().selectedDevices.isEmpty());
    }

    void anAssignmentWithAutoplayMovesOn_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<StructureType>("type");
        QTest::addColumn<QStringList>("targetIds");
        QTest::addColumn<QStringList>("lightsAfter");
        QTest::newRow("into a room: added to its unplaced devices")
            << u"R2"_s << StructureType::room << QStringList{u"l2"_s} << QStringList{u"p-l3"_s};
        // The light the position held is unplaced again and returns.
        QTest::newRow("onto a placed position: replaces what it held")
            << u"P1"_s << StructureType::devicePosition << QStringList{u"l2"_s}
            << QStringList{u"p-l1"_s, u"p-l3"_s};
    }
    void anAssignmentWithAutoplayMovesOn()
    {
        QFETCH(QString, target);
        QFETCH(StructureType, type);
        QFETCH(QStringList, targetIds);
        QFETCH(QStringList, lightsAfter);
        Fixture fixture;
        auto holder = fixture.assignments();
        // Selects p-l2, the first light, so the tap on the target assigns l2 without any device
        // being chosen by hand.
        holder->setAutoplay(true);

        test::runTask(holder->onTapped(type, target));
        test::flushEvents();

        // Reads the result from the store, not from the holder, so it shows what was written.
        // Rooms and positions are looked up by different calls.
        const auto ids = type == StructureType::room
                             ? fixture.buildings->getRoomById(target)->deviceIds()
                             : fixture.position(target).deviceIds();
        QCOMPARE(idsOf(ids), targetIds);
        QCOMPARE(idsOf(holder->state().lights), lightsAfter);
        // In the room row the lights go from p-l2, p-l3 to p-l3 alone: the selection moves on to
        // the next light while the index stays 0.
        QCOMPARE(idsOf(holder->state().selectedDevices), QStringList{u"p-l3"_s});
        QCOMPARE(holder->state().autoplayIndex, 0);
        QVERIFY(holder->state().autoplayActive);
    }

    void theLastDeviceEndsAutoplay()
    {
        Fixture fixture(false);
        test::runTask(fixture.buildings->handleUpdate(u"R2"_s, [](const domain::Building &b) {
            return b.addDevicesToRoom(u"R2"_s, {u"l3"_s});
        }));
        // l1 and l3 are placed and there is no sensor, so p-l2 is the only entry of the walk.
        // Assigning it leaves nothing to move on to.
        auto holder = fixture.assignments();
        holder->setAutoplay(true);
        test::runTask(holder->onTapped(StructureType::room, u"R2"_s));
        QVERIFY(!holder->state().autoplayActive);
        QVERIFY(holder->state().selectedDevices.isEmpty());
        QVERIFY(holder->state().lights.isEmpty());
    }

    void aSecondTapDuringAWriteIsDropped()
    {
        Fixture fixture;
        auto holder = fixture.assignments();
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
        // Set after the fixture is ready and just before the taps, so that the first assignment is
        // the write being held.
        fixture.buildings->gate.emplace();
        // Both calls are made before the gate opens. A QCoro task runs at once up to its first
        // wait, so the second tap meets an assignment still under way.
        auto first = holder->onTapped(StructureType::room, u"R2"_s);
        auto second = holder->onTapped(StructureType::room, u"R1"_s);
        test::flushEvents();
        fixture.buildings->gate->complete();
        // Both tasks are finished, which also shows that the dropped tap ends normally and does
        // not throw.
        test::runTask(std::move(first));
        test::runTask(std::move(second));
        // Had the second tap gone through, there would be two writes or l2 would be in R1.
        QCOMPARE(fixture.buildings->writes.size(), std::size_t(1));
        QCOMPARE(idsOf(fixture.buildings->getRoomById(u"R2"_s)->deviceIds()), QStringList{u"l2"_s});
    }

    void aFailedWriteLeavesTapsWorking()
    {
        Fixture fixture;
        auto holder = fixture.assignments();
        holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
        fixture.buildings->failWrites = true;
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                 test::runTask(holder->onTapped(StructureType::room, u"R2"_s)));
        // The selection survives the failure, so the same device can be tapped into place again
        // without selecting it anew.
        QCOMPARE(idsOf(holder->state().selectedDevices), QStringList{u"p-l2"_s});
        fixture.buildings->failWrites = false;
        // Works only if the guard against a second tap was released when the first attempt threw.
        // The failed attempt is not counted, hence one write in all.
        test::runTask(holder->onTapped(StructureType::room, u"R2"_s));
        QCOMPARE(fixture.buildings->writes.size(), std::size_t(1));
        QVERIFY(holder->state().selectedDevices.isEmpty());
    }

    void aNewPositionIsStoredFromTheBoxCorner()
    {
        Fixture fixture;
        auto holder = fixture.assignments();
        // R1 spans x 2..6 and y 3..5; the tap counts down from its top-left corner.
        test::runTask(holder->addDevicePosition(u"R1"_s, {1.0, 0.5}, DeviceType::basicSensor));
        // The new position is appended after P1 and P2, so it is the last child of the room.
        const domain::DevicePosition added =
            fixture.buildings->getRoomById(u"R1"_s)->children().back();
        // x counts from the left edge, 2 + 1.0 = 3.0. y counts down from the upper edge, 5 - 0.5 =
        // 4.5.
        QCOMPARE(added.pos().x, 3.0);
        QCOMPARE(added.pos().y, 4.5);
        // The new position is stored with an empty id and without devices. The device type passed
        // in only sets its generic type info.
        QVERIFY(added.id().isEmpty());
        QVERIFY(!added.hasDevices());
        QCOMPARE(added.info(), domain::DeviceTypeInfo::generic(DeviceType::basicSensor));
        // An unknown room id ends in a domain error, not in a position without a room.
        QVERIFY_THROWS_EXCEPTION(
            domain::DomainErrorException,
            test::runTask(holder->addDevicePosition(u"nowhere"_s, {1.0, 1.0}, DeviceType::light)));
    }

    void thePositionSheetListsACouplerOnce()
    {
        Fixture fixture;
        test::runTask(fixture.buildings->handleUpdate(u"P2"_s, [](const domain::Building &b) {
            return b.addDevicesToPosition(u"P2"_s, {u"b1"_s, u"b2"_s});
        }));
        application::DeviceAssignmentSheetCubit sheet(
            fixture.buildings, fixture.physical, fixture.virtualLights, fixture.logical, u"P2"_s);
        QVERIFY(test::runUntil([&] { return !sheet.state().devices.isEmpty(); }));
        // The map has an entry for each logical device, b1 and b2, while physicalDevices() merges
        // them into the one coupler.
        QCOMPARE(sheet.state().physicalDeviceMap.size(), 2);
        QCOMPARE(idsOf(sheet.state().physicalDevices()), QStringList{u"p-b"_s});
        QCOMPARE(sheet.state().firstLogicalDeviceOfPhysical(fixture.physicalDevice(u"p-b"_s))->id(),
                 u"b1"_s);

        // Removing the coupler takes both of its inputs off the position in one go, so no half of
        // it is left behind.
        test::runTask(sheet.deleteDeviceFromDevicePosition(fixture.physicalDevice(u"p-b"_s)));
        QVERIFY(fixture.position(u"P2"_s).deviceIds().isEmpty());
        // The sheet follows the store: its own list empties once the change has come through.
        QVERIFY(test::runUntil([&] { return sheet.state().devices.isEmpty(); }));
        test::runTask(sheet.deleteDevicePosition());
        QVERIFY(!fixture.buildings->getDevicePositionById(u"P2"_s));
        test::runTask(sheet.close());
    }

    void theRoomSheetRemovesTheChosenDevices()
    {
        Fixture fixture;
        test::runTask(fixture.buildings->handleUpdate(u"R1"_s, [](const domain::Building &b) {
            return b.addDevicesToRoom(u"R1"_s, {u"l2"_s});
        }));
        application::RemoveFromRoomCubit sheet(fixture.physical, fixture.virtualLights,
                                               fixture.logical, fixture.buildings,
                                               *fixture.buildings->getRoomById(u"R1"_s));
        // p-l1 is in the room through its position P1 and p-l2 directly. The sheet lists both
        // kinds.
        QVERIFY(test::runUntil([&] { return sheet.state().lights.size() == 2; }));
        const AnyPhysicalDevice l1 = fixture.physicalDevice(u"p-l1"_s);
        // Two taps on the same device cancel each other out; the third one below makes the
        // selection that is removed.
        sheet.selectPhysicalDevice(l1);
        sheet.selectPhysicalDevice(l1);
        QVERIFY(sheet.state().selectedDevices.isEmpty());
        sheet.selectPhysicalDevice(l1);

        test::runTask(sheet.removeDevices());

        QVERIFY(sheet.state().selectedDevices.isEmpty());
        // The removed device is recorded in the state as the selection is cleared, so it can still
        // be named after it has left the room.
        QCOMPARE(idsOf(sheet.state().removedDevices), QStringList{u"p-l1"_s});
        QVERIFY(test::runUntil([&] { return sheet.state().lights.size() == 1; }));
        QCOMPARE(idsOf(sheet.state().lights), QStringList{u"p-l2"_s});
        // The emptied position stays.
        QVERIFY(fixture.buildings->getDevicePositionById(u"P1"_s));
        test::runTask(sheet.close());
    }

    void theStructureSheetAnswersForGeometry_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("hasGeometry");
        QTest::addColumn<bool>("floorPlanStays");
        // The fixture starts with the floor plan visible, so a false in the last column is the
        // effect of the selection.
        QTest::newRow("nothing selected") << QString() << true << true;
        // The building has a room with geometry, yet belongs to no floor.
        QTest::newRow("a building belongs to no floor") << u"B"_s << false << true;
        // Floor F has geometry through R1, so the question about the selection is answered with
        // true. R2 itself has none, and the floor plan closes.
        QTest::newRow("a room answers for its floor") << u"R2"_s << true << false;
        QTest::newRow("a room with geometry") << u"R1"_s << true << true;
        // R3 is the only room on G and has no geometry, so both answers are false.
        QTest::newRow("a floor without geometry") << u"G"_s << false << false;
    }
    void theStructureSheetAnswersForGeometry()
    {
        QFETCH(QString, selected);
        QFETCH(bool, hasGeometry);
        QFETCH(bool, floorPlanStays);
        Fixture fixture;
        application::StructureFilterSideSheetCubit sheet(
            fixture.buildings, std::make_shared<test::FakeGroupRepository>(), fixture.structure,
            std::make_shared<domain::StructureGroupRelations>(
                fixture.buildings, std::make_shared<test::FakeGroupRepository>()),
            application::FilterParams{.selectedStructureId = {}, .isFloorPlanVisible = true});
        sheet.selectStructure(selected);
        QCOMPARE(sheet.selectionHasGeometry(), hasGeometry);
        QCOMPARE(sheet.state().isFloorPlanVisible, floorPlanStays);
        // In the list presentation a choice never shows the floor plan.
        sheet.setView(false);
        // Selects the same structure again, now in the list: even R1, which kept the floor plan
        // open before, must not bring it back.
        sheet.selectStructure(selected);
        QVERIFY(!sheet.state().isFloorPlanVisible);
    }

    void roomDetailsCountTheKindsOfDevices()
    {
        Fixture fixture;
        test::runTask(fixture.buildings->handleUpdate(u"R1"_s, [](const domain::Building &b) {
            return b.addDevicesToRoom(u"R1"_s, {u"b1"_s, u"s1"_s});
        }));
        application::RoomDetailsCubit details(fixture.buildings, fixture.logical, fixture.physical,
                                              fixture.virtualLights);
        // Gives the holder the chance to load something, so that the empty room id below is a real
        // result and not just an early look.
        test::flushEvents();
        QVERIFY(details.state().room.id().isEmpty()); // nothing before a room is named
        details.updateRoomById(u"R1"_s);
        QVERIFY(test::runUntil([&] { return details.state().room.id() == u"R1"_s; }));
        // R1 has l1 through P1 and now b1 and s1 directly, one device of each kind. The coupler
        // counts once although only one of its inputs is in the room.
        const auto &counts = details.state().separatedDevicesCountMap;
        QCOMPARE(*counts.find(DeviceType::light), 1);
        QCOMPARE(*counts.find(DeviceType::basicSensor), 1);
        QCOMPARE(*counts.find(DeviceType::basicSwitch), 1);
        QCOMPARE(details.floorName(), u"F"_s);
        // A change of the room's building is followed.
        test::runTask(fixture.buildings->handleUpdate(u"R1"_s, [](const domain::Building &b) {
            return b.removeDevices(u"R1"_s, {u"l1"_s});
        }));
        // The entry for lights stays in the map with the value 0 when the last light goes, so it
        // can be read on each poll.
        QVERIFY(test::runUntil([&] {
            return *details.state().separatedDevicesCountMap.find(DeviceType::light) == 0;
        }));
        test::runTask(details.close());
    }

    void releasedWhileAWriteIsPending()
    {
        Fixture fixture;
        fixture.buildings->gate.emplace();
        // Declared outside the block so that the tasks outlive the holder and the sheet that
        // started them.
        QCoro::Task<> assigning;
        QCoro::Task<> removing;
        {
            // Loading only reads, so the gate already in place does not hold it up.
            auto holder = fixture.assignments();
            holder->selectPhysicalDevice(fixture.physicalDevice(u"p-l2"_s));
            assigning = holder->onTapped(StructureType::room, u"R2"_s);
            auto sheet = std::make_shared<application::RemoveFromRoomCubit>(
                fixture.physical, fixture.virtualLights, fixture.logical, fixture.buildings,
                *fixture.buildings->getRoomById(u"R1"_s));
            // Lets the sheet load its devices before one is selected. The assignment started above
            // goes on waiting at the gate.
            test::flushEvents();
            sheet->selectPhysicalDevice(fixture.physicalDevice(u"p-l1"_s));
            removing = sheet->removeDevices();
            // Brings the removal to the same gate. At the end of this block the last references to
            // holder and sheet go while both writes are still waiting.
            test::flushEvents();
        }
        // Opened only after the owners are gone. Each task then resumes, finds its owner released
        // and reports ObjectReleasedError instead of touching its state.
        fixture.buildings->gate->complete();
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(assigning)));
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(removing)));
    }
};

// Runs the private slots as tests with a QCoreApplication and no GUI, which gives the tasks and
// flushEvents the event handling they rely on.
QTEST_GUILESS_MAIN(TestDeviceAssignmentHolders)
#include "tst_device_assignment_holders.moc"
