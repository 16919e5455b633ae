/*
 * Keeps each distinct element once in a vector, which gives the order, and for hashable types a
 * second copy in a hash index, which answers membership. Every change must reach both containers,
 * since contains reads only the index when there is one, while iteration and size read only the
 * vector.
 */
#pragma once

#include "ordered_hash.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <vector>

namespace orbilume::core {

/// A set that keeps insertion order (iteration, "first", output) while its
/// equality ignores order. Lookups are hashed for hashable elements and
/// linear otherwise.
template<typename T>
class OrderedSet
{
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) { insertAll(items); }
    template<typename Range>
    requires(!std::same_as<std::remove_cvref_t<Range>, OrderedSet>) explicit OrderedSet(
        const Range &items)
    {
        insertAll(items);
    }

    /// Appends the item unless it is already contained; true when added.
    bool insert(const T &item)
    {
        // A duplicate keeps its first position: inserting 3, 5, 3 leaves 3, 5 and the last call
        // returns false.
        if (contains(item)) {
            return false;
        }
        m_items.push_back(item);
        if constexpr (detail::Hashable<T>) {
            m_index.insert(item);
        }
        return true;
    }

    template<typename Range>
    void insertAll(const Range &items)
    {
        for (const auto &item : items) {
            insert(item);
        }
    }

    // Linear even for hashable elements, because the position in the vector has to be found; the
    // remaining elements keep their order.
    bool remove(const T &item)
    {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end()) {
            return false;
        }
        m_items.erase(it);
        if constexpr (detail::Hashable<T>) {
            m_index.erase(item);
        }
        return true;
    }

    bool contains(const T &item) const
    {
        if constexpr (detail::Hashable<T>) {
            return m_index.contains(item);
        } else {
            return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
        }
    }

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    bool empty() const { return m_items.empty(); }
    // Needs a non-empty set, as does last(): front() of an empty vector is undefined behaviour.
    const T &first() const { return m_items.front(); }
    const T &last() const { return m_items.back(); }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const std::vector<T> &toVector() const { return m_items; }

    /// Same elements, whatever their order.
    friend bool operator==(const OrderedSet &a, const OrderedSet &b)
    {
        if (a.size() != b.size()) {
            return false;
        }
        // One direction is enough because neither side holds duplicates: {1, 2} equals {2, 1},
        // while {1, 2} against {1, 3} fails at 2.
        return std::all_of(a.begin(), a.end(), [&b](const T &item) { return b.contains(item); });
    }

private:
    // clear() calls m_index.clear() without a Hashable check, so this type has to offer it too.
    struct NoIndex
    {
        void insert(const T &) {}
        void erase(const T &) {}
        void clear() {}
    };
    using Index = std::conditional_t<detail::Hashable<T>,
                                     std::unordered_set<T, detail::OrderedHash>, NoIndex>;

    std::vector<T> m_items;
    Index m_index;
};

} // namespace orbilume::core
