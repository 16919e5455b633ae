#include "dto_support_impl.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace orbilume::infrastructure::dto {

UnionDecodingError::UnionDecodingError(QString key, QString className, QString message)
    : std::runtime_error(message.toStdString())
    , m_key(std::move(key))
    , m_className(std::move(className))
    , m_message(std::move(message))
{}

namespace detail {

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

QString fieldName(std::string_view name)
{
    // A field whose name is a C++ keyword carries a trailing "_" in C++ only.
    if (name.ends_with('_')) {
        name.remove_suffix(1);
    }
    return keyText(name);
}

QString jsonText(const Json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

QString secretMask()
{
    return QStringLiteral("********");
}

void throwTypeError(std::string_view key, const char *expected, const Json &value)
{
    throw JsonTypeError(QStringLiteral("\"%1\": expected %2, got %3")
                            .arg(keyText(key), QLatin1StringView(expected),
                                 QString::fromStdString(value.dump()))
                            .toStdString());
}

void throwMissing(std::string_view key)
{
    throw JsonTypeError(
        QStringLiteral("\"%1\": required key is absent or null").arg(keyText(key)).toStdString());
}

void throwMissingEnum(std::string_view key, std::string_view enumName)
{
    throw JsonArgumentError(QStringLiteral("\"%1\": a value of %2 is required")
                                .arg(keyText(key), keyText(enumName))
                                .toStdString());
}

void throwUnknownEnum(std::string_view key, std::string_view enumName, const Json &value,
                      const QStringList &supported)
{
    throw JsonArgumentError(
        QStringLiteral("\"%1\": `%2` is not one of the supported values of %3: %4")
            .arg(keyText(key), jsonText(value), keyText(enumName),
                 supported.join(QLatin1StringView(", ")))
            .toStdString());
}

void throwUnionError(std::string_view key, std::string_view className, const Json *value)
{
    const QString text = value ? jsonText(*value) : QStringLiteral("null");
    throw UnionDecodingError(keyText(key), keyText(className),
                             QStringLiteral("Invalid union type \"%1\"!").arg(text));
}

QString Codec<QString>::decode(const Json &value, std::string_view key)
{
    if (!value.is_string()) {
        throwTypeError(key, "a string", value);
    }
    return QString::fromStdString(value.get_ref<const std::string &>());
}

Json Codec<QString>::encode(const QString &value)
{
    return Json(value.toStdString());
}

qint64 Codec<qint64>::decode(const Json &value, std::string_view key)
{
    constexpr auto max = std::numeric_limits<qint64>::max();
    constexpr auto min = std::numeric_limits<qint64>::min();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > std::uint64_t(max) ? max : qint64(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or beyond it saturates.
        if (number >= 9223372036854775808.0) {
            return max;
        }
        if (number <= -9223372036854775808.0) {
            return min;
        }
        return qint64(number);
    }
    throwTypeError(key, "a number", value);
}

double Codec<double>::decode(const Json &value, std::string_view key)
{
    if (!value.is_number()) {
        throwTypeError(key, "a number", value);
    }
    return value.get<double>();
}

QString Codec<double>::print(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))
        && !text.contains(QLatin1Char('e'))) {
        text += QLatin1StringView(".0");
    }
    return text;
}

bool Codec<bool>::decode(const Json &value, std::string_view key)
{
    if (!value.is_boolean()) {
        throwTypeError(key, "a boolean", value);
    }
    return value.get<bool>();
}

} // namespace detail
} // namespace orbilume::infrastructure::dto
