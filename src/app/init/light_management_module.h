#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's light-management repositories and adapters under
/// their domain ports (lazy singletons: nothing is built before it is asked
/// for), the mappings they share, the domain services that work only on them
/// (scene creation, room-group relations), the scan streamer (a factory) and
/// the repository loader of the session-start preload (a factory).
void registerLightManagementModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
