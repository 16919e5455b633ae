/*
 * Keeps a task module's value exactly as the JSON gave it and interprets it only on request.
 * RawJsonValue holds an immutable shared JSON document, and the value classes and the union Value
 * turn it into an integer through integerOf when value() is called. Text, reals and integers are
 * all accepted, and anything unreadable gives -1 and a log entry. Equality and hashing work on the
 * raw JSON and have to stay in step: both reduce numbers through exactNumber, so that equal values
 * get equal hashes.
 */
#include "task_module_values_dto.h"

#include "dto_support_impl.h"

#include "core/qv_logger.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace orbilume::infrastructure::dto {

namespace {

// Shared by all default-constructed values, which spares them an allocation; the const element
// type keeps one holder from changing it for the others.
const auto minusOne = std::make_shared<const Json>(std::int64_t(-1));

QString valueLogSection()
{
    return QStringLiteral("communication");
}

/// The rounding of the gateway's real-valued settings: halves away from zero,
/// saturated at the ends of the 64-bit range.
qint64 roundedToInteger(double number)
{
    // For example, 2.5 gives 3 and -2.5 gives -3. NaN has no integer, so it gives -1.
    const double rounded = std::round(number);
    if (std::isnan(rounded)) {
        return -1;
    }
    // The bound is 2^63, one above the largest qint64, because that maximum has no exact double.
    // Casting a real outside the range would be undefined behavior, so both ends are handled
    // before the cast.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (rounded <= -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return qint64(rounded);
}

// Reads the raw value as an integer without ever failing: -1 stands for unreadable input, so a
// caller can't tell it from a genuine -1.
qint64 integerOf(const RawJsonValue &raw)
{
    const Json &json = raw.json();
    if (json.is_string()) {
        bool ok = false;
        // The text must be a whole decimal number once trimmed: " 42 " gives 42, but "4.5" is not
        // rounded like a real and gives -1.
        const qint64 number =
            QString::fromStdString(json.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        if (ok) {
            return number;
        }
        core::QvLogger::instance().logData(
            QStringLiteral(
                "Parsing Taskmodule Value: String for value is not a number, please check"),
            core::LogLevel::exception, valueLogSection());
        return -1;
    }
    if (json.is_number_float()) {
        return roundedToInteger(json.get<double>());
    }
    // Has to be tested before is_number_integer, which is also true for unsigned numbers. Values
    // above the qint64 maximum are capped there instead of wrapping to negative ones.
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        return number > std::uint64_t(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(number);
    }
    if (json.is_number_integer()) {
        return json.get<std::int64_t>();
    }
    // Reached by booleans, null, arrays and objects.
    core::QvLogger::instance().logData(
        QStringLiteral("Parsing Taskmodule Value: Typ error, value is not of typ string, double or "
                       "int. Please check"),
        core::LogLevel::exception, valueLogSection());
    return -1;
}

/// A number read exactly: an integer of either sign, or a real that is none.
using ExactNumber = std::variant<std::int64_t, std::uint64_t, double>;

// Gives each number one canonical form, which matters because two variants with different
// alternatives are never equal. An unsigned 5, a signed 5 and 5.0 all become the int64 5; only
// integers above the int64 maximum become uint64, and only the remaining reals stay double. The
// argument must be a number.
ExactNumber exactNumber(const Json &json)
{
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            return std::int64_t(number);
        }
        return number;
    }
    if (json.is_number_integer()) {
        return json.get<std::int64_t>();
    }
    const double number = json.get<double>();
    // Integral reals inside the 64-bit ranges are those integers (2^63 and
    // 2^64 are exact doubles, so the bounds are exact too).
    if (std::trunc(number) == number) {
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0) {
            return std::int64_t(number);
        }
        if (number >= 0 && number < 18446744073709551616.0) {
            return std::uint64_t(number);
        }
    }
    return number;
}

// Declared ahead because sameObject and sameJson call each other for nested values.
bool sameJson(const Json &a, const Json &b);

/// Objects are equal with the same members in any order.
bool sameObject(const Json &a, const Json &b)
{
    // With equal sizes and unique keys, finding each member of a in b is enough; no second pass
    // from b to a is needed.
    if (a.size() != b.size()) {
        return false;
    }
    for (auto member = a.begin(); member != a.end(); ++member) {
        const auto other = b.find(member.key());
        if (other == b.end() || !sameJson(member.value(), *other)) {
            return false;
        }
    }
    return true;
}

/// JSON equality with numbers compared by their exact value (5 and 5.0 are
/// equal, two integers that round to one double are not) and objects
/// regardless of member order: an equivalence, so that it can go with a hash.
bool sameJson(const Json &a, const Json &b)
{
    // Comes before the type check, since 5 and 5.0 have different JSON types. The number 5 and the
    // text "5" fail that check and differ.
    if (a.is_number() && b.is_number()) {
        return exactNumber(a) == exactNumber(b);
    }
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        // The form with both end iterators also returns false for arrays of different length.
        // Element order counts, unlike that of object members.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameJson);
    }
    if (a.is_object()) {
        return sameObject(a, b);
    }
    return a == b;
}

/// The hash that goes with `sameJson`.
std::size_t jsonHash(const Json &json, std::size_t seed)
{
    if (json.is_number()) {
        // Hashing the canonical form gives 5 and 5.0 the same hash, as sameJson requires.
        return std::visit([seed](auto number) { return qHash(number, seed); }, exactNumber(json));
    }
    if (json.is_array()) {
        std::size_t hash = qHash(json.size(), seed);
        for (const Json &element : json) {
            // Feeds the previous hash into the next one, so the element order changes the result.
            hash = qHashMulti(seed, hash, jsonHash(element, seed));
        }
        return hash;
    }
    if (json.is_object()) {
        // A sum, so that the member order does not count.
        std::size_t hash = qHash(json.size(), seed) + 0x6f626aU;
        for (auto member = json.begin(); member != json.end(); ++member) {
            hash += qHashMulti(seed, QByteArrayView(member.key()), jsonHash(member.value(), seed));
        }
        return hash;
    }
    return qHash(QString::fromStdString(json.dump()), seed);
}

} // namespace

RawJsonValue::RawJsonValue()
    : m_json(minusOne)
{}

RawJsonValue::RawJsonValue(qint64 number)
    : m_json(std::make_shared<const Json>(std::int64_t(number)))
{}

RawJsonValue::RawJsonValue(double number)
    : m_json(std::make_shared<const Json>(number))
{}

RawJsonValue::RawJsonValue(const QString &text)
    : m_json(std::make_shared<const Json>(text.toStdString()))
{}

RawJsonValue::RawJsonValue(const Json &json)
    : m_json(std::make_shared<const Json>(json))
{}

// Differs from a default-constructed value, which is -1: RawValueConverter leaves a null out of
// the JSON but writes -1.
RawJsonValue RawJsonValue::null()
{
    return RawJsonValue(Json(nullptr));
}

const Json &RawJsonValue::json() const
{
    return *m_json;
}

bool RawJsonValue::isNull() const
{
    return m_json->is_null();
}

QString RawJsonValue::toString() const
{
    const Json &json = *m_json;
    // Text is returned without the quotes that dump would add. The number 5 and the text "5"
    // therefore print alike although they aren't equal.
    if (json.is_string()) {
        return QString::fromStdString(json.get_ref<const std::string &>());
    }
    if (json.is_number_float()) {
        return detail::Codec<double>::print(json.get<double>());
    }
    return QString::fromStdString(json.dump());
}

bool RawJsonValue::operator==(const RawJsonValue &other) const
{
    // Values that share one document, such as two default ones, are equal without walking it.
    return m_json == other.m_json || sameJson(*m_json, *other.m_json);
}

std::size_t RawJsonValue::hashValue(std::size_t seed) const
{
    return jsonHash(*m_json, seed);
}

namespace detail {

// An explicit specialization has to be declared before its first use, so it stands above the
// definitions expanded further down.
template<>
struct Codec<RawJsonValue>
{
    static QString print(const RawJsonValue &value) { return value.toString(); }
    static std::size_t hash(const RawJsonValue &value, std::size_t seed)
    {
        return value.hashValue(seed);
    }
};

struct RawValueConverter
{
    static RawJsonValue decode(const Json *value, std::string_view)
    {
        if (value == nullptr || value->is_null()) {
            // An absent or null value becomes -1, so decoding never produces a null; encoding it
            // again writes -1.
            return RawJsonValue();
        }
        return RawJsonValue(*value);
    }
    static std::optional<Json> encode(const RawJsonValue &value)
    {
        if (value.isNull()) {
            return std::nullopt;
        }
        return value.json();
    }
};

// An absent or null key gives none, while a present value of another type is an error.
std::optional<QString> readStoredDiscriminator(const Json &json, std::string_view key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throwTypeError(key, "a string", *found);
    }
    return QString::fromStdString(found->get_ref<const std::string &>());
}

} // namespace detail

ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(DefaultValue)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(MinMaxValue)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(MinMaxActiveValue)
ORBILUME_DTO_DEFINE(TaskModuleColorTemperature)
ORBILUME_DTO_DEFINE(TaskModuleLightness)

qint64 DefaultValue::value() const
{
    // Nothing is cached: each call interprets the raw value anew, and an unreadable one is logged
    // each time.
    return integerOf(rawValue());
}

qint64 MinMaxValue::value() const
{
    return integerOf(rawValue());
}

qint64 MinMaxActiveValue::value() const
{
    return integerOf(rawValue());
}

Value Value::fromJson(const Json &json)
{
    // decodeUnion picks the variant, which the constructor then wraps.
    return Value(detail::decodeUnion<Value>(json));
}

Json Value::toJson() const
{
    return visit([](const auto &variant) { return variant.toJson(); });
}

QString Value::toString() const
{
    return visit([](const auto &variant) { return variant.toString(); });
}

std::size_t Value::hashValue(std::size_t seed) const
{
    return visit([seed](const auto &variant) { return variant.hashValue(seed); });
}

const RawJsonValue &Value::rawValue() const
{
    // The explicit return type is needed: a deduced one would be a copy, and the returned
    // reference would dangle.
    return visit([](const auto &variant) -> const RawJsonValue & { return variant.rawValue(); });
}

qint64 Value::value() const
{
    // Applies the same conversion as the single variants, so the result doesn't depend on which
    // one is held.
    return integerOf(rawValue());
}

} // namespace orbilume::infrastructure::dto
