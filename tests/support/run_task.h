#pragma once

#include "fake_clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace orbilume::test {

namespace detail {

template<typename T>
struct TaskOutcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
};

template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            // House rule: never co_await inside a nested call.
            T result = co_await std::move(task);
            outcome->value.emplace(std::move(result));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace detail

/// Runs the queued deliveries and waits for real events (a loopback
/// stand-in's sockets) until `done`, at most `wallLimit`. Answers whether
/// `done` came.
template<typename Predicate>
bool runUntil(Predicate done, std::chrono::milliseconds wallLimit = std::chrono::seconds(20))
{
    const QDeadlineTimer deadline(wallLimit);
    while (!done() && !deadline.hasExpired()) {
        flushEvents();
        if (done()) {
            break;
        }
        // The wake-up only bounds each wait.
        QTimer wake;
        wake.start(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

/// Drives a coroutine to completion: runs the queued deliveries and, when
/// `clock` is given, advances its virtual time to the next timer whenever the
/// task waits. Pass a clock only for tasks that wait for nothing but virtual
/// timers: with one, a time-out would fire before a real answer arrives.
/// Without one, real I/O (a loopback stand-in's sockets) is waited for, at
/// most `wallLimit`. Returns the task's result or rethrows its exception.
template<typename T>
T runTask(QCoro::Task<T> task, FakeClock *clock = nullptr,
          std::chrono::milliseconds wallLimit = std::chrono::seconds(60))
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    auto collector = detail::collect<T>(std::move(task), outcome);
    if (clock == nullptr) {
        runUntil([&] { return outcome->done; }, wallLimit);
    } else {
        const QDeadlineTimer deadline(wallLimit);
        while (!outcome->done && !deadline.hasExpired()) {
            flushEvents();
            if (outcome->done || !clock->advanceToNextTimer()) {
                break;
            }
        }
    }
    if (!outcome->done) {
        throw std::runtime_error("runTask: the task did not complete");
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->value);
    }
}

} // namespace orbilume::test
