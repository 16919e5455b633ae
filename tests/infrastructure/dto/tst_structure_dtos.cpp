/*
 * Checks how the structure data objects, from project list down to device position, are read from
 * JSON and written back. Each table row names a class, an input text and either the expected
 * output or the expected kind of failure. reencoderOf turns the class name into the matching
 * decode-and-encode function, and the shared checks receive that lookup as a pointer. A last test
 * skips JSON and compares objects built in code, for ordering and equality.
 */
#include "dto_json_helpers.h"

#include "infrastructure/rest_api/dto/structure_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;

namespace {

Reencode reencoderOf(const QString &className)
{
    // Built on the first call and reused for later rows. A name missing here yields a
    // default-constructed Reencode rather than an error at this point, so a class must be entered
    // before a row can use it.
    static const QHash<QString, Reencode> table{
        {QStringLiteral("ProjectList"), &reencoded<ProjectList>},
        {QStringLiteral("Project"), &reencoded<Project>},
        {QStringLiteral("Floor"), &reencoded<Floor>},
        {QStringLiteral("Room"), &reencoded<Room>},
        {QStringLiteral("DevicePosition"), &reencoded<DevicePosition>},
    };
    return table.value(className);
}

Room roomWithSortIndex(std::optional<qint64> sortIndex)
{
    return Room({.sortIndex = sortIndex});
}

} // namespace

class TstStructureDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs functions by name: this one fills the rows, and reencodesInTableOrder then
    // runs once per row.
    void reencodesInTableOrder_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("floor with a name only")
            << QString::fromUtf8("Floor") << QString::fromUtf8(R"({"name": "Ground"})")
            << QString::fromUtf8(R"({"name":"Ground"})");
        // The input lists its keys in reverse, so the expected text shows that output order comes
        // from the class and not from the input.
        QTest::newRow("floor keeps its written keys in order and drops the gateway's")
            << QString::fromUtf8("Floor")
            << QString::fromUtf8(
                   R"({"tags": ["a"], "structureUrl": "u", "parentId": "p", "actionCount": 3,
                   "rooms": [], "backgroundImage": "b.png", "sortIndex": 1, "name": "F",
                   "id": "f1"})")
            << QString::fromUtf8(
                   R"({"name":"F","sortIndex":1,"backgroundImage":"b.png","rooms":[]})");
        QTest::newRow("room without outline, geometry and positions")
            << QString::fromUtf8("Room")
            << QString::fromUtf8(R"({"sortIndex": 4, "name": "Hall", "id": "r1"})")
            << QString::fromUtf8(R"({"name":"Hall","sortIndex":4})");
        // An empty outline is a value of its own: it comes back as [], whereas the row above, with
        // no outline, writes no key.
        QTest::newRow("room with an empty outline")
            << QString::fromUtf8("Room") << QString::fromUtf8(R"({"roomGeometry": []})")
            << QString::fromUtf8(R"({"roomGeometry":[]})");
        // Whole numbers in the input come back as reals, for example 5 as 5.0, because coordinates
        // are held as floating point.
        QTest::newRow("room geometry in table order")
            << QString::fromUtf8("Room")
            << QString::fromUtf8(
                   R"({"geometry": {"offsety": 5, "offsetx": 4, "height": 3, "baseareay": 2,
                                "baseareax": 1}, "roomGeometry": [{"y": 2, "x": 1}]})")
            << QString::fromUtf8(
                   R"({"roomGeometry":[{"x":1.0,"y":2.0}],"geometry":{"baseareax":1.0,)"
                   R"("baseareay":2.0,"height":3.0,"offsetx":4.0,"offsety":5.0}})");
        // A negative value tells truncation from rounding down: -2.9 must give -2, while flooring
        // would give -3.
        QTest::newRow("sortIndex truncated toward zero")
            << QString::fromUtf8("Room") << QString::fromUtf8(R"({"sortIndex": -2.9})")
            << QString::fromUtf8(R"({"sortIndex":-2})");
        // Only id and the three coordinates are supplied; rotations, typesId and devices must be
        // filled with 0.0, 0 and [] and still be written.
        QTest::newRow("device position with defaults writes all nine keys")
            << QString::fromUtf8("DevicePosition")
            << QString::fromUtf8(
                   R"({"positionz": 2.5, "positiony": 2, "positionx": 1, "id": "d1"})")
            << QString::fromUtf8(
                   R"({"id":"d1","positionx":1.0,"positiony":2.0,"positionz":2.5,"rotationx":0.0,)"
                   R"("rotationy":0.0,"rotationz":0.0,"typesId":0,"devices":[]})");
        QTest::newRow("device position with type id 6")
            << QString::fromUtf8("DevicePosition")
            << QString::fromUtf8(
                   R"({"id": "d1", "positionx": 0, "positiony": 0, "positionz": 0, "typesId": 6.7,
                   "devices": ["rest/devices/lights/l1"]})")
            << QString::fromUtf8(
                   R"({"id":"d1","positionx":0.0,"positiony":0.0,"positionz":0.0,"rotationx":0.0,)"
                   R"("rotationy":0.0,"rotationz":0.0,"typesId":6,"devices":["rest/devices/lights/l1"]})");
        QTest::newRow("project never writes id, structureUrl or actionCount")
            << QString::fromUtf8("Project")
            << QString::fromUtf8(
                   R"({"actionCount": 2, "structureUrl": "s", "floors": [], "number": "1",
                   "description": "d", "author": "a", "name": "P", "id": "p1"})")
            << QString::fromUtf8(
                   R"({"name":"P","author":"a","description":"d","number":"1","floors":[]})");
        // The nested project carries only an id, which a project does not write, so it shrinks to
        // {} but keeps its place in the list.
        QTest::newRow("project list")
            << QString::fromUtf8("ProjectList")
            << QString::fromUtf8(R"({"eventSupport": {"active": true}, "projects": [{"id": "p"}]})")
            << QString::fromUtf8(R"({"projects":[{}],"eventSupport":{"active":true}})");
    }

    void reencodesInTableOrder() { checkReencoding(&reencoderOf); }

    void rejectsMalformedObjects_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        // A coordinate has no fallback, unlike the rotations, which default to 0.0 when left out.
        QTest::newRow("position without positionx")
            << QString::fromUtf8("DevicePosition")
            << QString::fromUtf8(R"({"id": "d", "positiony": 0, "positionz": 0})")
            << QString::fromUtf8("type");
        QTest::newRow("position with a null id")
            << QString::fromUtf8("DevicePosition")
            << QString::fromUtf8(R"({"id": null, "positionx": 0, "positiony": 0,
                                       "positionz": 0})")
            << QString::fromUtf8("type");
        QTest::newRow("sortIndex as text")
            << QString::fromUtf8("Floor") << QString::fromUtf8(R"({"sortIndex": "1"})")
            << QString::fromUtf8("type");
        QTest::newRow("rooms as an object")
            << QString::fromUtf8("Floor") << QString::fromUtf8(R"({"rooms": {}})")
            << QString::fromUtf8("type");
        // The projects key is required, whereas a floor without rooms decodes and simply omits
        // them.
        QTest::newRow("project list without projects")
            << QString::fromUtf8("ProjectList") << QString::fromUtf8("{}")
            << QString::fromUtf8("type");
    }

    void rejectsMalformedObjects() { checkDecodingFailure(&reencoderOf); }

    void comparesBySortIndexAndCornerOrder()
    {
        // The result is the difference of the two indexes, 3 - 1 = 2, not just a sign. A missing
        // index counts as 0, so nothing against 2 gives -2.
        QCOMPARE(roomWithSortIndex(3).compareTo(roomWithSortIndex(1)), 2);
        QCOMPARE(roomWithSortIndex(std::nullopt).compareTo(roomWithSortIndex(2)), -2);
        QCOMPARE(Floor({.sortIndex = 1}).compareTo(Floor()), 1);
        const Vector a = Vector::fromPoint({1.0, 2.0});
        const Vector b = Vector::fromPoint({3.0, 4.0});
        QCOMPARE(a.x(), 1.0);
        QCOMPARE(b.y(), 4.0);
        // Equality follows the order of the corners, so the same two points swapped make a
        // different room.
        QVERIFY(!(Room({.roomGeometry = QList<Vector>{a, b}})
                  == Room({.roomGeometry = QList<Vector>{b, a}})));
        // An outline that is present but empty must not equal an absent one, matching the
        // difference kept in JSON.
        QVERIFY(!(Room({.roomGeometry = QList<Vector>{}}) == Room()));
    }
};

QTEST_GUILESS_MAIN(TstStructureDtos)
#include "tst_structure_dtos.moc"
