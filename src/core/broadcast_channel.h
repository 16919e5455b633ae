#pragma once

#include "event_loop.h"
#include "guarded_call.h"
#include "stream.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::core {

/// A broadcast channel with asynchronous delivery: a value added now reaches
/// the listeners after the adding code has run to its end, in the order the
/// values were added, and only listeners subscribed at the moment of adding
/// receive it. Cancelling a subscription also drops values still on their way.
/// A listener that throws is logged under the channel's `section`; the other
/// listeners and later values are still delivered.
template<typename T>
class BroadcastChannel
{
public:
    explicit BroadcastChannel(QString section = QStringLiteral("Stream listener"))
        : m_state(std::make_shared<State>())
    {
        m_state->section = std::move(section);
    }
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
        postToEventLoop([snapshot = std::move(snapshot), shared, section = m_state->section] {
            for (const auto &listener : snapshot) {
                if (listener->active) {
                    callGuarded(section, [&] { listener->onData(*shared); });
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
            postToEventLoop([snapshot = std::move(snapshot), section = m_state->section] {
                for (const auto &listener : snapshot) {
                    if (listener->active && listener->onDone) {
                        callGuarded(section, listener->onDone);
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
        QString section;
        bool closed = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace orbilume::core
