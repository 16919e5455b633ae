#pragma once

#include "listeners.h"
#include "state_notifier.h"

namespace orbilume::core {

/// Adds a synchronous listener to a state notifier (called at once with the
/// current state when `fireImmediately`) and registers its removal.
template<typename S>
std::function<void()> listenToState(Listeners &listeners, StateNotifier<S> &notifier,
                                    std::function<void(const S &)> listener,
                                    bool fireImmediately = true)
{
    return listeners.addDisposer(notifier.addListener(std::move(listener), fireImmediately));
}

} // namespace orbilume::core
