/*
 * Edits of a text field run through a chain of formatters, each taking the value the one before it
 * returned. A formatter either filters characters and moves the cursor to match, or checks a
 * number and may answer with the old value or a bound. The ready-made formatters are built on
 * first use and then shared.
 */
#include "presentation/kit/text_input_formatter.h"

#include <cmath>

namespace orbilume::presentation {

TextEditingValue applyFormatters(const TextInputFormatters &formatters,
                                 const TextEditingValue &oldValue, TextEditingValue newValue)
{
    // Order matters: every formatter sees the same old value, so a later one that rejects the edit
    // also discards what earlier ones changed.
    for (const auto &formatter : formatters) {
        newValue = formatter->formatEditUpdate(oldValue, newValue);
    }
    return newValue;
}

FilteringTextInputFormatter::FilteringTextInputFormatter(const QString &allowPattern)
    : m_allow(allowPattern)
{}

TextEditingValue
FilteringTextInputFormatter::formatEditUpdate(const TextEditingValue &,
                                              const TextEditingValue &newValue) const
{
    TextEditingValue result;
    auto matches = m_allow.globalMatch(newValue.text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Patterns with a {0,n} count can match nothing, which adds no text.
        if (match.capturedLength() == 0) {
            continue;
        }
        // Characters dropped before the cursor move it left.
        const int keptBeforeCursor =
            qBound(0, newValue.cursor - static_cast<int>(match.capturedStart()),
                   static_cast<int>(match.capturedLength()));
        // With "[a-z]", "aB1c" and the cursor at 4, "a" sets the cursor to 1 and "c" to 1 + 1,
        // giving "ac" with the cursor at 2.
        if (newValue.cursor > match.capturedStart()) {
            result.cursor = result.text.size() + keptBeforeCursor;
        }
        result.text += match.captured();
    }
    result.cursor = qMin(result.cursor, static_cast<int>(result.text.size()));
    return result;
}

LimitRangeTextInputFormatter::LimitRangeTextInputFormatter(double min, double max, int decimals)
    : m_min(min)
    , m_max(max)
    , m_pattern(QStringLiteral("^-?\\d*\\.?\\d{0,") + QString::number(decimals)
                + QStringLiteral("}"))
{}

TextEditingValue
LimitRangeTextInputFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                               const TextEditingValue &newValue) const
{
    if (newValue.text.isEmpty()) {
        return newValue;
    }
    QString t = newValue.text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const QRegularExpressionMatch match = m_pattern.match(t);
    // The pattern has no end anchor, so the length shows leftovers: with two decimals "12.345"
    // matches only "12.34" and the edit is refused.
    if (!match.hasMatch() || match.capturedLength() != t.size()) {
        return oldValue;
    }
    bool ok = false;
    double v = t.toDouble(&ok);
    // Beginnings such as "-" or "." pass the pattern but are no number yet; they count as 0 in the
    // range check.
    if (!ok) {
        v = 0;
    }
    const auto whole = [](double bound) {
        return QString::number(static_cast<qint64>(std::trunc(bound)));
    };
    if (v < m_min) {
        const QString text = whole(m_min);
        return {text, static_cast<int>(text.size())};
    }
    // The bound loses its decimals: with a maximum of 10.5, typing "11" gives "10".
    if (v > m_max) {
        const QString text = whole(m_max);
        return {text, static_cast<int>(text.size())};
    }
    return newValue;
}

std::shared_ptr<const TextInputFormatter> InputFormatters::usernameFormatter()
{
    static const auto formatter =
        std::make_shared<const FilteringTextInputFormatter>(QStringLiteral("[a-z]"));
    return formatter;
}

std::shared_ptr<const TextInputFormatter> InputFormatters::ipFormatter()
{
    // Anchored at the start, so the text is cut at the first other character or after 15, whereas
    // unanchored patterns drop characters one by one.
    static const auto formatter =
        std::make_shared<const FilteringTextInputFormatter>(QStringLiteral("^[0-9a-fA-F.:]{0,15}"));
    return formatter;
}

std::shared_ptr<const TextInputFormatter> InputFormatters::macFormatter()
{
    static const auto formatter =
        std::make_shared<const FilteringTextInputFormatter>(QStringLiteral("^[0-9a-fA-F:]{0,17}"));
    return formatter;
}

std::shared_ptr<const TextInputFormatter> InputFormatters::digitsFormatter()
{
    static const auto formatter =
        std::make_shared<const FilteringTextInputFormatter>(QStringLiteral("\\d"));
    return formatter;
}

} // namespace orbilume::presentation
