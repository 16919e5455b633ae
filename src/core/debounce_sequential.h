#pragma once

#include "clock.h"
#include "detach.h"
#include "guarded_call.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {

/// Debounces events and handles the survivors one after another: each event
/// restarts a quiet period; only the last event of a burst is handled, once
/// the period passes without a further event, and its handler starts only
/// after the previous handler has completed. Events whose quiet period has
/// passed while a handler still runs queue up and are handled in their
/// order. A handler that fails is logged; the next event is handled all the
/// same.
template<typename E>
class DebounceSequential
{
public:
    static constexpr Milliseconds quietPeriod{400};
    using Handler = std::function<QCoro::Task<>(E)>;

    DebounceSequential(Clock &clock, Handler handler)
        : m_state(std::make_shared<State>(clock, std::move(handler)))
    {}
    DebounceSequential(const DebounceSequential &) = delete;
    DebounceSequential &operator=(const DebounceSequential &) = delete;

    /// Nothing more is handled once the owner is gone; a handler that is
    /// running finishes on its own.
    ~DebounceSequential()
    {
        m_state->stopped = true;
        m_state->waiting.reset();
        m_state->due.clear();
        m_state->timer.cancel();
    }

    void add(E event)
    {
        m_state->waiting = std::move(event);
        std::weak_ptr<State> weak = m_state;
        m_state->timer = m_state->clock.startTimer(quietPeriod, [weak] {
            auto state = weak.lock();
            if (!state || !state->waiting) {
                return;
            }
            state->due.push_back(std::move(*state->waiting));
            state->waiting.reset();
            if (!state->running) {
                detach(handleWaiting(state), QStringLiteral("debounced event"));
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
        // The last event, within its quiet period.
        std::optional<E> waiting;
        // The events whose quiet period has passed, oldest first.
        std::deque<E> due;
        bool running = false;
        bool stopped = false;
        Timer timer;
    };

    /// Handles the due events in their order, also those that become due meanwhile.
    static QCoro::Task<> handleWaiting(std::shared_ptr<State> state)
    {
        state->running = true;
        while (!state->stopped && !state->due.empty()) {
            E event = std::move(state->due.front());
            state->due.pop_front();
            try {
                auto handling = state->handler(std::move(event));
                co_await handling;
            } catch (...) {
                // The line `detach` writes for work that failed in the background.
                logEscapedException(QStringLiteral("debounced event"), std::current_exception());
            }
        }
        state->running = false;
    }

    std::shared_ptr<State> m_state;
};

} // namespace orbilume::core
