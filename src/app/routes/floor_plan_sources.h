#pragma once

#include "presentation/floor_plan/floor_plan_renderer.h"

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// What an embedded floor plan takes from the session: a new state holder
/// each time its content appears, the shared structure state, the clock.
presentation::FloorPlanRendererSources floorPlanRendererSources(core::ServiceRegistry &registry);

} // namespace orbilume::app
