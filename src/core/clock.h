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
    /// A pause to await. It owns its timer, so it is bound to a named local
    /// and that is awaited (`co_await clock.delay(...)` does not compile):
    ///
    ///     auto pause = clock.delay(Milliseconds(400));
    ///     co_await pause;
    class Delay
    {
    public:
        Delay(const Delay &) = delete;
        Delay &operator=(const Delay &) = delete;

        /// Lvalues only: the awaiter points into this object, which the named
        /// local keeps alive in the waiting frame until the timer resumes it.
        auto operator co_await() &
        {
            struct Awaiter
            {
                Delay *pause;
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<> handle)
                {
                    pause->m_timer =
                        pause->m_clock.startTimer(pause->m_delay, [handle] { handle.resume(); });
                }
                void await_resume() const noexcept {}
            };
            return Awaiter{this};
        }

    private:
        friend class Clock;
        Delay(Clock &clock, Milliseconds delay)
            : m_clock(clock)
            , m_delay(delay)
        {}
        Clock &m_clock;
        Milliseconds m_delay;
        Timer m_timer;
    };

    virtual ~Clock() = default;

    /// The current wall-clock time.
    virtual QDateTime now() const = 0;
    /// A monotonic reading, for measuring elapsed time.
    virtual Milliseconds monotonic() const = 0;
    /// Calls `callback` once after `delay` on the event loop of this thread.
    /// An exception the callback throws is logged, never passed on to the
    /// event loop.
    Timer startTimer(Milliseconds delay, std::function<void()> callback);

    Delay delay(Milliseconds delay) { return Delay(*this, delay); }

protected:
    /// The clock's own timer: calls `callback` once after `delay`.
    virtual Timer schedule(Milliseconds delay, std::function<void()> callback) = 0;
};

/// The real clock: system time and QTimer-based timers.
Clock &systemClock();

} // namespace orbilume::core
