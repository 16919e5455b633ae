/*
 * Assembles the headed tables the report is made of. The section builders return a unit count and
 * a function the flow calls by index; unit 0 holds the heading together with the start of its
 * table, so the two form one unit. headedRows is the base for sections of many rows:
 * itemRowsSection and threeColumnSection both end in it, the first adding a cache for items of
 * several rows. The other helpers make cells, split names into lines and pick the frames for the
 * rows of one item.
 */
#include "protocol_tables.h"

#include "protocol_context.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

constexpr double kTitleHeight = 25.0;
constexpr qsizetype kLineCharacters = 44;
constexpr qsizetype kSeparatorCharacters = 2;

PdfTable tableOf(std::vector<std::vector<PdfCell>> rows)
{
    PdfTable table;
    table.rows = std::move(rows);
    return table;
}

} // namespace

PdfParagraph sectionHeading(const ProtocolContext &context, const QString &heading)
{
    return PdfParagraph{heading, context.styles.heading, 0.0, 5.0};
}

std::vector<PdfCell> labelValueRow(const LabelValue &pair, const PdfTextStyle &style)
{
    return {PdfCell::padded(pair.first, style), PdfCell::padded(pair.second, style)};
}

// The nested rows go through labelValueRow too, so they share padding and style with the outer
// label.
std::vector<PdfCell> multipleDataRow(const QString &label, const std::vector<LabelValue> &rows,
                                     const PdfTextStyle &style)
{
    std::vector<std::vector<PdfCell>> nested;
    nested.reserve(rows.size());
    for (const LabelValue &row : rows) {
        nested.push_back(labelValueRow(row, style));
    }
    return {PdfCell::padded(label, style), PdfCell::nested(tableOf(std::move(nested)))};
}

PdfTable columnTitles(const ProtocolContext &context, const QStringList &titles,
                      std::optional<double> firstColumnWeight, double columnWeight)
{
    std::vector<PdfCell> row;
    row.reserve(std::size_t(titles.size()));
    for (const QString &title : titles) {
        row.push_back(PdfCell::padded(title, context.styles.columnTitle));
    }
    PdfTable table = tableOf({std::move(row)});
    table.firstColumnWeight = firstColumnWeight;
    table.columnWeight = columnWeight;
    return table;
}

PdfSection twoColumnSection(const ProtocolContext &context, const QString &heading,
                            const std::vector<LabelValue> &pairs, bool titleRow)
{
    std::vector<std::vector<PdfCell>> rows;
    rows.reserve(pairs.size());
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        rows.push_back(labelValueRow(pairs[index], titleRow && index == 0
                                                       ? context.styles.columnTitle
                                                       : context.styles.tableText));
    }
    PdfUnit unit{{sectionHeading(context, heading), tableOf(std::move(rows))}};
    PdfSection section;
    section.unitCount = 1;
    // The unit is built once and captured by value, so nothing reads the context when the flow
    // asks; the index is unused, as 0 is the only one.
    section.unitAt = [unit](std::size_t) { return unit; };
    return section;
}

// Data row n is unit n + 1: with 3 rows there are 4 units, and unit 3 asks for rowAt(2). Without
// rows the section is heading and titles alone.
PdfSection headedRows(const ProtocolContext &context, const QString &heading, PdfTable titles,
                      std::size_t rowCount, std::function<PdfTable(std::size_t)> rowAt)
{
    PdfUnit first{{sectionHeading(context, heading), std::move(titles)}};
    PdfSection section;
    section.unitCount = 1 + rowCount;
    section.unitAt = [first = std::move(first), rowAt = std::move(rowAt)](std::size_t index) {
        return index == 0 ? first : PdfUnit{{rowAt(index - 1)}};
    };
    return section;
}

PdfSection itemRowsSection(const ProtocolContext &context, const QString &heading, PdfTable titles,
                           const std::vector<std::size_t> &rowCounts,
                           std::function<std::vector<PdfTable>(std::size_t)> rowsOf)
{
    // State that all copies of the section's function share through a shared_ptr: the map from row
    // to item, and the rows of the item made last.
    struct Rows
    {
        /// Item and row within it, per row of the section.
        std::vector<std::pair<std::size_t, std::size_t>> index;
        std::function<std::vector<PdfTable>(std::size_t)> rowsOf;
        std::optional<std::size_t> item;
        std::vector<PdfTable> rows;
    };
    auto rows = std::make_shared<Rows>();
    rows->rowsOf = std::move(rowsOf);
    // Counts of 1 and 3 become the pairs (0,0), (1,0), (1,1), (1,2). An item with a count of 0
    // gets no pair, so its rows are not asked for.
    for (std::size_t item = 0; item < rowCounts.size(); ++item) {
        for (std::size_t row = 0; row < rowCounts[item]; ++row) {
            rows->index.emplace_back(item, row);
        }
    }
    const std::size_t count = rows->index.size();
    return headedRows(context, heading, std::move(titles), count, [rows](std::size_t index) {
        const auto [item, row] = rows->index[index];
        // Only the last item's rows are kept, so a walk in order makes each item once, while
        // jumping between items makes them anew. The item is noted after rowsOf has returned, so
        // if that throws, the cache still matches the item it names.
        if (rows->item != item) {
            rows->rows = rows->rowsOf(item);
            rows->item = item;
        }
        // at() throws if rowsOf made fewer rows than rowCounts promised.
        return rows->rows.at(row);
    });
}

PdfSection threeColumnSection(const ProtocolContext &context, const QString &heading,
                              const QStringList &titles, std::size_t rowCount,
                              std::function<std::vector<PdfCell>(std::size_t)> rowAt,
                              double firstColumnWeight, double titleColumnWeight, bool middle)
{
    const PdfTextStyle style = context.styles.columnTitle;
    const auto titleCell = [&style](const QString &text) {
        PdfCell cell = PdfCell::padded(text, style);
        cell.height = kTitleHeight;
        return cell;
    };
    // value() gives an empty title where the list is too short; the third cell is added only when
    // there is a third title.
    std::vector<PdfCell> nested{titleCell(titles.value(1))};
    if (titles.size() > 2) {
        nested.push_back(titleCell(titles.at(2)));
    }
    PdfTable titleTable =
        tableOf({{titleCell(titles.value(0)), PdfCell::nested(tableOf({std::move(nested)}))}});
    // The nested titles share one column of weight 0.5, whereas rowAt may return flat cells of 0.5
    // each. Three flat cells with a first weight of 0.5 stand 0.5 to 1.0, the same ratio as the
    // default title weight's 0.25 to 0.5.
    titleTable.firstColumnWeight = titleColumnWeight;
    titleTable.columnWeight = 0.5;
    return headedRows(context, heading, std::move(titleTable), rowCount,
                      [rowAt = std::move(rowAt), firstColumnWeight, middle](std::size_t index) {
                          PdfTable row = tableOf({rowAt(index)});
                          row.firstColumnWeight = firstColumnWeight;
                          row.columnWeight = 0.5;
                          row.middle = middle;
                          return row;
                      });
}

PdfFrame groupedRowFrame(bool first, bool last, bool verticalLines)
{
    PdfFrame frame;
    frame.top = first;
    frame.bottom = last;
    frame.horizontalInside = false;
    frame.verticalInside = verticalLines;
    // A row that is both first and last stands alone and takes the full frame, whatever
    // verticalLines says.
    if (first && last) {
        return PdfFrame::full();
    }
    return frame;
}

QStringList characterLimitedLines(QStringList names)
{
    // Plain character-code order: capital letters before small ones.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    QStringList lines;
    QStringList current;
    qsizetype count = 0;
    for (const QString &name : names) {
        // count holds the characters of the names alone, and the test adds one separator. With
        // names of 20, 20 and 10 characters, 20 + 20 + 2 = 42 fits but 40 + 10 + 2 = 52 does not,
        // so the third starts a new line. A name longer than 44 is not cut; it gets a line of its
        // own.
        if (!current.isEmpty() && count + name.size() + kSeparatorCharacters > kLineCharacters) {
            lines.append(current.join(QStringLiteral(", ")));
            current.clear();
            count = 0;
        }
        current.append(name);
        count += name.size();
    }
    if (!current.isEmpty()) {
        lines.append(current.join(QStringLiteral(", ")));
    }
    return lines;
}

std::vector<PdfTable> groupedLineRows(const PdfTextStyle &style, const QString &itemText,
                                      const QStringList &lines,
                                      const std::optional<QString> &firstRowText)
{
    std::vector<PdfTable> rows;
    rows.reserve(std::size_t(lines.size()));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        // A lone line is first but, by the tests below, not last, and so would lack its bottom
        // line; the full frame is therefore chosen separately.
        const bool only = lines.size() == 1;
        const bool first = line == lines.constFirst();
        const bool last = !first && line == lines.constLast();
        PdfTable row;
        if (index == 0) {
            row.rows = {{PdfCell::padded(itemText, style),
                         PdfCell::padded(firstRowText.value_or(line), style)}};
        } else {
            row.rows = {{PdfCell::padded(QString(), style),
                         PdfCell::padded(line, style, PdfCell::Spacing::sides)}};
        }
        row.frame = only ? PdfFrame::full() : groupedRowFrame(first, last, true);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace orbilume::infrastructure
