/*
 * Turns requests on the bus into states, starting from false, so that the section can watch a
 * holder instead of the bus.
 */
#include "toggle_scene_observer_cubit.h"

#include "core/event_listeners.h"

namespace orbilume::application {

ToggleSceneObserverCubit::ToggleSceneObserverCubit(const core::EventBus &bus)
    : StateHolder(ToggleSceneObserver(false))
{
    const auto alive = lifetime().token();
    core::listenToEvent<ToggleSceneObserver>(listeners(), bus,
                                             [this, alive](const ToggleSceneObserver &) {
                                                 if (alive) {
                                                     // The new object has its own serial, so it differs
                                                     // from the current state even when that already
                                                     // holds true.
                                                     emit(ToggleSceneObserver(true));
                                                 }
                                             });
}

void ToggleSceneObserverCubit::resetState()
{
    emit(ToggleSceneObserver(false));
}

} // namespace orbilume::application
