/*
 * Decides at navigation time whether the devices page may open: the returned guard answers nullopt
 * to let the navigation pass, or the route to open instead.
 */
#include "devices_page_guard.h"

#include "app_routes.h"

#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"

namespace orbilume::presentation {

RouteGuard devicesPageGuard(core::ServiceRegistry &registry)
{
    // The registry lives for the whole program.
    core::ServiceRegistry *source = &registry;
    return [source](const PageRouteInfo &) -> std::optional<PageRouteInfo> {
        // Looked up on each navigation, not when the guard is made, so the features are read
        // afresh.
        const auto orbilume = source->get<domain::Orbilume>();
        if (orbilume->features().contains(domain::OrbilumeFeature::premium)) {
            return std::nullopt;
        }
        return DeviceInterfaceDetailsRoute();
    };
}

} // namespace orbilume::presentation
