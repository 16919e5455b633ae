#pragma once

#include "application/event_management/event_management_state.h"
#include "core/ordered_set.h"

#include <QString>

namespace orbilume::presentation {

/// Keeps `pressedIds` (pushbutton ids) up to date with a live event: a press
/// adds its pushbutton, a release removes it. Answers whether the state was
/// such an event.
bool notePress(const application::EventManagementState &state,
               core::OrderedSet<QString> &pressedIds);

} // namespace orbilume::presentation
