#pragma once

#include "infrastructure/firmware_update/update_file_server.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"

#include <QString>

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::infrastructure {
class FirmwarePortalApi;
}

namespace orbilume::app {

/// Where the firmware on the PC lives and how the gateway reaches it.
struct FirmwareModuleOptions
{
    /// The root of the firmware folders; empty for the user's documents folder.
    QString folder;
    infrastructure::UpdateFileServerSettings server;
    /// The PC's interfaces from which the gateway may be reached; empty for
    /// the platform's.
    infrastructure::SourceIpAddressResolver::InterfaceLister interfaces;
    /// The cloud portal's firmware API (the cloud module's unless a test
    /// gives its own).
    std::shared_ptr<infrastructure::FirmwarePortalApi> portal;
};

/// Local firmware storage, the gateway update with its file server, the
/// firmware services and the firmware state holders of the root scope.
void registerFirmwareModule(core::ServiceRegistry &registry, FirmwareModuleOptions options);

/// The portal's firmware API, then the firmware download service, an eager
/// singleton over the local storage and that API.
void registerFirmwareDownloadService(core::ServiceRegistry &registry,
                                     std::shared_ptr<infrastructure::FirmwarePortalApi> portal);

} // namespace orbilume::app
