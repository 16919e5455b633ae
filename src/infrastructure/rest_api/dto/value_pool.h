#pragma once

#include <QSet>
#include <QString>

#include <any>
#include <typeinfo>
#include <unordered_map>

namespace orbilume::infrastructure::dto {

/// While a `ValuePool` is open on a thread, equal texts and equal data
/// objects decoded on that thread share one copy: a whole configuration
/// repeats its device types, bus locations, interface urls and technology
/// descriptions thousands of times, and each copy would otherwise hold its
/// own storage. Pools do not nest: an inner one leaves the outer one in
/// place. Values keep their meaning; only their storage is shared, so what
/// was decoded outlives the pool.
class ValuePool
{
public:
    ValuePool();
    ~ValuePool();
    ValuePool(const ValuePool &) = delete;
    ValuePool &operator=(const ValuePool &) = delete;

    /// `text`, or the equal text the open pool of this thread already holds.
    static QString shared(QString text);

    /// `object`, or the equal data object the open pool of this thread
    /// already holds.
    template<typename T>
    static T shared(T object)
    {
        ValuePool *pool = open();
        if (!pool) {
            return object;
        }
        const std::size_t key = object.hashValue(typeid(T).hash_code());
        const auto [first, last] = pool->m_objects.equal_range(key);
        for (auto held = first; held != last; ++held) {
            if (const T *candidate = std::any_cast<T>(&held->second);
                candidate && *candidate == object) {
                return *candidate;
            }
        }
        pool->m_objects.emplace(key, object);
        return object;
    }

private:
    /// The pool open on this thread, or none.
    static ValuePool *open();

    QSet<QString> m_texts;
    std::unordered_multimap<std::size_t, std::any> m_objects;
    bool m_installed = false;
};

} // namespace orbilume::infrastructure::dto
