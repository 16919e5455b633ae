/*
 * Breaks page groups into pages by moving a cursor, m_y, down from m_bodyTop to m_bodyBottom.
 * advance() walks groups, sections and units and hands each unit to place(), which draws it whole,
 * on a new page if need be, or passes it to placeSplit() when even an empty page is too short.
 * startPage() sets the body limits and the cursor for both. The canvas may be null, so drawing is
 * guarded while the cursor moves regardless; a page break that depended on the canvas would make
 * the counted pages differ from the drawn ones.
 */
#include "pdf_flow.h"

#include "pdf_fonts.h"

#include <numeric>

namespace orbilume::infrastructure {

namespace {

// Tolerance of the fit tests: sums of real numbers.
constexpr double kEpsilon = 0.001;

} // namespace

PdfPageLimitError::PdfPageLimitError(int maxPages)
    : std::runtime_error("A page group of the document has more than " + std::to_string(maxPages)
                         + " pages")
{}

/// A part of a unit too tall for a page: a line, a table row or a space.
struct PdfFlow::Piece
{
    // How far the cursor moves after the piece, and what the fit test in placeSplit() uses.
    double height = 0.0;
    /// Dropped at the top of a page.
    bool isSpace = false;
    /// A table row that is not its table's last: a page break after it
    /// closes the frame with a line.
    bool closesAtBreak = false;
    /// Draws the piece at `y`; `pageTop` tells that it begins a page.
    std::function<void(double y, bool pageTop)> draw;
};

PdfFlow::PdfFlow(const PdfFonts &fonts, const PdfPageDecoration &decoration,
                 std::vector<PdfPageGroup> groups, PdfCanvas *canvas, int pageCount)
    : m_fonts(fonts)
    , m_decoration(decoration)
    , m_tables(fonts)
    , m_groups(std::move(groups))
    , m_canvas(canvas)
    , m_pageCount(pageCount)
{}

void PdfFlow::startPage()
{
    // Counted before the footer is measured, since its height may depend on the page number.
    ++m_page;
    ++m_pageInGroup;
    const PdfPageGroup &group = m_groups[m_group];
    // Tested before the canvas is touched, so the page over the limit is never begun. With
    // maxPages 500, the 501st page of the group throws.
    if (m_pageInGroup > group.maxPages) {
        throw PdfPageLimitError(group.maxPages);
    }
    const PdfPageFormat &page = group.format;
    if (m_canvas) {
        m_canvas->beginPage(page.size);
        m_decoration.paint(*m_canvas, page, m_page, m_pageCount);
    }
    m_bodyTop = page.margins.top() + m_decoration.headerHeight(page);
    m_bodyBottom =
        page.size.height() - page.margins.bottom() - m_decoration.footerHeight(page, m_page);
    m_y = m_bodyTop;
}

// Section and group ends are handled before the test for `units`, so they use up none of it. When
// the last unit is placed with the last of `units`, the loop still runs on to the end and the same
// call returns false. A call with 0 places no unit but may begin a page.
bool PdfFlow::advance(int units)
{
    while (m_group < m_groups.size()) {
        const PdfPageGroup &group = m_groups[m_group];
        if (!m_groupStarted) {
            // Reset before startPage(), which increments m_pageInGroup. A group without sections
            // still gets its one page.
            m_groupStarted = true;
            m_pageInGroup = 0;
            m_section = 0;
            m_unit = 0;
            startPage();
        }
        if (m_section >= group.sections.size()) {
            ++m_group;
            m_groupStarted = false;
            continue;
        }
        const PdfSection &section = group.sections[m_section];
        if (m_unit >= section.unitCount) {
            // The top padding is normally placed with the first unit, so only the bottom one is
            // due here; a section without units has had neither and takes both. This may push the
            // cursor past the body, and the next unit then starts a page.
            m_y += section.unitCount == 0 ? 2 * section.padding : section.padding;
            ++m_section;
            m_unit = 0;
            continue;
        }
        if (units <= 0) {
            return true;
        }
        const PdfUnit unit = section.unitAt(m_unit);
        // The first unit carries the section's top padding as part of its height, so the padding
        // moves to the next page together with it.
        place(unit, m_unit == 0 ? section.padding : 0.0, section.padding);
        ++m_unit;
        --units;
    }
    return false;
}

// The height must equal what drawBlock() covers: three lines of 12 with 2 before and 4 after give
// 42. `lines` is filled for paragraphs and `table` for tables, and drawBlock() relies on that.
PdfFlow::MeasuredBlock PdfFlow::measure(const PdfBlock &block, double width) const
{
    MeasuredBlock measured;
    if (const auto *paragraph = std::get_if<PdfParagraph>(&block)) {
        measured.lines = m_fonts.lines(paragraph->style, paragraph->text, width);
        measured.height = paragraph->spaceBefore
                          + double(measured.lines.size()) * m_fonts.lineHeight(paragraph->style)
                          + paragraph->spaceAfter;
    } else if (const auto *space = std::get_if<PdfSpace>(&block)) {
        measured.height = space->height;
    } else if (const auto *table = std::get_if<PdfTable>(&block)) {
        measured.table = m_tables.measure(*table, width);
        measured.height = measured.table->height;
    } else {
        measured.height = std::get<PdfDrawing>(block).size.height();
    }
    return measured;
}

// Needs a canvas, which place() checks. A space draws nothing; the caller moves on by its height.
void PdfFlow::drawBlock(const PdfBlock &block, const MeasuredBlock &measured, double x,
                        double width, double y) const
{
    if (const auto *paragraph = std::get_if<PdfParagraph>(&block)) {
        const double lineHeight = m_fonts.lineHeight(paragraph->style);
        double baseline = y + paragraph->spaceBefore + m_fonts.ascent(paragraph->style);
        for (const QString &line : measured.lines) {
            if (!line.isEmpty()) {
                m_canvas->text(QPointF(x, baseline), line, paragraph->style);
            }
            baseline += lineHeight;
        }
    } else if (const auto *table = std::get_if<PdfTable>(&block)) {
        m_tables.draw(*table, *measured.table, QPointF(x, y), measured.height, *m_canvas);
    } else if (const auto *drawing = std::get_if<PdfDrawing>(&block)) {
        // A drawing wider than the content sticks out equally on both sides, as the offset turns
        // negative.
        drawing->paint(*m_canvas, QPointF(x + (width - drawing->size.width()) / 2.0, y));
    }
}

void PdfFlow::place(const PdfUnit &unit, double topSpace, double padding)
{
    const double x = format().margins.left() + padding;
    const double width = format().contentWidth() - 2 * padding;
    // Measured once: the same lines and row heights decide the page break
    // and are drawn.
    std::vector<MeasuredBlock> measured;
    measured.reserve(unit.blocks.size());
    double height = topSpace;
    for (const PdfBlock &block : unit.blocks) {
        measured.push_back(measure(block, width));
        height += measured.back().height;
    }
    // The second condition keeps a unit that is already at the top from leaving a blank page
    // behind. With a body from 100 to 700 and the cursor at 650, a unit of 80 would end at 730, so
    // it moves to a new page and ends at 180.
    if (m_y + height > m_bodyBottom + kEpsilon && m_y > m_bodyTop + kEpsilon) {
        startPage();
    }
    // Asked again because startPage() may have moved the cursor. A unit of 650 in that body still
    // ends at 750 and has to be split.
    if (m_y + height > m_bodyBottom + kEpsilon) {
        placeSplit(unit, x, width, topSpace);
        return;
    }
    double y = m_y + topSpace;
    for (std::size_t index = 0; index < unit.blocks.size(); ++index) {
        if (m_canvas) {
            drawBlock(unit.blocks[index], measured[index], x, width, y);
        }
        y += measured[index].height;
    }
    m_y += height;
}

// The pieces together cover the block from top to bottom. Their functions capture values, not
// references to locals, because they run after this method has returned.
std::vector<PdfFlow::Piece> PdfFlow::piecesOf(const PdfBlock &block, double x, double width) const
{
    std::vector<Piece> pieces;
    const auto space = [&pieces](double height) {
        if (height > 0.0) {
            pieces.push_back(Piece{height, true, false, [](double, bool) {}});
        }
    };
    if (const auto *paragraph = std::get_if<PdfParagraph>(&block)) {
        space(paragraph->spaceBefore);
        const double lineHeight = m_fonts.lineHeight(paragraph->style);
        const double ascent = m_fonts.ascent(paragraph->style);
        for (const QString &line : m_fonts.lines(paragraph->style, paragraph->text, width)) {
            const PdfTextStyle style = paragraph->style;
            pieces.push_back(
                Piece{lineHeight, false, false, [this, x, ascent, line, style](double y, bool) {
                          if (!line.isEmpty()) {
                              m_canvas->text(QPointF(x, y + ascent), line, style);
                          }
                      }});
        }
        space(paragraph->spaceAfter);
    } else if (const auto *spaceBlock = std::get_if<PdfSpace>(&block)) {
        space(spaceBlock->height);
    } else if (const auto *table = std::get_if<PdfTable>(&block)) {
        // One table per row, with the same column widths; the frame's lines
        // between rows become the top lines of the rows after the first.
        const std::size_t rows = table->rows.size();
        for (std::size_t row = 0; row < rows; ++row) {
            // Held by a shared pointer so that the drawing function, whose captures are const, can
            // still set the frame once it knows where the row lands.
            auto single = std::make_shared<PdfTable>(*table);
            single->rows = {table->rows[row]};
            const PdfFrame frame = table->frame;
            const bool last = row + 1 == rows;
            const double height = m_tables.measure(*single, width).height;
            pieces.push_back(Piece{
                height, false, !last && (frame.horizontalInside || frame.bottom),
                [this, single, frame, row, last, x, width](double y, bool pageTop) {
                    // The first row keeps the table's top line. A later row gets one where inner
                    // lines are on, or at a page top if the table has a top line.
                    single->frame.top =
                        row == 0 ? frame.top : frame.horizontalInside || (pageTop && frame.top);
                    single->frame.bottom = last && frame.bottom;
                    const PdfMeasuredTable measured = m_tables.measure(*single, width);
                    m_tables.draw(*single, measured, QPointF(x, y), measured.height, *m_canvas);
                }});
        }
    } else {
        const auto &drawing = std::get<PdfDrawing>(block);
        pieces.push_back(Piece{
            drawing.size.height(), false, false, [this, drawing, x, width](double y, bool) {
                drawing.paint(*m_canvas, QPointF(x + (width - drawing.size.width()) / 2.0, y));
            }});
    }
    return pieces;
}

// Goes piece by piece with the same fit test as place(), so a page is filled before the next
// begins.
void PdfFlow::placeSplit(const PdfUnit &unit, double x, double width, double topSpace)
{
    m_y += topSpace;
    bool closeAtBreak = false;
    for (const PdfBlock &block : unit.blocks) {
        for (const Piece &piece : piecesOf(block, x, width)) {
            if (m_y + piece.height > m_bodyBottom + kEpsilon && m_y > m_bodyTop + kEpsilon) {
                // Drawn before startPage(), while the canvas and m_y still belong to the old page.
                if (closeAtBreak && m_canvas) {
                    m_canvas->line({x, m_y}, {x + width, m_y});
                }
                startPage();
                // Only a space that caused the break is dropped; the next piece then starts right
                // at the body's top.
                if (piece.isSpace) {
                    continue;
                }
            }
            const bool pageTop = m_y <= m_bodyTop + kEpsilon;
            if (m_canvas) {
                // A single piece taller than a page is cut at the page's body.
                const bool tooTall = m_y + piece.height > m_bodyBottom + kEpsilon;
                if (tooTall) {
                    m_canvas->clip(
                        QRectF(0.0, m_bodyTop, format().size.width(), m_bodyBottom - m_bodyTop));
                }
                piece.draw(m_y, pageTop);
                if (tooTall) {
                    m_canvas->clip(std::nullopt);
                }
            }
            // Capped so that a cut piece leaves the cursor at the body's end: a piece of 900
            // starting at 100 leaves it at 700, and the next piece opens a new page.
            m_y = std::min(m_y + piece.height, m_bodyBottom);
            closeAtBreak = piece.closesAtBreak;
        }
    }
}

} // namespace orbilume::infrastructure
