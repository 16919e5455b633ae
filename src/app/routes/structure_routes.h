#pragma once

#include "app/routes/route_context.h"

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

/// The pages of the structures tab: the structure overview.
void addStructureRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
