#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The inputs tab's page with its groups tab, and the group details page.
void addGroupsRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
