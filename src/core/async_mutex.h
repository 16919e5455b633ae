#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>

namespace orbilume::core {

/// An asynchronous mutex: one holder at a time, waiters served in arrival
/// order. `lock()` is a task, so it is bound to a named local before it is
/// awaited (`auto locking = mutex.lock(); auto guard = co_await locking;`);
/// the guard unlocks when it goes out of scope, also when an exception leaves
/// the guarded code. A waiter is resumed from the event loop, never inside
/// the releasing call.
class AsyncMutex
{
public:
    class Guard
    {
    public:
        Guard() = default;
        explicit Guard(std::shared_ptr<struct AsyncMutexState> state)
            : m_state(std::move(state))
        {}
        Guard(Guard &&other) noexcept = default;
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                m_state = std::move(other.m_state);
            }
            return *this;
        }
        ~Guard() { unlock(); }
        void unlock();

    private:
        std::shared_ptr<struct AsyncMutexState> m_state;
    };

    AsyncMutex();

    /// Completes with a guard once this caller holds the mutex.
    QCoro::Task<Guard> lock();
    bool isLocked() const;

private:
    std::shared_ptr<struct AsyncMutexState> m_state;
};

struct AsyncMutexState
{
    bool locked = false;
    std::deque<std::coroutine_handle<>> waiters;
};

} // namespace orbilume::core
