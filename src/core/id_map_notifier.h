#pragma once

#include "disposable_notifier.h"
#include "id_map_update.h"

#include <vector>

namespace orbilume::core {

/// A keyed store of identified objects that publishes one `IdMapUpdate` for
/// every effective change. `updateMap` is synchronous; its change set reaches
/// listeners after the calling code has run to its end.
template<Identified T>
class IdMapNotifier : public DisposableNotifier<IdMapUpdate<T>>
{
public:
    explicit IdMapNotifier(const std::vector<T> &initial = {})
    {
        for (const T &object : initial) {
            m_map.set(object.id(), object);
        }
    }

    std::optional<T> get(const QString &id) const { return m_map.value(id); }

    /// The stored objects for the given ids, in their order; unknown ids skipped.
    template<typename Ids>
    OrderedSet<T> getMany(const Ids &ids) const
    {
        OrderedSet<T> result;
        for (const QString &id : ids) {
            if (const T *object = m_map.find(id)) {
                result.insert(*object);
            }
        }
        return result;
    }

    OrderedSet<QString> ids() const { return m_map.keys(); }
    std::vector<T> values() const { return m_map.values(); }
    bool hasId(const QString &id) const { return m_map.contains(id); }
    bool hasValue(const T &object) const
    {
        const T *stored = m_map.find(object.id());
        return stored != nullptr && *stored == object;
    }

    /// Replaces the whole content; stored ids that no given object carries are deleted.
    template<typename Objects>
    void init(const Objects &objects)
    {
        OrderedSet<QString> given;
        for (const T &object : objects) {
            given.insert(object.id());
        }
        OrderedSet<QString> deleted;
        for (const auto &[id, object] : m_map) {
            if (!given.contains(id)) {
                deleted.insert(id);
            }
        }
        updateMap(deleted, objects);
    }

    /// The one mutation: stores the objects that differ from the stored ones,
    /// removes the stored ids among `deletedIds` (after storing, so an id in
    /// both ends up absent) and publishes one change set, or nothing when
    /// nothing changes.
    template<typename Ids, typename Objects>
    void updateMap(const Ids &deletedIds, const Objects &objects)
    {
        OrderedSet<T> updated;
        for (const T &object : objects) {
            if (!hasValue(object)) {
                updated.insert(object);
            }
        }
        OrderedSet<QString> deleted;
        for (const QString &id : deletedIds) {
            if (hasId(id)) {
                deleted.insert(id);
            }
        }
        if (updated.isEmpty() && deleted.isEmpty()) {
            return;
        }
        beforeUpdate(deleted, updated);
        for (const T &object : updated) {
            m_map.set(object.id(), object);
        }
        m_map.removeAll(deleted);
        this->dispatchUpdate(IdMapUpdate<T>(std::move(deleted), std::move(updated)));
    }

protected:
    /// Called inside `updateMap` before the store changes, while it still
    /// holds the old values.
    virtual void beforeUpdate(const OrderedSet<QString> &deleted, const OrderedSet<T> &updated)
    {
        Q_UNUSED(deleted);
        Q_UNUSED(updated);
    }

private:
    OrderedMap<QString, T> m_map;
};

} // namespace orbilume::core
