#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// The toggle-scene observer (root scope, a factory) and the inputs page's
/// variables (root scope, one for the run).
void registerInputRootStateHolders(core::ServiceRegistry &registry);
/// The input assignment and input management (session scope, factories;
/// the session root keeps one of each for its pages).
void registerInputSessionStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
