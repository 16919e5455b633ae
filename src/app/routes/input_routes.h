#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The inputs page (floor-plan and logical views) and the input details and
/// settings pages.
void addInputRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
