#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>

#include <map>

class QString;

namespace orbilume::infrastructure {

class PdfObjectWriter;

/// A font file embedded whole in a PDF file, its texts written as glyph
/// numbers, with the widths and the characters of the glyphs used, so that
/// readers search and copy the text.
class PdfEmbeddedFont
{
public:
    explicit PdfEmbeddedFont(QByteArray file);

    /// `text` as the hex string of a show-text operator. A character the
    /// font lacks becomes its missing-glyph sign.
    QByteArray glyphs(const QString &text);
    bool used() const { return !m_used.empty(); }
    /// Writes the font's objects; the number of its font dictionary.
    int write(PdfObjectWriter &writer) const;

private:
    quint32 glyph(char32_t character);
    QByteArray name() const;
    QByteArray widths() const;
    QByteArray toUnicode() const;

    QByteArray m_file;
    /// At 1000 pixels to the em, so its metrics are in PDF's glyph units.
    QRawFont m_font;
    QHash<char32_t, quint32> m_glyphs;
    /// Glyph to the character it was used for.
    std::map<quint32, char32_t> m_used;
};

} // namespace orbilume::infrastructure
