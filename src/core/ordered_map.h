#pragma once

#include "ordered_hash.h"
#include "ordered_set.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orbilume::core {

/// A map that keeps the insertion order of its keys (iteration, "first",
/// output) while its equality ignores order. Replacing the value of a key
/// keeps the key's position.
template<typename K, typename V>
class OrderedMap
{
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const auto &[key, value] : entries) {
            set(key, value);
        }
    }

    /// Stores the value under the key: appended for a new key, replaced in
    /// place for a known one.
    void set(const K &key, V value)
    {
        if (auto it = m_index.find(key); it != m_index.end()) {
            m_entries[it->second].second = std::move(value);
            return;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }

    bool remove(const K &key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            return false;
        }
        const size_t position = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + qsizetype(position));
        for (size_t i = position; i < m_entries.size(); ++i) {
            m_index[m_entries[i].first] = i;
        }
        return true;
    }

    /// Removes every given key that is present, in one pass over the map;
    /// returns how many were removed.
    template<typename Keys>
    qsizetype removeAll(const Keys &keys)
    {
        std::vector<bool> doomed;
        size_t first = m_entries.size();
        qsizetype removed = 0;
        for (const K &key : keys) {
            auto it = m_index.find(key);
            if (it == m_index.end()) {
                continue;
            }
            if (doomed.empty()) {
                doomed.assign(m_entries.size(), false);
            }
            doomed[it->second] = true;
            first = std::min(first, it->second);
            m_index.erase(it);
            ++removed;
        }
        if (removed == 0) {
            return 0;
        }
        size_t kept = first;
        for (size_t i = first; i < m_entries.size(); ++i) {
            if (doomed[i]) {
                continue;
            }
            if (kept != i) {
                m_entries[kept] = std::move(m_entries[i]);
            }
            m_index[m_entries[kept].first] = kept;
            ++kept;
        }
        m_entries.erase(m_entries.begin() + qsizetype(kept), m_entries.end());
        return removed;
    }

    bool contains(const K &key) const { return m_index.contains(key); }

    const V *find(const K &key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    V *find(const K &key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    /// The place of the key's entry in the order of the map.
    std::optional<size_t> indexOf(const K &key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? std::nullopt : std::optional<size_t>(it->second);
    }

    std::optional<V> value(const K &key) const
    {
        const V *found = find(key);
        return found ? std::optional<V>(*found) : std::nullopt;
    }

    OrderedSet<K> keys() const
    {
        OrderedSet<K> result;
        for (const auto &entry : m_entries) {
            result.insert(entry.first);
        }
        return result;
    }

    std::vector<V> values() const
    {
        std::vector<V> result;
        result.reserve(m_entries.size());
        for (const auto &entry : m_entries) {
            result.push_back(entry.second);
        }
        return result;
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    /// Room for `count` entries: adding up to that many moves no entry and
    /// rebuilds no index.
    void reserve(size_t count)
    {
        m_entries.reserve(count);
        m_index.reserve(count);
    }
    bool isEmpty() const { return m_entries.empty(); }
    bool empty() const { return m_entries.empty(); }
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    /// Same keys with equal values, whatever their order.
    friend bool operator==(const OrderedMap &a, const OrderedMap &b)
    {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto &[key, value] : a) {
            const V *other = b.find(key);
            if (other == nullptr || !(*other == value)) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<K, size_t, detail::OrderedHash> m_index;
};

} // namespace orbilume::core
