#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The state holders that live outside a session, each a factory: Wi-Fi,
/// discovery, the connected gateway's information and the user holders.
void registerStateHoldersModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
