#pragma once

#include "broadcast_channel.h"
#include "disposable.h"
#include "listeners.h"

namespace orbilume::core {

/// Base of the observable stores: a broadcast channel of T with asynchronous
/// delivery, and the `Listeners` of the subscriptions the store itself holds.
template<typename T>
class DisposableNotifier : public Disposable
{
public:
    Stream<T> stream() const { return m_channel.stream(); }

    /// Closes the channel (awaiting its close), then cancels the store's own
    /// subscriptions. Nothing is published afterwards.
    QCoro::Task<> onDispose() override
    {
        auto closing = m_channel.close();
        co_await closing;
        m_listeners.dispose();
    }

protected:
    void dispatchUpdate(T value) { m_channel.add(std::move(value)); }
    Listeners &listeners() { return m_listeners; }

private:
    BroadcastChannel<T> m_channel{QStringLiteral("Notifier listener")};
    Listeners m_listeners;
};

} // namespace orbilume::core
