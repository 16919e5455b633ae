// The building repository against the stand-in: every edit of a building
// becomes exactly the batch of its differences, followed by one read of the
// project; a failed batch leaves the store as it was.

#include "infrastructure/building_structure/rest_building_repository.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_device_type_info_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::Building;
using test::runTask;

namespace {

using Edit = std::function<Building(const Building &)>;

// The one type record put into the fake type repository. Its id is the text "1", and a position
// that uses it goes out with the number 1 as "typesId", so a change here also changes the expected
// batch for adding a position.
const domain::DeviceTypeInfo kGenericLight(domain::DeviceType::light, u"1"_s, u"Orbilume"_s,
                                           u"generic"_s, QString(), 0.0, 0.0, 0.0);

// Skips validation, so the edits below can build a Name from a literal in one expression.
domain::Name name(const QString &text)
{
    return domain::Name::withoutValidation(text);
}

/// The lighting site's gateway with a building repository over it.
struct BuildingGateway : test::LightingGateway
{
    // Both fakes are filled before the first read, so the type record and light 11 are there
    // whenever the converter resolves a position of the project.
    BuildingGateway()
    {
        infos->store({kGenericLight});
        devices->store({domain::AnyLogicalDevice(test::light(u"11"_s))});
        runTask(api->readAll());
        // Drops the requests of the initial read, so that batchMessages(0) is the first batch a
        // test itself causes and the log sizes count only that test's requests.
        clearLog();
    }

    // Members are initialised in the order they are declared: api, infos and devices must stay
    // above repository, whose initialiser uses all three.
    std::shared_ptr<StructureRestApi> api = std::make_shared<StructureRestApi>(caller);
    std::shared_ptr<test::FakeDeviceTypeInfoRepository> infos =
        std::make_shared<test::FakeDeviceTypeInfoRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> devices =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    // Held by a unique_ptr so that a test can release the repository while a request is still
    // running.
    std::unique_ptr<RestBuildingRepository> repository = std::make_unique<RestBuildingRepository>(
        api, infos, std::make_shared<BuildingProjectConverter>(infos, devices));

    // Reads the building from the repository at each call, so it shows the store as it is at that
    // moment. The result is dereferenced unchecked: building 401 must still be stored.
    Building headOffice() const { return *repository->get(u"401"_s); }
};

// Lists the rooms of all floors in one flat list, in the order rooms() gives them. The rooms of a
// later floor follow those of an earlier one, so one comparison covers both content and order.
QStringList roomNames(const Building &building)
{
    QStringList names;
    for (const domain::Room &room : building.rooms()) {
        names.append(room.name().text());
    }
    return names;
}

} // namespace

// Lets Qt Test carry an Edit in a data column. The macro specialises a Qt template and therefore
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TstRestBuildingRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheProjectsOfTheApi()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        const Building building = gateway.headOffice();
        QCOMPARE(building.name().text(), u"Head office"_s);
        QCOMPARE(roomNames(building), QStringList{u"Lobby"_s});
        // The lookup runs from the device to its room: light 11 is placed in room 403 of the
        // project.
        QCOMPARE(gateway.repository->getRoomIdOfDeviceId(u"11"_s), std::optional(u"403"_s));
        // The project refers to a type by id; the position must come back with the full record
        // from the fake type repository.
        QVERIFY(gateway.repository->getDevicePositionById(u"p-1"_s)->info() == kGenericLight);
    }

    // Each row holds a function and not a finished building, because the rows are made before any
    // gateway exists. The test applies the function to the building it has just read.
    void anEditIsOneBatchOfItsDifferences_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("rooms");
        QTest::newRow("rename a room")
            << Edit([](const Building &b) { return b.renameRoom(u"403"_s, name(u"Foyer"_s)); })
            << QStringList{uR"(PUT rest/devices/structures/401/402/403 {"name":"Foyer"})"_s}
            << QStringList{u"Foyer"_s};
        // Rebuilds the building with every other field taken over as it was, so the description is
        // the only difference and the only key in the body.
        QTest::newRow("change the description") << Edit([](const Building &b) {
            return Building(b.id(), b.number(), b.name(), b.author(), u"Main site"_s, b.floors());
        }) << QStringList{uR"(PUT rest/devices/structures/401 {"description":"Main site"})"_s}
                                                << QStringList{u"Lobby"_s};
        QTest::newRow("remove a device position")
            << Edit([](const Building &b) { return b.removeDevicePosition(u"p-2"_s); })
            << QStringList{u"DELETE rest/devices/structures/401/402/403 devicePositionId=p-2"_s}
            << QStringList{u"Lobby"_s};
        // The body lists the new position only, not those already in the room. The pair {5.0, 1.0}
        // becomes positionx and positiony, 2.5 becomes positionz, the rotations that were not
        // given go out as 0.0, and device id 11 is written as the path of its light.
        QTest::newRow("add a device position") << Edit([](const Building &b) {
            return b.addDevicePosition(
                u"403"_s,
                domain::DevicePosition(u"p-3"_s, {5.0, 1.0}, {u"11"_s}, 2.5, kGenericLight));
        }) << QStringList{uR"(PUT rest/devices/structures/401/402/403 {"devicePositions":[{"id":"p-3","positionx":5.0,"positiony":1.0,"positionz":2.5,"rotationx":0.0,"rotationy":0.0,"rotationz":0.0,"typesId":1,"devices":["rest/devices/lights/11"]}]})"_s}
                                               << QStringList{u"Lobby"_s};
        // A new floor goes out as one POST with its rooms nested inside. The temporary id "tmp-f"
        // is not sent. The floor gets sortIndex 1, behind floor 402, while its rooms count from 0
        // again.
        QTest::newRow("add a floor with two rooms")
            << Edit([](const Building &b) {
                   return b.addFloor(
                       domain::Floor(u"tmp-f"_s, name(u"First"_s), QString(), 0,
                                     {test::room(u"Kitchen"_s), test::room(u"Store"_s)}));
               })
            << QStringList{uR"(POST rest/devices/structures/401 {"name":"First","sortIndex":1,"backgroundImage":"","rooms":[)"
                           uR"({"name":"Kitchen","sortIndex":0,"roomGeometry":[],"geometry":{"baseareax":0.0,"baseareay":0.0,"height":0.0,"offsetx":0.0,"offsety":0.0}},)"
                           uR"({"name":"Store","sortIndex":1,"roomGeometry":[],"geometry":{"baseareax":0.0,"baseareay":0.0,"height":0.0,"offsetx":0.0,"offsety":0.0}}]})"_s}
            << QStringList{u"Lobby"_s, u"Kitchen"_s, u"Store"_s};
        // The floor's DELETE is enough: no request is sent for its room, and the building is left
        // without rooms.
        QTest::newRow("delete a floor")
            << Edit([](const Building &b) { return b.deleteFloor(u"402"_s); })
            << QStringList{u"DELETE rest/devices/structures/401/402"_s} << QStringList{};
    }

    void anEditIsOneBatchOfItsDifferences()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, rooms);
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        // The edit starts from the stored building, so the differences update() finds are exactly
        // those the row makes.
        const Building written = runTask(gateway.repository->update(edit(gateway.headOffice())));
        QCOMPARE(gateway.batchMessages(0), messages);
        QCOMPARE(gateway.batchMessages(1), QStringList{u"GET rest/devices/structures/401"_s});
        // Two entries in all: the batch of changes and the batch with the single read. A further
        // request would show here.
        QCOMPARE(gateway.log().size(), 2);
        QCOMPARE(roomNames(written), rooms);
        // The returned building is the one the store now holds, not the edited copy that was
        // passed in.
        QVERIFY(written == gateway.headOffice());
    }

    void movingARoomPutsEveryShiftedRoom()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        const Building start = gateway.headOffice();
        // Head office has a single room at the start, so two more are added first; a move then
        // shifts rooms that were not moved themselves.
        runTask(gateway.repository->update(
            start.addRooms(u"402"_s, {test::room(u"Kitchen"_s), test::room(u"Store"_s)})));
        QCOMPARE(roomNames(gateway.headOffice()),
                 (QStringList{u"Lobby"_s, u"Kitchen"_s, u"Store"_s}));
        const Building stored = gateway.headOffice();
        // The gateway gives new rooms their ids, so they are read back from the store before the
        // expected paths are built.
        const QString kitchen = stored.floors()[0].rooms()[1].id();
        const QString store = stored.floors()[0].rooms()[2].id();
        gateway.clearLog();

        // Lobby goes from index 0 to index 2, which moves Kitchen from 1 to 0 and Store from 2 to
        // 1. All three indexes change, so three PUTs are expected, listed in the new order and
        // each with nothing but its sortIndex.
        runTask(gateway.repository->update(stored.moveRoom(0, 0, 2, 0)));
        const QString room = u"PUT rest/devices/structures/401/402/"_s;
        QCOMPARE(gateway.batchMessages(0),
                 (QStringList{room + kitchen + uR"( {"sortIndex":0})"_s,
                              room + store + uR"( {"sortIndex":1})"_s,
                              room + u"403"_s + uR"( {"sortIndex":2})"_s}));
        QCOMPARE(roomNames(gateway.headOffice()),
                 (QStringList{u"Kitchen"_s, u"Store"_s, u"Lobby"_s}));
    }

    void anUnchangedBuildingSendsNothing()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        runTask(gateway.repository->update(gateway.headOffice()));
        // With no differences there is no batch, and the read that otherwise follows an edit is
        // left out too.
        QVERIFY(gateway.log().isEmpty());
    }

    void aFailedBatchLeavesTheStore()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        // Set only after the gateway has been built, so the initial read still succeeds and the
        // batch of the edit is what fails.
        gateway.standIn->setStatusOverride(u"rest"_s, 500);
        const Building renamed = gateway.headOffice().renameRoom(u"403"_s, name(u"Foyer"_s));
        QCOMPARE(test::failureOf(gateway.repository->update(renamed)), u"DomainError.unknown"_s);
        // One entry: after a failed batch the project is not read again.
        QCOMPARE(gateway.log().size(), 1);
        QCOMPARE(roomNames(gateway.headOffice()), QStringList{u"Lobby"_s});
    }

    void createAndDeleteGoThroughTheApi()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        const Building created = runTask(
            gateway.repository->create(test::building(u"Depot"_s, {test::floor(u"Hall"_s)})));
        // The id passed in does not survive: the created building carries the one assigned by the
        // gateway, and the later delete must use that.
        QVERIFY(created.id() != u"Depot"_s);
        QCOMPARE(created.floors().size(), std::size_t(1));
        // Only the start of the body is compared. It shows that the floors travel inside the
        // building's own POST.
        QVERIFY(gateway.batchMessages(0).first().startsWith(
            uR"(POST rest/devices/structures {"name":"Depot","author":"","description":"","number":"","floors":[{"name":"Hall")"_s));
        gateway.clearLog();
        runTask(gateway.repository->delete_(created.id()));
        QCOMPARE(gateway.batchMessages(0),
                 QStringList{u"DELETE rest/devices/structures/"_s + created.id()});
        QVERIFY(!gateway.repository->get(created.id()));
        // Deleting one building must leave the others in the store.
        QVERIFY(gateway.repository->get(u"401"_s).has_value());
    }

    void releasedMidRequestIsSafe()
    {
        BuildingGateway gateway;
        QVERIFY(gateway.started);
        // The edited building is made from the store here, while the repository still exists; the
        // task is kept unawaited across the release.
        auto task =
            gateway.repository->update(gateway.headOffice().renameRoom(u"403"_s, name(u"Foyer"_s)));
        gateway.repository.reset();
        QCOMPARE(test::failureOf(std::move(task)), u"ObjectReleasedError"_s);
        // Counted after the task has ended. Both requests of an update were sent, although the
        // caller is told that the object was released.
        QCOMPARE(gateway.log().size(), 2);
    }
};

// Runs on a QCoreApplication, without a GUI. The class is declared in a .cpp file, so its moc
// output has to be included below it.
QTEST_GUILESS_MAIN(TstRestBuildingRepository)
#include "tst_rest_building_repository.moc"
