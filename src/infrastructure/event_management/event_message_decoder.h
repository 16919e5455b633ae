#pragma once

#include "core/ordered_set.h"
#include "domain/events/domain_event.h"

#include <QString>

#include <optional>
#include <string_view>

namespace orbilume::infrastructure {

/// What one text message of the gateway's event socket says, and which
/// cached answers it makes stale.
struct DecodedEventMessage
{
    enum class Outcome
    {
        /// The text is no JSON object.
        notJson,
        /// The object has no text "url".
        noUrl,
        /// No subscribed id is a segment of the url.
        notObserved,
        /// The message names an observed object; `event` may still be empty
        /// (no value of the expected type, or a url of another kind).
        observed,
    };
    /// Which cached data of `id` the message makes stale.
    enum class Stale
    {
        nothing,
        sensorMotionDetection,
        switchDetails,
    };

    Outcome outcome = Outcome::notJson;
    /// The observed id the url names.
    QString id;
    Stale stale = Stale::nothing;
    std::optional<domain::AnyDomainEvent> event;
};

/// Decodes one message: the JSON object's "url" is attributed to the first
/// subscribed id (in their order) that is a whole segment of its path;
/// sensor urls carry "motionDetected" (bool) or else "measureValue"
/// (integer), switch urls "buttonState" (text, matched to a button state
/// ignoring case, `released` when none matches). Never throws.
DecodedEventMessage decodeEventMessage(std::string_view utf8,
                                       const core::OrderedSet<QString> &subscribedIds);

} // namespace orbilume::infrastructure
