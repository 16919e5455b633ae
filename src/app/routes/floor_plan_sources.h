#pragma once

#include "presentation/floor_plan/floor_plan_renderer.h"

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// What a floor-plan view takes from the registry: a state holder of its
/// own for each time it shows, the structure state of the scope in force
/// (a session's, or outside one the preview's) and the clock.
presentation::FloorPlanRendererSources floorPlanRendererSources(core::ServiceRegistry &registry);

} // namespace orbilume::app
