#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's scene logic: the one `SceneConfigurationService`
/// of the login (a lazy singleton) and the scene lists' state holders
/// (factories). Registered after the light-management repositories it uses,
/// so that the scope releases it first.
void registerSceneModule(core::ServiceRegistry &registry);

/// Registers, in the root scope, the factories of the scene pages' state
/// holders; each is built from session objects, so it answers only while a
/// session exists.
void registerSceneRootModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
