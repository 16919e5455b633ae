#pragma once

#include "stack_router.h"

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::presentation {

/// The guard before the DALI interface overview: a gateway without the
/// premium feature has no overview, so the navigation lands on the
/// interface details page with nothing selected.
RouteGuard devicesPageGuard(core::ServiceRegistry &registry);

} // namespace orbilume::presentation
