#pragma once

#include "event_loop.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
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

public:
    Completer()
        : m_state(std::make_shared<State>())
    {}

    bool isCompleted() const { return m_state->value.has_value() || m_state->error; }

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

    /// `co_await completer.wait()` yields a copy of the value or rethrows.
    auto wait() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value() || state->error; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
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
        return Awaiter{m_state};
    }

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
