/*
 * Turns text into glyph codes for a PDF and later writes the font objects that explain those
 * codes. glyph() looks characters up and caches the result, glyphs() records what it emits in
 * m_used, and widths() and toUnicode() read that record. The order of calls matters: write()
 * describes the glyphs recorded so far, so it belongs after the last glyphs() call. The codes in
 * the text are the glyph indexes themselves, which ties hexGlyph() to the Identity-H encoding
 * named in write().
 */
#include "pdf_embedded_font.h"

#include "pdf_object_writer.h"

#include <QStringView>
#include <QtEndian>

namespace orbilume::infrastructure {

namespace {

constexpr double kUnitsPerEm = 1000.0;

// Pads to four digits because the text codes are two bytes wide: glyph 72 becomes 0048.
QByteArray hexGlyph(quint32 glyph)
{
    return QByteArray::number(glyph, 16).rightJustified(4, '0').toUpper();
}

// A character above U+FFFF becomes a surrogate pair and so eight digits: U+1F600 gives D83DDE00,
// U+0041 gives 0041.
QByteArray hexUtf16(char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    QByteArray hex;
    for (const QChar unit : text) {
        hex += hexGlyph(unit.unicode());
    }
    return hex;
}

} // namespace

// m_file is declared before m_font and so is initialized first; m_font must read the member, as
// the parameter has been moved from by then.
PdfEmbeddedFont::PdfEmbeddedFont(QByteArray file)
    : m_file(std::move(file))
    , m_font(m_file, kUnitsPerEm, QFont::PreferNoHinting)
{}

quint32 PdfEmbeddedFont::glyph(char32_t character)
{
    if (auto found = m_glyphs.constFind(character); found != m_glyphs.constEnd()) {
        return *found;
    }
    const QList<quint32> found = m_font.glyphIndexesForString(QString::fromUcs4(&character, 1));
    const quint32 index = found.isEmpty() ? 0 : found.constFirst();
    m_glyphs.insert(character, index);
    return index;
}

QByteArray PdfEmbeddedFont::glyphs(const QString &text)
{
    QByteArray hex = "<";
    for (const char32_t character : text.toUcs4()) {
        const quint32 index = glyph(character);
        // emplace leaves an existing entry alone: when two characters share a glyph, toUnicode()
        // reports the one used first.
        m_used.emplace(index, character);
        hex += hexGlyph(index);
    }
    return hex + '>';
}

QByteArray PdfEmbeddedFont::name() const
{
    // The PostScript form: no blanks ("Inter-SemiBold").
    QString name = m_font.familyName() + u'-' + m_font.styleName();
    name.remove(u' ');
    QByteArray ascii;
    for (const QChar character : std::as_const(name)) {
        // A letter or digit outside ASCII, like other signs, becomes an underscore, so the name
        // needs no escaping.
        ascii += character.isLetterOrNumber() && character.unicode() < 0x80
                     ? char(character.unicode())
                 : character == u'-' ? '-'
                                     : '_';
    }
    return '/' + ascii;
}

// Lists pairs of a glyph and its advance, such as "[ 36 [612] 40 [500] ]". The advances come back
// in the order of `indexes`, so both lists are read at the same position.
QByteArray PdfEmbeddedFont::widths() const
{
    QList<quint32> indexes;
    for (const auto &[index, character] : m_used) {
        indexes.append(index);
    }
    const QList<QPointF> advances =
        m_font.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    QByteArray list = "[";
    for (qsizetype at = 0; at < indexes.size(); ++at) {
        list += ' ' + QByteArray::number(indexes[at]) + " ["
                + PdfObjectWriter::number(advances[at].x()) + ']';
    }
    return list + " ]";
}

QByteArray PdfEmbeddedFont::toUnicode() const
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries a block.
    auto entry = m_used.begin();
    while (entry != m_used.end()) {
        // The entry count stands before the entries, so a block is collected first: 250 glyphs
        // give blocks of 100, 100 and 50.
        QByteArray block;
        int count = 0;
        for (; entry != m_used.end() && count < 100; ++entry, ++count) {
            block += '<' + hexGlyph(entry->first) + "> <" + hexUtf16(entry->second) + ">\n";
        }
        map += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

int PdfEmbeddedFont::write(PdfObjectWriter &writer) const
{
    // The numbers are reserved up front because the dictionaries refer to objects that are written
    // after them.
    const int font = writer.reserve();
    const int descendant = writer.reserve();
    const int descriptor = writer.reserve();
    const int program = writer.reserve();
    const int characters = writer.reserve();
    const QByteArray fontName = name();
    // The file is embedded as it is, with PostScript or TrueType outlines.
    const bool postScript = !m_font.fontTable("CFF ").isEmpty();

    const QByteArray head = m_font.fontTable("head");
    QByteArray box = "[0 0 1000 1000]";
    // The last value read is two bytes at offset 42, hence 44 bytes; a shorter table keeps the
    // default box. With 2048 units to the em, a left edge of -1024 becomes -500.
    if (head.size() >= 44) {
        const double scale =
            kUnitsPerEm / std::max(1, int(qFromBigEndian<quint16>(head.constData() + 18)));
        const auto at = [&](int offset) {
            return PdfObjectWriter::number(qFromBigEndian<qint16>(head.constData() + offset)
                                           * scale);
        };
        box = '[' + at(36) + ' ' + at(38) + ' ' + at(40) + ' ' + at(42) + ']';
    }

    writer.object(font, "<< /Type /Font /Subtype /Type0 /BaseFont " + fontName
                            + " /Encoding /Identity-H /DescendantFonts ["
                            + QByteArray::number(descendant) + " 0 R] /ToUnicode "
                            + QByteArray::number(characters) + " 0 R >>");
    // The glyph map entry belongs to TrueType outlines alone, so it is left out for PostScript
    // ones.
    writer.object(descendant,
                  "<< /Type /Font /Subtype "
                      + QByteArray(postScript ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont "
                      + fontName
                      + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                      + (postScript ? "" : " /CIDToGIDMap /Identity") + " /FontDescriptor "
                      + QByteArray::number(descriptor) + " 0 R /DW 1000 /W " + widths() + " >>");
    // Qt gives the descent as a positive distance, PDF wants it negative below the baseline.
    writer.object(descriptor, "<< /Type /FontDescriptor /FontName " + fontName
                                  + " /Flags 32 /FontBBox " + box + " /ItalicAngle 0 /Ascent "
                                  + PdfObjectWriter::number(m_font.ascent()) + " /Descent "
                                  + PdfObjectWriter::number(-m_font.descent()) + " /CapHeight "
                                  + PdfObjectWriter::number(m_font.capHeight()) + " /StemV 80 "
                                  + "/FontFile3 " + QByteArray::number(program) + " 0 R >>");
    writer.stream(program, "/Subtype /OpenType", m_file);
    writer.stream(characters, "", toUnicode());
    return font;
}

} // namespace orbilume::infrastructure
