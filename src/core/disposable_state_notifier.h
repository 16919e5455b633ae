#pragma once

#include "disposable.h"
#include "listeners.h"
#include "state_notifier.h"

namespace orbilume::core {

/// A state notifier that also owns the `Listeners` of its own subscriptions;
/// disposing cancels those first, then ends the notifier.
template<typename S>
class DisposableStateNotifier : public StateNotifier<S>, public Disposable
{
public:
    using StateNotifier<S>::StateNotifier;

    void dispose() override
    {
        m_listeners.dispose();
        StateNotifier<S>::dispose();
    }

    QCoro::Task<> onDispose() override
    {
        dispose();
        co_return;
    }

protected:
    Listeners &listeners() { return m_listeners; }

private:
    Listeners m_listeners;
};

} // namespace orbilume::core
