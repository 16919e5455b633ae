#pragma once

#include "presentation/floor_plan/floor_plan_renderer.h"

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// What a page's floor-plan view takes from the session: a new renderer
/// holder each time its content appears, the shared structure state and the
/// clock.
presentation::FloorPlanRendererSources floorPlanRendererSources(core::ServiceRegistry &registry);

} // namespace orbilume::app
