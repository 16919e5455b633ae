#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The root scope's state holders, each a factory (login, startup, Wi-Fi,
/// discovery, the gateway's information and reset, the user holders), the
/// login conveniences and the scope service that pushes the session scope.
void registerStateHoldersModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
