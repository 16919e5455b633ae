/*
 * Checks how the elements of a DXF drawing become rooms: outlines from polylines or blocks, names
 * and heights from labels, and the devices that lie inside. Small drawings are built by the
 * helpers, larger ones are read from fixture files, and both run through the whole parser. Rooms,
 * and the outlines or labels left out, are flattened into strings whose order counts, so the order
 * in which the parser hands out labels and devices is tested too. A last test feeds DxfRoomParser
 * directly with random plans and compares its pairing with a plain search over all free points.
 */
#include "dxf_writer.h"

#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf/dxf_room_parser.h"
#include "infrastructure/structure_import/poly_checker.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <deque>
#include <string>

using namespace orbilume::infrastructure;
using orbilume::domain::DeviceType;
using orbilume::domain::LinearDimensionUnit;
using orbilume::test::DxfWriter;

// Needed for the unit column in ezdxfDrawings_data, whose values Qt Test stores by meta type.
Q_DECLARE_METATYPE(LinearDimensionUnit)

namespace {

// The parser takes these as prefixes of a layer name, so tests may append to them, as in
// "qv_OBP_Room_Walls".
const QString kRoom = QStringLiteral("qv_OBP_Room");
const QString kLuminaire = QStringLiteral("qv_OBP_Luminaire");
const QString kSensor = QStringLiteral("qv_OBP_Sensor");

/// "<name> h<height> c<corners>: L(x,y) S(x,y) ..." per room, joined by " | ".
QString summary(const std::vector<DxfRoom> &rooms)
{
    QStringList parts;
    for (const DxfRoom &room : rooms) {
        // A double is written without trailing zeros, so a height of 3.0 reads "h3" and a missing
        // one "h0". A room without devices ends at the colon.
        QString text =
            QStringLiteral("%1 h%2 c%3:").arg(room.name).arg(room.height).arg(room.corners.size());
        // The devices are not sorted here: their order is part of what the tests check.
        for (const DxfDevice &device : room.devices) {
            text += QStringLiteral(" %1(%2,%3)")
                        .arg(QChar(device.type == DeviceType::light ? u'L' : u'S'))
                        .arg(device.x)
                        .arg(device.y);
        }
        parts.append(text);
    }
    return parts.join(QStringLiteral(" | "));
}

/// "<reason> '<name>' <layer> (x,y) #<handle>" per room left out, joined by " | ".
QString summary(const std::vector<orbilume::domain::LeftOutRoom> &rooms)
{
    using Reason = orbilume::domain::LeftOutRoom::Reason;
    QStringList parts;
    for (const auto &room : rooms) {
        const char *reason = "";
        // Without a default label, a compiler with switch warnings on points out a reason that is
        // added later and has no text yet.
        switch (room.reason) {
        case Reason::noLabel: reason = "no label"; break;
        case Reason::emptyName: reason = "empty name"; break;
        case Reason::noOutline: reason = "no outline"; break;
        case Reason::outlineNamedByAnotherLabel: reason = "named by another"; break;
        case Reason::missingBlock: reason = "missing block"; break;
        case Reason::tooFewCorners: reason = "too few corners"; break;
        }
        // The three texts go in by one call, so a room name that holds a mark such as "%2" is not
        // filled with the layer.
        parts.append(QStringLiteral("%1 '%2' %3 (%4,%5) #%6")
                         .arg(QLatin1String(reason), room.name, room.layer)
                         .arg(room.position.x)
                         .arg(room.position.y)
                         .arg(room.handle));
    }
    return parts.join(QStringLiteral(" | "));
}

/// A room label: an INSERT with its ROOMNAME and ROOMHEIGHT attributes.
DxfWriter &label(DxfWriter &dxf, const QString &handle, double x, double y, const QString &name,
                 const QString &height = QString(), const QString &layer = kRoom)
{
    // The handle is passed to attrib and seqend as the owner, so the attributes belong to this
    // INSERT by owner as well as by position. Rows that need other owners write the pairs
    // themselves.
    dxf.insert(handle, layer, x, y).attrib(handle, QStringLiteral("ROOMNAME"), name);
    // An empty height leaves the attribute out altogether; blockRoom writes it even when empty,
    // which is another case for the parser.
    if (!height.isEmpty()) {
        dxf.attrib(handle, QStringLiteral("ROOMHEIGHT"), height);
    }
    return dxf.seqend(handle);
}

/// A block room: an INSERT of a line block with a "Label" attribute.
DxfWriter &blockRoom(DxfWriter &dxf, const QString &handle, double x, double y, const QString &name,
                     const QString &height = QStringLiteral("2.5"))
{
    // The INSERT itself is the room: its position shifts the block's lines, and "Label" names the
    // room where label() uses ROOMNAME. The handle has to be the one listed in blockHead, or the
    // room gets no outline.
    return dxf.insert(handle, kRoom, x, y)
        .attrib(handle, QStringLiteral("Label"), name)
        .attrib(handle, QStringLiteral("ROOMHEIGHT"), height)
        .seqend(handle);
}

/// The tables and blocks for block rooms: record "1F" lists `firstInsert`,
/// and its block is the outline given.
DxfWriter blockHead(const QString &firstInsert, std::initializer_list<DxfWriter::Corner> outline)
{
    DxfWriter head;
    // The handle "1F" ties the record in TABLES to the block in BLOCKS. The record lists a single
    // INSERT, and only that one receives the outline.
    head.section("TABLES")
        .pair(0, QStringLiteral("TABLE"))
        .pair(2, QStringLiteral("BLOCK_RECORD"))
        .blockRecord(QStringLiteral("1F"), firstInsert)
        .pair(0, QStringLiteral("ENDTAB"))
        .endSection()
        .section("BLOCKS")
        .block(QStringLiteral("1F"), outline)
        .endSection();
    return head;
}

// An initializer_list does not own its elements; declared directly from braces at namespace scope,
// its array lives as long as the list does. Most rows put labels at (5,5), the middle of this
// square.
const std::initializer_list<DxfWriter::Corner> kTenSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Works on a copy of the head, to which the callback adds its elements; rows without blocks pass
// an empty one. OBJECTS follows so that ENDSEC is the last pair of the entities, as in saved
// drawings.
QByteArray drawing(DxfWriter head, const std::function<void(DxfWriter &)> &entities)
{
    head.section("ENTITIES");
    entities(head);
    return head.endSection().section("OBJECTS").endSection().finish();
}

} // namespace

// Each test slot with a _data partner runs once per row of its table; the others run once.
class TestDxfRooms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rooms_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<QString>("rooms");

        QTest::newRow("polyline room named by the label inside") << drawing({}, [](DxfWriter &d) {
            d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
            label(d, QStringLiteral("L1"), 5, 5, QStringLiteral("Office"), QStringLiteral("3.2"));
        }) << QStringLiteral("Office h3.2 c4:");
        // The label at x 50 is far from the square that ends at 10. Neither half makes a room
        // alone, and the parser does not throw.
        QTest::newRow("a label outside every outline is dropped, so is the nameless outline")
            << drawing({},
                       [](DxfWriter &d) {
                           d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                           label(d, QStringLiteral("L1"), 50, 5, QStringLiteral("Office"));
                       })
            << QString();
        // R12 files may carry neither handles nor owners.
        QTest::newRow("labels without handle or owner keep their own names") << drawing(
            {}, [](DxfWriter &d) {
                // Both labels carry the same empty handle, so the owner cannot tell their
                // attributes apart. What keeps "Office" and "Kitchen" separate is that each name
                // stands right after its own INSERT.
                d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                d.polyline(QStringLiteral("P2"), kRoom, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
                label(d, QString(), 5, 5, QStringLiteral("Office"));
                label(d, QString(), 25, 5, QStringLiteral("Kitchen"));
            }) << QStringLiteral("Office h0 c4: | Kitchen h0 c4:");
        // The label at (-1,10) is level with the corner (10,10), and the point test pairs it with
        // the outline. The room keeps two corners; for an outline from a block two are too few, as
        // a later row shows.
        QTest::newRow("a polyline with two vertices is still an outline") << drawing(
            {}, [](DxfWriter &d) {
                d.polyline(QStringLiteral("P1"), kRoom, {{0, 0}, {10, 10}});
                label(d, QStringLiteral("L1"), -1, 10, QStringLiteral("Line"));
            }) << QStringLiteral("Line h0 c2:");
        // The block's square starts at (0,0) and is shifted by the insert position, so the room
        // spans x 100 to 110 and holds the device at (105,5).
        QTest::newRow("block room named by its own label") << drawing(
            blockHead(QStringLiteral("A1"), kTenSquare), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 100, 0, QStringLiteral("Lab"));
                d.insert(QStringLiteral("D1"), kLuminaire, 105, 5);
            }) << QStringLiteral("Lab h2.5 c4: L(105,5)");
        QTest::newRow("block room with two corners is no outline") << drawing(
            blockHead(QStringLiteral("A1"), {{10, 0}, {10, 10}}), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("Lab"));
            }) << QString();
        // Record "1F" lists "A2", so "First" finds no outline and is left out although its INSERT
        // comes earlier in the drawing.
        QTest::newRow("two room inserts share a block: only the first listed gets it") << drawing(
            blockHead(QStringLiteral("A2"), kTenSquare), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("First"));
                blockRoom(d, QStringLiteral("A2"), 20, 0, QStringLiteral("Second"));
            }) << QStringLiteral("Second h2.5 c4:");
        // The free label replaces both values of the block room: the name "Own" and the height
        // 2.5.
        QTest::newRow("a label names the block room over its own label") << drawing(
            blockHead(QStringLiteral("A1"), kTenSquare), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("Own"));
                label(d, QStringLiteral("L1"), 5, 5, QStringLiteral("Named"), QStringLiteral("4"));
            }) << QStringLiteral("Named h4 c4:");
        // Each outline searches the free labels from the last one back. The big square takes "Big"
        // first, which leaves "Small" for the 4 by 4 outline. Searching from the front, the big
        // one would take "Small" at (1,1) and the small outline would stay without a name.
        QTest::newRow("two labels in one outline: the later names it, the other stays free")
            << drawing(
                   {},
                   [](DxfWriter &d) {
                       d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                       d.polyline(QStringLiteral("P2"), kRoom, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
                       label(d, QStringLiteral("L1"), 1, 1, QStringLiteral("Small"));
                       label(d, QStringLiteral("L2"), 5, 5, QStringLiteral("Big"));
                   })
            << QStringLiteral("Big h0 c4: | Small h0 c4:");
        // Polyline rooms are formed before block rooms, whatever their order in the drawing. So
        // "Poly" takes the label and the sensor, and the block room over the same square keeps its
        // own name and has no device.
        QTest::newRow("a device in overlapping outlines goes to the polyline room") << drawing(
            blockHead(QStringLiteral("A1"), kTenSquare), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("Block"));
                d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                label(d, QStringLiteral("L1"), 5, 5, QStringLiteral("Poly"));
                d.insert(QStringLiteral("D1"), kSensor, 6, 6);
            }) << QStringLiteral("Poly h0 c4: S(6,6) | Block h2.5 c4:");
        // The outlines are equal, and the first one takes the last label, which is empty, together
        // with the device at (6,6). Dropping that room does not set the device free again, so
        // "Second" has none.
        QTest::newRow("an empty room name drops the room and its devices") << drawing(
            {}, [](DxfWriter &d) {
                d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                d.polyline(QStringLiteral("P2"), kRoom, kTenSquare);
                label(d, QStringLiteral("L2"), 5, 5, QStringLiteral("Second"));
                label(d, QStringLiteral("L1"), 5, 5, QString());
                d.insert(QStringLiteral("D1"), kLuminaire, 6, 6);
            }) << QStringLiteral("Second h0 c4:");
        // A longer layer name still matches by its beginning, while another case does not: of two
        // labels and two devices, "Kept" and the one at (7,7) remain.
        QTest::newRow("layer prefixes match case-sensitively") << drawing({}, [](DxfWriter &d) {
            d.polyline(QStringLiteral("P1"), QStringLiteral("qv_OBP_Room_Walls"), kTenSquare);
            label(d, QStringLiteral("L1"), 5, 5, QStringLiteral("Upper"), QString(),
                  QStringLiteral("QV_OBP_ROOM"));
            label(d, QStringLiteral("L2"), 4, 4, QStringLiteral("Kept"), QString(),
                  QStringLiteral("qv_OBP_Room_Names"));
            d.insert(QStringLiteral("D1"), QStringLiteral("qv_obp_luminaire"), 6, 6);
            d.insert(QStringLiteral("D2"), QStringLiteral("qv_OBP_Luminaire_2"), 7, 7);
        }) << QStringLiteral("Kept h0 c4: L(7,7)");
        // The two kinds are gathered apart, each from the last back to the first. That gives
        // S(2,2), then L(3,3) before L(1,1); the luminaire at x 30 lies outside.
        QTest::newRow("devices come last first, sensors before luminaires") << drawing(
            {}, [](DxfWriter &d) {
                d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                label(d, QStringLiteral("L1"), 5, 5, QStringLiteral("Room"));
                d.insert(QStringLiteral("D1"), kLuminaire, 1, 1);
                d.insert(QStringLiteral("D2"), kSensor, 2, 2);
                d.insert(QStringLiteral("D3"), kLuminaire, 3, 3);
                d.insert(QStringLiteral("D4"), kLuminaire, 30, 3);
            }) << QStringLiteral("Room h0 c4: S(2,2) L(3,3) L(1,1)");
        // The level is that of the first line, here 1. The fourth point has level 2 and ends the
        // outline at three corners; the fifth is on level 1 again but is not picked up.
        QTest::newRow("block outlines stop at the first line on another level")
            << drawing(blockHead(QStringLiteral("A1"),
                                 {{10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {0, 0, 2}, {5, 5, 1}}),
                       [](DxfWriter &d) {
                           blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("Lab"));
                       })
            << QStringLiteral("Lab h2.5 c3:");
        // The LINE owned by "1F" closes the list of attributes, so the ROOMNAME behind it is not
        // read even though its owner is "A1". The name comes from "Label", and the height is 0 as
        // none was given.
        QTest::newRow("attributes end at the first element with another owner") << drawing(
            blockHead(QStringLiteral("A1"), kTenSquare), [](DxfWriter &d) {
                d.insert(QStringLiteral("A1"), kRoom, 0, 0)
                    .attrib(QStringLiteral("A1"), QStringLiteral("Label"), QStringLiteral("Own"))
                    .pair(0, QStringLiteral("LINE"))
                    .pair(330, QStringLiteral("1F"))
                    .attrib(QStringLiteral("A1"), QStringLiteral("ROOMNAME"),
                            QStringLiteral("Late"));
            }) << QStringLiteral("Own h0 c4:");
        // Here ATTRIBs with an owner other than the INSERT still count, as they follow it
        // directly. Their end is the SEQEND, so the second ROOMNAME, "Late", changes nothing.
        QTest::newRow("attributes another element owns are the insert's up to its end") << drawing(
            {}, [](DxfWriter &d) {
                d.polyline(QStringLiteral("P1"), kRoom, kTenSquare);
                d.insert(QStringLiteral("L1"), kRoom, 5, 5)
                    .attrib(QStringLiteral("1F"), QStringLiteral("ROOMNAME"),
                            QStringLiteral("Hall"))
                    .attrib(QStringLiteral("1F"), QStringLiteral("ROOMHEIGHT"), QStringLiteral("3"))
                    .seqend(QStringLiteral("1F"))
                    .attrib(QStringLiteral("1F"), QStringLiteral("ROOMNAME"),
                            QStringLiteral("Late"));
            }) << QStringLiteral("Hall h3 c4:");
        // A height that is no number fails the drawing (see the reader's errors).
        QTest::newRow("an empty room height reads 0") << drawing(
            blockHead(QStringLiteral("A1"), kTenSquare), [](DxfWriter &d) {
                blockRoom(d, QStringLiteral("A1"), 0, 0, QStringLiteral("Lab"), QString());
            }) << QStringLiteral("Lab h0 c4:");
    }

    void rooms()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(QString, rooms);
        QBuffer buffer(&dxf);
        buffer.open(QIODevice::ReadOnly);
        // Goes through the whole parser, so each row also depends on the reading of sections,
        // entities and blocks.
        QCOMPARE(summary(DxfParser::parseDevice(buffer).rooms), rooms);
    }

    // A drawing as a common DXF library writes it: every ATTRIB and SEQEND
    // names the model space as its owner, and no block record lists its
    // inserts. The labels still name their rooms.
    void attributesOwnedByTheModelSpaceNameTheirRooms()
    {
        // DXF_FIXTURES has to be a string literal set by the build, as it is joined with the file
        // name at compile time.
        QFile file(QStringLiteral(DXF_FIXTURES "/model_space_attributes.dxf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(summary(DxfParser::parseDevice(file).rooms),
                 QStringLiteral("Kitchen h2.8 c4: L(2,3) | Office h0 c4: S(7,3)"));
    }

    // Drawings written by ezdxf (fixtures/make_ezdxf_fixtures.py): its
    // ATTRIBs are owned by the model space, not by their INSERT, its block
    // records list no INSERT, and R12 files carry no owners at all.
    void ezdxfDrawings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<LinearDimensionUnit>("unit");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("corners");

        // Lengths stay in the units of the drawing: with millimetres in the header, a height of
        // 2800 is handed on as 2800 and is not converted.
        QTest::newRow("polyline and block rooms, a nameless outline, texts")
            << QStringLiteral("ezdxf_floor.dxf") << LinearDimensionUnit::millimeters
            << QStringLiteral("Office h2800 c4: S(4000,3000) L(1000,1000) | Kitchen h0 c4: "
                              "L(8000,3000) | Store h2400 c4: S(7500,6000)")
            << QStringLiteral("(0,0)(5000,0)(5000,4000)(0,4000) | "
                              "(6000,0)(9000,0)(9000,4000)(6000,4000) | "
                              "(9000,5000)(9000,7000)(6000,7000)(6000,5000)");
        // The corner strings depend on where an outline starts. A polyline room such as "Office"
        // above begins at its first vertex (0,0), while the block room "Store 1" lists (0,0) last.
        QTest::newRow("R12 block rooms, one named by a label inside")
            << QStringLiteral("ezdxf_blocks_r12.dxf") << LinearDimensionUnit::unitless
            << QStringLiteral("Store 1 h2400 c4: L(1500,1000) | Archive h2600 c4: S(5500,500)")
            << QStringLiteral("(3000,0)(3000,2000)(0,2000)(0,0) | "
                              "(7000,0)(7000,2000)(4000,2000)(4000,0)");
    }

    void ezdxfDrawings()
    {
        QFETCH(QString, file);
        QFETCH(LinearDimensionUnit, unit);
        QFETCH(QString, rooms);
        QFETCH(QString, corners);
        const DxfProject project = DxfParser::parsePath(QStringLiteral(DXF_FIXTURES "/") + file);
        QCOMPARE(project.header.unit, unit);
        QCOMPARE(summary(project.rooms), rooms);
        // Corners are compared apart from the rooms, since the summary gives only their number.
        // Both lists are joined in the order of the rooms.
        QStringList outlines;
        for (const DxfRoom &room : project.rooms) {
            QString text;
            for (const orbilume::domain::Point &corner : room.corners) {
                text += QStringLiteral("(%1,%2)").arg(corner.x).arg(corner.y);
            }
            outlines.append(text);
        }
        QCOMPARE(outlines.join(QStringLiteral(" | ")), corners);
    }

    // Every outline and label of the room layers that gives no room is
    // named, with what identifies it and why, in file order; a drawing whose
    // rooms lie on another layer has nothing on the room layers.
    void roomsGivingNoneAreNamedWithTheirReason_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<bool>("roomLayerUsed");

        // The number after "#" is the handle of the element within the fixture, so writing the
        // fixture anew with other handles means changing these rows too.
        QTest::newRow("one of each kind")
            << QStringLiteral("ezdxf_left_out.dxf")
            << QStringLiteral("Office h2800 c4: | Lab annex h3000 c4:")
            << QStringLiteral("no label '' qv_OBP_Room (6000,0) #51 | "
                              "empty name '' qv_OBP_Room (0,5000) #52 | "
                              "named by another 'Lab' qv_OBP_Room (7000,6000) #58 | "
                              "no outline 'Nowhere' qv_OBP_Room (20000,20000) #60 | "
                              "missing block 'Archive' qv_OBP_Room (10000,0) #64 | "
                              "too few corners 'Slit' qv_OBP_Room (10000,5000) #67")
            << true;
        // This drawing and the R12 one below are expected in ezdxfDrawings_data as well; a change
        // to either fixture touches both tables.
        QTest::newRow("an unlabelled outline among rooms, texts, a label far off")
            << QStringLiteral("ezdxf_floor.dxf")
            << QStringLiteral("Office h2800 c4: S(4000,3000) L(1000,1000) | Kitchen h0 c4: "
                              "L(8000,3000) | Store h2400 c4: S(7500,6000)")
            << QStringLiteral("no label '' qv_OBP_Room (0,5000) #56 | "
                              "no outline 'Nowhere' qv_OBP_Room (20000,20000) #61")
            << true;
        QTest::newRow("R12, every room imported")
            << QStringLiteral("ezdxf_blocks_r12.dxf")
            << QStringLiteral("Store 1 h2400 c4: L(1500,1000) | Archive h2600 c4: S(5500,500)")
            << QString() << true;
        // Nothing is reported as left out here, just as in the row above, where every room was
        // imported. Only the count of elements on the room layers tells the two cases apart.
        QTest::newRow("rooms on a layer of another name")
            << QStringLiteral("ezdxf_wrong_layer.dxf") << QString() << QString() << false;
    }

    void roomsGivingNoneAreNamedWithTheirReason()
    {
        QFETCH(QString, file);
        QFETCH(QString, rooms);
        QFETCH(QString, leftOut);
        QFETCH(bool, roomLayerUsed);
        const DxfProject project = DxfParser::parsePath(QStringLiteral(DXF_FIXTURES "/") + file);
        QCOMPARE(summary(project.rooms), rooms);
        QCOMPARE(summary(project.leftOutRooms), leftOut);
        // The row fixes only whether the count is zero, so elements may be added to a fixture
        // without changing it.
        QCOMPARE(project.roomLayerElements > 0, roomLayerUsed);
    }

    // The candidate search skips taken items and passes whole runs of points
    // level with a corner left of an outline: on crowded plans, with many
    // points level with corners and edges close to horizontal, it pairs
    // exactly as testing every free point against every outline does.
    void pairingMatchesTestingEveryPoint()
    {
        // The fixed seed gives the same 40 plans in every run, so a failure can be repeated.
        QRandomGenerator random(58);
        for (int plan = 0; plan < 40; ++plan) {
            // Whole numbers from 0 to 11 make many points share a height with corners and many
            // outlines overlap, which are the cases where a faster search could differ.
            const auto coordinate = [&] { return double(random.bounded(12)); };
            std::vector<std::vector<orbilume::domain::Point>> outlines;
            for (int i = 0; i < 30; ++i) {
                std::vector<orbilume::domain::Point> corners;
                // Three to six corners in random order, so edges may cross. One outline in four
                // gets a further corner.
                const int count = 3 + random.bounded(4);
                for (int c = 0; c < count; ++c) {
                    corners.push_back({coordinate(), coordinate()});
                }
                if (random.bounded(4) == 0) {
                    // An edge that is nearly level.
                    corners.push_back({corners.back().x + 7, corners.back().y + 1e-9});
                }
                outlines.push_back(corners);
            }
            std::vector<orbilume::domain::Point> labels;
            std::vector<orbilume::domain::Point> lights;
            for (int i = 0; i < 40; ++i) {
                // Shifted by 6 to x from -6 to 5, so a good part of the labels lies left of the
                // outlines, where the search skips whole runs of points.
                labels.push_back({coordinate() - 6, coordinate()});
            }
            for (int i = 0; i < 150; ++i) {
                // Lights also fall on half steps, up to x 5.5, between the whole numbers on which
                // the corners lie.
                lights.push_back({coordinate() - 6 + random.bounded(2) * 0.5, coordinate()});
            }

            // Every outline tests every free point, last first.
            std::vector<bool> labelTaken(labels.size());
            std::vector<bool> lightTaken(lights.size());
            QStringList expected;
            for (const auto &corners : outlines) {
                QString name;
                // The test comes before the decrement takes effect in the body, so the loop runs
                // from the last index down to 0 and ends without the unsigned index being used
                // after it wraps.
                for (size_t i = labels.size(); i-- > 0;) {
                    if (!labelTaken[i] && PolyChecker::isPointInPolygon(labels[i], corners)) {
                        labelTaken[i] = true;
                        name = QStringLiteral("R%1").arg(i);
                        // An outline takes one label and leaves the others to the outlines after
                        // it; the loop over the lights has no such end and takes all that lie
                        // inside.
                        break;
                    }
                }
                // Gathered before it is known whether the outline has a name, because an outline
                // without one still uses up its lights. Leaving them free here would give later
                // outlines devices that the parser does not give them.
                QString devices;
                for (size_t i = lights.size(); i-- > 0;) {
                    if (!lightTaken[i] && PolyChecker::isPointInPolygon(lights[i], corners)) {
                        lightTaken[i] = true;
                        devices += QStringLiteral(" L(%1,%2)").arg(lights[i].x).arg(lights[i].y);
                    }
                }
                if (!name.isEmpty()) {
                    // The height is always 0, as the labels built below carry no ROOMHEIGHT.
                    expected.append(
                        QStringLiteral("%1 h0 c%2:%3").arg(name).arg(corners.size()).arg(devices));
                }
            }

            // The entities hold views of these strings. A deque does not move its elements when it
            // grows at the end, whereas a growing vector would move short strings and leave the
            // views pointing at freed memory.
            std::deque<std::string> texts;
            std::vector<DxfEntity> entities;
            // Numbers each INSERT by its place in the list, so the handles are unique. The view
            // returned points into texts, not into the entity, and stays valid when the vector of
            // entities grows.
            const auto insert = [&](std::string_view layer, orbilume::domain::Point pos) {
                DxfEntity entity;
                entity.type = DxfEntityType::insert;
                entity.layer = layer;
                entity.handle = texts.emplace_back(std::to_string(entities.size() + 1));
                entity.x = pos.x;
                entity.y = pos.y;
                entities.push_back(entity);
                return entity.handle;
            };
            for (const auto &corners : outlines) {
                DxfEntity outline;
                outline.type = DxfEntityType::polyline;
                outline.layer = "qv_OBP_Room";
                outline.vertices = corners;
                // Outlines go in the same order as in the search above, which matters because an
                // earlier outline takes its points first.
                entities.push_back(outline);
            }
            for (size_t i = 0; i < labels.size(); ++i) {
                const std::string_view handle = insert("qv_OBP_Room", labels[i]);
                DxfEntity name;
                // The name follows its INSERT directly and has that handle as owner, so the parser
                // counts it among the attributes of this label.
                name.ownerHandle = handle;
                name.attributeTag = "ROOMNAME";
                // Made as a QString: g++ 12 at -O2 warns falsely about a joined std::string.
                name.attributeText = texts.emplace_back(QStringLiteral("R%1").arg(i).toStdString());
                entities.push_back(name);
            }
            for (const auto &light : lights) {
                insert("qv_OBP_Luminaire", light);
            }
            // No blocks are given, so each room of these plans comes from a polyline and the order
            // of the outlines alone decides who takes a point.
            const QHash<QString, DxfBlock> blocks;
            DxfRoomParser parser(blocks);
            for (const DxfEntity &entity : entities) {
                // The entities go in one by one in drawing order, since attributes are tied to the
                // INSERT before them; the rooms are asked for only after the last one.
                parser.add(entity);
            }
            // The names R0 to R39 carry the index of the label, so the comparison shows which
            // label each outline took, besides its devices and their order.
            QCOMPARE(summary(parser.finish()), expected.join(QStringLiteral(" | ")));
        }
    }
};

// Needs no display. The .moc include after it supplies the meta object code for the class, which
// is defined in this source file.
QTEST_GUILESS_MAIN(TestDxfRooms)
#include "tst_dxf_rooms.moc"
