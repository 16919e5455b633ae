#pragma once

#include "pdf_canvas.h"

#include <QFont>
#include <QHash>
#include <QStringList>

#include <memory>

class QPdfWriter;
class QBuffer;

namespace orbilume::infrastructure {

/// The report's typefaces with their metrics at 72 dots per inch, so that
/// one unit of the layout is one point of the page. Widths of whole texts
/// are kept for the texts measured again and again (names, titles); the
/// store is emptied when it grows large, so it does not grow with the
/// document.
class PdfFonts
{
public:
    /// The font family of each typeface, as the font database knows it.
    struct Families
    {
        QString regular;
        QString semibold;
        QString helvetica;
    };

    explicit PdfFonts(Families families);
    ~PdfFonts();
    PdfFonts(const PdfFonts &) = delete;
    PdfFonts &operator=(const PdfFonts &) = delete;

    QFont font(const PdfTextStyle &style) const;
    double ascent(const PdfTextStyle &style) const;
    /// Ascent plus descent: the height of one line.
    double lineHeight(const PdfTextStyle &style) const;
    double width(const PdfTextStyle &style, const QString &text) const;
    /// The lines of `text` within `maxWidth`: its own line breaks first, then
    /// breaks at blanks, and a word wider than the width broken where it
    /// must. An empty text is one empty line.
    QStringList lines(const PdfTextStyle &style, const QString &text, double maxWidth) const;

private:
    struct Face;
    const Face &face(const PdfTextStyle &style) const;
    double measure(const Face &face, const QString &text) const;
    void breakWord(const Face &face, const QString &word, double maxWidth, QStringList &lines,
                   QString &current) const;

    Families m_families;
    std::unique_ptr<QBuffer> m_sink;
    std::unique_ptr<QPdfWriter> m_device;
    mutable QHash<quint64, std::shared_ptr<Face>> m_faces;
};

} // namespace orbilume::infrastructure
