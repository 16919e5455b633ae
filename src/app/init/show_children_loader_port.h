#pragma once

#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The session-start load as the domain's loader: one show-children request
/// that fills the task modules, the sensor-group, group, device and scene
/// caches, the device types and the structures, in that order.
std::shared_ptr<domain::OrbilumeInitialConfigurationLoader>
showChildrenLoaderPort(core::ServiceRegistry &registry);

} // namespace orbilume::app
