#pragma once

#include "core/event_bus.h"
#include "core/stream.h"

namespace orbilume::application {

template<typename E>
concept BusPublishable = requires(const E &element)
{
    {
        element.toEvent()
        } -> std::convertible_to<std::shared_ptr<const core::BusEvent>>;
};

/// Fires every element of the stream on the bus, in order, as it arrives.
/// The bridge lasts until the stream ends or the returned subscription goes,
/// whichever is first.
template<BusPublishable E>
core::Subscription handleStream(core::EventBus &bus, const core::Stream<E> &stream)
{
    // The bus is a root-scope singleton that outlives every state holder.
    core::EventBus *target = &bus;
    return stream.listen([target](const E &element) { target->fire(element.toEvent()); });
}

} // namespace orbilume::application
