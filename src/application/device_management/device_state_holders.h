#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// Registers the state holders of the DALI lines and devices in the scope
/// "loggedIn" (the top scope of `registry`). `IdentifyDevicesCubit` is a
/// lazy singleton, one per session; every other one is a factory. The
/// session root asks once for those the screens share and closes them with
/// the session (the interface list stops its scan polling as it closes).
void registerDeviceStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
