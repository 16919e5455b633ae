#pragma once

#include "pdf_flow.h"

#include <QStringList>

#include <functional>
#include <utility>

namespace orbilume::infrastructure {

struct ProtocolContext;

// The building blocks the report's sections share: headed sections of
// framed tables, rows of labels and values, and the frames of the rows that
// belong to one item.

using LabelValue = std::pair<QString, QString>;

/// The section heading: heading style, 5 pt of space below.
PdfParagraph sectionHeading(const ProtocolContext &context, const QString &heading);

/// A padded label cell and a padded value cell.
std::vector<PdfCell> labelValueRow(const LabelValue &pair, const PdfTextStyle &style);

/// A padded label cell and a nested table (full frame, equal columns) of
/// label-value rows.
std::vector<PdfCell> multipleDataRow(const QString &label, const std::vector<LabelValue> &rows,
                                     const PdfTextStyle &style);

/// One full-framed row of column titles in the column-title style.
PdfTable columnTitles(const ProtocolContext &context, const QStringList &titles,
                      std::optional<double> firstColumnWeight = std::nullopt,
                      double columnWeight = 1.0);

/// Heading and a table of label-value pairs, two equal columns, full frame,
/// as one unit; the first row holds column titles when `titleRow` is set.
PdfSection twoColumnSection(const ProtocolContext &context, const QString &heading,
                            const std::vector<LabelValue> &pairs, bool titleRow = false);

/// A section whose first unit is the heading with a table of column titles
/// and whose every further unit is one data row of `rowAt`.
PdfSection headedRows(const ProtocolContext &context, const QString &heading, PdfTable titles,
                      std::size_t rowCount, std::function<PdfTable(std::size_t)> rowAt);

/// A section of items that take one or more rows each: `rowCounts` tells
/// how many, `rowsOf` makes the rows of one item (asked once per item while
/// the flow walks through the section).
PdfSection itemRowsSection(const ProtocolContext &context, const QString &heading, PdfTable titles,
                           const std::vector<std::size_t> &rowCounts,
                           std::function<std::vector<PdfTable>(std::size_t)> rowsOf);

/// The three-column section: the title row (the first title, and the second
/// and the optional third title in a nested table, each 25 pt high) weighted
/// by `titleColumnWeight` and 0.5, then one table per data row weighted by
/// `firstColumnWeight` and 0.5.
PdfSection threeColumnSection(const ProtocolContext &context, const QString &heading,
                              const QStringList &titles, std::size_t rowCount,
                              std::function<std::vector<PdfCell>(std::size_t)> rowAt,
                              double firstColumnWeight, double titleColumnWeight = 0.25,
                              bool middle = false);

/// The frame of one row of an item that takes several rows: open towards the
/// item's other rows so that its first column reads as one merged cell.
/// `verticalLines` draws the lines between columns.
PdfFrame groupedRowFrame(bool first, bool last, bool verticalLines);

/// Names as lines of at most 44 characters (separators not counted), in
/// character-code order, each line its names joined with ", ".
QStringList characterLimitedLines(QStringList names);

/// Grouped rows of one item with its lines: the item's text in the first
/// row, its lines beside; further rows with an empty first cell and the line
/// spaced at the sides only. Lines of equal text count alike as first or
/// last. `firstRowText` replaces the first line's text in the first row.
std::vector<PdfTable> groupedLineRows(const PdfTextStyle &style, const QString &itemText,
                                      const QStringList &lines,
                                      const std::optional<QString> &firstRowText = std::nullopt);

} // namespace orbilume::infrastructure
