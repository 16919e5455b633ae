/*
 * Measures text and wraps it into lines for a given style and width. face() turns a style into a
 * cached font with its metrics, and the other methods go through it, so line breaks and line
 * heights come from the same font settings. Measured widths are kept per face. Both caches are
 * simply emptied when full, which costs time but changes no result. The const methods fill these
 * caches, so calls on one object must not overlap between threads.
 */
#include "pdf_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>

#include <cmath>

namespace orbilume::infrastructure {

namespace {

// Enough for the texts of several pages; emptied beyond it.
constexpr qsizetype kKeptWidths = 4096;
constexpr qsizetype kKeptFaces = 256;

// The low two bits hold the font and the rest the size: 9.5 points with font value 1 gives 950 * 4
// + 1 = 3801. Sizes that round to the same hundredth share a face.
quint64 faceKey(const PdfTextStyle &style)
{
    // Sizes to a hundredth of a point: the floor plans size texts freely.
    return (quint64(std::llround(style.size * 100.0)) << 2) | quint64(style.font);
}

} // namespace

struct PdfFonts::Face
{
    QFont font;
    QFontMetricsF metrics;
    // Mutable because measure() fills it through a const face.
    mutable QHash<QString, double> widths;
};

PdfFonts::PdfFonts(Families families)
    : m_families(std::move(families))
    , m_sink(std::make_unique<QBuffer>())
{
    // The PDF writer serves as the device for the metrics. At 72 dots per inch one pixel is one
    // point, so widths and heights come out in points. The buffer has to outlive the writer that
    // points to it.
    m_sink->open(QIODevice::WriteOnly);
    m_device = std::make_unique<QPdfWriter>(m_sink.get());
    m_device->setResolution(72);
}

PdfFonts::~PdfFonts() = default;

// The reference stays valid only while the cache holds the face. A call for another style may
// empty the cache, so finish with one face before asking for the next.
const PdfFonts::Face &PdfFonts::face(const PdfTextStyle &style) const
{
    const quint64 key = faceKey(style);
    if (auto found = m_faces.constFind(key); found != m_faces.constEnd()) {
        return **found;
    }
    if (m_faces.size() >= kKeptFaces) {
        m_faces.clear();
    }
    QFont font(style.font == PdfFont::helvetica  ? m_families.helvetica
               : style.font == PdfFont::semibold ? m_families.semibold
                                                 : m_families.regular);
    font.setWeight(style.font == PdfFont::semibold ? QFont::DemiBold : QFont::Normal);
    font.setPointSizeF(style.size);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No shaping for Latin texts: Inter's contextual forms (a raised hyphen
    // or colon between figures, ligatures) would be glyphs without a
    // character, which readers cannot find or copy.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    auto made = std::make_shared<Face>(Face{font, QFontMetricsF(font, m_device.get()), {}});
    m_faces.insert(key, made);
    return *made;
}

QFont PdfFonts::font(const PdfTextStyle &style) const
{
    return face(style).font;
}

double PdfFonts::ascent(const PdfTextStyle &style) const
{
    return face(style).metrics.ascent();
}

double PdfFonts::lineHeight(const PdfTextStyle &style) const
{
    const Face &found = face(style);
    return found.metrics.ascent() + found.metrics.descent();
}

double PdfFonts::measure(const Face &face, const QString &text) const
{
    if (auto found = face.widths.constFind(text); found != face.widths.constEnd()) {
        return *found;
    }
    if (face.widths.size() >= kKeptWidths) {
        face.widths.clear();
    }
    const double measured = face.metrics.horizontalAdvance(text);
    face.widths.insert(text, measured);
    return measured;
}

double PdfFonts::width(const PdfTextStyle &style, const QString &text) const
{
    return measure(face(style), text);
}

// Expects `current` to be empty, as it is overwritten. Full pieces go to `lines`, and the rest
// stays in `current` so that the following words can join it.
void PdfFonts::breakWord(const Face &face, const QString &word, double maxWidth, QStringList &lines,
                         QString &current) const
{
    // The longest prefix that fits, at least one character, again and again;
    // after a hyphen where one fits ("Semi-" / "automatic").
    QString rest = word;
    while (!rest.isEmpty()) {
        // Starting at one guarantees progress even where no character fits the width; otherwise
        // the loop would never end.
        qsizetype fits = 1;
        while (fits < rest.size()
               && face.metrics.horizontalAdvance(rest.left(fits + 1)) <= maxWidth) {
            ++fits;
        }
        if (fits == rest.size()) {
            current = rest;
            return;
        }
        // If "Semi-aut" fits, the hyphen at index 4 shortens the piece to "Semi-". A hyphen at
        // index 0 is ignored, as it would stand alone on a line.
        if (const qsizetype hyphen = rest.left(fits).lastIndexOf(QLatin1Char('-')); hyphen > 0) {
            fits = hyphen + 1;
        }
        lines.append(rest.left(fits));
        rest = rest.mid(fits);
    }
}

QStringList PdfFonts::lines(const PdfTextStyle &style, const QString &text, double maxWidth) const
{
    const Face &found = face(style);
    QStringList result;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        // Text that fits is kept as it is, blanks included. An empty paragraph passes here too, so
        // "a\n\nb" gives three lines.
        if (measure(found, paragraph) <= maxWidth) {
            result.append(paragraph);
            continue;
        }
        QString current;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            // Double blanks yield empty words, which put the blanks back inside a line; blanks at
            // the start of a wrapped line are lost.
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            // Trial lines are measured past the cache, which would otherwise fill with beginnings
            // of lines.
            if (found.metrics.horizontalAdvance(candidate) <= maxWidth) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty()) {
                result.append(current);
                current.clear();
            }
            if (found.metrics.horizontalAdvance(word) <= maxWidth) {
                current = word;
            } else {
                breakWord(found, word, maxWidth, result, current);
            }
        }
        result.append(current);
    }
    return result;
}

} // namespace orbilume::infrastructure
