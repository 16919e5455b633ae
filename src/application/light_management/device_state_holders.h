#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// Registers the state holders of the DALI lines and devices in the scope
/// "loggedIn" (the top scope of `registry`). The holders the devices pages
/// share for the whole session (`GetDeviceInterfaceCubit`,
/// `DeviceInterfaceManagementBloc`, `GatewayUpdateCubit`,
/// `GetPhysicalDevicesCubit`, `GetLogicalDevicesCubit`,
/// `IdentifyDevicesCubit`) are lazy singletons, released with the session
/// (the interface list stops its scan polling first); the page-owned ones
/// (`DeleteDevicesCubit`, the light lists and the device count) are factories.
void registerDeviceStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
