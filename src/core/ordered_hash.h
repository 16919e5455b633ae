/*
 * Chooses a type's hash function at compile time, so one functor can serve hash containers with Qt
 * and standard keys alike.
 */
#pragma once

#include <QHashFunctions>

#include <concepts>
#include <cstddef>
#include <functional>

namespace orbilume::core::detail {

template<typename T>
concept QtHashable = requires(const T &value)
{
    {
        qHash(value, size_t{0})
        } -> std::convertible_to<size_t>;
};

template<typename T>
concept StdHashable = requires(const T &value)
{
    {
        std::hash<T>{}(value)
        } -> std::convertible_to<size_t>;
};

template<typename T>
concept Hashable = QtHashable<T> || StdHashable<T>;

/// Hashes with qHash where a type has one, else with std::hash.
struct OrderedHash
{
    // A type with neither hash fails to compile here.
    template<Hashable T>
    size_t operator()(const T &value) const
    {
        if constexpr (QtHashable<T>) {
            // The fixed seed gives equal keys the same hash on every call, which lookups depend
            // on.
            return qHash(value, size_t{0});
        } else {
            return std::hash<T>{}(value);
        }
    }
};

} // namespace orbilume::core::detail
