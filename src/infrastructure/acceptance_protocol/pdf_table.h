#pragma once

#include "pdf_canvas.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::infrastructure {

class PdfFonts;
struct PdfTable;

/// One cell of a table: a padded text, a colour swatch, or a nested table
/// that spans the cell.
struct PdfCell
{
    /// 5 pt on every side, or on the left and right only (continuation lines).
    enum class Spacing
    {
        all,
        sides,
    };

    QString text;
    PdfTextStyle style;
    Spacing spacing = Spacing::all;
    /// A cell with a height is exactly that high.
    std::optional<double> height = std::nullopt;
    /// A swatch: the colour fills the cell's height.
    std::optional<QRgb> fill = std::nullopt;
    std::shared_ptr<const PdfTable> table;

    static PdfCell padded(QString text, PdfTextStyle style, Spacing spacing = Spacing::all);
    static PdfCell nested(PdfTable table);
    static PdfCell swatch(QRgb color, double height);
};

/// Which black lines of 1 pt a table draws.
struct PdfFrame
{
    bool top = true;
    bool bottom = true;
    bool left = true;
    bool right = true;
    /// Between rows.
    bool horizontalInside = true;
    /// Between columns.
    bool verticalInside = true;

    static PdfFrame full() { return {}; }

    bool operator==(const PdfFrame &) const = default;
};

/// Rows of cells spanning the width they are given: each column gets the
/// width times its weight over the sum of the weights; a row is as high as
/// its tallest cell.
struct PdfTable
{
    std::vector<std::vector<PdfCell>> rows;
    PdfFrame frame = PdfFrame::full();
    /// The weight of the first column; the others take `columnWeight`.
    std::optional<double> firstColumnWeight = std::nullopt;
    double columnWeight = 1.0;
    /// Cells centred vertically in their row instead of at its top.
    bool middle = false;
};

/// A table measured for one width: what drawing it needs.
struct PdfMeasuredTable
{
    struct Cell
    {
        QStringList lines;
        double height = 0.0;
        std::unique_ptr<PdfMeasuredTable> nested;
    };

    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
    std::vector<std::vector<Cell>> cells;
    double height = 0.0;
};

/// Measures and draws tables with the report's fonts.
class PdfTableLayout
{
public:
    static constexpr double kPadding = 5.0;

    explicit PdfTableLayout(const PdfFonts &fonts)
        : m_fonts(fonts)
    {}

    PdfMeasuredTable measure(const PdfTable &table, double width) const;
    /// Draws the measured table with its top-left corner at `origin`; a
    /// `height` above the measured one is added to the last row.
    void draw(const PdfTable &table, const PdfMeasuredTable &measured, QPointF origin,
              double height, PdfCanvas &canvas) const;

private:
    void drawCell(const PdfCell &cell, const PdfMeasuredTable::Cell &measured, const QRectF &area,
                  bool middle, PdfCanvas &canvas) const;

    const PdfFonts &m_fonts;
};

} // namespace orbilume::infrastructure
