#pragma once

#include "broadcast_channel.h"

#include <memory>

namespace orbilume::core {

/// Base of everything published on the event bus; subscriptions select by
/// type, so a subscriber of a type also receives its subtypes.
class BusEvent
{
public:
    virtual ~BusEvent() = default;
};

/// The application-wide publish/subscribe bus. A fired event is delivered
/// after the firing code has returned, in firing order, to the subscriptions
/// present when it was fired.
class EventBus
{
public:
    template<std::derived_from<BusEvent> T>
    void fire(T event)
    {
        m_channel.add(std::make_shared<const T>(std::move(event)));
    }
    void fire(std::shared_ptr<const BusEvent> event) { m_channel.add(std::move(event)); }

    /// The events that are a T (or a subtype of T).
    template<std::derived_from<BusEvent> T>
    Stream<std::shared_ptr<const T>> on() const
    {
        auto all = m_channel.stream();
        using Out = Stream<std::shared_ptr<const T>>;
        return Out([all](typename Out::Handler onData, typename Out::DoneHandler onDone) {
            return all.listen(
                [onData](const std::shared_ptr<const BusEvent> &event) {
                    if (auto typed = std::dynamic_pointer_cast<const T>(event)) {
                        onData(typed);
                    }
                },
                std::move(onDone));
        });
    }

private:
    BroadcastChannel<std::shared_ptr<const BusEvent>> m_channel{
        QStringLiteral("Event bus listener")};
};

} // namespace orbilume::core
