#pragma once

// The conversion of sets for the data-object mechanism, for the data objects
// that hold sets; include after dto_support_impl.h.

#include "dto_support_impl.h"

#include "core/ordered_set.h"

namespace orbilume::infrastructure::dto::detail {

/// Sets read a JSON array in its order, equal elements collapsing into the
/// first; they are written in their order. Equality and hash ignore it.
template<typename T>
struct Codec<core::OrderedSet<T>>
{
    using Set = core::OrderedSet<T>;
    static Set decode(const Json &value, std::string_view key)
    {
        Set result;
        for (const T &element : Codec<QList<T>>::decode(value, key)) {
            result.insert(element);
        }
        return result;
    }
    static Json encode(const Set &value)
    {
        Json result = Json::array();
        for (const T &element : value) {
            result.push_back(Codec<T>::encode(element));
        }
        return result;
    }
    static QString print(const Set &value)
    {
        QStringList parts;
        for (const T &element : value) {
            parts.append(Codec<T>::print(element));
        }
        return QLatin1Char('{') + parts.join(QLatin1StringView(", ")) + QLatin1Char('}');
    }
    static std::size_t hash(const Set &value, std::size_t seed)
    {
        std::size_t sum = 0;
        for (const T &element : value) {
            sum += Codec<T>::hash(element, 0);
        }
        return qHashMulti(seed, value.size(), sum);
    }
};

} // namespace orbilume::infrastructure::dto::detail
