#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// The root scope's group services and holders, all factories: the group
/// list and the floor-plan details sheet (usable only
/// during a session, since their repositories live in the session scope),
/// the brightness display scale and its preferences.
void registerGroupRootStateHolders(core::ServiceRegistry &registry);

/// The session scope's group holders, all factories: group lights, the
/// unassigned lights, group and group-lights management, group parameters.
void registerGroupSessionStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
