#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The road to the gateway and the REST APIs that outlive a session: the
/// certificate trust and the check that offers a refused certificate, the HTTP client provider, the
/// communication monitor, the REST caller with its status helpers, the raw group and sensor-group
/// APIs (under "rest"; their caching decorators belong to the session) and
/// the system, network, DALI interface, eventing, file-storage and
/// structure-migration APIs.
void registerRestModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
