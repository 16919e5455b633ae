#pragma once

#include "dxf_writer.h"

#include <array>

namespace orbilume::test {

/// A floor plan in the drawing convention of the structure import: a grid of
/// `roomCount` rooms of 5 m x 4 m (millimetres), each a polyline outline with
/// a label carrying ROOMNAME and ROOMHEIGHT, three luminaires and one sensor,
/// every device with a MOUNTINGHEIGHT attribute.
inline QByteArray generatePlan(int roomCount)
{
    constexpr int kColumns = 100;
    DxfWriter dxf;
    dxf.section("HEADER")
        .variable("$ACADVER", 1, QStringLiteral("AC1027"))
        .variable("$INSUNITS", 70, QStringLiteral("4"))
        .endSection()
        .section("ENTITIES");
    int handle = 0x100;
    const auto next = [&handle] { return QString::number(handle++, 16).toUpper(); };
    const auto device = [&](const QString &layer, double x, double y, double z) {
        const QString id = next();
        dxf.insert(id, layer, x, y, z)
            .attrib(id, QStringLiteral("MOUNTINGHEIGHT"), QString::number(z))
            .seqend(id);
    };
    for (int room = 0; room < roomCount; ++room) {
        const double x = (room % kColumns) * 5000.0;
        const double y = (room / kColumns) * 4000.0;
        const std::array<DxfWriter::Corner, 4> corners{
            {{x, y}, {x + 5000, y}, {x + 5000, y + 4000}, {x, y + 4000}}};
        dxf.polyline(next(), QStringLiteral("qv_OBP_Room"), corners);
        const QString label = next();
        dxf.insert(label, QStringLiteral("qv_OBP_Room"), x + 500, y + 500)
            .attrib(label, QStringLiteral("ROOMNAME"), QStringLiteral("Room %1").arg(room))
            .attrib(label, QStringLiteral("ROOMHEIGHT"), QStringLiteral("2800"))
            .seqend(label);
        for (int i = 0; i < 3; ++i) {
            device(QStringLiteral("qv_OBP_Luminaire"), x + 1250 * (i + 1), y + 2000, 2500);
        }
        device(QStringLiteral("qv_OBP_Sensor"), x + 2500, y + 3000, 2800);
    }
    return dxf.endSection().section("OBJECTS").endSection().finish();
}

} // namespace orbilume::test
