#pragma once

#include "ordered_set.h"

#include <functional>
#include <vector>

namespace orbilume::core {

/// Removes from `list` every element whose key (the element itself by
/// default) occurred earlier, keeping first occurrences in order.
template<typename T, typename Key = T>
void uniqueInPlace(std::vector<T> &list, std::function<Key(const T &)> key = {})
{
    OrderedSet<Key> seen;
    std::erase_if(list, [&seen, &key](const T &element) {
        if constexpr (std::is_same_v<Key, T>) {
            return !seen.insert(key ? key(element) : element);
        } else {
            return !seen.insert(key(element));
        }
    });
}

/// As `uniqueInPlace`, on a copy.
template<typename T, typename Key = T>
std::vector<T> unique(std::vector<T> list, std::function<Key(const T &)> key = {})
{
    uniqueInPlace<T, Key>(list, std::move(key));
    return list;
}

/// The set without `item` when it contains it, else with `item` appended.
template<typename T>
OrderedSet<T> toggleItem(const OrderedSet<T> &set, const T &item)
{
    OrderedSet<T> result = set;
    if (!result.remove(item)) {
        result.insert(item);
    }
    return result;
}

/// The sequence form: a new ordered set of its elements without `item` when
/// it contains it, else with `item` appended.
template<typename T>
OrderedSet<T> toggleItem(const std::vector<T> &list, const T &item)
{
    return toggleItem(OrderedSet<T>(list), item);
}

/// Moves the element at `from` to `to` (an index after the removal).
template<typename T>
void move(std::vector<T> &list, qsizetype from, qsizetype to)
{
    T element = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(element));
}

} // namespace orbilume::core
