#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The road to the gateway and the REST APIs that outlive a session, made
/// when first asked for: the certificate trust and the check that offers a
/// refused certificate, the HTTP client provider, the communication monitor,
/// the REST caller with its status helpers, and the file-storage and
/// structure-migration APIs.
void registerRestModule(core::ServiceRegistry &registry);

/// The eager REST APIs of the root scope, each made at once. The raw group
/// API (under "rest"; its caching decorator belongs to the session).
void registerRawGroupRestApi(core::ServiceRegistry &registry);
/// The raw sensor-group API (under "rest", like the group API) and the DALI
/// interface, system and network APIs.
void registerGatewayRestApis(core::ServiceRegistry &registry);
/// The eventing API.
void registerEventingRestApi(core::ServiceRegistry &registry);

} // namespace orbilume::app
