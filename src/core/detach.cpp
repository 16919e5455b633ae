#include "detach.h"

#include "guarded_call.h"
#include "lifetime.h"

#include <exception>

namespace orbilume::core {

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task, QString what)
{
    try {
        co_await task;
    } catch (const ObjectReleasedError &) {
        // Its owner went first (a page closed, a session ended): nobody is
        // left to do the work for, which is no failure.
    } catch (...) {
        logEscapedException(what, std::current_exception());
    }
}

} // namespace

void detach(QCoro::Task<> task, QString what)
{
    // The returned task is dropped on purpose: QCoro keeps the coroutine
    // alive until it finishes.
    (void)awaitAndLog(std::move(task), std::move(what));
}

} // namespace orbilume::core
