#pragma once

#include <coroutine>
#include <functional>

class QObject;

namespace orbilume::core {

/// The object whose queued calls run on the current thread's event loop: the
/// application on its own thread, else the thread's event dispatcher. A
/// worker thread hands results back with a queued call to the receiver its
/// creator took.
QObject *eventLoopReceiver();

/// Runs `fn` on the current thread's event loop after everything already
/// queued there: the one queue behind every "delivered after the dispatching
/// code has run to its end" rule, so deliveries keep their order. An
/// exception `fn` throws is logged, never passed to the event loop.
void postToEventLoop(std::function<void()> fn);

/// Awaitable that completes after one empty turn of the event loop, so that
/// pending deliveries to listeners run first.
struct SkipFrameAwaiter
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        postToEventLoop([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

/// `co_await skipFrame();` lets listeners react before the caller continues.
inline SkipFrameAwaiter skipFrame()
{
    return {};
}

} // namespace orbilume::core
