#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::presentation {

/// Awaits a task whose result nobody reads, so that `core::detach` can run it.
template<typename T>
QCoro::Task<> dropResult(QCoro::Task<T> task)
{
    auto running = std::move(task);
    co_await running;
}

} // namespace orbilume::presentation
