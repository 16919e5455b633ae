/*
 * Checks how buildings, floors, rooms and device positions answer lookups, compare with each other
 * and change through edits. An edit takes a const Building and returns a new one, so the edit and
 * refusal slots also compare the input with a fresh sample() afterwards. The helpers build the
 * fixture from the bottom up, each with default contents that a caller can replace, so an expected
 * building spells out only the branch that differs. Edits that are refused report it by exception,
 * of one type for unknown ids and another for bad indexes.
 */
#include "domain/building_structure/building.h"
#include "domain/domain_error.h"
#include "support/domain/structure_samples.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace orbilume;
using namespace orbilume::domain;
using test::building;
using test::floor;
using test::position;
using test::room;

using Edit = std::function<Building(const Building &)>;
using Make = std::function<Building()>;
// Registers both callables for use as QTest columns. Make is a callable rather than a finished
// Building, so the expected value is built when its row runs, not while the table is filled.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Make)

namespace {

// Any point other than the virtual one would do. It is shared because the row that changes the
// type of p1 has to rebuild the position at the same place.
const Point kPlaced{2.0, 2.0};

// The default argument matters when reading the rows: v1() holds d1, while v1({}) is the same
// position with no devices. The other helpers with defaults work alike, so floorA({}) is floor A
// without rooms.
DevicePosition v1(core::OrderedSet<QString> ids = {QStringLiteral("d1")})
{
    return position(QStringLiteral("v1"), DevicePosition::kVirtualPoint, std::move(ids));
}
// The placed counterpart of v1, holding d2. Several edits treat the two kinds differently, so r1
// contains one of each.
DevicePosition p1(core::OrderedSet<QString> ids = {QStringLiteral("d2")})
{
    return position(QStringLiteral("p1"), kPlaced, std::move(ids));
}
Room r1(core::OrderedSet<DevicePosition> positions = {v1(), p1()})
{
    return room(QStringLiteral("r1"), std::move(positions));
}
// Makes a room without positions, which is what r2 to r6 are in the sample.
Room r(const char *id)
{
    return room(QLatin1String(id));
}
// Takes a vector, so a test can also pass two rooms with the same id.
Floor floorA(std::vector<Room> rooms = {r1(), r("r2")})
{
    return floor(QStringLiteral("A"), std::move(rooms));
}
Floor floorB(std::vector<Room> rooms = {r("r3")})
{
    return floor(QStringLiteral("B"), std::move(rooms));
}
Floor floorC(std::vector<Room> rooms = {r("r4"), r("r5"), r("r6")})
{
    return floor(QStringLiteral("C"), std::move(rooms));
}

/// Floors A (r1 with a virtual and a placed position, r2), B (r3), C (r4..r6).
Building sample(std::vector<Floor> floors = {floorA(), floorB(), floorC()})
{
    // The floors are handed on as given, duplicates included; the lookup test needs that to build
    // a house with two floors called A.
    return building(QStringLiteral("house"), std::move(floors));
}

Name named(const char *text)
{
    return Name::withoutValidation(QLatin1String(text));
}

core::OrderedSet<QString> ids(std::initializer_list<const char *> texts)
{
    core::OrderedSet<QString> result;
    for (const char *text : texts) {
        result.insert(QLatin1String(text));
    }
    return result;
}

} // namespace

// Each slot works on values it builds itself, so the slots do not depend on the order in which
// they run.
class TestBuildingStructure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roomBounds_data()
    {
        QTest::addColumn<std::vector<Point>>("corners");
        QTest::addColumn<Point>("offset");
        QTest::addColumn<Point>("origin");
        QTest::addColumn<Point>("size");
        QTest::addColumn<bool>("hasGeometry");
        // Without corners there is no geometry, and the offset of 5, 5 must not show up in the
        // origin.
        QTest::newRow("no corners")
            << std::vector<Point>{} << Point{5, 5} << Point{} << Point{} << false;
        // One corner is enough to count as geometry. The origin is corner plus offset, 2+1 and
        // 3+1, and the size has no extent.
        QTest::newRow("single corner")
            << std::vector<Point>{{2, 3}} << Point{1, 1} << Point{3, 4} << Point{} << true;
        // Minimum and maximum are taken per axis: x runs from 0 to 4 and y from 0 to 3, although
        // no corner lies at 0, 0. The offset moves the origin to 1, 0 but leaves the size at 4, 3.
        QTest::newRow("outline") << std::vector<Point>{{4, 1}, {0, 3}, {2, 0}} << Point{1, 0}
                                 << Point{1, 0} << Point{4, 3} << true;
    }
    void roomBounds()
    {
        QFETCH(std::vector<Point>, corners);
        QFETCH(Point, offset);
        const Room outlined = room(QStringLiteral("r"), {}, RoomGeometry(corners, 2.5, offset, {}));
        QFETCH(Point, origin);
        QCOMPARE(outlined.origin(), origin);
        QFETCH(Point, size);
        QFETCH(bool, hasGeometry);
        QCOMPARE(outlined.size(), size);
        QCOMPARE(outlined.hasGeometry(), hasGeometry);
    }

    void virtualPositions()
    {
        // Both coordinates have to be -1; sharing just one of them with the virtual point leaves a
        // position placed.
        QVERIFY(position(QStringLiteral("v"), {-1.0, -1.0}).isVirtual());
        QVERIFY(!position(QStringLiteral("v"), {-1.0, 0.0}).isVirtual());
    }

    void lookUpsNeedUniqueIds()
    {
        // An id that occurs twice is ambiguous, so the lookup yields nothing rather than the first
        // match. Other floors, such as B, are still found.
        const Building twinFloors = sample({floorA(), floor(QStringLiteral("A")), floorB()});
        QVERIFY(!twinFloors.getFloor(QStringLiteral("A")));
        QCOMPARE(twinFloors.getFloor(QStringLiteral("B")), floorB());

        // The building searches floor by floor. Floor T has r3 twice and so gives no answer, and
        // the search goes on to floor B, where r3 is unique.
        const Floor twinRooms = floor(QStringLiteral("T"), {r("r3"), r("r3")});
        const Building skipping = sample({twinRooms, floorB({r("r3"), r("r7")})});
        QCOMPARE(skipping.getRoom(QStringLiteral("r3")), r("r3"));
        QVERIFY(!twinRooms.getRoom(QStringLiteral("r3")));
        // Listing does not merge equal ids: two rooms from T and two from B make four.
        QCOMPARE(skipping.rooms().size(), size_t(4));
        QCOMPARE(sample().devicePositions().size(), size_t(2));
    }

    void equalityAndShallowEquality()
    {
        // The order of positions within a room does not count for equality. Some expected values
        // below rely on this.
        QCOMPARE(r1({v1(), p1()}), r1({p1(), v1()}));
        // Shallow equality of rooms has a direction. The left room may lack positions that the
        // right one has, but not the other way round, and a position with other devices, as with
        // d9 below, breaks it.
        const Room lostOne = r1({v1()});
        QVERIFY(lostOne.isShallowEqualTo(r1()));
        QVERIFY(!r1().isShallowEqualTo(lostOne));
        QVERIFY(!r1({v1(), p1(ids({"d9"}))}).isShallowEqualTo(r1()));
        QVERIFY(!(lostOne == r1()));

        // Builds by hand what toValueObject() should leave of v1: the same devices and info, but
        // an empty id. Only the positions are compared, so the differing room ids play no part.
        const Room unnamed =
            room(QString(), {v1().clone().copyWith(QString(), ids({"d1"}), v1().info())});
        QCOMPARE(r1({v1()}).toValueObject().devicePositions(), unnamed.devicePositions());
        // Floors and buildings ignore their children altogether here: the left side has rooms or
        // floors that the right side lacks, which a room would not accept for its positions.
        QVERIFY(floorA().isShallowEqualTo(floorA({})));
        QVERIFY(sample().isShallowEqualTo(sample({})));
    }

    void buildingsSortByCodeUnits()
    {
        // Upper case comes first by code unit, Z being 0x5A and a 0x61. A comparison that ignores
        // case or follows a locale would put a first.
        QVERIFY(building(QStringLiteral("Z")).compareTo(building(QStringLiteral("a"))) < 0);
        QVERIFY(building(QStringLiteral("b")).compareTo(building(QStringLiteral("a"))) > 0);
    }

    void edits_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Make>("expected");
        // The lambdas below capture these by value because they run after this function has
        // returned; a reference would dangle by then.
        const QString A = QStringLiteral("A");
        const QString B = QStringLiteral("B");

        QTest::newRow("add floor appends")
            << Edit([](const Building &b) { return b.addFloor(floor(QStringLiteral("D"))); })
            << Make([] {
                   return sample({floorA(), floorB(), floorC(), floor(QStringLiteral("D"))});
               });
        // The old A is dropped and the new one appended, so both its place and its content change:
        // A, B, C becomes B, C, A without rooms.
        QTest::newRow("add floor with a known id moves it last with its new content")
            << Edit([](const Building &b) { return b.addFloor(floorA({})); }) << Make([] {
                   return sample({floorB(), floorC(), floorA({})});
               });
        QTest::newRow("delete floor")
            << Edit([B](const Building &b) { return b.deleteFloor(B); }) << Make([] {
                   return sample({floorA(), floorC()});
               });
        // Floor edits with an unknown id return the building unchanged, whereas room and position
        // edits throw, as the refusal rows show.
        QTest::newRow("delete unknown floor")
            << Edit([](const Building &b) { return b.deleteFloor(QStringLiteral("X")); })
            << Make([] { return sample(); });
        QTest::newRow("rename floor")
            << Edit([B](const Building &b) { return b.renameFloor(B, named("Ground")); })
            << Make([] {
                   return sample({floorA(), floorB().copyWith(named("Ground")), floorC()});
               });
        QTest::newRow("rename unknown floor") << Edit([](const Building &b) {
            return b.renameFloor(QStringLiteral("X"), named("Ground"));
        }) << Make([] { return sample(); });
        // The target is the index the floor has afterwards: A leaves 0, B and C move up, and A
        // ends at 2.
        QTest::newRow("move floor 0 to 2")
            << Edit([](const Building &b) { return b.moveFloor(0, 2); }) << Make([] {
                   return sample({floorB(), floorC(), floorA()});
               });
        QTest::newRow("duplicate floor") << Edit([A](const Building &b) {
            return b.duplicateFloor(A, QStringLiteral("A2"));
        }) << Make([] {
            // The copy gets the new floor id but keeps the name A and the room ids r1 and r2. Its
            // positions are expected as clones, and it goes to the end of the building.
            const Room clonedR1 = r1({v1().clone(), p1().clone()});
            const Floor copy(QStringLiteral("A2"), named("A"), QString(), 0, {clonedR1, r("r2")});
            return sample({floorA(), floorB(), floorC(), copy});
        });
        QTest::newRow("duplicate unknown floor") << Edit([](const Building &b) {
            return b.duplicateFloor(QStringLiteral("X"), QStringLiteral("A2"));
        }) << Make([] { return sample(); });
        // The old r3 goes and the given rooms are appended in their own order, so the result is
        // r7, r3 and not r3, r7.
        QTest::newRow("add rooms replaces by id and appends") << Edit([B](const Building &b) {
            return b.addRooms(B, {r("r7"), room(QStringLiteral("r3"), {v1()})});
        }) << Make([] {
            return sample(
                {floorA(), floorB({r("r7"), room(QStringLiteral("r3"), {v1()})}), floorC()});
        });
        // Unlike adding, this discards the rooms that were there, r1 and its positions included.
        QTest::newRow("set rooms")
            << Edit([A](const Building &b) { return b.setRooms(A, {r("r9")}); }) << Make([] {
                   return sample({floorA({r("r9")}), floorB(), floorC()});
               });
        QTest::newRow("delete room")
            << Edit([](const Building &b) { return b.deleteRoom(QStringLiteral("r1")); })
            << Make([] {
                   return sample({floorA({r("r2")}), floorB(), floorC()});
               });
        QTest::newRow("rename room") << Edit([](const Building &b) {
            return b.renameRoom(QStringLiteral("r3"), named("Kitchen"));
        }) << Make([] {
            return sample({floorA(), floorB({r("r3").copyWith(named("Kitchen"))}), floorC()});
        });
        // The arguments are room index and floor index of the source, then the same pair for the
        // target. Here r4 goes from 0 to 2 on floor C, giving r5, r6, r4.
        QTest::newRow("move room within a floor 0 to 2")
            << Edit([](const Building &b) { return b.moveRoom(0, 2, 2, 2); }) << Make([] {
                   return sample({floorA(), floorB(), floorC({r("r5"), r("r6"), r("r4")})});
               });
        // Floor B holds one room, so target index 1 equals its size and means appending. The room
        // takes its positions and devices along.
        QTest::newRow("move room to another floor")
            << Edit([](const Building &b) { return b.moveRoom(0, 0, 1, 1); }) << Make([] {
                   return sample({floorA({r("r2")}), floorB({r("r3"), r1()}), floorC()});
               });
        QTest::newRow("add position") << Edit([](const Building &b) {
            return b.addDevicePosition(QStringLiteral("r2"),
                                       position(QStringLiteral("p9"), {1, 1}));
        }) << Make([] {
            return sample({floorA({r1(), room(QStringLiteral("r2"),
                                              {position(QStringLiteral("p9"), {1, 1})})}),
                           floorB(), floorC()});
        });
        // r2 has no positions at all, so the devices need a new default virtual position to hold
        // them.
        QTest::newRow("devices to a room without virtual position create one")
            << Edit([](const Building &b) {
                   return b.addDevicesToRoom(QStringLiteral("r2"), ids({"d5", "d6"}));
               })
            << Make([] {
                   const DevicePosition created =
                       DevicePosition::defaultVirtual().addDeviceIds(ids({"d5", "d6"}));
                   return sample(
                       {floorA({r1(), room(QStringLiteral("r2"), {created})}), floorB(), floorC()});
               });
        // The expected room lists p1 before v1, which is fine because the order of positions does
        // not count. What matters is that d5 joins d1 and p1 keeps d2.
        QTest::newRow("devices to a room join its virtual position") << Edit([](const Building &b) {
            return b.addDevicesToRoom(QStringLiteral("r1"), ids({"d5"}));
        }) << Make([] {
            return sample(
                {floorA({r1({p1(), v1(ids({"d1", "d5"}))}), r("r2")}), floorB(), floorC()});
        });
        // A placed position takes over the new set, so d2 is gone afterwards, while the virtual
        // position in the next row keeps d1 and gains d5.
        QTest::newRow("devices to a placed position replace its devices") << Edit(
            [](const Building &b) {
                return b.addDevicesToPosition(QStringLiteral("p1"), ids({"d5"}));
            }) << Make([] {
            return sample({floorA({r1({v1(), p1(ids({"d5"}))}), r("r2")}), floorB(), floorC()});
        });
        QTest::newRow("devices to a virtual position are added") << Edit([](const Building &b) {
            return b.addDevicesToPosition(QStringLiteral("v1"), ids({"d5"}));
        }) << Make([] {
            return sample(
                {floorA({r1({v1(ids({"d1", "d5"})), p1()}), r("r2")}), floorB(), floorC()});
        });
        // p1 already has the type light, so d2 survives and the building equals the sample.
        QTest::newRow("edit position to its own type keeps devices") << Edit([](const Building &b) {
            return b.editDevicePosition(QStringLiteral("p1"), DeviceType::light);
        }) << Make([] { return sample(); });
        // Changing the type keeps the id and the place of p1 but drops d2.
        QTest::newRow("edit position to another type empties it") << Edit([](const Building &b) {
            return b.editDevicePosition(QStringLiteral("p1"), DeviceType::basicSensor);
        }) << Make([] {
            const DevicePosition sensor =
                position(QStringLiteral("p1"), kPlaced, {}, DeviceType::basicSensor);
            return sample({floorA({r1({v1(), sensor}), r("r2")}), floorB(), floorC()});
        });
        // One call reaches all positions of the room: d1 leaves v1 and d2 leaves p1. Both
        // positions stay, empty.
        QTest::newRow("remove devices keeps emptied positions") << Edit([](const Building &b) {
            return b.removeDevices(QStringLiteral("r1"), ids({"d1", "d2"}));
        }) << Make([] {
            return sample({floorA({r1({v1({}), p1({})}), r("r2")}), floorB(), floorC()});
        });
        QTest::newRow("remove position")
            << Edit([](const Building &b) { return b.removeDevicePosition(QStringLiteral("p1")); })
            << Make([] {
                   return sample({floorA({r1({v1()}), r("r2")}), floorB(), floorC()});
               });
        // d7 is not at v1 and is passed over without an error.
        QTest::newRow("remove devices from position keeps it") << Edit([](const Building &b) {
            return b.removeDevicesFromPosition(QStringLiteral("v1"), ids({"d1", "d7"}));
        }) << Make([] {
            return sample({floorA({r1({v1({}), p1()}), r("r2")}), floorB(), floorC()});
        });
    }
    void edits()
    {
        QFETCH(Edit, edit);
        QFETCH(Make, expected);
        const Building before = sample();
        QCOMPARE(edit(before), expected());
        // The edit must have worked on a copy, so the input still equals a freshly built sample.
        QCOMPARE(before, sample());
    }

    // The flag picks the expected exception: std::out_of_range for a bad index,
    // DomainErrorException for an id that is not in the building.
    void refusals_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("rangeError");
        QTest::newRow("rename unknown room")
            << Edit([](const Building &b) { return b.renameRoom(QStringLiteral("x"), named("n")); })
            << false;
        QTest::newRow("delete unknown room")
            << Edit([](const Building &b) { return b.deleteRoom(QStringLiteral("x")); }) << false;
        QTest::newRow("devices to unknown room") << Edit([](const Building &b) {
            return b.addDevicesToRoom(QStringLiteral("x"), ids({"d"}));
        }) << false;
        QTest::newRow("devices to unknown position") << Edit([](const Building &b) {
            return b.addDevicesToPosition(QStringLiteral("x"), ids({"d"}));
        }) << false;
        QTest::newRow("edit unknown position") << Edit([](const Building &b) {
            return b.editDevicePosition(QStringLiteral("x"), DeviceType::light);
        }) << false;
        // An empty id stands for a position that has not been stored, so it must be refused like
        // any unknown id and match nothing.
        QTest::newRow("unstored position is no position")
            << Edit([](const Building &b) { return b.removeDevicePosition(QString()); }) << false;
        // With three floors the last valid target is 2; an index of 3 is refused rather than
        // clamped.
        QTest::newRow("move floor past the end")
            << Edit([](const Building &b) { return b.moveFloor(0, 3); }) << true;
        // Floor B has only the room at index 0.
        QTest::newRow("move room from a missing index")
            << Edit([](const Building &b) { return b.moveRoom(1, 1, 0, 0); }) << true;
        // Index 1 would append to floor B, as in the edit rows, but 3 would leave a gap.
        QTest::newRow("move room past the end of its target")
            << Edit([](const Building &b) { return b.moveRoom(0, 0, 3, 1); }) << true;
    }
    void refusals()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, rangeError);
        const Building before = sample();
        if (rangeError) {
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, edit(before));
        } else {
            // Caught by hand because the error code is checked too, and QVERIFY_THROWS_EXCEPTION
            // looks only at the type.
            try {
                edit(before);
                QFAIL("the edit was not refused");
            } catch (const DomainErrorException &error) {
                QVERIFY(error.error == DomainError::unknown);
            }
        }
        // A refused edit must not leave a partial change behind in its input.
        QCOMPARE(before, sample());
    }
};

// No GUI application is started, as only value types are tested.
QTEST_GUILESS_MAIN(TestBuildingStructure)
#include "tst_building_structure.moc"
