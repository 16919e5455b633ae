#pragma once

#include "event_management_state.h"

#include "application/platform_interfaces/app_lifecycle.h"
#include "application/platform_interfaces/keep_screen_awake.h"
#include "core/async_mutex.h"
#include "core/clock.h"
#include "core/completer.h"
#include "core/state_holder.h"
#include "core/subscription.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::application {

/// Live gateway events for screens. Screens register as listeners and
/// subscribe the inputs they show; each event becomes one
/// `EventManagementObservableUpdated` state, one at a time and at least
/// `kEventPause` apart, in arrival order. When the last listener leaves,
/// every subscription ends. While subscriptions are active and the program is
/// paused or inactive, the screen is kept awake.
class EventManagementCubit : public core::StateHolder<EventManagementState>
{
public:
    static constexpr core::Milliseconds kEventPause{300};

    EventManagementCubit(std::shared_ptr<domain::IEventManager> eventManager,
                         const IAppLifecycle &lifecycle,
                         std::shared_ptr<KeepScreenAwake> keepScreenAwake, core::Clock &clock);
    /// Releases every keep-awake wait, so that none outlives the holder.
    ~EventManagementCubit() override;

    /// `listener` identifies a watching screen; it is never dereferenced.
    void addListener(const void *listener);
    /// Removes the listener; when it was the last one, ends every
    /// subscription (completes after that).
    QCoro::Task<> removeListener(const void *listener);
    /// Removes the listener once `delay` has passed (a screen that went away
    /// lets the next one register first); `addListener` of the same
    /// listener meanwhile, or closing the holder, calls it off.
    void removeListenerAfter(const void *listener, core::Milliseconds delay);
    /// Subscribes the observables not yet subscribed and starts event
    /// delivery.
    QCoro::Task<> subscribe(domain::ObservableObjects observables);
    /// Ends every gateway subscription and releases the keep-awake signal.
    QCoro::Task<> unsubscribeAll();
    core::OrderedSet<QString> subscribedIds() const { return m_subscribedIds; }
    /// Keeps the screen awake while paused or inactive, until the keep-awake
    /// signal current at this moment is released.
    QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState state);

    QCoro::Task<> close() override;

private:
    QCoro::Task<> deliver(domain::AnyDomainEvent event);
    /// Ends every gateway subscription after the subscribes before it; with
    /// `unlessListened`, not when a listener has been added by then.
    QCoro::Task<> endSubscriptions(bool unlessListened);
    /// Completes the current keep-awake signal and every one it replaced.
    void releaseKeepAwake();

    std::shared_ptr<domain::IEventManager> m_eventManager;
    std::shared_ptr<KeepScreenAwake> m_keepScreenAwake;
    core::Clock &m_clock;
    core::OrderedSet<QString> m_subscribedIds;
    std::vector<const void *> m_listeners;
    std::vector<std::pair<const void *, core::Timer>> m_pendingRemovals;
    core::Completer<> m_keepAwake;
    /// Signals replaced by a later `subscribe` while still pending: the
    /// lifecycle waits that began with them end with the current one.
    std::vector<core::Completer<>> m_replacedKeepAwake;
    core::AsyncMutex m_subscribeMutex;
    core::AsyncMutex m_eventMutex;
    core::Subscription m_eventSubscription;
    core::Subscription m_lifecycleSubscription;
};

} // namespace orbilume::application
