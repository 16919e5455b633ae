#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace orbilume::core {

/// Logs an exception that a callback of the event loop ended with; `section`
/// names the kind of callback ("Event bus listener", "Timer", ...).
void logEscapedException(const QString &section, std::exception_ptr error) noexcept;

/// Runs `fn` and lets no exception out: one it throws is logged under
/// `section` and goes no further. Every callback that Qt's event loop calls
/// (queued deliveries, listeners, timers) runs through this, because an
/// exception that reaches the event loop ends the program.
template<typename Fn>
void callGuarded(const QString &section, Fn &&fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        logEscapedException(section, std::current_exception());
    }
}

} // namespace orbilume::core
