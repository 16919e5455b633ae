#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The dashboard tab's page: the startup sequence after each login, then
/// the dashboard.
void addDashboardRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
