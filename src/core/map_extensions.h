#pragma once

#include "i_id.h"
#include "ordered_map.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace orbilume::core {

/// Stores the value when the key is absent or holds a value that differs by
/// value equality; true when the map changed.
template<typename K, typename V>
bool updateValue(OrderedMap<K, V> &map, const std::type_identity_t<K> &key,
                 const std::type_identity_t<V> &value)
{
    const V *stored = map.find(key);
    if (stored != nullptr && *stored == value) {
        return false;
    }
    map.set(key, value);
    return true;
}

/// Removes the key when present; true when it was.
template<typename K, typename V>
bool deleteKey(OrderedMap<K, V> &map, const std::type_identity_t<K> &key)
{
    return map.remove(key);
}

/// Adds the key without a value when it is absent; true when it was added.
template<typename K, typename V>
bool ensureKey(OrderedMap<K, std::optional<V>> &map, const std::type_identity_t<K> &key)
{
    if (map.contains(key)) {
        return false;
    }
    map.set(key, std::nullopt);
    return true;
}

/// The value under the key; nothing for an absent key or a key without value.
template<typename K, typename V>
std::optional<V> getValue(const OrderedMap<K, std::optional<V>> &map,
                          const std::type_identity_t<K> &key)
{
    const std::optional<V> *stored = map.find(key);
    return stored != nullptr ? *stored : std::nullopt;
}

/// A new map with one entry per requested key, in the requested order: its
/// value, or nothing.
template<typename K, typename V, typename Keys>
OrderedMap<K, std::optional<V>> getByIds(const OrderedMap<K, std::optional<V>> &map,
                                         const Keys &keys)
{
    OrderedMap<K, std::optional<V>> result;
    for (const K &key : keys) {
        result.set(key, getValue(map, key));
    }
    return result;
}

/// The first key (in insertion order) whose value equals `value`, or nothing.
template<typename K, typename V>
std::optional<K> getKeyByValue(const OrderedMap<K, std::optional<V>> &map,
                               const std::type_identity_t<std::optional<V>> &value)
{
    for (const auto &[key, stored] : map) {
        if (stored == value) {
            return key;
        }
    }
    return std::nullopt;
}

/// Stores the object under its id; returns the object.
template<Identified T>
const T &setById(OrderedMap<QString, T> &map, const T &object)
{
    map.set(object.id(), object);
    return object;
}

} // namespace orbilume::core
