#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <typeindex>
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
        std::unordered_multimap<std::size_t, T> &held = pool->objectsOf<T>();
        const auto [first, last] = held.equal_range(key);
        for (auto candidate = first; candidate != last; ++candidate) {
            if (candidate->second == object) {
                return candidate->second;
            }
        }
        held.emplace(key, object);
        return object;
    }

private:
    /// The pool open on this thread, or none.
    static ValuePool *open();

    /// The held data objects of one type, by hash.
    struct Objects
    {
        virtual ~Objects() = default;
    };
    template<typename T>
    struct ObjectsOf : Objects
    {
        std::unordered_multimap<std::size_t, T> byHash;
    };

    template<typename T>
    std::unordered_multimap<std::size_t, T> &objectsOf()
    {
        std::unique_ptr<Objects> &slot = m_objects[typeid(T)];
        if (!slot) {
            slot = std::make_unique<ObjectsOf<T>>();
        }
        // The slot of T holds T's objects only.
        return static_cast<ObjectsOf<T> &>(*slot).byHash;
    }

    QSet<QString> m_texts;
    std::unordered_map<std::type_index, std::unique_ptr<Objects>> m_objects;
    bool m_installed = false;
};

} // namespace orbilume::infrastructure::dto
