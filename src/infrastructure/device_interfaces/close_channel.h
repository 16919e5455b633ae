#pragma once

#include "core/broadcast_channel.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Closes a channel and waits until its listeners have been told; the pointer
/// keeps the channel alive meanwhile, whoever else lets it go.
template<typename T>
QCoro::Task<> closeChannel(std::shared_ptr<core::BroadcastChannel<T>> channel)
{
    auto closing = channel->close();
    co_await closing;
}

} // namespace orbilume::infrastructure
