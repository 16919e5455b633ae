// The report's layout as drawn into a display list: column widths from
// weights, the frames of grouped rows, units that move to the next page as
// a whole, long sections over several pages, the page limit, and the
// character-limited lines of names.

#include "protocol_fixture.h"

#include "infrastructure/acceptance_protocol/pdf_flow.h"
#include "infrastructure/acceptance_protocol/pdf_table.h"
#include "infrastructure/acceptance_protocol/protocol_sections.h"
#include "infrastructure/acceptance_protocol/protocol_tables.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace orbilume::test;
using namespace Qt::StringLiterals;

using Widths = std::vector<double>;
using Frames = std::vector<PdfFrame>;
// The data tables hold their column values as meta types, so the two vector types are declared
// here, at global scope and ahead of the first addColumn that uses them.
Q_DECLARE_METATYPE(Widths)
Q_DECLARE_METATYPE(Frames)

namespace {

// Comes to 495.28 pt. The tables start 50 pt from the left, so the body ends at 545.28, again 50
// pt short of the page's width.
constexpr double kPortraitBodyWidth = 595.28 - 80.0 - 20.0;

// Builds a one-row table whose cells all read alike, so that only the weights can make the columns
// differ. Without a first weight the first column has no weight of its own and falls back on the
// common one.
PdfTable rowOf(int columns, std::optional<double> first, double other)
{
    std::vector<PdfCell> cells;
    for (int index = 0; index < columns; ++index) {
        cells.push_back(PdfCell::padded(QStringLiteral("c"), {}));
    }
    PdfTable table;
    table.rows = {cells};
    table.firstColumnWeight = first;
    table.columnWeight = other;
    return table;
}

// Lines between rows stay off because a grouped row is a table with a single row; the tests
// compare the whole frame, so this flag has to match as well.
PdfFrame frame(bool top, bool bottom, bool vertical)
{
    PdfFrame result;
    result.top = top;
    result.bottom = bottom;
    result.horizontalInside = false;
    result.verticalInside = vertical;
    return result;
}

/// A section of `rows` label-value rows, each a unit of its own.
PdfSection rowSection(const ProtocolContext &context, int rows)
{
    // The row's number comes in with the call, not from a counter, so a unit reads the same
    // however often it is asked for. The tests count these texts to find rows that were lost or
    // drawn twice.
    return headedRows(context, QStringLiteral("Rows"),
                      columnTitles(context, {u"Name"_s, u"Value"_s}), std::size_t(rows),
                      [](std::size_t index) {
                          PdfTable row;
                          row.rows = {labelValueRow(
                              {QStringLiteral("row %1").arg(index), QStringLiteral("value")}, {})};
                          return row;
                      });
}

PdfSection spaceSection(double height)
{
    PdfSection section;
    // Without padding the section takes up exactly the given height, which lets a test state how
    // much of a page is used.
    section.padding = 0.0;
    section.unitCount = 1;
    // The height is captured by value because the callable outlives this function's parameter.
    section.unitAt = [height](std::size_t) { return PdfUnit{{PdfSpace{height}}}; };
    return section;
}

/// The page (0-based) of the first text op that reads `text`; -1 when none.
int pageOf(const PdfDisplayList &list, const QString &text)
{
    for (int page = 0; page < list.pageCount(); ++page) {
        // Compares whole texts, not parts of them: a search for "label 1" does not stop at "label
        // 11".
        if (textsOf(list.all<PdfDisplayList::Text>(page)).contains(text)) {
            return page;
        }
    }
    return -1;
}

// Reduces the vertical lines to the distinct places they stand at. Rounding to hundredths makes
// the same boundary drawn in several rows compare equal, and the sort has to come before
// std::unique, which removes only neighbouring duplicates.
std::vector<double> verticalLineXs(const std::vector<PdfDisplayList::Line> &lines)
{
    std::vector<double> xs;
    for (const auto &line : lines) {
        if (qFuzzyCompare(line.from.x(), line.to.x())) {
            xs.push_back(std::round(line.from.x() * 100.0) / 100.0);
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

} // namespace

class TestProtocolLayout : public QObject
{
    Q_OBJECT

private:
    ProtocolLayoutKit m_kit;
    // One test object serves all slots, so a change made here would reach the tests that run
    // later. A test that needs other data changes a copy.
    AcceptanceProtocolData m_data = protocolFixture();
    AcceptanceProtocolMetaData m_entries = protocolEntries();

private Q_SLOTS:
    // A column's share is its weight over the sum of all weights: 0.25 and 0.5 add up to 0.75,
    // which gives one third and two thirds.
    void columnsTakeTheirWeights_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<std::optional<double>>("first");
        QTest::addColumn<double>("other");
        QTest::addColumn<Widths>("fractions");
        QTest::newRow("first a quarter, the other a half")
            << 2 << std::optional(0.25) << 0.5 << Widths{1.0 / 3, 2.0 / 3};
        // With no first weight both columns weigh 1.0, so each takes half.
        QTest::newRow("equal weights") << 2 << std::optional<double>() << 1.0 << Widths{0.5, 0.5};
        // One column of 0.8 and four of 0.5 add up to 2.8: the first takes 0.8 / 2.8 = 2/7, each
        // other 0.5 / 2.8 = 5/28.
        QTest::newRow("scene titles") << 5 << std::optional(0.8) << 0.5
                                      << Widths{2.0 / 7, 5.0 / 28, 5.0 / 28, 5.0 / 28, 5.0 / 28};
        QTest::newRow("schedule rows")
            << 2 << std::optional(0.25) << 0.5 << Widths{1.0 / 3, 2.0 / 3};
    }
    void columnsTakeTheirWeights()
    {
        QFETCH(int, columns);
        QFETCH(std::optional<double>, first);
        QFETCH(double, other);
        QFETCH(Widths, fractions);
        const PdfTableLayout layout(*m_kit.fonts);
        const PdfMeasuredTable measured = layout.measure(rowOf(columns, first, other), 700.0);
        // A wrong column count ends the test here, before the loop indexes one vector by the size
        // of the other.
        QCOMPARE(measured.columnWidths.size(), fractions.size());
        for (std::size_t index = 0; index < fractions.size(); ++index) {
            QVERIFY2(qAbs(measured.columnWidths[index] - 700.0 * fractions[index]) < 1e-6,
                     qPrintable(QString::number(index)));
        }
    }

    void titleColumnsLineUpWithDataColumns_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::addColumn<Widths>("fractions");
        // These are boundaries, not widths, with both outer edges included: three columns have
        // four of them, at 50, 215.09, 380.19 and 545.28 pt.
        QTest::newRow("premium: three thirds") << true << Widths{0.0, 1.0 / 3, 2.0 / 3, 1.0};
        QTest::newRow("without colours: two halves") << false << Widths{0.0, 0.5, 1.0};
    }
    void titleColumnsLineUpWithDataColumns()
    {
        QFETCH(bool, premium);
        QFETCH(Widths, fractions);
        AcceptanceProtocolData data = m_data;
        data.hardware.isPremium = premium;
        const ProtocolContext context = m_kit.context(data, m_entries);
        const PdfDisplayList list =
            m_kit.layOut({PdfPageGroup{portraitFormat(), {lightGroupSection(context)}}});
        // Every vertical line of the title row and of the data rows stands
        // on one of the column boundaries.
        Widths expected;
        for (const double fraction : fractions) {
            expected.push_back(std::round((50.0 + kPortraitBodyWidth * fraction) * 100.0) / 100.0);
        }
        // The lines of the title row and of the data rows are collected together, so a title
        // column that is off by a hundredth of a point or more adds an entry and the lists differ.
        QCOMPARE(verticalLineXs(list.all<PdfDisplayList::Line>(0)), expected);
        const auto swatches = list.all<PdfDisplayList::FillRect>(0);
        QCOMPARE(int(swatches.size()), premium ? 3 : 0);
        if (premium) {
            // Only red, green and blue count: -1 is white, the alpha of 0x000000FF is ignored.
            QCOMPARE(swatches[0].color, QRgb(0xFFFF0000));
            QCOMPARE(swatches[1].color, QRgb(0xFF0000FF));
            QCOMPARE(swatches[2].color, QRgb(0xFFFFFFFF));
            QCOMPARE(swatches[0].rect.height(), 25.0);
        }
    }

    void groupedRowsFrameOneItem_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<Frames>("frames");
        QTest::newRow("one row") << QStringList{u"a"_s} << Frames{PdfFrame::full()};
        // The first row brings the top edge and the last one the bottom edge; with no line between
        // them the separate tables look like one frame.
        QTest::newRow("two rows form one frame")
            << QStringList{u"a"_s, u"b"_s}
            << Frames{frame(true, false, true), frame(false, true, true)};
        QTest::newRow("three rows") << QStringList{u"a"_s, u"b"_s, u"c"_s}
                                    << Frames{frame(true, false, true), frame(false, false, true),
                                              frame(false, true, true)};
        // The second row repeats the first one's text and gets a top edge too, so the edge goes by
        // the text of the line. The item's name and the spacing go by the row's position, as the
        // loop below checks with the index.
        QTest::newRow("equal lines count alike as first")
            << QStringList{u"a"_s, u"a"_s, u"b"_s}
            << Frames{frame(true, false, true), frame(true, false, true), frame(false, true, true)};
    }
    void groupedRowsFrameOneItem()
    {
        QFETCH(QStringList, lines);
        QFETCH(Frames, frames);
        // One table comes back for each line, and each holds a single row, hence the fixed rows[0]
        // below.
        const std::vector<PdfTable> rows = groupedLineRows({}, QStringLiteral("Item"), lines);
        QCOMPARE(rows.size(), frames.size());
        for (std::size_t index = 0; index < rows.size(); ++index) {
            QVERIFY2(rows[index].frame == frames[index], qPrintable(QString::number(index)));
            // The item's text only in its first row; the others are
            // continuation lines, spaced at the sides only.
            QCOMPARE(rows[index].rows[0][0].text, index == 0 ? QStringLiteral("Item") : QString());
            QCOMPARE(rows[index].rows[0][1].spacing,
                     index == 0 ? PdfCell::Spacing::all : PdfCell::Spacing::sides);
        }
    }

    void unitThatDoesNotFitMovesWhole()
    {
        const ProtocolContext context = m_kit.context(m_data, m_entries);
        std::vector<std::pair<QString, QString>> pairs;
        for (int index = 0; index < 12; ++index) {
            pairs.emplace_back(QStringLiteral("label %1").arg(index), QStringLiteral("value"));
        }
        // 600 pt of the first page taken: the twelve rows do not fit below.
        const PdfDisplayList list = m_kit.layOut({PdfPageGroup{
            portraitFormat(),
            {spaceSection(600.0), twoColumnSection(context, QStringLiteral("Heading"), pairs)}}});
        QCOMPARE(list.pageCount(), 2);
        // The heading has to move along with its rows, and the first and the last row have to
        // share its page.
        QCOMPARE(pageOf(list, QStringLiteral("Heading")), 1);
        QCOMPARE(pageOf(list, QStringLiteral("label 0")), 1);
        QCOMPARE(pageOf(list, QStringLiteral("label 11")), 1);
        // Not even a frame or a title row may stay behind under the space on the first page.
        QVERIFY(list.all<PdfDisplayList::Line>(0).empty());
    }

    void dataRowsRunOverPagesWithoutRepeatingTitles()
    {
        const ProtocolContext context = m_kit.context(m_data, m_entries);
        const PdfDisplayList list =
            m_kit.layOut({PdfPageGroup{portraitFormat(), {rowSection(context, 90)}}});
        QVERIFY(list.pageCount() >= 3);
        const QStringList all = textsOf(list.all<PdfDisplayList::Text>());
        // The heading and the column titles appear once over all pages, although the rows run over
        // at least three.
        QCOMPARE(all.count(QStringLiteral("Rows")), 1);
        QCOMPARE(all.count(QStringLiteral("Name")), 1);
        for (int index = 0; index < 90; ++index) {
            // Exactly one hit means the row was neither dropped nor drawn again at a page break.
            // Whole texts are counted, so "row 1" does not also count "row 10".
            QCOMPARE(all.count(QStringLiteral("row %1").arg(index)), 1);
        }
        // Nothing runs into the footer: every row ends above it.
        for (int page = 0; page < list.pageCount(); ++page) {
            for (const auto &line : list.all<PdfDisplayList::Line>(page)) {
                // The limit comes to 745.54 pt on a page 841.89 pt high; y grows downwards, so a
                // smaller value is further up.
                QVERIFY(line.to.y() <= 841.89 - 40.0 - 28.35 - 2 * 14.0);
            }
        }
    }

    void unitTallerThanAPageSplitsBetweenRows()
    {
        const ProtocolContext context = m_kit.context(m_data, m_entries);
        std::vector<std::pair<QString, QString>> pairs;
        for (int index = 0; index < 80; ++index) {
            // The second column reads the same in every row, so the rows are told apart by their
            // user names.
            pairs.emplace_back(QStringLiteral("user %1").arg(index), QStringLiteral("***"));
        }
        const PdfDisplayList list = m_kit.layOut({PdfPageGroup{
            portraitFormat(), {twoColumnSection(context, QStringLiteral("Users"), pairs, true)}}});
        // Here the rows are more than one page can hold, so moving them as a whole cannot help and
        // they have to be split.
        QCOMPARE(list.pageCount(), 3);
        const QStringList all = textsOf(list.all<PdfDisplayList::Text>());
        for (int index = 0; index < 80; ++index) {
            QCOMPARE(all.count(QStringLiteral("user %1").arg(index)), 1);
        }
        // The rows continue at the top of the next page, framed there too.
        const int second = pageOf(list, QStringLiteral("user 79"));
        QCOMPARE(second, 2);
    }

    void pageGroupOverItsLimitFails()
    {
        const ProtocolContext context = m_kit.context(m_data, m_entries);
        // The last value limits the group to three pages. The test above shows that 90 of these
        // rows already need at least three, so 200 go well beyond.
        PdfPageGroup group{portraitFormat(), {rowSection(context, 200)}, 3};
        const ProtocolPageDecoration pages = m_kit.decoration();
        // The flow is driven by hand instead of through the kit, so that the steps run inside the
        // exception check.
        PdfFlow flow(*m_kit.fonts, pages, {group});
        // The lambda is called on the spot, and its loop goes on as long as advance reports more
        // work. If the layout came to its end without the error, the loop would stop and the check
        // would fail.
        QVERIFY_THROWS_EXCEPTION(PdfPageLimitError, [&] {
            while (flow.advance(10)) {
            }
        }());
    }

    void namesBecomeCharacterLimitedLines_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("lines");
        const QString ten = QStringLiteral("ten-chars-");
        QTest::newRow("sorted by character code")
            << QStringList{u"Office 1"_s, u"Corridor"_s, u"Kitchen"_s}
            << QStringList{u"Corridor, Kitchen, Office 1"_s};
        // By character code "C" (67) comes before "a" (97), so the order is not the one a reader's
        // alphabet would give.
        QTest::newRow("capitals before small letters")
            << QStringList{u"b"_s, u"a"_s, u"C"_s} << QStringList{u"C, a, b"_s};
        QStringList eight;
        for (int index = 0; index < 8; ++index) {
            // Nine characters and a digit make names of exactly ten characters that are already in
            // sorted order.
            eight.append(ten.left(9) + QString::number(index));
        }
        // The separators do not count towards the limit: four names are 40 characters of their own
        // and 46 with their separators, and still share a line. A fifth name would make 50.
        QTest::newRow("four names of ten characters a line")
            << eight
            << QStringList{eight.mid(0, 4).join(QStringLiteral(", ")),
                           eight.mid(4, 4).join(QStringLiteral(", "))};
        const QString fortyTwo(42, QLatin1Char('x'));
        // Together with "y" the names alone would come to 43 characters, one too many. The sort
        // leaves the long name first.
        QTest::newRow("42 characters fill a line alone")
            << QStringList{fortyTwo, u"y"_s} << QStringList{fortyTwo, u"y"_s};
        // An empty list has to stay empty and not turn into one empty line.
        QTest::newRow("no names, no line") << QStringList{} << QStringList{};
    }
    void namesBecomeCharacterLimitedLines()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, lines);
        QCOMPARE(characterLimitedLines(names), lines);
    }
};

// Supplies main and runs the private slots, each test once per row of its _data slot. The class is
// declared in a source file, so its generated moc code is included below it.
QTEST_MAIN(TestProtocolLayout)
#include "tst_protocol_layout.moc"
