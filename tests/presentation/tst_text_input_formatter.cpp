/*
 * Checks the text formatters as plain value transformations: an old and a new editing value go in,
 * and the resulting text or cursor is compared. The table-driven tests pass each row through
 * edit(), which models typing at the end of the field and hands back only the text. Cursor results
 * are therefore checked in separate tests that call formatEditUpdate() directly and compare the
 * whole value.
 */
#include "presentation/kit/text_input_formatter.h"

#include <QTest>

using namespace orbilume::presentation;

namespace {

// Types `typed` after `before` (cursor at the end), as one edit.
QString edit(const std::shared_ptr<const TextInputFormatter> &formatter, const QString &before,
             const QString &typed)
{
    // The typed text arrives in one piece, as a paste would, so a formatter sees "10.0.x.1" whole
    // and not character by character.
    const QString after = before + typed;
    return formatter
        ->formatEditUpdate({before, static_cast<int>(before.size())},
                           {after, static_cast<int>(after.size())})
        .text;
}

} // namespace

// Qt Test runs the private slots and pairs them by name: filters_data() fills the table for
// filters(), which then runs once per row. Renaming one of a pair without the other breaks the
// link.
class TstTextInputFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("user name keeps lower-case letters") << "username"
                                                            << "Ab1c"
                                                            << "bc";
        // The input has 16 characters, so the limit of 15 cuts just the final "1".
        QTest::newRow("ip keeps its first 15 characters") << "ip"
                                                          << "192.168.100.2001"
                                                          << "192.168.100.200";
        // The text ends at the "x": the ".1" behind it is lost too, although both characters would
        // be accepted on their own.
        QTest::newRow("ip stops at a foreign character") << "ip"
                                                         << "10.0.x.1"
                                                         << "10.0.";
        QTest::newRow("ip takes hexadecimal digits and colons") << "ip"
                                                                << "fe80::1"
                                                                << "fe80::1";
        QTest::newRow("mac keeps 17 characters") << "mac"
                                                 << "AA:BB:CC:DD:EE:FF:00"
                                                 << "AA:BB:CC:DD:EE:FF";
        // The result is "AA" and not "AABB", because what follows the dash is not joined on.
        QTest::newRow("mac stops at a dash") << "mac"
                                             << "AA-BB"
                                             << "AA";
        // Unlike the ip and mac rows, a refused character does not end the text here; the digits
        // after it are kept.
        QTest::newRow("digits drop letters") << "digits"
                                             << "1a2b3"
                                             << "123";
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // A name other than the first three falls through to the digits formatter, so a new filter
        // needs its own branch before the last one.
        const auto formatter =
            filter == QStringLiteral("username") ? InputFormatters::usernameFormatter()
            : filter == QStringLiteral("ip")     ? InputFormatters::ipFormatter()
            : filter == QStringLiteral("mac")    ? InputFormatters::macFormatter()
                                                 : InputFormatters::digitsFormatter();
        QCOMPARE(edit(formatter, QString(), typed), kept);
    }

    void filterMovesTheCursorPastDroppedCharacters()
    {
        // The cursor at 3 stands behind "a", "B" and "1". Of these only "a" survives, so the
        // expected cursor is 1, in front of the "c".
        const auto result =
            InputFormatters::usernameFormatter()->formatEditUpdate({}, {QStringLiteral("aB1c"), 3});
        QCOMPARE(result, (TextEditingValue{QStringLiteral("ac"), 1}));
    }

    void limitRange_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // 15 followed by 0 makes 150, which is over the maximum of 100.
        QTest::newRow("above max becomes max") << "15"
                                               << "0"
                                               << "100";
        QTest::newRow("minus five becomes min") << "-"
                                                << "5"
                                                << "0";
        // The refusal gives back the old text "1"; the value is neither rounded nor cut.
        QTest::newRow("a decimal is refused") << "1"
                                              << ".5"
                                              << "1";
        QTest::newRow("empty text is accepted") << ""
                                                << ""
                                                << "";
        QTest::newRow("in range stays") << "4"
                                        << "2"
                                        << "42";
        // The minus must survive as typed text; replacing it by "0" would change the field before
        // a digit could follow.
        QTest::newRow("a lone minus reads as zero") << ""
                                                    << "-"
                                                    << "-";
        QTest::newRow("a trailing comma stays a comma") << "1"
                                                        << ","
                                                        << "1,";
    }

    void limitRange()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // The range is 0 to 100 and the last argument allows no decimals, which is what the
        // refused "1.5" relies on.
        const auto formatter = std::make_shared<const LimitRangeTextInputFormatter>(0, 100, 0);
        QCOMPARE(edit(formatter, before, typed), result);
    }

    void limitRangeWithDecimalsKeepsACommaAndPlacesTheCursorAtTheEnd()
    {
        const auto formatter = std::make_shared<const LimitRangeTextInputFormatter>(10, 100, 1);
        QCOMPARE(edit(formatter, QStringLiteral("2"), QStringLiteral("0,5")),
                 QStringLiteral("20,5"));
        // 7 is below the minimum of 10 and becomes "10". The cursor moves from 1 to 2, the end of
        // the longer text.
        const TextEditingValue clamped = formatter->formatEditUpdate({}, {QStringLiteral("7"), 1});
        QCOMPARE(clamped, (TextEditingValue{QStringLiteral("10"), 2}));
    }
};

QTEST_GUILESS_MAIN(TstTextInputFormatter)
#include "tst_text_input_formatter.moc"
