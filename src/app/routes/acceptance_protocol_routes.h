#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The commissioning-protocol page of the dashboard menu, for administrators.
void addAcceptanceProtocolRoutes(presentation::RouteBuilders &builders,
                                 const RouteContext &context);

} // namespace orbilume::app
