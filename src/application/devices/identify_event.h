#pragma once

#include "core/event_bus.h"
#include "core/ordered_set.h"

#include <QString>

namespace orbilume::application {

enum class IdentifyEventType
{
    identifyStart,
    identifyStop,
};

/// "IdentifyEventType.<member>".
QString toString(IdentifyEventType type);

/// Announces on the event bus that devices started or stopped identifying
/// themselves on site.
struct IdentifyEvent : core::BusEvent
{
    IdentifyEvent(core::OrderedSet<QString> ids, IdentifyEventType type)
        : ids(std::move(ids))
        , type(type)
    {}

    /// Logical device ids.
    core::OrderedSet<QString> ids;
    IdentifyEventType type;

    bool operator==(const IdentifyEvent &other) const
    {
        return ids == other.ids && type == other.type;
    }
};

} // namespace orbilume::application
