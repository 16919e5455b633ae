#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <type_traits>

namespace orbilume::domain::detail {

template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

/// The text of one field in a value's text form: "true"/"false", plain
/// numbers, texts as they are, enumerations through their `toString`,
/// absent values as "null", everything else through its `toString()`.
template<typename T>
QString valueText(const T &value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return toString(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? valueText(*value) : QStringLiteral("null");
    } else {
        return value.toString();
    }
}

/// How a secret appears in a text form: "***", whatever its length, so that
/// text forms may reach a log.
inline QString maskedText(const QString &secret)
{
    Q_UNUSED(secret);
    return QStringLiteral("***");
}

/// Builds "ClassName(field: value, other: value)", the text form of the
/// domain's value records.
class TextForm
{
public:
    explicit TextForm(const QString &className)
        : m_text(className + QLatin1Char('('))
    {}

    template<typename T>
    TextForm &field(const char *name, const T &value)
    {
        if (!m_first) {
            m_text += QStringLiteral(", ");
        }
        m_first = false;
        m_text += QLatin1String(name) + QStringLiteral(": ") + valueText(value);
        return *this;
    }

    QString text() const { return m_text + QLatin1Char(')'); }

private:
    QString m_text;
    bool m_first = true;
};

/// The hash of one field, consistent with the field's equality.
template<typename T>
size_t fieldHash(const T &value, size_t seed)
{
    if constexpr (IsOptional<T>::value) {
        return value ? fieldHash(*value, seed ^ 1U) : seed;
    } else if constexpr (std::is_enum_v<T>) {
        return ::qHash(static_cast<std::underlying_type_t<T>>(value), seed);
    } else {
        using ::qHash;
        return qHash(value, seed);
    }
}

/// Combines the hashes of the fields, in order.
template<typename... T>
size_t hashFields(size_t seed, const T &...fields)
{
    QtPrivate::QHashCombine combine;
    ((seed = combine(seed, fieldHash(fields, 0))), ...);
    return seed;
}

} // namespace orbilume::domain::detail
