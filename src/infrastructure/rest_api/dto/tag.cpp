/*
 * Converts between tag strings and Tag objects. Parsing picks the separator that occurs first and
 * stores it in the tag, so toTagString writes the tag back in the style it was read in. getMap
 * collects parsed tags by key, and tagMapToList and tagsToMap turn tags into strings again for
 * lists and request bodies.
 */
#include "tag.h"

#include "dto_support_impl.h"

#include <QRegularExpression>

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE_BODY(Tag)

namespace {
const QString equalsSeparator = QStringLiteral("=");
// The blank belongs to the separator, so "a:b" is no tag while "a: b" is one.
const QString colonSeparator = QStringLiteral(": ");
} // namespace

std::optional<Tag> Tag::parseTag(const QString &text)
{
    const qsizetype equals = text.indexOf(equalsSeparator);
    const qsizetype colon = text.indexOf(colonSeparator);
    QString separator;
    // A text with neither separator also lands here; the split then gives a single piece and the
    // size test rejects it.
    if (equals < 0) {
        separator = colonSeparator;
    } else if (colon < 0) {
        separator = equalsSeparator;
    } else {
        // The earlier separator wins, so "a=b: c" has the key "a" and the value "b: c".
        separator = equals < colon ? equalsSeparator : colonSeparator;
    }
    const QStringList pieces = text.split(separator);
    // Empty pieces count, so "key=" is a tag with an empty value.
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return Tag({.key = pieces.at(0), .value = pieces.at(1), .separator = separator});
}

TagMap Tag::getMap(const QList<QString> &texts)
{
    TagMap map;
    for (const QString &text : texts) {
        if (std::optional<Tag> tag = parseTag(text)) {
            map.set(tag->key(), *tag);
        }
    }
    return map;
}

Tag Tag::color(qint64 color)
{
    return Tag({.key = QStringLiteral("color"),
                .value = QString::number(color),
                .separator = colonSeparator});
}

std::optional<qint64> Tag::intValue() const
{
    QString text = value();
    // "#FF8000" becomes "0xFFFF8000", which reads as 4294934528; the added FF is the opaque alpha
    // byte.
    if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) {
        text.replace(hash, 1, QStringLiteral("0xFF"));
    }
    // Decimal digits or "0x" and hexadecimal digits, each with an optional
    // sign; nothing else is a number (no inner blanks, no second prefix).
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)(?:0x([0-9a-fA-F]+)|([0-9]+))\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const bool hexadecimal = match.capturedLength(2) > 0;
    const QString sign = match.captured(1);
    bool ok = false;
    // The sign is joined to the digits without their prefix: "-0x10" is parsed as "-10" in base 16
    // and gives -16. Digits beyond the 64-bit range clear `ok` and give no value.
    const qint64 result =
        (sign + match.captured(hexadecimal ? 2 : 3)).toLongLong(&ok, hexadecimal ? 16 : 10);
    return ok ? std::optional<qint64>(result) : std::nullopt;
}

QString Tag::toTagString() const
{
    return key() + separator() + value();
}

Json tagsToMap(const QList<Tag> &tags)
{
    // Starting from an explicit array makes an empty tag list come out as [] and not as null.
    Json list = Json::array();
    for (const Tag &tag : tags) {
        list.push_back(tag.toTagString().toStdString());
    }
    return Json{{"tags", list}};
}

QString tagsToJsonString(const QList<Tag> &tags)
{
    return QString::fromStdString(tagsToMap(tags).dump());
}

QList<QString> tagMapToList(const TagMap &map)
{
    QList<QString> result;
    for (const auto &[key, tag] : map) {
        result.append(tag.toTagString());
    }
    return result;
}

} // namespace orbilume::infrastructure::dto
