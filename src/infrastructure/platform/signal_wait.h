#pragma once

#include "core/clock.h"
#include "core/completer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace orbilume::infrastructure::detail {

/// Waits until `arm` reports an outcome through the function it is given, or
/// until `timeout` has passed on `clock` (then false). `arm` connects the
/// signals that decide, using the given context object so that every
/// connection ends with the wait.
inline QCoro::Task<bool>
waitForOutcome(core::Clock &clock, core::Milliseconds timeout,
               std::function<void(QObject *, std::function<void(bool)>)> arm)
{
    core::Completer<bool> done;
    auto finish = [done](bool outcome) mutable {
        if (!done.isCompleted()) {
            done.complete(outcome);
        }
    };
    auto context = std::make_unique<QObject>();
    arm(context.get(), finish);
    core::Timer timer = clock.startTimer(timeout, [finish]() mutable { finish(false); });
    auto waiting = done.wait();
    const bool outcome = co_await waiting;
    co_return outcome;
}

} // namespace orbilume::infrastructure::detail
