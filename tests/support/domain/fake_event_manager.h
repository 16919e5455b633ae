#pragma once

#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "core/event_loop.h"
#include "domain/domain_error.h"
#include "domain/events/i_event_manager.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::test {

/// A scripted event manager: records the subscriptions asked for, fails when
/// told to, can hold its answers back, and publishes the events the test
/// pushes (the last one kept for new listeners, as the real one does).
class FakeEventManager final : public domain::IEventManager
{
public:
    QCoro::Task<> subscribeAll(domain::ObservableObjects objects) override
    {
        QStringList ids;
        for (const auto &object : objects) {
            ids.append(object.id());
        }
        subscribeCalls.append(ids.join(u','));
        auto hold = held;
        if (hold) {
            auto waiting = hold->wait();
            co_await waiting;
        }
        if (subscribeFailure) {
            throw domain::DomainErrorException(*subscribeFailure);
        }
    }
    QCoro::Task<> unsubscribeAll() override
    {
        ++unsubscribeCalls;
        auto hold = heldUnsubscribe;
        if (hold) {
            auto waiting = hold->wait();
            co_await waiting;
        }
        if (unsubscribeFailure) {
            throw domain::DomainErrorException(*unsubscribeFailure);
        }
    }
    core::Stream<std::optional<domain::AnyDomainEvent>> lastEvent() const override
    {
        auto later = m_events.stream();
        auto last = m_last;
        using Value = std::optional<domain::AnyDomainEvent>;
        return core::Stream<Value>([later, last](core::Stream<Value>::Handler onData,
                                                 core::Stream<Value>::DoneHandler onDone) {
            auto active = std::make_shared<bool>(true);
            core::postToEventLoop([active, onData, value = *last] {
                if (*active) {
                    onData(value);
                }
            });
            auto subscription =
                std::make_shared<core::Subscription>(later.listen(onData, std::move(onDone)));
            return core::Subscription([active, subscription] {
                *active = false;
                subscription->cancel();
            });
        });
    }

    /// The gateway pushes `event` (or a message that makes none).
    void push(std::optional<domain::AnyDomainEvent> event)
    {
        *m_last = event;
        if (event) {
            m_events.add(event);
        }
    }

    /// Each subscribeAll call as its ids joined with ",".
    QStringList subscribeCalls;
    int unsubscribeCalls = 0;
    std::optional<domain::DomainError> subscribeFailure;
    std::optional<domain::DomainError> unsubscribeFailure;
    /// When set, subscribeAll waits for it.
    std::optional<core::Completer<>> held;
    /// When set, unsubscribeAll waits for it.
    std::optional<core::Completer<>> heldUnsubscribe;

private:
    std::shared_ptr<std::optional<domain::AnyDomainEvent>> m_last =
        std::make_shared<std::optional<domain::AnyDomainEvent>>();
    core::BroadcastChannel<std::optional<domain::AnyDomainEvent>> m_events;
};

} // namespace orbilume::test
