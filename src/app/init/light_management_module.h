#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's light-management repositories and adapters under
/// their domain ports (lazy singletons: nothing is built before it is asked
/// for), the mappings they share, the domain services that work only on them
/// (scene creation, room-group relations) and the scan streamer (a factory).
void registerLightManagementModule(core::ServiceRegistry &registry);

/// Registers, in the root scope, the light-management factories: the scan
/// information adapter, and those built from session objects that answer
/// only while a session exists (the structure converter, the group and
/// twilight-switch adapters, the repository loader of the session-start
/// preload).
void registerLightManagementRootModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
