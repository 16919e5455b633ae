#pragma once

#include "async_mutex.h"
#include "clock.h"
#include "detach.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {

/// Debounces events and handles the survivors one after another: each event
/// restarts a quiet period; only the last event of a burst is handled, once
/// the period passes without a further event, and its handler starts only
/// after the previous handler has completed. At most one event waits.
template<typename E>
class DebounceSequential
{
public:
    static constexpr Milliseconds quietPeriod{400};
    using Handler = std::function<QCoro::Task<>(E)>;

    DebounceSequential(Clock &clock, Handler handler)
        : m_state(std::make_shared<State>(clock, std::move(handler)))
    {}

    void add(E event)
    {
        m_state->pending = std::move(event);
        std::weak_ptr<State> weak = m_state;
        m_state->timer = m_state->clock.startTimer(quietPeriod, [weak] {
            if (auto state = weak.lock(); state && state->pending) {
                detach(handle(state, *std::exchange(state->pending, std::nullopt)),
                       QStringLiteral("debounced event"));
            }
        });
    }

private:
    struct State
    {
        State(Clock &clock, Handler handler)
            : clock(clock)
            , handler(std::move(handler))
        {}
        Clock &clock;
        Handler handler;
        AsyncMutex mutex;
        std::optional<E> pending;
        Timer timer;
    };

    static QCoro::Task<> handle(std::shared_ptr<State> state, E event)
    {
        auto locking = state->mutex.lock();
        auto guard = co_await locking;
        auto handling = state->handler(std::move(event));
        co_await handling;
    }

    std::shared_ptr<State> m_state;
};

} // namespace orbilume::core
