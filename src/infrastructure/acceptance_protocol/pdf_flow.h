#pragma once

#include "pdf_table.h"

#include <QMarginsF>

#include <functional>
#include <stdexcept>
#include <variant>

namespace orbilume::infrastructure {

class PdfFonts;

/// A text over the full width, with space above and below it.
struct PdfParagraph
{
    QString text;
    PdfTextStyle style;
    double spaceBefore = 0.0;
    double spaceAfter = 0.0;
};

/// Empty space of a height.
struct PdfSpace
{
    double height = 0.0;
};

/// A picture of a fixed size, centred in the width; `paint` draws it with
/// its top-left corner at the given point.
struct PdfDrawing
{
    QSizeF size;
    std::function<void(PdfCanvas &, QPointF)> paint;
};

using PdfBlock = std::variant<PdfParagraph, PdfSpace, PdfTable, PdfDrawing>;

/// Blocks that stay together on one page; a unit that does not fit on the
/// rest of a page moves to the next as a whole. Only a unit taller than a
/// whole page is split, between lines and table rows.
struct PdfUnit
{
    std::vector<PdfBlock> blocks;
};

/// The units of one section, made one at a time when the flow reaches them
/// (so a long section is never held whole), with `padding` on every side
/// of the section.
struct PdfSection
{
    std::size_t unitCount = 0;
    std::function<PdfUnit(std::size_t)> unitAt;
    double padding = 10.0;
};

struct PdfPageFormat
{
    /// Points.
    QSizeF size;
    QMarginsF margins;
    /// The style of the texts that name none (the footer's).
    PdfTextStyle pageText;

    double contentWidth() const { return size.width() - margins.left() - margins.right(); }
};

/// Pages of one format: the group begins on a new page and its sections
/// follow one another over as many pages as they need, up to `maxPages`.
struct PdfPageGroup
{
    PdfPageFormat format;
    std::vector<PdfSection> sections;
    int maxPages = 500;
};

/// The header and the footer every page gets.
class PdfPageDecoration
{
public:
    virtual ~PdfPageDecoration() = default;

    virtual double headerHeight(const PdfPageFormat &format) const = 0;
    /// With the space above it; `pageNumber` counts from 1.
    virtual double footerHeight(const PdfPageFormat &format, int pageNumber) const = 0;
    virtual void paint(PdfCanvas &canvas, const PdfPageFormat &format, int pageNumber,
                       int pageCount) const = 0;
};

/// A page group ran over its page limit.
class PdfPageLimitError : public std::runtime_error
{
public:
    explicit PdfPageLimitError(int maxPages);
};

/// Lays the page groups out on pages, a few units at a time, so that a
/// caller can let the event loop run in between. Without a canvas it only
/// counts pages (the footers need the page count before the first page is
/// drawn); with one it draws. Both runs break the pages alike.
class PdfFlow
{
public:
    PdfFlow(const PdfFonts &fonts, const PdfPageDecoration &decoration,
            std::vector<PdfPageGroup> groups, PdfCanvas *canvas = nullptr, int pageCount = 0);

    /// Places up to `units` further units; false once everything is placed.
    /// Throws `PdfPageLimitError` when a group runs over its limit.
    bool advance(int units);
    /// Pages begun so far.
    int pages() const { return m_page; }

private:
    struct Piece;

    void startPage();
    void place(const PdfUnit &unit, double topSpace, double padding);
    void placeSplit(const PdfUnit &unit, double x, double width, double topSpace);
    /// A block measured for the width: its height and what drawing it needs.
    struct MeasuredBlock
    {
        double height = 0.0;
        QStringList lines;
        std::optional<PdfMeasuredTable> table;
    };

    MeasuredBlock measure(const PdfBlock &block, double width) const;
    void drawBlock(const PdfBlock &block, const MeasuredBlock &measured, double x, double width,
                   double y) const;
    std::vector<Piece> piecesOf(const PdfBlock &block, double x, double width) const;
    const PdfPageFormat &format() const { return m_groups[m_group].format; }

    const PdfFonts &m_fonts;
    const PdfPageDecoration &m_decoration;
    PdfTableLayout m_tables;
    std::vector<PdfPageGroup> m_groups;
    PdfCanvas *m_canvas;
    int m_pageCount;

    std::size_t m_group = 0;
    std::size_t m_section = 0;
    std::size_t m_unit = 0;
    bool m_groupStarted = false;
    int m_page = 0;
    int m_pageInGroup = 0;
    double m_y = 0.0;
    double m_bodyTop = 0.0;
    double m_bodyBottom = 0.0;
};

} // namespace orbilume::infrastructure
