/*
 * Converts single JSON values to C++ values and back, and raises the errors for those that do not
 * fit. A decoder receives the value with its key, uses the key only to name the culprit in an
 * error, and either returns a full value or throws. A wrong kind of value or a missing required
 * key gives JsonTypeError, an enum or range problem JsonArgumentError, and an unknown union type
 * UnionDecodingError. Two integer decoders differ on purpose-relevant behaviour: the plain one
 * clamps to the 64-bit limits, while decodeIntegerIn refuses what lies outside its bounds.
 */
#include "dto_support_impl.h"
#include "value_pool.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace orbilume::infrastructure::dto {

// The base class is initialised before the members, so what() gets its copy of the text before
// `message` is moved from.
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

// Gives the name to show for a C++ member: "default_" becomes "default". One underscore at most is
// removed.
QString fieldName(std::string_view name)
{
    // A field whose name is a C++ keyword carries a trailing "_" in C++ only.
    if (name.ends_with('_')) {
        name.remove_suffix(1);
    }
    return keyText(name);
}

// A string yields its bare characters, since dump() would put quotes around it; other values yield
// their JSON text, such as "true" or "[1,2]".
QString jsonText(const Json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

namespace {

/// A value as an error names it: a scalar as it stands, an array or object
/// by its kind only (it may be large or deeply nested).
QString errorText(const Json &value)
{
    return value.is_structured() ? QString::fromLatin1(value.type_name()) : jsonText(value);
}

} // namespace

// The mask has a fixed length, so it does not show how long the hidden text is.
QString secretMask()
{
    return QStringLiteral("********");
}

// Matches the word anywhere in the key and in any case: "userPassword" counts, "passwd" does not.
bool isPasswordKey(std::string_view key)
{
    return QLatin1StringView(key.data(), qsizetype(key.size()))
        .contains(QLatin1StringView("password"), Qt::CaseInsensitive);
}

// The three texts go into one arg() call, which fills all places at once; a "%2" inside a key is
// therefore not taken for a placeholder.
void throwTypeError(std::string_view key, const char *expected, const Json &value)
{
    // The kind of value only: the value may be large, deeply nested or
    // secret.
    throw JsonTypeError(
        QStringLiteral("\"%1\": expected %2, got %3")
            .arg(keyText(key), QLatin1StringView(expected), QLatin1StringView(value.type_name()))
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

// Lists the supported values in the message, next to the rejected one; an array or object appears
// there only as its kind.
void throwUnknownEnum(std::string_view key, std::string_view enumName, const Json &value,
                      const QStringList &supported)
{
    throw JsonArgumentError(
        QStringLiteral("\"%1\": `%2` is not one of the supported values of %3: %4")
            .arg(keyText(key), errorText(value), keyText(enumName),
                 supported.join(QLatin1StringView(", ")))
            .toStdString());
}

// `value` may be a null pointer, which is reported as "null". The message holds only the value;
// key and class name travel as fields of the exception.
void throwUnionError(std::string_view key, std::string_view className, const Json *value)
{
    const QString text = value ? errorText(*value) : QStringLiteral("null");
    throw UnionDecodingError(keyText(key), keyText(className),
                             QStringLiteral("Invalid union type \"%1\"!").arg(text));
}

QString Codec<QString>::decode(const Json &value, std::string_view key)
{
    if (!value.is_string()) {
        throwTypeError(key, "a string", value);
    }
    // get_ref reads the string in place, without a std::string copy, and relies on the kind check
    // above.
    return ValuePool::shared(QString::fromStdString(value.get_ref<const std::string &>()));
}

Json Codec<QString>::encode(const QString &value)
{
    return Json(value.toStdString());
}

qint64 Codec<qint64>::decode(const Json &value, std::string_view key)
{
    constexpr auto max = std::numeric_limits<qint64>::max();
    constexpr auto min = std::numeric_limits<qint64>::min();
    // Unsigned must be tested first, because is_number_integer() is true for unsigned values as
    // well. 18446744073709551615 is thus clamped to the maximum; read as signed it would turn into
    // -1.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > std::uint64_t(max) ? max : qint64(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. The limits are tested
        // before the cast, which is undefined for a double outside the qint64 range.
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

// Reads a number that must lie in min..max, both included, and throws where Codec<qint64> would
// clamp. `min` must not be above 0 nor `max` below it, as the unsigned branch compares with `max`
// alone.
qint64 decodeIntegerIn(const Json &value, std::string_view key, qint64 min, qint64 max)
{
    if (!value.is_number()) {
        throwTypeError(key, "a number", value);
    }
    bool inRange = false;
    qint64 number = 0;
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        inRange = unsignedNumber <= std::uint64_t(max);
        number = inRange ? qint64(unsignedNumber) : 0;
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
        inRange = number >= min && number <= max;
    } else {
        // With a 32-bit maximum, 2147483647.9 is cut to 2147483647 and accepted, while
        // 2147483648.0 is refused. For 64 bits double(max) is already 2^63, and adding one leaves
        // it there. NaN fails both comparisons and is refused.
        const double truncated = std::trunc(value.get<double>());
        // Compared as doubles: the bounds used (of 32 and of 64 bits) are
        // exact as doubles once one is added to the upper one.
        inRange = truncated >= double(min) && truncated < double(max) + 1.0;
        number = inRange ? qint64(truncated) : 0;
    }
    if (!inRange) {
        throw JsonArgumentError(QStringLiteral("\"%1\": the number lies outside %2..%3")
                                    .arg(keyText(key))
                                    .arg(min)
                                    .arg(max)
                                    .toStdString());
    }
    return number;
}

// Integers are accepted too, so 3 reads as 3.0; beyond 2^53 an integer may be rounded to the
// nearest double.
double Codec<double>::decode(const Json &value, std::string_view key)
{
    if (!value.is_number()) {
        throwTypeError(key, "a number", value);
    }
    return value.get<double>();
}

QString Codec<double>::print(double value)
{
    // The shortest text that reads back as the same number: plain decimals
    // from 1e-6 up to below 1e21 (an integral value keeps a ".0"), exponent
    // form outside that range ("1e-7", "1.5e+21").
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    }
    // The longest shortest form has 24 characters (sign, 17 digits, point, "e-308"), so the
    // conversion fits and its error code needs no check.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), std::size_t(result.ptr - buffer.data()));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    // stoi accepts the sign and the padding zero of "e+03" or "e-07", so the exponent can later be
    // written without padding.
    const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
    QString text;
    if (mantissa.starts_with('-')) {
        text += QLatin1Char('-');
        mantissa.remove_prefix(1);
    }
    QString digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += QLatin1Char(c);
        }
    }
    const int count = int(digits.size());
    // 1234.5 arrives as "1.2345e+03": digits "12345", count 5, point 4, which the second branch
    // prints as "1234.5". 0.05 has point -1 and becomes "0." + "0" + "5".
    const int point = exponent + 1; // digits before the decimal point
    // Whole numbers come first: 100 has the single digit "1" and point 3, so two zeros and ".0"
    // are added. The next branch would print "1." for it. Zero has point 1 and gives "0.0".
    if (count <= point && point <= 21) {
        text += digits + QString(point - count, QLatin1Char('0')) + QLatin1StringView(".0");
    } else if (0 < point && point <= 21) {
        text += digits.left(point) + QLatin1Char('.') + digits.mid(point);
    } else if (-6 < point && point <= 0) {
        text += QLatin1StringView("0.") + QString(-point, QLatin1Char('0')) + digits;
    } else {
        text += digits.left(1);
        if (count > 1) {
            text += QLatin1Char('.') + digits.mid(1);
        }
        text += QLatin1Char('e');
        text += QLatin1Char(exponent < 0 ? '-' : '+');
        text += QString::number(std::abs(exponent));
    }
    return text;
}

// Only true and false are accepted; 0, 1 and "true" throw.
bool Codec<bool>::decode(const Json &value, std::string_view key)
{
    if (!value.is_boolean()) {
        throwTypeError(key, "a boolean", value);
    }
    return value.get<bool>();
}

} // namespace detail
} // namespace orbilume::infrastructure::dto
