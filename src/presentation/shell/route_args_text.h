#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>

namespace orbilume::presentation {

namespace detail {
template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};
template<typename T>
struct IsSharedPtr : std::false_type
{
};
template<typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type
{
};
} // namespace detail

/// The text of one route argument: a text as it is, a flag as "true" or
/// "false", nothing as "null", a value by its own text form, an entity
/// without one by its id.
template<typename T>
QString routeArgText(const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (detail::IsOptional<T>::value || detail::IsSharedPtr<T>::value) {
        return value ? routeArgText(*value) : QStringLiteral("null");
    } else if constexpr (requires { value.toString(); }) {
        return value.toString();
    } else {
        return value.id();
    }
}

/// Builds the text form of an argument record: its name, "{", the pairs
/// "name: value" joined by ", ", "}".
class RouteArgsText
{
public:
    explicit RouteArgsText(const char *recordName)
        : m_recordName(QString::fromLatin1(recordName))
    {}

    template<typename T>
    RouteArgsText &add(const char *name, const T &value)
    {
        m_pairs.append(QString::fromLatin1(name) + QStringLiteral(": ") + routeArgText(value));
        return *this;
    }

    QString text() const
    {
        return m_recordName + QLatin1Char('{') + m_pairs.join(QStringLiteral(", "))
               + QLatin1Char('}');
    }

private:
    QString m_recordName;
    QStringList m_pairs;
};

} // namespace orbilume::presentation
