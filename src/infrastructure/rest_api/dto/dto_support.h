#pragma once

// The generic data-object mechanism of the gateway's REST interface.
//
// A data object is a class with one line per field in an X-list macro
// (continued with backslashes), for instance the lines
//     X(qint64, minimum, "minimum", Required)
//     X(qint64, value, "value", Default, -1)
// in ORBILUME_INTERVAL_FIELDS(X), followed inside the class by
//     ORBILUME_DTO(Interval, "Interval", ORBILUME_INTERVAL_FIELDS)
// and `ORBILUME_DTO_DEFINE(Interval)` in its source file. Each line names the
// field's type, its C++ name (a trailing "_" is dropped from the printed name,
// for names that are C++ keywords), its JSON key and its rule:
//
//   Required            the key must hold a value of the field's JSON type
//   Id                  like Required; the accessor implements `core::IId::id`
//   Secret              like Required; the text form shows a mask, not the value
//   Optional            absent or null gives no value (std::optional field)
//   Default, <value>    absent or null gives <value> (empty braces when omitted)
//   NotWritten, <value> read like Default, never written
//   Discriminator, <v>  the union discriminator a variant stores and writes back
//   Custom, <Converter> decoded and encoded by Converter::decode / encode
//
// Declaration order is the key order on output and the field order of the
// text form and hash. The class is built from its `Init` aggregate by name:
// `Interval({.minimum = 1, .value = 3})`.

#include "core/i_id.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace orbilume::infrastructure::dto {

using Json = nlohmann::ordered_json;

/// A JSON value of another shape than its reader expects: no object where
/// one is needed, or a key absent, null or of the wrong JSON type where the
/// field's rule forbids it. The one type error of every JSON reader.
class JsonTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// An enumeration value that names no member, or a required enumeration that
/// is missing: a program error, not a decoding exception.
class JsonArgumentError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

/// A union discriminator that names no variant of a union without fallback.
class UnionDecodingError : public std::runtime_error
{
public:
    UnionDecodingError(QString key, QString className, QString message);
    QString key() const { return m_key; }
    QString className() const { return m_className; }
    QString message() const { return m_message; }

private:
    QString m_key;
    QString m_className;
    QString m_message;
};

/// A data object with an id; the id-keyed caches hold such objects.
class IDto : public core::IId
{
protected:
    IDto() = default;
    IDto(const IDto &) = default;
    IDto &operator=(const IDto &) = default;
};

/// A device on a DALI interface: a light, a sensor or a pushbutton.
class IDevice : public IDto
{
public:
    /// The id of the DALI interface the device belongs to, if known.
    virtual std::optional<QString> interfaceId() const = 0;

protected:
    IDevice() = default;
    IDevice(const IDevice &) = default;
    IDevice &operator=(const IDevice &) = default;
};

namespace detail {

enum class Rule
{
    Required,
    Optional,
    Default,
    NotWritten,
    Discriminator,
    Secret
};

template<typename Init, typename T, Rule R>
struct Field
{
    using Type = T;
    static constexpr Rule rule = R;
    T Init::*member;
    std::string_view name;
    std::string_view key;
};

template<typename Init, typename T, typename Converter>
struct CustomField
{
    using Type = T;
    T Init::*member;
    std::string_view name;
    std::string_view key;
};

template<typename E>
struct EnumEntry
{
    E member;
    std::string_view name;
    std::string_view json;
};

/// The members of an enumeration in declaration order, each with its JSON
/// string; found by argument-dependent lookup of `enumTable(E{})`.
template<typename E, std::size_t N>
struct EnumTable
{
    std::string_view enumName;
    std::array<EnumEntry<E>, N> entries;
};

inline constexpr int noFallback = -1;

/// The discriminator key, the union's class name and the variant strings in
/// the order of the union's std::variant alternatives.
template<std::size_t N>
struct UnionTable
{
    std::string_view key;
    std::string_view className;
    std::array<std::string_view, N> strings;
    int fallback = noFallback;
};

} // namespace detail

/// The value of a union: exactly one of its variants. Variants of one
/// union compare equal only when they are the same variant with equal fields.
template<typename Self, typename... Variants>
class DtoUnion
{
public:
    using Variant = std::variant<Variants...>;

    DtoUnion(Variant value)
        : m_value(std::move(value))
    {}
    template<typename V>
    requires(std::is_same_v<V, Variants> || ...) DtoUnion(V value)
        : m_value(std::move(value))
    {}

    const Variant &value() const { return m_value; }
    template<typename V>
    const V *as() const
    {
        return std::get_if<V>(&m_value);
    }

protected:
    template<typename F>
    decltype(auto) visit(F &&function) const
    {
        return std::visit(std::forward<F>(function), m_value);
    }

private:
    Variant m_value;
};

/// The string under which an enumeration member is carried in JSON.
template<typename E>
QString enumJsonString(E member)
{
    for (const auto &entry : enumTable(E{}).entries) {
        if (entry.member == member) {
            return QString::fromUtf8(entry.json.data(), qsizetype(entry.json.size()));
        }
    }
    return {};
}

/// The text form of an enumeration member: "MeasureType.lux".
template<typename E>
QString enumText(E member)
{
    const auto table = enumTable(E{});
    for (const auto &entry : table.entries) {
        if (entry.member == member) {
            return QString::fromUtf8(table.enumName.data(), qsizetype(table.enumName.size()))
                   + QLatin1Char('.')
                   + QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
        }
    }
    return {};
}

} // namespace orbilume::infrastructure::dto

// --- field-line expansions -------------------------------------------------

#define ORBILUME_DTO_INIT_Required(T, n) T n{};
#define ORBILUME_DTO_INIT_Id(T, n) T n{};
#define ORBILUME_DTO_INIT_Secret(T, n) T n{};
#define ORBILUME_DTO_INIT_Optional(T, n) T n{};
#define ORBILUME_DTO_INIT_Default(T, n, ...) T n = T{__VA_ARGS__};
#define ORBILUME_DTO_INIT_NotWritten(T, n, ...) T n = T{__VA_ARGS__};
#define ORBILUME_DTO_INIT_Discriminator(T, n, ...) T n = T{__VA_ARGS__};
#define ORBILUME_DTO_INIT_Custom(T, n, Converter) T n{};

#define ORBILUME_DTO_RULE_FIELD(T, n, key, rule)                                                   \
    ::orbilume::infrastructure::dto::detail::Field<                                                \
        Init, T, ::orbilume::infrastructure::dto::detail::Rule::rule>{&Init::n, #n, key},
#define ORBILUME_DTO_DESC_Required(T, n, key) ORBILUME_DTO_RULE_FIELD(T, n, key, Required)
#define ORBILUME_DTO_DESC_Id(T, n, key) ORBILUME_DTO_RULE_FIELD(T, n, key, Required)
#define ORBILUME_DTO_DESC_Secret(T, n, key) ORBILUME_DTO_RULE_FIELD(T, n, key, Secret)
#define ORBILUME_DTO_DESC_Optional(T, n, key) ORBILUME_DTO_RULE_FIELD(T, n, key, Optional)
#define ORBILUME_DTO_DESC_Default(T, n, key, ...) ORBILUME_DTO_RULE_FIELD(T, n, key, Default)
#define ORBILUME_DTO_DESC_NotWritten(T, n, key, ...) ORBILUME_DTO_RULE_FIELD(T, n, key, NotWritten)
#define ORBILUME_DTO_DESC_Discriminator(T, n, key, ...)                                            \
    ORBILUME_DTO_RULE_FIELD(T, n, key, Discriminator)
#define ORBILUME_DTO_DESC_Custom(T, n, key, Converter)                                             \
    ::orbilume::infrastructure::dto::detail::CustomField<Init, T, Converter>{&Init::n, #n, key},

#define ORBILUME_DTO_GET_Required(T, n)                                                            \
    const T &n() const                                                                             \
    {                                                                                              \
        return m_fields->n;                                                                        \
    }
#define ORBILUME_DTO_GET_Id(T, n)                                                                  \
    QString n() const override                                                                     \
    {                                                                                              \
        return m_fields->n;                                                                        \
    }
#define ORBILUME_DTO_GET_Secret(T, n) ORBILUME_DTO_GET_Required(T, n)
#define ORBILUME_DTO_GET_Optional(T, n) ORBILUME_DTO_GET_Required(T, n)
#define ORBILUME_DTO_GET_Default(T, n) ORBILUME_DTO_GET_Required(T, n)
#define ORBILUME_DTO_GET_NotWritten(T, n) ORBILUME_DTO_GET_Required(T, n)
#define ORBILUME_DTO_GET_Discriminator(T, n) ORBILUME_DTO_GET_Required(T, n)
#define ORBILUME_DTO_GET_Custom(T, n) ORBILUME_DTO_GET_Required(T, n)

#define ORBILUME_DTO_X_INIT(T, n, key, rule, ...)                                                  \
    ORBILUME_DTO_INIT_##rule(T, n __VA_OPT__(, ) __VA_ARGS__)
#define ORBILUME_DTO_X_DESC(T, n, key, rule, ...)                                                  \
    ORBILUME_DTO_DESC_##rule(T, n, key __VA_OPT__(, ) __VA_ARGS__)
#define ORBILUME_DTO_X_GET(T, n, key, rule, ...) ORBILUME_DTO_GET_##rule(T, n)

// The members shared by every data object; `Name` is the class name of the
// text form ("SensorGroup.lightsensorgroup" for a union variant).
#define ORBILUME_DTO_COMMON(Class, Name, LIST)                                                     \
public:                                                                                            \
    struct Init                                                                                    \
    {                                                                                              \
        LIST(ORBILUME_DTO_X_INIT)                                                                  \
        bool operator==(const Init &) const = default;                                             \
    };                                                                                             \
    static constexpr std::string_view dtoName = Name;                                              \
    Class()                                                                                        \
        : m_fields(defaultFields())                                                                \
    {}                                                                                             \
    Class(Init init)                                                                               \
        : m_fields(std::make_shared<const Init>(std::move(init)))                                  \
    {}                                                                                             \
    LIST(ORBILUME_DTO_X_GET)                                                                       \
    /* The field values; change a copy and build a new object from it. */                          \
    const Init &init() const                                                                       \
    {                                                                                              \
        return *m_fields;                                                                          \
    }                                                                                              \
    static constexpr auto fieldTable()                                                             \
    {                                                                                              \
        return std::tuple{LIST(ORBILUME_DTO_X_DESC)};                                              \
    }                                                                                              \
    ::orbilume::infrastructure::dto::Json toJson() const;                                          \
    QString toString() const;                                                                      \
    bool operator==(const Class &other) const                                                      \
    {                                                                                              \
        return m_fields == other.m_fields || *m_fields == *other.m_fields;                         \
    }                                                                                              \
    std::size_t hashValue(std::size_t seed) const;                                                 \
    friend std::size_t qHash(const Class &object, std::size_t seed = 0)                            \
    {                                                                                              \
        return object.hashValue(seed);                                                             \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    static const std::shared_ptr<const Init> &defaultFields()                                      \
    {                                                                                              \
        static const auto fields = std::make_shared<const Init>();                                 \
        return fields;                                                                             \
    }                                                                                              \
    std::shared_ptr<const Init> m_fields;                                                          \
                                                                                                   \
public:

/// The members of a union over data-object variants; the class derives from
/// `DtoUnion<Class, Variants...>` and declares `static constexpr unionTable`.
#define ORBILUME_DTO_UNION(Class)                                                                  \
public:                                                                                            \
    using DtoUnion::DtoUnion;                                                                      \
    bool operator==(const Class &other) const                                                      \
    {                                                                                              \
        return value() == other.value();                                                           \
    }                                                                                              \
    static Class fromJson(const ::orbilume::infrastructure::dto::Json &json);                      \
    ::orbilume::infrastructure::dto::Json toJson() const;                                          \
    QString toString() const;                                                                      \
    std::size_t hashValue(std::size_t seed) const;                                                 \
    friend std::size_t qHash(const Class &object, std::size_t seed = 0)                            \
    {                                                                                              \
        return object.hashValue(seed);                                                             \
    }

#define ORBILUME_DTO_UNION_DEFINE(Class)                                                           \
    Class Class::fromJson(const ::orbilume::infrastructure::dto::Json &json)                       \
    {                                                                                              \
        return Class(::orbilume::infrastructure::dto::detail::decodeUnion<Class>(json));           \
    }                                                                                              \
    ::orbilume::infrastructure::dto::Json Class::toJson() const                                    \
    {                                                                                              \
        return std::visit([](const auto &variant) { return variant.toJson(); }, value());          \
    }                                                                                              \
    QString Class::toString() const                                                                \
    {                                                                                              \
        return std::visit([](const auto &variant) { return variant.toString(); }, value());        \
    }                                                                                              \
    std::size_t Class::hashValue(std::size_t seed) const                                           \
    {                                                                                              \
        return std::visit([seed](const auto &variant) { return variant.hashValue(seed); },         \
                          value());                                                                \
    }

/// A data object that is decoded and encoded.
#define ORBILUME_DTO(Class, Name, LIST)                                                            \
    ORBILUME_DTO_COMMON(Class, Name, LIST)                                                         \
    static Class fromJson(const ::orbilume::infrastructure::dto::Json &json);

/// A request body: encoded only, no fromJson.
#define ORBILUME_DTO_BODY(Class, Name, LIST) ORBILUME_DTO_COMMON(Class, Name, LIST)

/// Copy-with, for the classes that offer it: the callback changes the fields
/// it wants on a copy, every other field keeps its value.
#define ORBILUME_DTO_COPY_WITH(Class)                                                              \
    template<typename Change>                                                                      \
    Class copyWith(Change &&change) const                                                          \
    {                                                                                              \
        Init fields = init();                                                                      \
        std::forward<Change>(change)(fields);                                                      \
        return Class(std::move(fields));                                                           \
    }

/// Generates the members declared by ORBILUME_DTO; use in the source file.
#define ORBILUME_DTO_DEFINE(Class)                                                                 \
    Class Class::fromJson(const ::orbilume::infrastructure::dto::Json &json)                       \
    {                                                                                              \
        return Class(::orbilume::infrastructure::dto::detail::decodeFields<Class>(json));          \
    }                                                                                              \
    ORBILUME_DTO_DEFINE_BODY(Class)

/// Generates the members declared by ORBILUME_DTO_BODY.
#define ORBILUME_DTO_DEFINE_BODY(Class)                                                            \
    ::orbilume::infrastructure::dto::Json Class::toJson() const                                    \
    {                                                                                              \
        return ::orbilume::infrastructure::dto::detail::encodeFields<Class>(init());               \
    }                                                                                              \
    QString Class::toString() const                                                                \
    {                                                                                              \
        return ::orbilume::infrastructure::dto::detail::printFields<Class>(init());                \
    }                                                                                              \
    std::size_t Class::hashValue(std::size_t seed) const                                           \
    {                                                                                              \
        return ::orbilume::infrastructure::dto::detail::hashFields<Class>(init(), seed);           \
    }
