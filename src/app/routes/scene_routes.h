#pragma once

#include "presentation/scenes/scene_screen_sources.h"

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

class SessionContext;
struct RouteContext;

/// What the scene pages take from the session.
presentation::SceneScreenSources sceneScreenSources(core::ServiceRegistry &registry,
                                                    const SessionContext &session);

/// The scenes tab: the scenes page with its scene-groups tab, scene details,
/// scene-group details, the scene configuration and the transfer page.
void addSceneRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
