/*
 * Text helpers for decoding JSON objects, sorting names, cleaning text and comparing without
 * regard to case. They keep no state between calls, and the cleaning function walks UTF-16 units
 * but judges whole characters.
 */
#include "string_extensions.h"

#include <nlohmann/json.hpp>

namespace orbilume::core {

nlohmann::ordered_json toJsonObject(const QString &text)
{
    auto json = nlohmann::ordered_json::parse(text.toStdString());
    // Valid JSON such as "[1]" or "null" parses without error, so the object check needs its own
    // throw.
    if (!json.is_object()) {
        throw nlohmann::ordered_json::type_error::create(302, "the JSON text is not an object",
                                                         &json);
    }
    return json;
}

QCollator naturalOrder()
{
    // The C locale compares code points and knows no numeric mode.
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English);
    }
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

bool isHidden(QChar::Category category)
{
    switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

} // namespace

QString withoutControlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character above U+FFFF is two units, each of surrogate category. The pair is joined
        // before the test, since testing the halves singly would drop every emoji.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (!isHidden(QChar::category(QChar::surrogateToUcs4(c, low)))) {
                kept.append(c).append(low);
            }
        } else if (!isHidden(c.category())) {
            // A lone surrogate is hidden too: it is no character.
            kept.append(c);
        }
    }
    return kept;
}

bool equalsIgnoreCase(const QString &text, const QString &other)
{
    // Both sides are lowered by Unicode rules, independent of the user's locale.
    return text.toLower() == other.toLower();
}

bool containsIgnoreCase(const QString &text, const QString &other)
{
    return text.toLower().contains(other.toLower());
}

} // namespace orbilume::core
