#pragma once

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::application {
class IWifiConnectionRepository;
}

namespace orbilume::app {

/// The platform services: package information, preferences, permissions
/// and their rationales, files and saving them, sharing, deep links, the
/// application's life cycle, the PC's connectivity (`wifiRepository`, or
/// the platform's) and the PC's address as the gateway reaches it.
void registerPlatformModule(core::ServiceRegistry &registry,
                            std::shared_ptr<application::IWifiConnectionRepository> wifiRepository);

} // namespace orbilume::app
