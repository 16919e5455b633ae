/*
 * Gathers what a floor-plan view needs: the structure state and the clock are fetched at once, a
 * renderer holder only when makeCubit is called with its initial state.
 */
#include "floor_plan_sources.h"

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "core/clock.h"
#include "core/service_registry.h"

namespace orbilume::app {

presentation::FloorPlanRendererSources floorPlanRendererSources(core::ServiceRegistry &registry)
{
    // Copied into the factory, which can run after this function returns; the registry must
    // outlive it.
    core::ServiceRegistry *services = &registry;
    return presentation::FloorPlanRendererSources{
        .makeCubit =
            [services](application::FloorPlanRendererState initial) {
                return services->getWithParams<application::FloorPlanRendererCubit,
                                               application::FloorPlanRendererState>(
                    std::move(initial));
            },
        .structure = registry.get<application::StructureNotifier>(),
        .clock = registry.get<core::Clock>().get(),
    };
}

} // namespace orbilume::app
