/*
 * Checks the conversion between project documents and the domain's buildings, floors, rooms and
 * device positions, in both directions. Reading tests parse JSON into a DTO and inspect the domain
 * object; writing tests convert a domain object and compare the compact JSON text. Writing has two
 * modes: without an old object the values are written in full, with one only the differences
 * appear. Each test gets its own converter over two fake repositories, one resolving device types
 * and the other telling which kind of device an id belongs to.
 */
#include "domain/domain_error.h"
#include "infrastructure/building_structure/building_project_converter.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_device_type_info_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/structure_samples.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;

namespace {

// Malformed text throws from the JSON library, so a typing error in a sample doesn't pass as an
// empty document.
dto::Json parse(const char *text)
{
    return dto::Json::parse(text);
}

// Gives compact text without spaces. Comparing text also pins the order of the members and the
// number format: a double zero appears as 0.0, an integer as 0.
QString dumped(const dto::Json &json)
{
    return QString::fromStdString(json.dump());
}

// The type id is the text "6", while documents carry it as the number 6 in `typesId`. Tests use
// this one constant both as the stored type and as the expected or written one.
const domain::DeviceTypeInfo kSensorInfo(domain::DeviceType::basicSensor, QStringLiteral("6"),
                                         QStringLiteral("Acme"), QStringLiteral("PIR 2"), QString(),
                                         0.1, 0.1, 0.05);

} // namespace

class TstBuildingProjectConverter : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<test::FakeDeviceTypeInfoRepository> m_infos;
    std::shared_ptr<test::FakeLogicalDeviceRepository> m_devices;
    // Optional because the converter needs both repositories, which exist only once `init` has
    // run.
    std::optional<BuildingProjectConverter> m_converter;

private Q_SLOTS:
    // Qt Test calls this before every test function and before every row of a data-driven one, so
    // nothing stored by one test reaches the next.
    void init()
    {
        m_infos = std::make_shared<test::FakeDeviceTypeInfoRepository>();
        m_infos->store({kSensorInfo});
        m_devices = std::make_shared<test::FakeLogicalDeviceRepository>();
        // The kinds decide the paths written later: l1 goes under lights and m1 under
        // controls/sensors. The id s9, used further down, is left out on purpose of this list, to
        // cover a device that the repository doesn't hold.
        m_devices->store({domain::AnyLogicalDevice(test::light(QStringLiteral("l1"))),
                          domain::AnyLogicalDevice(test::motionSensor(QStringLiteral("m1")))});
        m_converter.emplace(m_infos, m_devices);
    }

    // The floors arrive as f2, f0, f1, and f0 has no sort index, so the test covers both the
    // sorting and the default for a missing index.
    void readsFloorsAndRoomsSortedWithTrimmedNames()
    {
        const domain::Building building =
            m_converter->projectToBuilding(dto::Project::fromJson(parse(R"({
            "id": "p1", "name": " Plant ", "number": "7",
            "floors": [
                {"id": "f2", "name": "Second", "sortIndex": 2},
                {"id": "f0", "name": "  Ground\t"},
                {"id": "f1", "name": "First", "sortIndex": 1, "backgroundImage": "plan.png",
                 "rooms": [{"id": "r1", "sortIndex": 1}, {"id": "r0", "name": "Hall"}]}]})")));
        QCOMPARE(building.id(), QStringLiteral("p1"));
        QCOMPARE(building.name().text(), QStringLiteral("Plant"));
        QCOMPARE(building.number(), QStringLiteral("7"));
        QCOMPARE(building.author(), QString());
        QStringList floorIds;
        for (const domain::Floor &floor : building.floors()) {
            floorIds << floor.id();
        }
        // The missing index of f0 counts as 0, which gives 0, 1, 2 for f0, f1, f2.
        QCOMPARE(floorIds, QStringList({u"f0"_s, u"f1"_s, u"f2"_s}));
        QCOMPARE(building.floors()[0].name().text(), QStringLiteral("Ground"));
        QCOMPARE(building.floors()[0].sortIndex(), 0);
        const domain::Floor &first = building.floors()[1];
        QCOMPARE(first.backgroundImage(), QStringLiteral("plan.png"));
        QCOMPARE(first.rooms().size(), std::size_t(2));
        // r0 has no sort index and so precedes r1 with 1, although it comes second in the
        // document.
        QCOMPARE(first.rooms()[0].id(), QStringLiteral("r0"));
        // r1 has neither name nor geometry: the name reads as empty text and the geometry as a
        // default one, without an error.
        QCOMPARE(first.rooms()[1].name().text(), QString());
        QVERIFY(first.rooms()[1].geometry() == domain::RoomGeometry());
    }

    void readsRoomGeometryAndDevicePositions()
    {
        const domain::Room room = m_converter->dtoToRoom(dto::Room::fromJson(parse(R"({
            "id": "r1", "name": "Office", "sortIndex": 3,
            "roomGeometry": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 3}],
            "geometry": {"baseareax": 1.5, "baseareay": 2.5, "height": 2.8,
                         "offsetx": 10, "offsety": 20},
            "devicePositions": [
                {"id": "d1", "positionx": 1, "positiony": 2, "positionz": 2.5, "typesId": 6,
                 "rotationx": 10, "devices": ["rest/devices/controls/sensors/m1", "bare"]},
                {"id": "d2", "positionx": 3, "positiony": 1, "positionz": 0, "typesId": 99}]})")));
        QCOMPARE(room.sortIndex(), 3);
        // The arguments are corners, height, offset and base area, so {10, 20} comes from
        // `offsetx` and `offsety`, and {1.5, 2.5} from `baseareax` and `baseareay`.
        QVERIFY(room.geometry()
                == domain::RoomGeometry({{0, 0}, {4, 0}, {4, 3}}, 2.8, {10, 20}, {1.5, 2.5}));
        const std::vector<domain::DevicePosition> positions = room.devicePositions().toVector();
        QCOMPARE(positions.size(), std::size_t(2));
        QVERIFY(positions[0].pos() == (domain::Point{1, 2}));
        QCOMPARE(positions[0].height(), 2.5);
        // A device reference is cut down to its last path segment, so
        // "rest/devices/controls/sensors/m1" becomes m1; "bare" has no slash and is kept whole.
        QCOMPARE(positions[0].deviceIds().toVector(), std::vector<QString>({u"m1"_s, u"bare"_s}));
        QVERIFY(positions[0].info() == kSensorInfo);
        // No type with id 99 is stored, so reading falls back to the default type instead of
        // failing.
        QVERIFY(positions[1].info() == domain::DeviceTypeInfo::defaultInfo());
    }

    void writesWholeBuildingWithoutOld()
    {
        const domain::DevicePosition placed(QStringLiteral("d1"), {1, 2},
                                            {u"l1"_s, u"m1"_s, u"s9"_s}, 2.5, kSensorInfo);
        // The room's own sort index is 5, but it stands second on its floor, so that the expected
        // 1 can come only from its place in the list.
        const domain::Room room(QStringLiteral("r1"), domain::Name::withoutValidation(u"Office"_s),
                                domain::RoomGeometry({{0, 0}, {4, 3}}, 2.8, {10, 20}, {1, 2}), 5,
                                {placed});
        const domain::Building building(
            QStringLiteral("p1"), QStringLiteral("7"), domain::Name::withoutValidation(u"Plant"_s),
            QStringLiteral("Ann"), QString(),
            {test::floor(u"f1"_s), test::floor(u"f2"_s, {test::room(u"r0"_s), room})});
        // Ids of the building, floors and rooms are absent from the text, while the position keeps
        // its id. Empty lists differ by member: f1 has no `rooms` and r0 no `devicePositions`, yet
        // r0 still gets an empty `roomGeometry` and a zeroed `geometry`. The unknown s9 is written
        // under controls/switches.
        QCOMPARE(dumped(m_converter->buildingToProject(building).toJson()),
                 QStringLiteral(
                     R"({"name":"Plant","author":"Ann","description":"","number":"7","floors":[)"
                     R"({"name":"f1","sortIndex":0,"backgroundImage":""},)"
                     R"({"name":"f2","sortIndex":1,"backgroundImage":"","rooms":[)"
                     R"({"name":"r0","sortIndex":0,"roomGeometry":[],"geometry":{"baseareax":0.0,)"
                     R"("baseareay":0.0,"height":0.0,"offsetx":0.0,"offsety":0.0}},)"
                     R"({"name":"Office","sortIndex":1,"roomGeometry":[{"x":0.0,"y":0.0},)"
                     R"({"x":4.0,"y":3.0}],"geometry":{"baseareax":1.0,"baseareay":2.0,)"
                     R"("height":2.8,"offsetx":10.0,"offsety":20.0},"devicePositions":[)"
                     R"({"id":"d1","positionx":1.0,"positiony":2.0,"positionz":2.5,)"
                     R"("rotationx":0.0,"rotationy":0.0,"rotationz":0.0,"typesId":6,"devices":[)"
                     R"("rest/devices/lights/l1","rest/devices/controls/sensors/m1",)"
                     R"("rest/devices/controls/switches/s9"]}]}]}]})"));
        // With no floors the `floors` member is left out, but empty texts are still written
        // because there is no old building to compare with.
        QCOMPARE(dumped(m_converter->buildingToProject(test::building(u"p2"_s)).toJson()),
                 QStringLiteral(R"({"name":"p2","author":"","description":"","number":""})"));
    }

    // The domain position doesn't carry rotations: 10, 20 and 30 go in, and zeros come out. The
    // other values and the device path survive the round trip.
    void readPositionWritesBackWithoutRotations()
    {
        const char *json = R"({"id": "r1", "devicePositions": [{"id": "d1", "positionx": 1,
            "positiony": 2, "positionz": 3, "rotationx": 10, "rotationy": 20, "rotationz": 30,
            "typesId": 6, "devices": ["rest/devices/lights/l1"]}]})";
        const domain::Room room = m_converter->dtoToRoom(dto::Room::fromJson(parse(json)));
        const dto::Room written = m_converter->roomToDto(0, room);
        QCOMPARE(dumped(written.devicePositions()->first().toJson()),
                 QStringLiteral(R"({"id":"d1","positionx":1.0,"positiony":2.0,"positionz":3.0,)"
                                R"("rotationx":0.0,"rotationy":0.0,"rotationz":0.0,"typesId":6,)"
                                R"("devices":["rest/devices/lights/l1"]})"));
    }

    // Each row changes the room built in the test function, whose old version is named Office and
    // has sort index 2. Index 2 therefore means "not moved", and an empty corner list means "keep
    // the old geometry".
    void writesOnlyDifferencesAgainstOld_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<domain::Point>>("newCorners");
        QTest::addColumn<bool>("addPosition");
        QTest::addColumn<QByteArray>("expected");
        const QList<domain::Point> kept;
        QTest::newRow("unchanged") << 2 << u"Office"_s << kept << false << QByteArray("{}");
        QTest::newRow("renamed") << 2 << u"Desk"_s << kept << false
                                 << QByteArray(R"({"name":"Desk"})");
        // Index 0 differs from the old 2, so `sortIndex` joins the name.
        QTest::newRow("renamed and moved")
            << 0 << u"Desk"_s << kept << false << QByteArray(R"({"name":"Desk","sortIndex":0})");
        // Base area, height and offsets are zero before and after, yet `geometry` is expected
        // along with the new corners. The next row, with equal corners, expects `roomGeometry`
        // alone.
        QTest::newRow("new outline")
            << 2 << u"Office"_s << QList<domain::Point>{{0, 0}, {5, 5}} << false
            << QByteArray(
                   R"({"roomGeometry":[{"x":0.0,"y":0.0},{"x":5.0,"y":5.0}],"geometry":{)"
                   R"("baseareax":0.0,"baseareay":0.0,"height":0.0,"offsetx":0.0,"offsety":0.0}})");
        // Equal corners in a list of their own are not the stored list.
        QTest::newRow("outline rebuilt with equal corners")
            << 2 << u"Office"_s << QList<domain::Point>{{0, 0}, {4, 3}} << false
            << QByteArray(R"({"roomGeometry":[{"x":0.0,"y":0.0},{"x":4.0,"y":3.0}]})");
        // Only the added d2 is expected; d1, which both rooms hold, is not repeated.
        QTest::newRow("added position")
            << 2 << u"Office"_s << kept << true
            << QByteArray(R"({"devicePositions":[{"id":"d2","positionx":1.0,"positiony":1.0,)"
                          R"("positionz":0.0,"rotationx":0.0,"rotationy":0.0,"rotationz":0.0,)"
                          R"("typesId":6,"devices":["rest/devices/lights/l1"]}]})");
    }

    void writesOnlyDifferencesAgainstOld()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QList<domain::Point>, newCorners);
        QFETCH(bool, addPosition);
        QFETCH(QByteArray, expected);
        const domain::DevicePosition kept(QStringLiteral("d1"), {0, 0}, {}, 0.0, kSensorInfo);
        const domain::Room old(QStringLiteral("r1"), domain::Name::withoutValidation(u"Office"_s),
                               domain::RoomGeometry({{0, 0}, {4, 3}}, 0.0, {}, {}), 2, {kept});
        // Passing on `old.geometry()` keeps the stored corner list, which the "unchanged" row
        // relies on. Building the geometry anew here would make that row write its corners. The
        // room's own sort index stays 2 in every row, so a move shows only through the index given
        // to `roomToDto`.
        domain::Room room(
            QStringLiteral("r1"), domain::Name::withoutValidation(name),
            newCorners.isEmpty()
                ? old.geometry()
                : domain::RoomGeometry({newCorners.begin(), newCorners.end()}, 0.0, {}, {}),
            2, {kept});
        if (addPosition) {
            // `addDevicePosition` returns the extended room, so the result has to be assigned.
            room = room.addDevicePosition(
                domain::DevicePosition(QStringLiteral("d2"), {1, 1}, {u"l1"_s}, 0.0, kSensorInfo));
        }
        QCOMPARE(dumped(m_converter->roomToDto(index, room, old).toJson()),
                 QString::fromUtf8(expected));
    }

    void writesChangedBuildingAndFloorValuesOnly()
    {
        const domain::Building old = test::building(u"p1"_s, {test::floor(u"f1"_s)});
        // Only the description differs from the sample. The floor is a separate object with the
        // same content, and it must not bring a `floors` member into the result.
        const domain::Building changed(QStringLiteral("p1"), QString(),
                                       domain::Name::withoutValidation(u"p1"_s), QString(),
                                       QStringLiteral("New"), {test::floor(u"f1"_s)});
        const dto::Project project = m_converter->buildingToProject(changed, old);
        // The DTO still knows its id, although the JSON text below doesn't contain it.
        QCOMPARE(project.id(), QStringLiteral("p1"));
        QCOMPARE(dumped(project.toJson()), QStringLiteral(R"({"description":"New"})"));
        const domain::Floor floor = old.floors().front();
        // Comparing a floor with itself isolates the index: 0 matches the sample's sort index and
        // gives an empty object, 1 gives just the new index.
        QCOMPARE(dumped(m_converter->floorToDto(0, floor, floor).toJson()), QStringLiteral("{}"));
        QCOMPARE(dumped(m_converter->floorToDto(1, floor, floor).toJson()),
                 QStringLiteral(R"({"sortIndex":1})"));
    }

    // Reading and writing treat an unknown type differently: reading yields the default type,
    // whereas writing throws.
    void positionOutsideTheCatalogueFailsToWrite()
    {
        // This type has an empty id and is not among the stored ones, so there is no number to
        // write as `typesId`.
        const domain::DeviceTypeInfo unknown(domain::DeviceType::light, QString(),
                                             QStringLiteral("Other"), QStringLiteral("X"),
                                             QString(), 0, 0, 0);
        const domain::Room room = test::room(
            u"r1"_s, {domain::DevicePosition(QStringLiteral("d1"), {0, 0}, {}, 0.0, unknown)});
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException, m_converter->roomToDto(0, room));
    }
};

// Runs the tests with a core application, so no display is needed. The include after it brings in
// the meta-object code, which a `Q_OBJECT` class defined in a source file needs.
QTEST_GUILESS_MAIN(TstBuildingProjectConverter)
#include "tst_building_project_converter.moc"
