#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// The holders of the device assignment page and its sheets, and of the
/// room tiles: root-scope factories whose collaborators live in the session
/// scope, so they are made only while a session exists.
void registerDeviceAssignmentStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
