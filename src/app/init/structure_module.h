#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers, in the root scope, the state holders of the building structure
/// that answer only while a session exists: the structure filter (one per
/// session view, made by the session context) and the holders of the
/// structures tab (factories).
void registerStructureModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
