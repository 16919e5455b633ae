#pragma once

#include "subscription.h"

#include <functional>
#include <memory>

namespace orbilume::core {

/// The receiving side of an event source: any number of listeners, each
/// receiving what is delivered after it subscribed. A value type that can be
/// copied freely; it keeps its source alive only while someone listens.
template<typename T>
class Stream
{
public:
    using Handler = std::function<void(const T &)>;
    using DoneHandler = std::function<void()>;
    using ListenFn = std::function<Subscription(Handler, DoneHandler)>;

    Stream() = default;
    explicit Stream(ListenFn listen)
        : m_listen(std::move(listen))
    {}

    /// Subscribes; `onDone` runs once when the source closes.
    Subscription listen(Handler onData, DoneHandler onDone = {}) const
    {
        if (!m_listen) {
            return {};
        }
        return m_listen(std::move(onData), std::move(onDone));
    }

    /// The same stream without the events for which `predicate` is false.
    Stream<T> where(std::function<bool(const T &)> predicate) const
    {
        auto listen = m_listen;
        return Stream<T>([listen, predicate](Handler onData, DoneHandler onDone) {
            if (!listen) {
                return Subscription();
            }
            return listen(
                [predicate, onData](const T &value) {
                    if (predicate(value)) {
                        onData(value);
                    }
                },
                std::move(onDone));
        });
    }

    /// The stream of `convert(event)` for each event.
    template<typename U>
    Stream<U> map(std::function<U(const T &)> convert) const
    {
        auto listen = m_listen;
        return Stream<U>([listen, convert](typename Stream<U>::Handler onData,
                                           typename Stream<U>::DoneHandler onDone) {
            if (!listen) {
                return Subscription();
            }
            return listen([convert, onData](const T &value) { onData(convert(value)); },
                          std::move(onDone));
        });
    }

private:
    ListenFn m_listen;
};

} // namespace orbilume::core
