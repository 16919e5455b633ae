#pragma once

#include "domain_event.h"

#include "core/ordered_set.h"
#include "core/stream.h"
#include "domain/devices/logical_device.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// An input whose live state can be observed, held by value.
using AnyObservableObject = ValueHandle<ObservableObject>;
using ObservableObjects = core::OrderedSet<AnyObservableObject>;

/// The session's gateway events: subscribes observed inputs at the gateway
/// and publishes what the gateway pushes about them.
class IEventManager
{
public:
    virtual ~IEventManager() = default;

    /// Remembers the objects, connects the event socket when it is not open
    /// and subscribes the motion sensors, light sensors and pushbuttons among
    /// them at the gateway. Gateway refusals arrive as `DomainErrorException`.
    virtual QCoro::Task<> subscribeAll(ObservableObjects objects) = 0;
    /// Forgets every object, closes the event socket and asks the gateway to
    /// end every subscription of this client.
    virtual QCoro::Task<> unsubscribeAll() = 0;
    /// First the last event received (nothing before the first, or when the
    /// last message named no event), then every later one.
    virtual core::Stream<std::optional<AnyDomainEvent>> lastEvent() const = 0;
};

} // namespace orbilume::domain
