#include "async_mutex.h"

#include "event_loop.h"

namespace orbilume::core {

namespace {

// Trivially destructible on purpose: g++ 12 may destroy a co_await operand
// twice, so an awaiter awaited inline holds no owning members (the frame's
// named `state` owns).
struct LockAwaiter
{
    AsyncMutexState *state;

    bool await_ready() const noexcept
    {
        if (!state->locked) {
            state->locked = true;
            return true;
        }
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

} // namespace

void AsyncMutex::Guard::unlock()
{
    auto state = std::exchange(m_state, nullptr);
    if (!state) {
        return;
    }
    if (state->waiters.empty()) {
        state->locked = false;
        return;
    }
    // Ownership passes straight to the next waiter, so no newcomer can
    // overtake it while its resumption is queued.
    auto next = state->waiters.front();
    state->waiters.pop_front();
    postToEventLoop([next] { next.resume(); });
}

AsyncMutex::AsyncMutex()
    : m_state(std::make_shared<AsyncMutexState>())
{}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    // The frame's own reference keeps the state alive while waiting.
    auto state = m_state;
    LockAwaiter waiting{state.get()};
    co_await waiting;
    co_return Guard(state);
}

bool AsyncMutex::isLocked() const
{
    return m_state->locked;
}

} // namespace orbilume::core
