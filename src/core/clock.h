#pragma once

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace orbilume::core {

using Milliseconds = std::chrono::milliseconds;

/// A running single-shot timer. Destroying or cancelling the handle stops it;
/// a fired timer is no longer active. Move-only.
class Timer
{
public:
    struct Control
    {
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    Timer() = default;
    explicit Timer(std::unique_ptr<Control> control)
        : m_control(std::move(control))
    {}
    Timer(Timer &&) noexcept = default;
    Timer &operator=(Timer &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_control = std::move(other.m_control);
        }
        return *this;
    }
    ~Timer() { cancel(); }

    void cancel()
    {
        if (m_control) {
            m_control->cancel();
        }
    }
    bool isActive() const { return m_control && m_control->isActive(); }

private:
    std::unique_ptr<Control> m_control;
};

/// The source of every time and duration in the program: wall-clock time, a
/// monotonic reading for stopwatches, and single-shot timers. Production code
/// takes a `Clock&` so that tests advance virtual time instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    /// The current wall-clock time.
    virtual QDateTime now() const = 0;
    /// A monotonic reading, for measuring elapsed time.
    virtual Milliseconds monotonic() const = 0;
    /// Calls `callback` once after `delay` on the event loop of this thread.
    virtual Timer startTimer(Milliseconds delay, std::function<void()> callback) = 0;

    /// Awaitable pause of `delay`; `co_await clock.delay(...)`.
    auto delay(Milliseconds delay)
    {
        struct Awaiter
        {
            Clock &clock;
            Milliseconds delay;
            std::shared_ptr<Timer> timer = std::make_shared<Timer>();

            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                // The awaiter lives in the suspended frame, so the timer stays
                // alive until it resumes the coroutine.
                *timer = clock.startTimer(delay, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, delay};
    }
};

/// The real clock: system time and QTimer-based timers.
Clock &systemClock();

} // namespace orbilume::core
