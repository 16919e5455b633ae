#pragma once

#include "event_bus.h"
#include "listeners.h"

#include <concepts>
#include <stdexcept>

namespace orbilume::core {

/// Subscribes to the events of type T (and its subtypes) on the bus. With
/// `useCache`, an event equal by value to the previously delivered one is
/// dropped (T must then compare by value).
template<std::derived_from<BusEvent> T>
std::function<void()> listenToEvent(Listeners &listeners, const EventBus &bus,
                                    std::function<void(const T &)> onEvent, bool useCache = false)
{
    if constexpr (!std::equality_comparable<T>) {
        if (useCache) {
            throw std::logic_error("listenToEvent: useCache needs events that compare by value");
        }
    }
    // The last event heard, kept only when equal ones are to be skipped.
    auto last = useCache ? std::make_shared<std::shared_ptr<const T>>() : nullptr;
    auto subscription = std::make_shared<Subscription>(
        bus.on<T>().listen([onEvent, last](const std::shared_ptr<const T> &event) {
            if constexpr (std::equality_comparable<T>) {
                if (last) {
                    if (*last && **last == *event) {
                        return;
                    }
                    *last = event;
                }
            }
            onEvent(*event);
        }));
    return listeners.addDisposer([subscription, last] {
        subscription->cancel();
        if (last) {
            last->reset();
        }
    });
}

} // namespace orbilume::core
