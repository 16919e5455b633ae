/*
 * Generates a complete DXF drawing of any number of rooms, for tests that need size or a known
 * order of names. Tables, blocks and entities grow side by side in three writers, because an odd
 * room adds to all of them, and are joined behind the header at the end. One counter hands out the
 * handles that tie attributes to their INSERT and block records to the INSERT using them. Nothing
 * is random, so the same room count gives the same bytes.
 */
#pragma once

#include "dxf_writer.h"

namespace orbilume::test {

/// A floor plan in the drawing convention of the structure import, with the
/// pairs a drawing program writes for each element: the project "Generated
/// plan" (number "G-1") on the floor "Level 1", and a grid of `roomCount`
/// rooms of 5 m x 4 m (millimetres), alternately polyline outlines with a
/// label (ROOMNAME, ROOMHEIGHT) and INSERTs of a block of their own (Label,
/// ROOMHEIGHT); in each room three luminaires and a sensor with a
/// MOUNTINGHEIGHT attribute and twelve lines of walls and furniture.
inline QByteArray generatePlan(int roomCount)
{
    constexpr int kColumns = 100;
    DxfWriter tables;
    DxfWriter blocks;
    DxfWriter entities;
    // Starts above the fixed handles "1" (the table) and "1F" (the space), so the counted ones
    // cannot collide with them.
    int handle = 0x100;
    // Each call uses up one handle, in hexadecimal: "100", "101" and so on. Adding or moving a
    // call shifts all later handles.
    const auto next = [&handle] { return QString::number(handle++, 16).toUpper(); };
    const QString space = QStringLiteral("1F");

    // Writes the pairs common to all elements and returns the same writer, so that the caller goes
    // on with the pairs of the specific type.
    const auto head = [&](DxfWriter &dxf, const char *type, const QString &id, const QString &owner,
                          const QString &layer) -> DxfWriter & {
        return dxf.pair(0, QString::fromLatin1(type))
            .pair(5, id)
            .pair(330, owner)
            .pair(100, QStringLiteral("AcDbEntity"))
            .pair(8, layer)
            .pair(6, QStringLiteral("ByLayer"))
            .pair(62, QStringLiteral("256"))
            .pair(370, QStringLiteral("-1"));
    };
    const auto line = [&](DxfWriter &dxf, const QString &owner, const QString &layer, double x1,
                          double y1, double x2, double y2) {
        head(dxf, "LINE", next(), owner, layer)
            .pair(100, QStringLiteral("AcDbLine"))
            .pair(10, x1)
            .pair(20, y1)
            .pair(30, 0.0)
            .pair(11, x2)
            .pair(21, y2)
            .pair(31, 0.0);
    };
    // Takes its handle from the caller instead of next(), because the attributes and the SEQEND
    // have to name it as their owner. Code 66 announces that attributes follow, so a call is
    // completed by attrib() and one seqend().
    const auto insert = [&](const QString &id, const QString &layer, const char *block, double x,
                            double y, double z) {
        head(entities, "INSERT", id, space, layer)
            .pair(100, QStringLiteral("AcDbBlockReference"))
            .pair(66, QStringLiteral("1"))
            .pair(2, QString::fromLatin1(block))
            .pair(10, x)
            .pair(20, y)
            .pair(30, z)
            .pair(41, 1.0)
            .pair(42, 1.0)
            .pair(43, 1.0)
            .pair(50, 0.0);
    };
    // Draws a handle of its own and points to its INSERT through `owner`.
    const auto attrib = [&](const QString &owner, const QString &layer, const char *tag,
                            const QString &text, double x, double y) {
        head(entities, "ATTRIB", next(), owner, layer)
            .pair(100, QStringLiteral("AcDbText"))
            .pair(10, x)
            .pair(20, y)
            .pair(30, 0.0)
            .pair(40, 250.0)
            .pair(1, text)
            .pair(7, QStringLiteral("Standard"))
            .pair(100, QStringLiteral("AcDbAttribute"))
            .pair(2, QString::fromLatin1(tag))
            .pair(70, QStringLiteral("0"));
    };
    const auto seqend = [&](const QString &owner, const QString &layer) {
        head(entities, "SEQEND", next(), owner, layer);
    };

    // The table stays open here: the loop appends one record for each odd room, and ENDTAB follows
    // after it.
    tables.section("TABLES")
        .pair(0, QStringLiteral("TABLE"))
        .pair(2, QStringLiteral("BLOCK_RECORD"))
        .pair(5, QStringLiteral("1"))
        .pair(100, QStringLiteral("AcDbSymbolTable"));
    blocks.section("BLOCKS");
    entities.section("ENTITIES");
    const QString room = QStringLiteral("qv_OBP_Room");
    for (int index = 0; index < roomCount; ++index) {
        // Rooms fill rows of 100 from the left. Index 101 gives column 1 and, by integer division,
        // row 1: x = 5000, y = 4000.
        const double x = (index % kColumns) * 5000.0;
        const double y = (index / kColumns) * 4000.0;
        const QString name = QStringLiteral("Room %1").arg(index);
        // Drawn before the branch because both kinds need it: as the outline's handle for an even
        // room, and for an odd one as the INSERT's handle, which the block record lists before the
        // INSERT is written.
        const QString roomId = next();
        if (index % 2 == 0) {
            // Code 70 with value 1 marks the polyline as closed, so four corners are enough and
            // the first is not repeated.
            head(entities, "LWPOLYLINE", roomId, space, room)
                .pair(100, QStringLiteral("AcDbPolyline"))
                .pair(90, QStringLiteral("4"))
                .pair(70, QStringLiteral("1"))
                .pair(43, 0.0);
            for (const auto &[cx, cy] : {std::pair{x, y}, std::pair{x + 5000, y},
                                         std::pair{x + 5000, y + 4000}, std::pair{x, y + 4000}}) {
                entities.pair(10, cx).pair(20, cy);
            }
            const QString label = next();
            // The label's insertion point lies 500 mm inside the lower left corner, within the
            // outline it names and clear of the neighbouring rooms.
            insert(label, room, "ROOMLABEL", x + 500, y + 500, 0.0);
            attrib(label, room, "ROOMNAME", name, x + 500, y + 500);
            attrib(label, room, "ROOMHEIGHT", QStringLiteral("2800"), x + 500, y + 200);
            seqend(label, room);
        } else {
            // A block of its own, listed by its record with this INSERT.
            const QString record = next();
            // Code 331 carries the handle of the INSERT written at the end of this branch.
            tables.pair(0, QStringLiteral("BLOCK_RECORD"))
                .pair(5, record)
                .pair(330, QStringLiteral("1"))
                .pair(100, QStringLiteral("AcDbSymbolTableRecord"))
                .pair(100, QStringLiteral("AcDbBlockTableRecord"))
                .pair(2, QStringLiteral("ROOM%1").arg(index))
                .pair(331, roomId);
            head(blocks, "BLOCK", next(), record, QStringLiteral("0"))
                .pair(100, QStringLiteral("AcDbBlockBegin"))
                .pair(2, QStringLiteral("ROOM%1").arg(index));
            // Corners relative to the block's origin; the INSERT at x, y moves them into place.
            // The lines run from (0, 0) through the list back to (0, 0), so four of them close the
            // rectangle.
            const double corners[][2] = {{5000, 0}, {5000, 4000}, {0, 4000}, {0, 0}};
            double fromX = 0;
            double fromY = 0;
            for (const auto &corner : corners) {
                line(blocks, record, QStringLiteral("0"), fromX, fromY, corner[0], corner[1]);
                fromX = corner[0];
                fromY = corner[1];
            }
            head(blocks, "ENDBLK", next(), record, QStringLiteral("0"))
                .pair(100, QStringLiteral("AcDbBlockEnd"));
            insert(roomId, room, "ROOM", x, y, 0.0);
            attrib(roomId, room, "Label", name, x + 500, y + 500);
            attrib(roomId, room, "ROOMHEIGHT", QStringLiteral("2800"), x + 500, y + 200);
            seqend(roomId, room);
        }
        for (int device = 0; device < 4; ++device) {
            // The last of the four devices is the sensor, the first three are luminaires.
            const bool sensor = device == 3;
            const QString layer =
                sensor ? QStringLiteral("qv_OBP_Sensor") : QStringLiteral("qv_OBP_Luminaire");
            const double z = sensor ? 2800 : 2500;
            // The luminaires stand at 1250, 2500 and 3750 along y = 2000 and the sensor at 2500,
            // 3000. All lie inside the 5000 x 4000 room and no two coincide.
            const double dx = sensor ? 2500 : 1250.0 * (device + 1);
            const double dy = sensor ? 3000 : 2000;
            const QString id = next();
            insert(id, layer, sensor ? "PIR" : "DOWNLIGHT", x + dx, y + dy, z);
            // Repeats the INSERT's z as text: 2500 is written as "2500", without decimals.
            attrib(id, layer, "MOUNTINGHEIGHT", QString::number(z), x + dx, y + dy);
            seqend(id, layer);
        }
        for (int wall = 0; wall < 12; ++wall) {
            line(entities, space, QStringLiteral("Walls"), x + wall * 400, y, x + wall * 400,
                 y + 4000);
        }
    }
    tables.pair(0, QStringLiteral("ENDTAB")).endSection();
    blocks.endSection();
    entities.endSection().section("OBJECTS").endSection();
    // The header is written last but comes first in the text. Only the entities are finished, as
    // the joined text may hold a single end mark. The temporary writer lives until the whole sum
    // is built, so the reference from text() stays valid that long.
    return DxfWriter()
               .section("HEADER")
               .variable("$ACADVER", 1, QStringLiteral("AC1027"))
               .variable("$INSUNITS", 70, QStringLiteral("4"))
               .customProperty(QStringLiteral("Projectnumber"), QStringLiteral("G-1"))
               .customProperty(QStringLiteral("Projectname"), QStringLiteral("Generated plan"))
               .customProperty(QStringLiteral("Floor"), QStringLiteral("Level 1"))
               .endSection()
               .text()
           + tables.text() + blocks.text() + entities.finish();
}

} // namespace orbilume::test
