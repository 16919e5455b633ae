#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's scene logic: the one `SceneConfigurationService`
/// of the login (a lazy singleton) and the scene state holders (factories).
/// Registered after the light-management repositories it uses, so that the
/// scope releases it first.
void registerSceneModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
