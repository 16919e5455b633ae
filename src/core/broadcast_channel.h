#pragma once

#include "event_loop.h"
#include "stream.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::core {

/// A broadcast channel with asynchronous delivery: a value added now reaches
/// the listeners after the adding code has run to its end, in the order the
/// values were added, and only listeners subscribed at the moment of adding
/// receive it. Cancelling a subscription also drops values still on their way.
template<typename T>
class BroadcastChannel
{
public:
    BroadcastChannel()
        : m_state(std::make_shared<State>())
    {}
    BroadcastChannel(const BroadcastChannel &) = delete;
    BroadcastChannel &operator=(const BroadcastChannel &) = delete;

    void add(T value)
    {
        if (m_state->closed) {
            return;
        }
        auto shared = std::make_shared<const T>(std::move(value));
        auto snapshot = m_state->listeners;
        if (snapshot.empty()) {
            return;
        }
        postToEventLoop([snapshot = std::move(snapshot), shared] {
            for (const auto &listener : snapshot) {
                if (listener->active) {
                    listener->onData(*shared);
                }
            }
        });
    }

    Stream<T> stream() const
    {
        std::weak_ptr<State> weak = m_state;
        return Stream<T>(
            [weak](typename Stream<T>::Handler onData, typename Stream<T>::DoneHandler onDone) {
                auto state = weak.lock();
                if (!state || state->closed) {
                    if (onDone) {
                        postToEventLoop(std::move(onDone));
                    }
                    return Subscription();
                }
                auto listener =
                    std::make_shared<Listener>(Listener{std::move(onData), std::move(onDone)});
                state->listeners.push_back(listener);
                return Subscription([weak, listener] {
                    listener->active = false;
                    if (auto state = weak.lock()) {
                        std::erase(state->listeners, listener);
                    }
                });
            });
    }

    bool hasListeners() const { return !m_state->listeners.empty(); }
    bool isClosed() const { return m_state->closed; }

    /// Closes the channel: nothing more is added; values already on their way
    /// are still delivered, then every listener's done handler runs. Completes
    /// once that has happened.
    QCoro::Task<> close()
    {
        if (!m_state->closed) {
            m_state->closed = true;
            auto snapshot = std::exchange(m_state->listeners, {});
            postToEventLoop([snapshot = std::move(snapshot)] {
                for (const auto &listener : snapshot) {
                    if (listener->active && listener->onDone) {
                        listener->onDone();
                    }
                }
            });
        }
        co_await skipFrame();
    }

private:
    struct Listener
    {
        typename Stream<T>::Handler onData;
        typename Stream<T>::DoneHandler onDone;
        bool active = true;
    };
    struct State
    {
        std::vector<std::shared_ptr<Listener>> listeners;
        bool closed = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace orbilume::core
