/*
 * Passes live gateway events to screens as states and ties the gateway subscriptions to the
 * screens that listen. One mutex puts subscribing and ending in order, a second one spaces out the
 * events. Each `subscribe` sets up a new keep-awake signal; a lifecycle change to paused or
 * inactive switches the screen lock on and waits for the signal current at that time. Ending the
 * subscriptions, closing and destruction all release these signals, which lets the waiting
 * coroutines switch it off again.
 */
#include "event_management_cubit.h"

#include "core/detach.h"
#include "core/event_loop.h"
#include "core/qv_logger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::application {

EventManagementCubit::EventManagementCubit(std::shared_ptr<domain::IEventManager> eventManager,
                                           const IAppLifecycle &lifecycle,
                                           std::shared_ptr<KeepScreenAwake> keepScreenAwake,
                                           core::Clock &clock)
    : StateHolder(EventManagementInitial{})
    , m_eventManager(std::move(eventManager))
    , m_keepScreenAwake(std::move(keepScreenAwake))
    , m_clock(clock)
{
    const auto alive = lifetime().token();
    m_lifecycleSubscription = lifecycle.changes().listen([this, alive](AppLifecycleState state) {
        if (alive) {
            core::detach(didChangeAppLifecycleState(state), u"Keep screen awake"_s);
        }
    });
}

// The waits run detached and hold their own copies, so they would go on after the holder if their
// signals were not completed here.
EventManagementCubit::~EventManagementCubit()
{
    releaseKeepAwake();
}

void EventManagementCubit::removeListenerAfter(const void *listener, core::Milliseconds delay)
{
    // A repeated call replaces the earlier timer, so a listener has at most one removal pending
    // and the latest delay counts.
    std::erase_if(m_pendingRemovals,
                  [listener](const auto &entry) { return entry.first == listener; });
    const auto alive = lifetime().token();
    m_pendingRemovals.emplace_back(listener, m_clock.startTimer(delay, [this, alive, listener] {
        if (!alive) {
            return;
        }
        // The timer is erased after the removal has started: its callback
        // must not destroy itself while it runs.
        core::detach(removeListener(listener), u"Remove event listener"_s);
        core::postToEventLoop([this, alive, listener] {
            if (alive) {
                std::erase_if(m_pendingRemovals,
                              [listener](const auto &entry) { return entry.first == listener; });
            }
        });
    }));
}

void EventManagementCubit::addListener(const void *listener)
{
    // Calls off a delayed removal even when the listener is still registered; otherwise the old
    // timer would remove a screen that has come back.
    std::erase_if(m_pendingRemovals,
                  [listener](const auto &entry) { return entry.first == listener; });
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

QCoro::Task<> EventManagementCubit::removeListener(const void *listener)
{
    // With no listener left there is nothing to remove, and a repeated call does not end the
    // subscriptions a second time.
    if (m_listeners.empty()) {
        co_return;
    }
    std::erase(m_listeners, listener);
    if (m_listeners.empty()) {
        auto ending = endSubscriptions(true);
        co_await ending;
    }
}

QCoro::Task<> EventManagementCubit::subscribe(domain::ObservableObjects observables)
{
    auto alive = lifetime().token();
    auto locking = m_subscribeMutex.lock();
    const auto guard = co_await locking;
    alive.ensure();

    // A wait that began with the old signal still depends on it, so it is kept until the release.
    // After a pause on signal A and another `subscribe` that creates B, the release completes
    // both.
    if (!m_keepAwake.isCompleted()) {
        m_replacedKeepAwake.push_back(m_keepAwake);
    }
    m_keepAwake = core::Completer<>();
    // Repeated subscribes share one event subscription; a second one would deliver each event
    // twice.
    if (!m_eventSubscription.isActive()) {
        m_eventSubscription = m_eventManager->lastEvent().listen(
            [this, alive](const std::optional<domain::AnyDomainEvent> &event) {
                if (alive && event) {
                    core::detach(deliver(*event), u"Live event delivery"_s);
                }
            });
    }

    // With a and b subscribed, a request for b and c asks the manager for c alone.
    domain::ObservableObjects fresh;
    for (const auto &observable : observables) {
        if (!m_subscribedIds.contains(observable.id())) {
            fresh.insert(observable);
        }
    }
    if (!fresh.isEmpty()) {
        try {
            auto subscribing = m_eventManager->subscribeAll(fresh);
            co_await subscribing;
            // Ids are recorded only once the manager has accepted the whole set.
            alive.ensure();
            for (const auto &observable : fresh) {
                m_subscribedIds.insert(observable.id());
            }
        } catch (const domain::DomainErrorException &failure) {
            alive.ensure();
            // Nothing is recorded: the next subscribe tries them again.
            fresh.clear();
            emit(EventManagementFailure{failure.error});
        }
    }
    // Carries just the newly subscribed observables: the set is empty when all were subscribed
    // before, and also after a failure, where this state follows the failure state.
    emit(EventManagementObservablesSubscribed{fresh});
}

QCoro::Task<> EventManagementCubit::deliver(domain::AnyDomainEvent event)
{
    auto alive = lifetime().token();
    // The guard is held through the pause below. Three events arriving together are therefore
    // published at about 0, 300 and 600 ms.
    auto locking = m_eventMutex.lock();
    const auto guard = co_await locking;
    // The holder may have closed while this event waited in the queue; it is then dropped quietly.
    if (!alive || isClosed()) {
        co_return;
    }
    emit(EventManagementObservableUpdated{event});
    // The next event waits in the mutex's queue until the pause is over.
    auto pause = m_clock.delay(kEventPause);
    co_await pause;
}

QCoro::Task<> EventManagementCubit::unsubscribeAll()
{
    auto ending = endSubscriptions(false);
    co_await ending;
}

QCoro::Task<> EventManagementCubit::endSubscriptions(bool unlessListened)
{
    auto alive = lifetime().token();
    // One at a time with `subscribe`: a subscribe that overtook the ending
    // would find its devices subscribed and ask for nothing, and the ending
    // would then leave them unheard.
    auto locking = m_subscribeMutex.lock();
    const auto guard = co_await locking;
    alive.ensure();
    if (unlessListened && !m_listeners.empty()) {
        // A listener came (back) while the ending waited for its turn.
        co_return;
    }
    try {
        auto ending = m_eventManager->unsubscribeAll();
        co_await ending;
        alive.ensure();
        // Cleared only on success; after a failure the ids stay recorded, and `subscribe` does not
        // ask for them again.
        m_subscribedIds.clear();
    } catch (const domain::DomainErrorException &failure) {
        alive.ensure();
        emit(EventManagementFailure{failure.error});
    }
    // Runs after a failure too, so that the screen is not kept awake by an ending that went wrong.
    releaseKeepAwake();
    if (!isClosed()) {
        emit(EventManagementObservablesUnsubscribed{});
    }
}

QCoro::Task<> EventManagementCubit::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state != AppLifecycleState::paused && state != AppLifecycleState::inactive) {
        co_return;
    }
    // Copies: the wait may outlast the holder, and the screen must be let
    // go all the same.
    const std::shared_ptr<KeepScreenAwake> keepScreenAwake = m_keepScreenAwake;
    const core::Completer<> signal = m_keepAwake;
    try {
        auto switchingOn = keepScreenAwake->toggle(true);
        co_await switchingOn;
        // The wait ends with the signal and not with the return to the foreground. If the signal
        // is already completed, the screen is let go right after it was held.
        auto waiting = signal.wait();
        co_await waiting;
        auto switchingOff = keepScreenAwake->toggle(false);
        co_await switchingOff;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"Could not keep Application active: "_s
                                           + QString::fromUtf8(error.what()));
    }
}

void EventManagementCubit::releaseKeepAwake()
{
    // The list is emptied before the signals complete, so whatever their completion sets off
    // cannot change the list being walked.
    for (core::Completer<> &signal : std::exchange(m_replacedKeepAwake, {})) {
        if (!signal.isCompleted()) {
            signal.complete();
        }
    }
    if (!m_keepAwake.isCompleted()) {
        m_keepAwake.complete();
    }
}

QCoro::Task<> EventManagementCubit::close()
{
    // Timers and subscriptions go first, so that no removal, event or lifecycle change starts new
    // work while the holder closes.
    m_pendingRemovals.clear();
    m_eventSubscription.cancel();
    m_lifecycleSubscription.cancel();
    releaseKeepAwake();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
