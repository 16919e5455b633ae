#include "route_context.h"

#include "app/session_context.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/light_management/structure_notifier.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "presentation/floor_plan/floor_plan_renderer.h"

#include <stdexcept>

namespace orbilume::app {

const SessionContext &RouteContext::currentSession() const
{
    const std::shared_ptr<SessionContext> open = session->lock();
    if (!open) {
        // A session page outside a session is a fault of the route tree.
        throw std::logic_error("a session page was built without an open session");
    }
    // The root page keeps the session alive while its pages exist.
    return *open;
}

presentation::FloorPlanRendererSources floorPlanRendererSources(core::ServiceRegistry &registry)
{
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
