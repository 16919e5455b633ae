// The details of one room over in-memory repositories: the logical devices
// at its positions and the physical devices they make, per type.

#include "application/building_structure/room_details_cubit.h"
#include "core/completer.h"
#include "domain/devices/virtual_light_repository.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::RoomDetailsCubit;
using domain::DeviceType;

namespace {

using Counts = std::array<int, 3>;

// Answers from a plain vector that the tests fill directly. Since that vector is the only source,
// reload() has nothing to fetch and finishes at once.
class VirtualLights : public domain::VirtualLightRepository
{
public:
    std::vector<domain::VirtualLight> lights;

    QCoro::Task<std::vector<domain::VirtualLight>> findAll() override
    {
        const auto all = lights;
        co_return all;
    }
    // Takes the ids by value so that the coroutine frame owns them for as long as the task lives.
    // The result follows the order of lights, not of ids. An id without a virtual light is left
    // out, so a room's ordinary device ids can be passed as well.
    QCoro::Task<std::vector<domain::VirtualLight>> findByIds(core::OrderedSet<QString> ids) override
    {
        std::vector<domain::VirtualLight> found;
        for (const domain::VirtualLight &light : lights) {
            if (ids.contains(light.id())) {
                found.push_back(light);
            }
        }
        co_return found;
    }
    QCoro::Task<> reload() override { co_return; }
};

/// A physical-device repository whose answers wait until the test opens the gate.
class HeldPhysicalDevices : public test::FakePhysicalDeviceRepository
{
public:
    std::shared_ptr<core::Completer<>> gate = std::make_shared<core::Completer<>>();

    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        // This copy keeps the completer alive in the coroutine frame while the lookup is
        // suspended, even if gate is replaced meanwhile. The repository itself must also outlive
        // the wait, because the lookup after it still uses it.
        const auto held = gate;
        auto waiting = held->wait();
        co_await waiting;
        // The qualified name calls the base version; an unqualified call would come back to this
        // override. The devices are looked up only after the gate opens, so the answer reflects
        // what is stored then.
        auto finding = FakePhysicalDeviceRepository::findByIds(std::move(ids));
        co_return co_await finding;
    }
};

/// A physical device named, as the gateway's are, after its smallest logical id.
domain::AnyPhysicalDevice physical(const QString &id, core::OrderedSet<QString> logical,
                                   DeviceType type)
{
    return domain::PhysicalDevice({.id = id, .type = type, .logicalDeviceIds = std::move(logical)});
}

/// The site: light L1 and L2, a sensor S1 with a motion and a light channel
/// (S1a, S1b), a pushbutton coupler P1 and a virtual light V1 over two
/// channel lights.
struct Site
{
    // The details cubit already exists when this body runs, as it is built by its member
    // initializer. It therefore starts on empty repositories and the devices arrive afterwards. A
    // test may pass its own physical repository, for example one that holds its answers.
    explicit Site(std::shared_ptr<test::FakePhysicalDeviceRepository> physicalRepository =
                      std::make_shared<test::FakePhysicalDeviceRepository>())
        : physicalDevices(std::move(physicalRepository))
    {
        logical->store({test::light(u"L1"_s), test::light(u"L2"_s), test::motionSensor(u"S1a"_s),
                        test::motionSensor(u"S1b"_s), test::pushbutton(u"P1"_s)});
        // S1a owns both sensor channels, so the two logical ids S1a and S1b lead to a single
        // physical device.
        physicalDevices->devices = {
            physical(u"L1"_s, {u"L1"_s}, DeviceType::light),
            physical(u"L2"_s, {u"L2"_s}, DeviceType::light),
            physical(u"S1a"_s, {u"S1a"_s, u"S1b"_s}, DeviceType::basicSensor),
            physical(u"P1"_s, {u"P1"_s}, DeviceType::basicSwitch)};
        // The channel lights C1 and W1 are not stored in the logical repository, and neither is
        // V1. The virtual light can thus add to the light count but not to the list of logical
        // devices.
        virtualLights->lights = {domain::VirtualLight(
            u"V1"_s, QString(),
            {{domain::LightChannel::coldWhite,
              domain::PhysicalDevice({.id = u"C1"_s, .logicalDeviceIds = {u"C1"_s}})},
             {domain::LightChannel::warmWhite,
              domain::PhysicalDevice({.id = u"W1"_s, .logicalDeviceIds = {u"W1"_s}})}})};
        test::flushEvents();
    }

    // Describes the whole room R anew with each call: every set of ids becomes one position,
    // numbered from p0. Building, floor and room ids stay the same, so a later call acts as a
    // change to the room already shown. It flushes events itself, so callers can check the state
    // directly.
    void place(std::vector<core::OrderedSet<QString>> positions)
    {
        core::OrderedSet<domain::DevicePosition> placed;
        int index = 0;
        for (auto &ids : positions) {
            placed.insert(test::position(u"p%1"_s.arg(index++), {1, 1}, std::move(ids)));
        }
        buildings->store({test::building(
            u"B"_s, {test::floor(u"F"_s, {test::room(u"R"_s, placed), test::room(u"Other"_s)})})});
        test::flushEvents();
    }

    // Gives the counts in the order light, sensor, switch. A type without an entry in the map
    // reads as -1, so an expected {0, 0, 0} demands three entries that are really zero.
    Counts counts() const
    {
        const auto &map = details->state().separatedDevicesCountMap;
        const auto of = [&map](DeviceType type) {
            const int *count = map.find(type);
            return count ? *count : -1;
        };
        return {of(DeviceType::light), of(DeviceType::basicSensor), of(DeviceType::basicSwitch)};
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<test::FakePhysicalDeviceRepository> physicalDevices;
    std::shared_ptr<VirtualLights> virtualLights = std::make_shared<VirtualLights>();
    // Must stay below the four repositories: members are initialized in declaration order, and
    // this initializer reads all of them.
    std::shared_ptr<RoomDetailsCubit> details =
        std::make_shared<RoomDetailsCubit>(buildings, logical, physicalDevices, virtualLights);
};

} // namespace

// QTest columns and QFETCH need these types known to the meta-type system. The alias also spares
// the macro the comma in std::array<int, 3>, which would split its argument.
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(std::vector<core::OrderedSet<QString>>)

class TestRoomDetailsCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The counts are of physical devices, while logicalDevices is the length of the list of
    // logical ones, so the two may differ within a row.
    void countsPhysicalDevicesPerType_data()
    {
        QTest::addColumn<std::vector<core::OrderedSet<QString>>>("positions");
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<int>("logicalDevices");
        QTest::newRow("an empty room counts nothing")
            << std::vector<core::OrderedSet<QString>>{} << Counts{0, 0, 0} << 0;
        // Two positions give two logical devices, but both belong to the physical device S1a,
        // hence one sensor.
        QTest::newRow("a sensor of two channels counts once")
            << std::vector<core::OrderedSet<QString>>{{u"S1a"_s}, {u"S1b"_s}} << Counts{0, 1, 0}
            << 2;
        // Only channel S1a is placed, yet the sensor counts in full. The list holds L1, L2, S1a
        // and P1, without the unplaced S1b.
        QTest::newRow("lights, sensor and pushbutton")
            << std::vector<core::OrderedSet<QString>>{{u"L1"_s, u"L2"_s}, {u"S1a"_s}, {u"P1"_s}}
            << Counts{2, 1, 1} << 4;
        // V1 and L1 make two lights, but only L1 has a logical device, so the list has one entry.
        QTest::newRow("a virtual light counts as a light")
            << std::vector<core::OrderedSet<QString>>{{u"V1"_s}, {u"L1"_s}} << Counts{2, 0, 0} << 1;
        QTest::newRow("a device the gateway does not know counts nothing")
            << std::vector<core::OrderedSet<QString>>{{u"gone"_s}} << Counts{0, 0, 0} << 0;
    }

    void countsPhysicalDevicesPerType()
    {
        QFETCH(std::vector<core::OrderedSet<QString>>, positions);
        QFETCH(Counts, counts);
        QFETCH(int, logicalDevices);
        Site site;
        site.place(positions);
        site.details->updateRoomById(u"R"_s);
        test::flushEvents();
        QCOMPARE(site.details->state().room.id(), u"R"_s);
        QCOMPARE(site.counts(), counts);
        QCOMPARE(site.details->state().devices.size(), logicalDevices);
        QCOMPARE(site.details->floorName(), u"F"_s);
    }

    void followsTheRoomButNotAnUnknownOne()
    {
        Site site;
        QCOMPARE(site.details->floorName(), QString());
        site.place({{u"L1"_s}});
        // Nothing is read before a room is named.
        site.logical->store({test::light(u"L3"_s)});
        // The flush gives a wrong reaction to the stored L3 the chance to show before the empty
        // room is checked.
        test::flushEvents();
        QVERIFY(site.details->state().room.id().isEmpty());

        site.details->updateRoomById(u"R"_s);
        test::flushEvents();
        QCOMPARE(site.counts(), (Counts{1, 0, 0}));
        site.details->updateRoomById(u"no such room"_s);
        test::flushEvents();
        QCOMPARE(site.details->state().room.id(), u"R"_s);

        // A position added in the building is counted.
        site.place({{u"L1"_s}, {u"P1"_s}});
        QCOMPARE(site.counts(), (Counts{1, 0, 1}));
        // A logical device that appears at a position of the room is listed.
        site.place({{u"L1"_s}, {u"P1"_s}, {u"L4"_s}});
        // L4 has a position but no logical device yet, so the list still holds just L1 and P1.
        QCOMPARE(site.details->state().devices.size(), 2);
        // Storing the device is enough to bring the list to three; updateRoomById is not called
        // again.
        site.logical->store({test::light(u"L4"_s)});
        test::flushEvents();
        QCOMPARE(site.details->state().devices.size(), 3);

        // A deleted room leaves the details as they were.
        site.buildings->store({test::building(u"B"_s, {test::floor(u"F"_s)})});
        test::flushEvents();
        QCOMPARE(site.details->state().room.id(), u"R"_s);
        QCOMPARE(site.counts(), (Counts{1, 0, 1}));
    }

    // Closes and drops the cubit while its physical device lookup waits at the gate, then lets the
    // lookup finish. The order matters: opening the gate earlier would end the read before the
    // release. The log capture comes first so that it outlives the site and whatever its teardown
    // logs.
    void releasedWhileReadingStaysSilent()
    {
        test::LogCapture log;
        auto held = std::make_shared<HeldPhysicalDevices>();
        auto site = std::make_unique<Site>(held);
        site->place({{u"L1"_s}});
        site->details->updateRoomById(u"R"_s);
        test::flushEvents();
        test::runTask(site->details->close());
        site->details.reset();
        held->gate->complete();
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The moc include below is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRoomDetailsCubit)
#include "tst_room_details_cubit.moc"
