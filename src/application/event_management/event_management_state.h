#pragma once

#include "domain/domain_error.h"
#include "domain/events/i_event_manager.h"

#include <variant>

namespace orbilume::application {

struct EventManagementInitial
{
    bool operator==(const EventManagementInitial &) const = default;
};

/// The devices newly subscribed by the last `subscribe` (may be empty).
struct EventManagementObservablesSubscribed
{
    domain::ObservableObjects observables;
    bool operator==(const EventManagementObservablesSubscribed &) const = default;
};

/// One gateway event.
struct EventManagementObservableUpdated
{
    domain::AnyDomainEvent event;
    bool operator==(const EventManagementObservableUpdated &) const = default;
};

/// All subscriptions ended.
struct EventManagementObservablesUnsubscribed
{
    bool operator==(const EventManagementObservablesUnsubscribed &) const = default;
};

/// A subscribe or unsubscribe request failed.
struct EventManagementFailure
{
    domain::DomainError error;
    bool operator==(const EventManagementFailure &) const = default;
};

using EventManagementState =
    std::variant<EventManagementInitial, EventManagementObservablesSubscribed,
                 EventManagementObservableUpdated, EventManagementObservablesUnsubscribed,
                 EventManagementFailure>;

} // namespace orbilume::application
