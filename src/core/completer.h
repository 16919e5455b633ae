#pragma once

#include "event_loop.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace orbilume::core {

/// A result that is set once and awaited by any number of coroutines: the
/// "shared task" behind rules such as "callers that arrive while the work
/// runs receive its result". Waiters resume from the event loop. Copies share
/// one result.
template<typename T = void>
class Completer
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State;

public:
    Completer()
        : m_state(std::make_shared<State>())
    {}

    bool isCompleted() const { return m_state->value.has_value() || m_state->error; }
    /// Whether both are copies of one completer.
    bool sameAs(const Completer &other) const { return m_state == other.m_state; }

    template<typename... Args>
    void complete(Args &&...args)
    {
        if (isCompleted()) {
            throw std::logic_error("Completer completed twice");
        }
        m_state->value.emplace(std::forward<Args>(args)...);
        resumeWaiters();
    }

    void completeError(std::exception_ptr error)
    {
        if (isCompleted()) {
            throw std::logic_error("Completer completed twice");
        }
        m_state->error = std::move(error);
        resumeWaiters();
    }

    /// The result to await: it owns a share of the result, so it is bound to
    /// a named local and that is awaited (`co_await completer.wait()` does
    /// not compile):
    ///
    ///     auto waiting = completer.wait();
    ///     const int value = co_await waiting; // a copy of the value, or rethrows
    class Waiting
    {
    public:
        /// Lvalues only: the awaiter points into this object, which the named
        /// local keeps alive in the waiting frame.
        auto operator co_await() &
        {
            struct Awaiter
            {
                State *state;
                bool await_ready() const noexcept
                {
                    return state->value.has_value() || state->error;
                }
                void await_suspend(std::coroutine_handle<> handle)
                {
                    state->waiters.push_back(handle);
                }
                T await_resume() const
                {
                    if (state->error) {
                        std::rethrow_exception(state->error);
                    }
                    if constexpr (!std::is_void_v<T>) {
                        return *state->value;
                    }
                }
            };
            return Awaiter{m_state.get()};
        }

    private:
        friend class Completer;
        explicit Waiting(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {}
        std::shared_ptr<State> m_state;
    };

    Waiting wait() const { return Waiting(m_state); }

private:
    struct State
    {
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    void resumeWaiters()
    {
        for (auto handle : std::exchange(m_state->waiters, {})) {
            postToEventLoop([handle] { handle.resume(); });
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace orbilume::core
