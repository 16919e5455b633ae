#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers every session object into the session scope "loggedIn" that
/// `ScopeService` has just pushed: the session's REST APIs with their
/// caching decorators (the seven singletons exist when it returns), the
/// mappings, the stores of task modules, structures and device types, the
/// error-dialog session and the session's state holders.
void registerLoggedInScope(core::ServiceRegistry &registry);

/// Registers, in the root scope, the session-health flags and the services
/// and migrations that are made anew for each use from session objects;
/// those answer only while a session exists.
void registerSessionServiceFactories(core::ServiceRegistry &registry);

} // namespace orbilume::app
