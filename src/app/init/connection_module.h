#pragma once

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::infrastructure {
class DnsSdBackend;
}

namespace orbilume::app {

/// Login and discovery: the connection adapter and service, the user
/// repository, the gateway's session reader, the gateway's firmware state
/// and management services, and the discovery over `dnsSdBackend` (or the
/// Avahi daemon's).
void registerConnectionModule(core::ServiceRegistry &registry,
                              std::shared_ptr<infrastructure::DnsSdBackend> dnsSdBackend);

} // namespace orbilume::app
