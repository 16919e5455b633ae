#pragma once

#include "toggle_scene_observer.h"

#include "core/state_holder.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Carries the input assignment's request to open the toggle-scene section's
/// scene choice to that section: every `ToggleSceneObserver` on the bus
/// becomes a state holding true (whatever it carries); `resetState` gives
/// one holding false.
class ToggleSceneObserverCubit : public core::StateHolder<ToggleSceneObserver>
{
public:
    /// `bus` outlives the holder.
    explicit ToggleSceneObserverCubit(const core::EventBus &bus);

    void resetState();
};

} // namespace orbilume::application
