#pragma once

#include "listeners.h"
#include "ordered_map.h"
#include "stream.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orbilume::core {

/// Observes a stream and calls back only with what changed: each event is
/// filtered, mapped by the selector to keyed values, and the entries that
/// differ from the last delivered value of their key are passed on (an absent
/// value counts as a value). The cache lasts as long as the subscription.
template<typename E, typename S>
std::function<void()>
observeStreamChanges(Listeners &listeners, const Stream<E> &stream,
                     std::function<bool(const E &)> filter,
                     std::function<OrderedMap<QString, std::optional<S>>(const E &)> selector,
                     std::function<void(const OrderedMap<QString, std::optional<S>> &)> onChange)
{
    struct Observer
    {
        OrderedMap<QString, std::optional<S>> cache;
        Subscription subscription;
    };
    auto observer = std::make_shared<Observer>();
    std::weak_ptr<Observer> weak = observer;
    observer->subscription = stream.listen([weak, filter, selector, onChange](const E &event) {
        auto observer = weak.lock();
        if (!observer || (filter && !filter(event))) {
            return;
        }
        OrderedMap<QString, std::optional<S>> changed;
        for (const auto &[key, value] : selector(event)) {
            const auto *cached = observer->cache.find(key);
            if (cached == nullptr || !(*cached == value)) {
                observer->cache.set(key, value);
                changed.set(key, value);
            }
        }
        if (!changed.isEmpty()) {
            onChange(changed);
        }
    });
    return listeners.addDisposer([observer] {
        observer->subscription.cancel();
        observer->cache.clear();
    });
}

/// Calls back with the selected value of each event whenever it differs
/// from the last delivered one.
template<typename E, typename S>
std::function<void()> listenToNullableStream(Listeners &listeners, const Stream<E> &stream,
                                             std::function<void(const std::optional<S> &)> onChange,
                                             std::function<std::optional<S>(const E &)> select)
{
    return observeStreamChanges<E, S>(
        listeners, stream, {},
        [select](const E &event) {
            return OrderedMap<QString, std::optional<S>>{{QString(), select(event)}};
        },
        [onChange](const OrderedMap<QString, std::optional<S>> &changed) {
            onChange(changed.begin()->second);
        });
}

template<typename E>
std::function<void()> listenToNullableStream(Listeners &listeners, const Stream<E> &stream,
                                             std::function<void(const std::optional<E> &)> onChange)
{
    return listenToNullableStream<E, E>(listeners, stream, std::move(onChange),
                                        [](const E &event) { return std::optional<E>(event); });
}

/// As `listenToNullableStream`, for selections that are never absent.
template<typename E, typename S>
std::function<void()> listenToStream(Listeners &listeners, const Stream<E> &stream,
                                     std::function<void(const S &)> onChange,
                                     std::function<S(const E &)> select)
{
    return listenToNullableStream<E, S>(
        listeners, stream,
        [onChange](const std::optional<S> &value) {
            if (!value) {
                throw std::logic_error("listenToStream selected no value");
            }
            onChange(*value);
        },
        [select](const E &event) { return std::optional<S>(select(event)); });
}

template<typename E>
std::function<void()> listenToStream(Listeners &listeners, const Stream<E> &stream,
                                     std::function<void(const E &)> onChange)
{
    return listenToStream<E, E>(listeners, stream, std::move(onChange),
                                [](const E &event) { return event; });
}

} // namespace orbilume::core
