#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace orbilume::core {

/// Lets work run on without anyone waiting for it: the task is awaited in the
/// background, and an exception it ends with is caught and logged instead of
/// being lost. `what` names the work in the log.
void detach(QCoro::Task<> task, QString what = {});

namespace detail {

template<typename Holder>
QCoro::Task<> closeHolder(std::shared_ptr<Holder> holder)
{
    auto closing = holder->close();
    co_await closing;
}

} // namespace detail

/// Closes a state holder without waiting for it, keeping it alive until it
/// is closed; `what` names it in the log.
template<typename Holder>
void detachClose(std::shared_ptr<Holder> holder, QString what = {})
{
    detach(detail::closeHolder(std::move(holder)), std::move(what));
}

} // namespace orbilume::core
