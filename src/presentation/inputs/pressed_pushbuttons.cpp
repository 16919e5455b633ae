/*
 * Narrows an event state down to a switch update and folds it into the caller's set.
 */
#include "pressed_pushbuttons.h"

#include "domain/devices/basic_switch.h"

namespace orbilume::presentation {

bool notePress(const application::EventManagementState &state,
               core::OrderedSet<QString> &pressedIds)
{
    const auto *updated = std::get_if<application::EventManagementObservableUpdated>(&state);
    const auto *pressed = updated ? updated->event.as<domain::SwitchStateUpdated>() : nullptr;
    // Covers both a state that is no update and an update carrying another event; the set stays as
    // it was.
    if (pressed == nullptr) {
        return false;
    }
    if (domain::isPressed(pressed->buttonState())) {
        pressedIds.insert(pressed->id());
    } else {
        pressedIds.remove(pressed->id());
    }
    return true;
}

} // namespace orbilume::presentation
