#pragma once

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// The pages of the devices tab: the DALI line overview and a line's details.
void addDeviceRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
