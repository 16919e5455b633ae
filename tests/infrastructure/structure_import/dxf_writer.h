/*
 * Builds DXF text in memory as a growing sequence of code and value lines. Every shorthand ends in
 * pair(), which appends to one buffer and returns the writer, so calls chain and their order is
 * the order in the file. Nothing checks the structure: the caller opens and closes sections and
 * follows an INSERT with its attributes and a SEQEND. Elements refer to each other through the
 * handles the caller passes.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

namespace orbilume::test {

/// Writes ASCII DXF text pair by pair, with shorthands for the elements the
/// structure import reads. Numbers are written as the drawing programs do.
class DxfWriter
{
public:
    // Only block() writes z; the polyline shorthands leave it out.
    struct Corner
    {
        double x;
        double y;
        double z = 0.0;
    };

    DxfWriter &pair(int code, const QString &value)
    {
        m_text += QByteArray::number(code) + '\n' + value.toUtf8() + '\n';
        return *this;
    }
    // Three decimals, so 5000 becomes "5000.000". An int argument lands here too, which is why
    // integer values such as counts and flags are passed as strings.
    DxfWriter &pair(int code, double value) { return pair(code, QString::number(value, 'f', 3)); }
    DxfWriter &section(const char *name)
    {
        return pair(0, QStringLiteral("SECTION")).pair(2, QString::fromLatin1(name));
    }
    DxfWriter &endSection() { return pair(0, QStringLiteral("ENDSEC")); }
    DxfWriter &variable(const char *name, int code, const QString &value)
    {
        return pair(9, QString::fromLatin1(name)).pair(code, value);
    }
    DxfWriter &customProperty(const QString &name, const QString &value)
    {
        // The tag comes directly before its value, as the two are linked by their order alone.
        return variable("$CUSTOMPROPERTYTAG", 1, name).variable("$CUSTOMPROPERTY", 1, value);
    }
    /// A BLOCK_RECORD table entry listing `firstInsert` as its first user.
    DxfWriter &blockRecord(const QString &handle, const QString &firstInsert)
    {
        return pair(0, QStringLiteral("BLOCK_RECORD"))
            .pair(5, handle)
            .pair(330, QStringLiteral("1"))
            .pair(331, firstInsert);
    }
    /// A block owned by the record `owner`, made of lines ending at the corners.
    DxfWriter &block(const QString &owner, std::initializer_list<Corner> corners)
    {
        pair(0, QStringLiteral("BLOCK")).pair(330, owner).pair(8, QStringLiteral("0"));
        for (const Corner &corner : corners) {
            pair(0, QStringLiteral("LINE")).pair(330, owner).pair(8, QStringLiteral("0"));
            // Each line starts at the block's origin, not at the previous corner, so the corners
            // show up as end points only. Both ends share the corner's z.
            pair(10, 0.0).pair(20, 0.0).pair(30, corner.z);
            pair(11, corner.x).pair(21, corner.y).pair(31, corner.z);
        }
        return pair(0, QStringLiteral("ENDBLK"))
            .pair(330, owner)
            .pair(100, QStringLiteral("AcDbBlockEnd"));
    }
    template<typename Corners>
    DxfWriter &polyline(const QString &handle, const QString &layer, const Corners &corners)
    {
        pair(0, QStringLiteral("LWPOLYLINE")).pair(5, handle).pair(8, layer);
        pair(90, QString::number(corners.size()));
        for (const auto &corner : corners) {
            pair(10, corner.x).pair(20, corner.y);
        }
        return *this;
    }
    DxfWriter &polyline(const QString &handle, const QString &layer,
                        std::initializer_list<Corner> corners)
    {
        // A braced list cannot deduce the template's parameter, hence this overload. The explicit
        // template argument selects the template; without it the call would come back here and
        // recurse without end.
        return polyline<std::initializer_list<Corner>>(handle, layer, corners);
    }
    DxfWriter &insert(const QString &handle, const QString &layer, double x, double y,
                      double z = 0.0)
    {
        return pair(0, QStringLiteral("INSERT"))
            .pair(5, handle)
            .pair(8, layer)
            .pair(2, QStringLiteral("B"))
            .pair(10, x)
            .pair(20, y)
            .pair(30, z);
    }
    DxfWriter &attrib(const QString &owner, const QString &tag, const QString &text)
    {
        // The owner is the handle of the INSERT the attribute belongs to.
        return pair(0, QStringLiteral("ATTRIB"))
            .pair(330, owner)
            .pair(8, QStringLiteral("0"))
            .pair(1, text)
            .pair(2, tag);
    }
    DxfWriter &seqend(const QString &owner)
    {
        return pair(0, QStringLiteral("SEQEND")).pair(330, owner);
    }
    // Appends to a copy, so the buffer stays without the end mark and text() can still be joined
    // with other parts.
    QByteArray finish() { return m_text + "0\nEOF\n"; }
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
};

} // namespace orbilume::test
