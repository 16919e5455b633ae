#pragma once

// The numeric value objects of the task modules: the `Value` union with its
// variants `MinMaxValue` and `MinMaxActiveValue`, and the colour point of a
// colour-sequence step.

#include "dto_support.h"

#include <memory>

namespace orbilume::infrastructure::dto {

/// Any JSON value, held unchanged: the gateway sends numbers, and sometimes
/// texts holding numbers. A default-built value is the integer -1, the value
/// the gateway's objects take when they send none. Equality is JSON equality:
/// the text "5" differs from the number 5, the numbers 5 and 5.0 are equal
/// (numbers compare by their exact value), members of objects compare in any
/// order; equal values hash equally.
class RawJsonValue
{
public:
    RawJsonValue();
    RawJsonValue(qint64 number);
    RawJsonValue(int number)
        : RawJsonValue(qint64(number))
    {}
    RawJsonValue(double number);
    RawJsonValue(const QString &text);
    explicit RawJsonValue(const Json &json);
    /// The JSON null: a value built with it leaves its key out on encoding.
    static RawJsonValue null();

    const Json &json() const;
    bool isNull() const;
    QString toString() const;
    bool operator==(const RawJsonValue &other) const;
    std::size_t hashValue(std::size_t seed) const;
    friend std::size_t qHash(const RawJsonValue &value, std::size_t seed = 0)
    {
        return value.hashValue(seed);
    }

private:
    std::shared_ptr<const Json> m_json;
};

namespace detail {
/// "value" of the value objects: absent or null reads as -1, anything else is
/// kept; a null value is not written.
struct RawValueConverter;
/// The stored discriminator of a union variant: absent or null gives none, a
/// text is kept, anything else is a type error.
std::optional<QString> readStoredDiscriminator(const Json &json, std::string_view key);
} // namespace detail

} // namespace orbilume::infrastructure::dto

/// Members of a variant of a union with fallback whose variants carry no
/// discriminator field: the variant keeps the discriminator text it was
/// decoded with (its own string `Own` when there was none, and when it is
/// built in code) and writes it back under `Key` after its fields. The text
/// takes no part in equality, hash or text form. Use after ORBILUME_DTO_COMMON;
/// `fromJson` decodes the variant without looking at the discriminator.
#define ORBILUME_DTO_STORED_DISCRIMINATOR(Class, Key, Own)                                         \
public:                                                                                            \
    static constexpr std::string_view discriminatorKey = Key;                                      \
    static Class fromJson(const ::orbilume::infrastructure::dto::Json &json);                      \
    const QString &storedDiscriminator() const                                                     \
    {                                                                                              \
        return m_storedDiscriminator;                                                              \
    }                                                                                              \
    Class withStoredDiscriminator(QString text) const                                              \
    {                                                                                              \
        Class copy = *this;                                                                        \
        copy.m_storedDiscriminator = std::move(text);                                              \
        return copy;                                                                               \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    QString m_storedDiscriminator = QStringLiteral(Own);                                           \
                                                                                                   \
public:

/// Generates the members of ORBILUME_DTO_COMMON and
/// ORBILUME_DTO_STORED_DISCRIMINATOR; use in the source file.
#define ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(Class)                                            \
    Class Class::fromJson(const ::orbilume::infrastructure::dto::Json &json)                       \
    {                                                                                              \
        Class object(::orbilume::infrastructure::dto::detail::decodeFields<Class>(json));          \
        if (auto text = ::orbilume::infrastructure::dto::detail::readStoredDiscriminator(          \
                json, discriminatorKey)) {                                                         \
            object.m_storedDiscriminator = std::move(*text);                                       \
        }                                                                                          \
        return object;                                                                             \
    }                                                                                              \
    ::orbilume::infrastructure::dto::Json Class::toJson() const                                    \
    {                                                                                              \
        auto json = ::orbilume::infrastructure::dto::detail::encodeFields<Class>(init());          \
        json[std::string(discriminatorKey)] = m_storedDiscriminator.toStdString();                 \
        return json;                                                                               \
    }                                                                                              \
    QString Class::toString() const                                                                \
    {                                                                                              \
        return ::orbilume::infrastructure::dto::detail::printFields<Class>(init());                \
    }                                                                                              \
    std::size_t Class::hashValue(std::size_t seed) const                                           \
    {                                                                                              \
        return ::orbilume::infrastructure::dto::detail::hashFields<Class>(init(), seed);           \
    }

namespace orbilume::infrastructure::dto {

/// The plain variant of `Value`: a raw value only.
class DefaultValue
{
#define ORBILUME_DEFAULT_VALUE_FIELDS(X)                                                           \
    X(RawJsonValue, rawValue, "value", Custom, detail::RawValueConverter)
    ORBILUME_DTO_COMMON(DefaultValue, "Value", ORBILUME_DEFAULT_VALUE_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(DefaultValue, "runtimeType", "default")
#undef ORBILUME_DEFAULT_VALUE_FIELDS

    /// The raw value as an integer; never fails (see `Value::value`).
    qint64 value() const;
};

/// A value with its allowed range.
class MinMaxValue
{
#define ORBILUME_MIN_MAX_VALUE_FIELDS(X)                                                           \
    X(RawJsonValue, rawValue, "value", Custom, detail::RawValueConverter)                          \
    X(qint64, minimum, "minimum", Default, -1)                                                     \
    X(qint64, maximum, "maximum", Default, -1)
    ORBILUME_DTO_COMMON(MinMaxValue, "Value.minMax", ORBILUME_MIN_MAX_VALUE_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(MinMaxValue, "runtimeType", "minMax")
#undef ORBILUME_MIN_MAX_VALUE_FIELDS

    qint64 value() const;
};

/// A value with its allowed range and an on/off flag.
class MinMaxActiveValue
{
#define ORBILUME_MIN_MAX_ACTIVE_VALUE_FIELDS(X)                                                    \
    X(RawJsonValue, rawValue, "value", Custom, detail::RawValueConverter)                          \
    X(qint64, minimum, "minimum", Default, -1)                                                     \
    X(qint64, maximum, "maximum", Default, -1)                                                     \
    X(bool, active, "active", Default, false)
    ORBILUME_DTO_COMMON(MinMaxActiveValue, "Value.minMaxActive",
                        ORBILUME_MIN_MAX_ACTIVE_VALUE_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(MinMaxActiveValue, "runtimeType", "minMaxActive")
#undef ORBILUME_MIN_MAX_ACTIVE_VALUE_FIELDS

    qint64 value() const;
};

/// A numeric task-module setting: a union on "runtimeType" whose unknown or
/// absent discriminator gives the plain variant.
///
/// The union's members are written out here rather than generated, because
/// its integer reading is called `value` like the variant accessor of other
/// unions; the variant is reached through `variant()` and `as<V>()`.
class Value : public DtoUnion<Value, MinMaxValue, MinMaxActiveValue, DefaultValue>
{
public:
    using DtoUnion::DtoUnion;
    /// The plain variant with the raw value -1.
    Value()
        : DtoUnion(DefaultValue())
    {}
    static constexpr detail::UnionTable<3> unionTable{
        "runtimeType", "Value", {"minMax", "minMaxActive", "default"}, 2};

    static Value fromJson(const Json &json);
    Json toJson() const;
    QString toString() const;
    std::size_t hashValue(std::size_t seed) const;
    friend std::size_t qHash(const Value &object, std::size_t seed = 0)
    {
        return object.hashValue(seed);
    }
    bool operator==(const Value &other) const { return variant() == other.variant(); }

    const Variant &variant() const { return DtoUnion::value(); }
    const RawJsonValue &rawValue() const;
    /// The raw value as an integer: a text holding an integer gives that
    /// integer, a real is rounded half away from zero, an integer is itself.
    /// Anything else gives -1 and is logged.
    qint64 value() const;
};

/// The colour temperature of a colour-sequence step.
class TaskModuleColorTemperature
{
#define ORBILUME_TASK_MODULE_COLOR_TEMPERATURE_FIELDS(X)                                           \
    X(qint64, minimum, "minimum", Required)                                                        \
    X(qint64, maximum, "maximum", Required)                                                        \
    X(qint64, value, "value", Required)
    ORBILUME_DTO(TaskModuleColorTemperature, "TaskModuleColorTemperature",
                 ORBILUME_TASK_MODULE_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_TASK_MODULE_COLOR_TEMPERATURE_FIELDS
};

/// The lightness of a colour-sequence step: `value` in percent, `dali` as a
/// DALI level.
class TaskModuleLightness
{
#define ORBILUME_TASK_MODULE_LIGHTNESS_FIELDS(X)                                                   \
    X(qint64, dali, "dali", Required)                                                              \
    X(qint64, minimum, "minimum", Required)                                                        \
    X(qint64, maximum, "maximum", Required)                                                        \
    X(qint64, value, "value", Required)
    ORBILUME_DTO(TaskModuleLightness, "TaskModuleLightness", ORBILUME_TASK_MODULE_LIGHTNESS_FIELDS)
#undef ORBILUME_TASK_MODULE_LIGHTNESS_FIELDS
};

} // namespace orbilume::infrastructure::dto
