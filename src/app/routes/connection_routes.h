#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The pages before a session: the splash, the connection page with its
/// menu, the building-plan preview, the imprint and the licence texts.
void addConnectionRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
