/*
 * Converts between JSON and the fields of a data object, and gives those fields a text form and a
 * hash. Four functions walk a class's fieldTable in declaration order: the field's rule decides
 * what an absent, null or secret value means, and the Codec chosen by the field's type converts
 * the value. Codecs call each other for lists, maps and optionals, and re-enter the field walk
 * through a nested class's fromJson. A union reads its discriminator to choose a variant, which
 * then decodes the whole object. Failures are thrown, so no half-filled object is returned.
 */
#pragma once

// The generic conversions behind ORBILUME_DTO_DEFINE. Included by the source
// files of the data objects only, so that the JSON library and the templates
// are compiled once per family of data objects.

#include "dto_support.h"
#include "value_pool.h"

#include "core/ordered_map.h"

#include <QHashFunctions>

#include <nlohmann/json.hpp>

#include <concepts>
#include <limits>
#include <type_traits>

namespace orbilume::infrastructure::dto::detail {

QString keyText(std::string_view key);
QString fieldName(std::string_view name);
// The throwing helpers must stay [[noreturn]]: callers such as the enumeration decoder end with
// such a call and have no return statement after it.
[[noreturn]] void throwTypeError(std::string_view key, const char *expected, const Json &value);
[[noreturn]] void throwMissing(std::string_view key);
[[noreturn]] void throwMissingEnum(std::string_view key, std::string_view enumName);
[[noreturn]] void throwUnknownEnum(std::string_view key, std::string_view enumName,
                                   const Json &value, const QStringList &supported);
QString jsonText(const Json &value);
QString secretMask();
/// Whether a JSON key names a password ("password", "adminPassword", ...).
bool isPasswordKey(std::string_view key);

// Left undefined on purpose of dispatch: a field whose type matches no specialization below fails
// to compile. A specialization supplies static decode, encode, print and hash.
template<typename T>
struct Codec;

template<>
struct Codec<QString>
{
    static QString decode(const Json &value, std::string_view key);
    static Json encode(const QString &value);
    static QString print(const QString &value) { return value; }
    static std::size_t hash(const QString &value, std::size_t seed) { return qHash(value, seed); }
};

/// Integers are 64 bits wide; any JSON number is accepted and truncated toward
/// zero, a number beyond the 64-bit range saturates.
template<>
struct Codec<qint64>
{
    static qint64 decode(const Json &value, std::string_view key);
    static Json encode(qint64 value) { return Json(static_cast<std::int64_t>(value)); }
    static QString print(qint64 value) { return QString::number(value); }
    static std::size_t hash(qint64 value, std::size_t seed) { return qHash(value, seed); }
};

/// Any JSON number truncated toward zero, refused with an argument error
/// naming the key when it lies outside `min`..`max`: nothing is clamped.
qint64 decodeIntegerIn(const Json &value, std::string_view key, qint64 min, qint64 max);

/// 32-bit integers, for values from files, where a number the program cannot
/// hold is an error rather than cut to fit.
template<>
struct Codec<int>
{
    // The range check comes before the cast, so int() never has to cut a value: 3000000000 is
    // refused instead of wrapping to a negative number.
    static int decode(const Json &value, std::string_view key)
    {
        return int(decodeIntegerIn(value, key, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
    }
    static Json encode(int value) { return Json(value); }
    static QString print(int value) { return QString::number(value); }
    static std::size_t hash(int value, std::size_t seed) { return qHash(value, seed); }
};

template<>
struct Codec<double>
{
    static double decode(const Json &value, std::string_view key);
    static Json encode(double value) { return Json(value); }
    static QString print(double value);
    static std::size_t hash(double value, std::size_t seed) { return qHash(value, seed); }
};

template<>
struct Codec<bool>
{
    static bool decode(const Json &value, std::string_view key);
    static Json encode(bool value) { return Json(value); }
    static QString print(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }
    static std::size_t hash(bool value, std::size_t seed) { return qHash(value, seed); }
};

// An enumeration qualifies only if enumTable is declared for it; without the table it matches no
// Codec and cannot be used as a field type.
template<typename E>
concept DtoEnum = std::is_enum_v<E> && requires
{
    enumTable(E{});
};

template<DtoEnum E>
struct Codec<E>
{
    static E decode(const Json &value, std::string_view key)
    {
        const auto table = enumTable(E{});
        // A number, null or other non-string value skips the search and ends in the same
        // unknown-member error as an unmatched string. The comparison is exact, so case matters.
        if (value.is_string()) {
            const auto &text = value.template get_ref<const std::string &>();
            for (const auto &entry : table.entries) {
                if (entry.json == text) {
                    return entry.member;
                }
            }
        }
        QStringList supported;
        for (const auto &entry : table.entries) {
            supported.append(keyText(entry.json));
        }
        throwUnknownEnum(key, table.enumName, value, supported);
    }
    static Json encode(E value) { return Json(enumJsonString(value).toStdString()); }
    static QString print(E value) { return enumText(value); }
    static std::size_t hash(E value, std::size_t seed)
    {
        // Hashes the member's numeric value, so reordering the enumeration's members can change
        // hashes but not the JSON strings.
        return qHash(static_cast<std::underlying_type_t<E>>(value), seed);
    }
};

/// Data objects and unions bring their own conversions.
template<typename T>
concept DtoClass = requires(const T &object, const Json &json, std::size_t seed)
{
    {
        T::fromJson(json)
        } -> std::same_as<T>;
    {
        object.toJson()
        } -> std::same_as<Json>;
    {
        object.toString()
        } -> std::same_as<QString>;
    {
        object.hashValue(seed)
        } -> std::same_as<std::size_t>;
};

// DtoClass without fromJson. Request bodies meet this weaker concept, which lets them be encoded,
// printed and hashed as nested fields.
template<typename T>
concept EncodableClass = requires(const T &object, std::size_t seed)
{
    {
        object.toJson()
        } -> std::same_as<Json>;
    {
        object.toString()
        } -> std::same_as<QString>;
    {
        object.hashValue(seed)
        } -> std::same_as<std::size_t>;
};

template<EncodableClass T>
struct Codec<T>
{
    static T decode(const Json &value, std::string_view key)
    {
        if constexpr (DtoClass<T>) {
            // Checked here although decodeFields checks again, because here the error can name the
            // JSON key that holds the value; decodeFields knows only the class name.
            if (!value.is_object()) {
                throwTypeError(key, "an object", value);
            }
            // Only nested objects take the way through the pool. An object decoded by a direct
            // call to its class's fromJson does not pass here.
            return ValuePool::shared(T::fromJson(value));
        } else {
            // The assertion depends on T, so it fires only when decode is instantiated for a
            // request body; using the other three functions on such a class compiles.
            Q_UNUSED(value)
            Q_UNUSED(key)
            static_assert(DtoClass<T>, "a request body cannot be decoded");
        }
    }
    static Json encode(const T &value) { return value.toJson(); }
    static QString print(const T &value) { return value.toString(); }
    static std::size_t hash(const T &value, std::size_t seed) { return value.hashValue(seed); }
};

// There is no encode: encodeField unwraps the optional itself and leaves the key out when it is
// empty. An optional nested in a list or map therefore cannot be encoded.
template<typename T>
struct Codec<std::optional<T>>
{
    static std::optional<T> decode(const Json &value, std::string_view key)
    {
        // Null is not handled here and goes on to the inner Codec. decodeField filters it out
        // beforehand, so an absent or null key leaves the optional field as it was.
        return Codec<T>::decode(value, key);
    }
    static QString print(const std::optional<T> &value)
    {
        return value ? Codec<T>::print(*value) : QStringLiteral("null");
    }
    static std::size_t hash(const std::optional<T> &value, std::size_t seed)
    {
        // A present value hashes exactly like the bare T, while an empty one hashes a fixed
        // constant, so it still depends on the seed.
        return value ? Codec<T>::hash(*value, seed) : qHash(0x6e756c6cU, seed);
    }
};

template<typename T>
struct Codec<QList<T>>
{
    static QList<T> decode(const Json &value, std::string_view key)
    {
        if (!value.is_array()) {
            throwTypeError(key, "an array", value);
        }
        QList<T> result;
        result.reserve(qsizetype(value.size()));
        for (const Json &element : value) {
            // A null enumeration element names no member: an argument error
            // like any unknown string, not a type error.
            if constexpr (!DtoEnum<T>) {
                if (element.is_null()) {
                    throwTypeError(key, "no null element", element);
                }
            }
            // Elements are decoded under the list's own key, so an error names the list and not
            // the position of the bad element.
            result.append(Codec<T>::decode(element, key));
        }
        return result;
    }
    static Json encode(const QList<T> &value)
    {
        Json result = Json::array();
        for (const T &element : value) {
            result.push_back(Codec<T>::encode(element));
        }
        return result;
    }
    static QString print(const QList<T> &value)
    {
        QStringList parts;
        for (const T &element : value) {
            parts.append(Codec<T>::print(element));
        }
        return QLatin1Char('[') + parts.join(QLatin1StringView(", ")) + QLatin1Char(']');
    }
    static std::size_t hash(const QList<T> &value, std::size_t seed)
    {
        QtPrivate::QHashCombine combine;
        // The length goes in first, so even an empty list changes the seed. The elements are then
        // combined one after another, which makes their order count, as it does in list equality.
        seed = combine(seed, value.size());
        for (const T &element : value) {
            seed = combine(seed, Codec<T>::hash(element, 0));
        }
        return seed;
    }
};

/// Maps keep the key order of the JSON object; their equality and hash ignore it.
template<typename T>
struct Codec<core::OrderedMap<QString, T>>
{
    using Map = core::OrderedMap<QString, T>;
    static Map decode(const Json &value, std::string_view key)
    {
        if (!value.is_object()) {
            throwTypeError(key, "an object", value);
        }
        Map result;
        for (const auto &[entryKey, entry] : value.items()) {
            if (entry.is_null()) {
                // The error names the entry's own key, not the map's. Unlike in a list, a null
                // entry is a type error here even when T is an enumeration.
                throwTypeError(entryKey, "a value", entry);
            }
            result.set(QString::fromStdString(entryKey), Codec<T>::decode(entry, entryKey));
        }
        return result;
    }
    static Json encode(const Map &value)
    {
        Json result = Json::object();
        for (const auto &[entryKey, entry] : value) {
            result[entryKey.toStdString()] = Codec<T>::encode(entry);
        }
        return result;
    }
    static QString print(const Map &value)
    {
        QStringList parts;
        for (const auto &[entryKey, entry] : value) {
            parts.append(entryKey + QLatin1StringView(": ") + Codec<T>::print(entry));
        }
        return QLatin1Char('{') + parts.join(QLatin1StringView(", ")) + QLatin1Char('}');
    }
    static std::size_t hash(const Map &value, std::size_t seed)
    {
        std::size_t sum = 0;
        for (const auto &[entryKey, entry] : value) {
            // The value's hash seeds the key's hash, tying the two together: {a: 1, b: 2} and {a:
            // 2, b: 1} sum different terms. Addition ignores order, so {b: 2, a: 1} gives the same
            // sum as {a: 1, b: 2}; unsigned overflow simply wraps.
            sum += qHash(entryKey, Codec<T>::hash(entry, 0));
        }
        return qHashMulti(seed, value.size(), sum);
    }
};

template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

template<typename T>
constexpr bool isEnumField()
{
    if constexpr (IsOptional<T>::value) {
        return DtoEnum<typename T::value_type>;
    } else {
        return DtoEnum<T>;
    }
}

// Call it only where isEnumField<T>() holds; for other types enumTable has no match and the
// instantiation fails.
template<typename T>
std::string_view enumNameOf()
{
    if constexpr (IsOptional<T>::value) {
        return enumTable(typename T::value_type{}).enumName;
    } else {
        return enumTable(T{}).enumName;
    }
}

/// Finds an object's members for its fields in turn. Fields are mostly
/// declared in the order the gateway writes its members, so each search
/// starts after the member found last and wraps around: about one pass over
/// the members for the whole object instead of one per field.
class MemberCursor
{
public:
    // Keeps a reference to the members, so the JSON object must outlive the cursor and stay
    // unchanged. get_ref throws on anything but an object, which is why decodeFields checks the
    // type first.
    explicit MemberCursor(const Json &object)
        : m_members(object.get_ref<const Json::object_t &>())
    {}

    /// The member named `key`, or null.
    const Json *find(std::string_view key)
    {
        const std::size_t count = m_members.size();
        for (std::size_t step = 0; step < count; ++step) {
            // With members a, b, c, finding b sets m_next to 2; a search for a then tries c, wraps
            // to index 0 and sets m_next to 1. After the last member m_next equals count, and the
            // remainder brings it back to 0. An empty object never enters the loop, so there is no
            // division by zero.
            const std::size_t at = (m_next + step) % count;
            const auto &member = *(m_members.begin() + std::ptrdiff_t(at));
            if (member.first == key) {
                m_next = at + 1;
                return &member.second;
            }
        }
        // A missing key costs one full pass but leaves m_next alone, so the next field still
        // starts at the right place.
        return nullptr;
    }

private:
    const Json::object_t &m_members;
    std::size_t m_next = 0;
};

template<typename Init, typename T, Rule R>
void decodeField(MemberCursor &members, Init &init, const Field<Init, T, R> &field)
{
    const Json *found = members.find(field.key);
    // Null counts as absent for every rule handled here.
    const bool present = found && !found->is_null();
    if constexpr (R == Rule::Discriminator) {
        if (found && found->is_string()) {
            init.*field.member = QString::fromStdString(found->template get<std::string>());
        } else if (present) {
            // A discriminator of another type is kept as its JSON text instead of failing, so the
            // number 5 is stored as a string and written back as one. When it is absent or null,
            // the declared default stays.
            init.*field.member = jsonText(*found);
        }
    } else if constexpr (R == Rule::Required || R == Rule::Secret) {
        if (!present) {
            if constexpr (isEnumField<T>()) {
                throwMissingEnum(field.key, enumNameOf<T>());
            } else {
                throwMissing(field.key);
            }
        }
        init.*field.member = Codec<T>::decode(*found, field.key);
    } else if (present) {
        // Reached for Optional, Default and NotWritten. If the value is absent, nothing is
        // assigned and the initial value from Init remains; a present value of the wrong type
        // still throws.
        init.*field.member = Codec<T>::decode(*found, field.key);
    }
}

template<typename Init, typename T, typename Converter>
void decodeField(MemberCursor &members, Init &init, const CustomField<Init, T, Converter> &field)
{
    // The converter gets a null pointer for an absent key but a pointer to a JSON null for an
    // explicit one, so it must handle both itself.
    init.*field.member = Converter::decode(members.find(field.key), field.key);
}

template<typename Class>
typename Class::Init decodeFields(const Json &json)
{
    if (!json.is_object()) {
        throwTypeError(Class::dtoName, "an object", json);
    }
    // Value initialization puts each field's declared default in place before any JSON is read.
    typename Class::Init init{};
    MemberCursor members(json);
    // The comma fold runs left to right, so fields are searched in declaration order, which keeps
    // the shared cursor fast, and the first bad field decides which error is thrown.
    std::apply([&](const auto &...field) { (decodeField(members, init, field), ...); },
               Class::fieldTable());
    return init;
}

template<typename Init, typename T, Rule R>
void encodeField(Json &json, const Init &init, const Field<Init, T, R> &field)
{
    if constexpr (R != Rule::NotWritten) {
        const T &value = init.*field.member;
        const std::string key(field.key);
        if constexpr (IsOptional<T>::value) {
            // An empty optional omits its key; it is never written as null.
            if (value) {
                json[key] = Codec<typename T::value_type>::encode(*value);
            }
        } else {
            json[key] = Codec<T>::encode(value);
        }
    }
}

template<typename Init, typename T, typename Converter>
void encodeField(Json &json, const Init &init, const CustomField<Init, T, Converter> &field)
{
    // An empty result from the converter leaves the key out.
    if (std::optional<Json> value = Converter::encode(init.*field.member)) {
        json[std::string(field.key)] = std::move(*value);
    }
}

template<typename Class>
Json encodeFields(const typename Class::Init &init)
{
    Json json = Json::object();
    std::apply([&](const auto &...field) { (encodeField(json, init, field), ...); },
               Class::fieldTable());
    return json;
}

template<typename Init, typename F>
QString printField(const Init &init, const F &field)
{
    using T = typename F::Type;
    QString value;
    // A password never shows in the text form, whatever the field's rule.
    if (isPasswordKey(field.key)) {
        // The key test runs before the rule is looked at, so it also covers Default, Optional and
        // Custom fields.
        value = secretMask();
    } else if constexpr (requires { F::rule; }) {
        if constexpr (F::rule == Rule::Secret) {
            value = secretMask();
        } else {
            value = Codec<T>::print(init.*field.member);
        }
    } else {
        // CustomField has no rule member and lands here. Its Converter handles JSON only, so the
        // field's type still needs a Codec for printing and, in hashFields, for hashing.
        value = Codec<T>::print(init.*field.member);
    }
    return fieldName(field.name) + QLatin1StringView(": ") + value;
}

template<typename Class>
QString printFields(const typename Class::Init &init)
{
    QStringList parts;
    std::apply([&](const auto &...field) { (parts.append(printField(init, field)), ...); },
               Class::fieldTable());
    // For the fields minimum = 1 and value = 3 of a class named Interval this gives
    // "Interval(minimum: 1, value: 3)".
    return keyText(Class::dtoName) + QLatin1Char('(') + parts.join(QLatin1StringView(", "))
           + QLatin1Char(')');
}

template<typename Class>
std::size_t hashFields(const typename Class::Init &init, std::size_t seed)
{
    QtPrivate::QHashCombine combine;
    // Mixing in the class name keeps two classes with equal field values, such as two variants of
    // one union, from hashing alike by construction.
    seed = combine(seed,
                   qHash(QByteArrayView(Class::dtoName.data(), qsizetype(Class::dtoName.size()))));
    // Takes in each field, including NotWritten ones, matching the equality of Init, which also
    // compares them all.
    std::apply(
        [&](const auto &...field) {
            ((seed = combine(seed, Codec<typename std::remove_cvref_t<decltype(field)>::Type>::hash(
                                       init.*field.member, 0))),
             ...);
        },
        Class::fieldTable());
    return seed;
}

template<typename Union, std::size_t... I>
typename Union::Variant decodeVariant(const Json &json, std::size_t index,
                                      std::index_sequence<I...>)
{
    using Decoder = typename Union::Variant (*)(const Json &);
    // Builds one function pointer per variant, in the order of the alternatives, turning a
    // run-time index into a compile-time type. The index is not checked here and must be below the
    // number of variants.
    static constexpr Decoder decoders[] = {[](const Json &value) -> typename Union::Variant {
        return std::variant_alternative_t<I, typename Union::Variant>::fromJson(value);
    }...};
    return decoders[index](json);
}

[[noreturn]] void throwUnionError(std::string_view key, std::string_view className,
                                  const Json *value);

/// Picks the variant by the discriminator, exactly and in table order; an
/// unknown or absent discriminator gives the fallback or fails.
template<typename Union>
typename Union::Variant decodeUnion(const Json &json)
{
    constexpr auto table = Union::unionTable;
    constexpr std::size_t count = std::variant_size_v<typename Union::Variant>;
    // The strings and the alternatives are matched by position alone, so the assertion catches a
    // variant added on one side only. It cannot catch a wrong order.
    static_assert(table.strings.size() == count);
    if (!json.is_object()) {
        throwTypeError(table.className, "an object", json);
    }
    const auto found = json.find(table.key);
    const bool isString = found != json.end() && found->is_string();
    // An index equal to count means no match; a discriminator that is absent, null or not a string
    // keeps it too.
    std::size_t index = count;
    if (isString) {
        const auto &text = found->template get_ref<const std::string &>();
        for (std::size_t i = 0; i < count; ++i) {
            if (table.strings[i] == text) {
                index = i;
                break;
            }
        }
    }
    if (index == count) {
        if constexpr (table.fallback == noFallback) {
            // The null pointer tells the error helper that the key was absent, as opposed to
            // holding an unusable value.
            throwUnionError(table.key, table.className, found == json.end() ? nullptr : &*found);
        } else {
            index = std::size_t(table.fallback);
        }
    }
    // The variant gets the whole object, discriminator included, so a fallback variant with a
    // Discriminator field keeps the unrecognized string and writes it back.
    return decodeVariant<Union>(json, index, std::make_index_sequence<count>{});
}

} // namespace orbilume::infrastructure::dto::detail
