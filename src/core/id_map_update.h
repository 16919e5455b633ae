#pragma once

#include "i_id.h"
#include "ordered_map.h"
#include "ordered_set.h"

#include <optional>

namespace orbilume::core {

/// One change set of an id-keyed store: the deleted ids, the added or changed
/// objects, and per affected id the new value or nothing for a deletion. An id
/// both deleted and updated carries its updated value.
template<Identified T>
class IdMapUpdate
{
public:
    IdMapUpdate(OrderedSet<QString> deleted, OrderedSet<T> updated)
        : m_deleted(std::move(deleted))
        , m_updated(std::move(updated))
    {
        for (const T &object : m_updated) {
            m_map.set(object.id(), object);
        }
        for (const QString &id : m_deleted) {
            if (!m_map.contains(id)) {
                m_map.set(id, std::nullopt);
            }
        }
    }

    const OrderedSet<QString> &deleted() const { return m_deleted; }
    const OrderedSet<T> &updated() const { return m_updated; }
    const OrderedMap<QString, std::optional<T>> &map() const { return m_map; }

    bool isUpdating(const QString &id) const
    {
        const auto *entry = m_map.find(id);
        return entry != nullptr && entry->has_value();
    }
    bool isDeleting(const QString &id) const { return m_map.contains(id) && !isUpdating(id); }

    template<typename Ids>
    bool isUpdatingAny(const Ids &ids) const
    {
        return std::any_of(ids.begin(), ids.end(),
                           [this](const QString &id) { return isUpdating(id); });
    }
    template<typename Ids>
    bool isDeletingAny(const Ids &ids) const
    {
        return std::any_of(ids.begin(), ids.end(),
                           [this](const QString &id) { return isDeleting(id); });
    }
    template<typename Ids>
    bool isAffectingAny(const Ids &ids) const
    {
        return isDeletingAny(ids) || isUpdatingAny(ids);
    }

    /// One entry per requested id, in the requested order: the new value, or
    /// nothing when the id is deleted or not affected.
    template<typename Ids>
    OrderedMap<QString, std::optional<T>> getUpdates(const Ids &ids) const
    {
        OrderedMap<QString, std::optional<T>> result;
        for (const QString &id : ids) {
            const auto *entry = m_map.find(id);
            result.set(id, entry != nullptr ? *entry : std::nullopt);
        }
        return result;
    }

    bool operator==(const IdMapUpdate &) const = default;

private:
    OrderedSet<QString> m_deleted;
    OrderedSet<T> m_updated;
    OrderedMap<QString, std::optional<T>> m_map;
};

} // namespace orbilume::core
