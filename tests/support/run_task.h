#pragma once

#include "fake_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <stdexcept>

namespace orbilume::test {

/// Drives a coroutine to completion without real waiting: runs the queued
/// deliveries, and whenever the task waits for a timer of `clock`, advances
/// virtual time to that timer. Fails when the task waits for nothing that
/// could ever wake it. Returns the task's result or rethrows its exception.
template<typename T>
T runTask(QCoro::Task<T> task, FakeClock *clock = nullptr)
{
    for (int step = 0; step < 100000 && !task.isReady(); ++step) {
        flushEvents();
        if (task.isReady()) {
            break;
        }
        if (clock == nullptr || !clock->advanceToNextTimer()) {
            // Nothing queued and no virtual timer: give real I/O (sockets of
            // a loopback stand-in) a chance before the next round.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    if (!task.isReady()) {
        throw std::runtime_error("runTask: the task did not complete");
    }
    return QCoro::waitFor(std::move(task));
}

} // namespace orbilume::test
