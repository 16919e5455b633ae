/*
 * Lays out tables in two passes. `measure` turns a width into column widths, broken text lines and
 * heights, and `draw` places that result on a canvas without breaking text again. Both follow
 * nested tables: `measure` calls itself, while `draw` and `drawCell` call each other. The two
 * passes must get the same unchanged table, because measured cells are found by row and column
 * index. Frame lines are drawn after the cells, so a swatch does not cover its own table's lines.
 */
#include "pdf_table.h"

#include "pdf_fonts.h"

#include <algorithm>
#include <numeric>

namespace orbilume::infrastructure {

PdfCell PdfCell::padded(QString text, PdfTextStyle style, Spacing spacing)
{
    PdfCell cell;
    cell.text = std::move(text);
    cell.style = style;
    cell.spacing = spacing;
    return cell;
}

PdfCell PdfCell::nested(PdfTable table)
{
    PdfCell cell;
    // Copies of the cell share this one table, which is const so that no copy can change it for
    // the others.
    cell.table = std::make_shared<const PdfTable>(std::move(table));
    return cell;
}

PdfCell PdfCell::swatch(QRgb color, double height)
{
    PdfCell cell;
    cell.fill = color;
    cell.height = height;
    return cell;
}

namespace {

std::vector<double> columnWidths(const PdfTable &table, double width)
{
    // The longest row decides the number of columns; a shorter row leaves its right-hand columns
    // empty.
    std::size_t columns = 0;
    for (const auto &row : table.rows) {
        columns = std::max(columns, row.size());
    }
    std::vector<double> weights(columns, table.columnWeight);
    if (columns > 0 && table.firstColumnWeight) {
        weights.front() = *table.firstColumnWeight;
    }
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<double> widths;
    widths.reserve(columns);
    for (const double weight : weights) {
        // With weights 0.25 and 0.5 and a width of 300, the columns get 100 and 200. A sum of zero
        // gives zero widths instead of a division by zero.
        widths.push_back(sum > 0.0 ? width * weight / sum : 0.0);
    }
    return widths;
}

double verticalPadding(const PdfCell &cell)
{
    return cell.spacing == PdfCell::Spacing::all ? 2 * PdfTableLayout::kPadding : 0.0;
}

} // namespace

PdfMeasuredTable PdfTableLayout::measure(const PdfTable &table, double width) const
{
    PdfMeasuredTable measured;
    measured.columnWidths = columnWidths(table, width);
    measured.cells.reserve(table.rows.size());
    for (const auto &row : table.rows) {
        std::vector<PdfMeasuredTable::Cell> cells;
        cells.reserve(row.size());
        double rowHeight = 0.0;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const PdfCell &cell = row[column];
            const double cellWidth = measured.columnWidths[column];
            PdfMeasuredTable::Cell done;
            // A nested table takes precedence over a fill, and a fill over text. `drawCell` tests
            // in the same order and must keep doing so, since it dereferences `nested` for each
            // cell with a table.
            if (cell.table) {
                // The nested table gets the full cell width without padding, so its outer lines
                // fall on the cell's edges.
                done.nested = std::make_unique<PdfMeasuredTable>(measure(*cell.table, cellWidth));
                done.height = done.nested->height;
            } else if (cell.fill) {
                done.height = cell.height.value_or(0.0);
            } else {
                done.lines = m_fonts.lines(cell.style, cell.text, cellWidth - 2 * kPadding);
                // Two lines of 12 pt with padding all round make 10 + 24 = 34 pt. A fixed height
                // replaces this sum but does not shorten the text: `drawCell` still draws all the
                // lines.
                done.height = cell.height.value_or(
                    verticalPadding(cell) + done.lines.size() * m_fonts.lineHeight(cell.style));
            }
            rowHeight = std::max(rowHeight, done.height);
            cells.push_back(std::move(done));
        }
        measured.rowHeights.push_back(rowHeight);
        measured.height += rowHeight;
        measured.cells.push_back(std::move(cells));
    }
    return measured;
}

void PdfTableLayout::drawCell(const PdfCell &cell, const PdfMeasuredTable::Cell &measured,
                              const QRectF &area, bool middle, PdfCanvas &canvas) const
{
    if (cell.table) {
        // Passing the row's height lets the nested table stretch its last row, so its frame
        // reaches the bottom of a row made taller by a neighbour. The outer table's `middle` has
        // no effect on it.
        draw(*cell.table, *measured.nested, area.topLeft(), area.height(), canvas);
        return;
    }
    // A cell measured at 24 pt in a row of 40 pt starts 8 pt lower when centred.
    const double offset = middle ? (area.height() - measured.height) / 2.0 : 0.0;
    if (cell.fill) {
        canvas.fillRect(QRectF(area.left(), area.top() + offset, area.width(), measured.height),
                        *cell.fill);
        return;
    }
    const double lineHeight = m_fonts.lineHeight(cell.style);
    const double top = area.top() + offset + verticalPadding(cell) / 2.0;
    const double ascent = m_fonts.ascent(cell.style);
    for (qsizetype index = 0; index < measured.lines.size(); ++index) {
        const QString &line = measured.lines.at(index);
        // An empty line draws nothing but still counts in `index`, so the lines after it keep
        // their distance.
        if (!line.isEmpty()) {
            // The canvas places text by its baseline, so the ascent is added to the top of the
            // line.
            canvas.text(QPointF(area.left() + kPadding, top + ascent + double(index) * lineHeight),
                        line, cell.style);
        }
    }
}

void PdfTableLayout::draw(const PdfTable &table, const PdfMeasuredTable &measured, QPointF origin,
                          double height, PdfCanvas &canvas) const
{
    if (table.rows.empty()) {
        return;
    }
    std::vector<double> rowHeights = measured.rowHeights;
    // Rows of 20 and 30 pt drawn at a height of 70 become 20 and 50. A height below the measured
    // one is ignored; rows are not shrunk.
    if (!rowHeights.empty() && height > measured.height) {
        rowHeights.back() += height - measured.height;
    }
    const double tableHeight = std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
    const double tableWidth =
        std::accumulate(measured.columnWidths.begin(), measured.columnWidths.end(), 0.0);

    double y = origin.y();
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        double x = origin.x();
        for (std::size_t column = 0; column < table.rows[row].size(); ++column) {
            const QRectF area(x, y, measured.columnWidths[column], rowHeights[row]);
            drawCell(table.rows[row][column], measured.cells[row][column], area, table.middle,
                     canvas);
            x += measured.columnWidths[column];
        }
        y += rowHeights[row];
    }

    const PdfFrame &frame = table.frame;
    const double left = origin.x();
    const double right = origin.x() + tableWidth;
    const double top = origin.y();
    const double bottom = origin.y() + tableHeight;
    if (frame.top) {
        canvas.line({left, top}, {right, top});
    }
    if (frame.horizontalInside) {
        double between = top;
        // The last row is left out because the line below it belongs to `frame.bottom`. The
        // stretched heights are used, as for the cells.
        for (std::size_t row = 0; row + 1 < rowHeights.size(); ++row) {
            between += rowHeights[row];
            canvas.line({left, between}, {right, between});
        }
    }
    if (frame.bottom) {
        canvas.line({left, bottom}, {right, bottom});
    }
    if (frame.left) {
        canvas.line({left, top}, {left, bottom});
    }
    if (frame.verticalInside) {
        double between = left;
        // These lines run the table's whole height, also through rows that have fewer cells than
        // there are columns.
        for (std::size_t column = 0; column + 1 < measured.columnWidths.size(); ++column) {
            between += measured.columnWidths[column];
            canvas.line({between, top}, {between, bottom});
        }
    }
    if (frame.right) {
        canvas.line({right, top}, {right, bottom});
    }
}

} // namespace orbilume::infrastructure
