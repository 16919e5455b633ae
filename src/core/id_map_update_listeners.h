#pragma once

#include "id_map_notifier.h"
#include "stream_listeners.h"

namespace orbilume::core {

/// Observes a store's change sets that affect the ids the getter names at
/// delivery time, and calls back with the selected values that changed.
template<Identified T, typename S>
std::function<void()>
listenToIdMapUpdates(Listeners &listeners, const IdMapNotifier<T> &notifier,
                     std::function<OrderedSet<QString>()> idsGetter,
                     std::function<void(const OrderedMap<QString, std::optional<S>> &)> onUpdate,
                     std::function<OrderedMap<QString, std::optional<S>>(
                         const OrderedMap<QString, std::optional<T>> &)>
                         select)
{
    return observeStreamChanges<IdMapUpdate<T>, S>(
        listeners, notifier.stream(),
        [idsGetter](const IdMapUpdate<T> &update) { return update.isAffectingAny(idsGetter()); },
        [idsGetter, select](const IdMapUpdate<T> &update) {
            return select(update.getUpdates(idsGetter()));
        },
        std::move(onUpdate));
}

/// The single-id form: follows the id the getter names (none: no calls) and
/// calls back with its selected value, or nothing once it is deleted.
template<Identified T, typename S>
std::function<void()>
listenToIdMapUpdate(Listeners &listeners, const IdMapNotifier<T> &notifier,
                    std::function<std::optional<QString>()> idGetter,
                    std::function<void(const std::optional<S> &)> onUpdate,
                    std::function<std::optional<S>(const std::optional<T> &)> select)
{
    auto idsGetter = [idGetter] {
        OrderedSet<QString> ids;
        if (auto id = idGetter()) {
            ids.insert(*id);
        }
        return ids;
    };
    return listenToIdMapUpdates<T, S>(
        listeners, notifier, idsGetter,
        [onUpdate](const OrderedMap<QString, std::optional<S>> &changed) {
            onUpdate(changed.begin()->second);
        },
        [select](const OrderedMap<QString, std::optional<T>> &updates) {
            OrderedMap<QString, std::optional<S>> selected;
            for (const auto &[id, value] : updates) {
                selected.set(id, select(value));
            }
            return selected;
        });
}

template<Identified T>
std::function<void()> listenToIdMapUpdate(Listeners &listeners, const IdMapNotifier<T> &notifier,
                                          std::function<std::optional<QString>()> idGetter,
                                          std::function<void(const std::optional<T> &)> onUpdate)
{
    return listenToIdMapUpdate<T, T>(listeners, notifier, std::move(idGetter), std::move(onUpdate),
                                     [](const std::optional<T> &value) { return value; });
}

} // namespace orbilume::core
