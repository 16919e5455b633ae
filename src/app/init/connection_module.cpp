/*
 * Sets up how the program finds a gateway, logs in to it and manages it. The connection adapter is
 * the hub: the connection service, the user repository, the network settings and the management
 * service all take it, and as a lazy singleton it is the same object for each of them. Nothing is
 * created during registration, so the REST APIs and the monitor need to be registered only by the
 * first request.
 */
#include "connection_module.h"

#include "application/platform_interfaces/platform_info.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "infrastructure/orbilume_connection/avahi_dns_sd_backend.h"
#include "infrastructure/orbilume_connection/nsd_discovery_adapter.h"
#include "infrastructure/orbilume_connection/rest_connection_adapter.h"
#include "infrastructure/orbilume_connection/rest_network_settings_adapter.h"
#include "infrastructure/orbilume_connection/rest_orbilume_management_adapter.h"
#include "infrastructure/repositories/rest_gateway_session_reader.h"
#include "infrastructure/repositories/rest_user_repository.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

// The backend may be null; the choice is made when discovery first asks for it, not here.
void registerConnectionModule(ServiceRegistry &registry, std::shared_ptr<DnsSdBackend> dnsSdBackend)
{
    // Besides its services the adapter receives the registry's address and a reference to the
    // clock. Neither carries ownership, so both must outlive the adapter.
    registry.registerLazySingleton<domain::OrbilumeConnectionAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestConnectionAdapter>(
            r.get<ISystemRestApi>(), r.get<INetworkRestApi>(), r.get<application::PlatformInfo>(),
            r.get<CommunicationMonitor>(), r.get<IRestCaller>(), *r.get<core::Clock>(), &r);
    });
    registry.registerLazySingleton<domain::OrbilumeConnectionService>([](ServiceRegistry &r) {
        return std::make_shared<domain::OrbilumeConnectionService>(
            r.get<domain::OrbilumeConnectionAdapter>());
    });
    // Shares the connection adapter with the connection service, so both work against the same
    // connection object. The first request for either one creates it.
    registry.registerLazySingleton<domain::UserRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestUserRepository>(r.get<ISystemRestApi>(),
                                                    r.get<domain::OrbilumeConnectionAdapter>());
    });
    registry.registerLazySingleton<domain::GatewaySessionReader>([](ServiceRegistry &r) {
        return std::make_shared<RestGatewaySessionReader>(r.get<ISystemRestApi>());
    });
    // Uses the same communication monitor type as the connection adapter, but not the connection
    // adapter itself; the service further down brings the two adapters together.
    registry.registerLazySingleton<domain::OrbilumeManagementAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestOrbilumeManagementAdapter>(r.get<ISystemRestApi>(),
                                                               r.get<CommunicationMonitor>());
    });
    // Resolving this also resolves the connection adapter. The dependency must stay one-way: if
    // the connection adapter's factory asked for the network settings in turn, the two would wait
    // on each other's creation.
    registry.registerLazySingleton<domain::NetworkSettingsAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestNetworkSettingsAdapter>(
            r.get<domain::OrbilumeConnectionAdapter>(), r.get<ISystemRestApi>(),
            r.get<INetworkRestApi>());
    });
    // Unlike its neighbours this is a factory: each request gives a new service, yet over the same
    // two adapters, since those are singletons.
    registry.registerFactory<domain::OrbilumeManagementService>([](ServiceRegistry &r) {
        return std::make_shared<domain::OrbilumeManagementService>(
            r.get<domain::OrbilumeConnectionAdapter>(), r.get<domain::OrbilumeManagementAdapter>());
    });
    // Browsing sends multicast, so only the program itself makes the Avahi backend.
    registry.registerLazySingleton<DnsSdBackend>([dnsSdBackend](ServiceRegistry &) {
        // The conditional brings both pointers to the `DnsSdBackend` type. With a given backend
        // the right-hand side is not evaluated, so no Avahi object is made at all.
        return dnsSdBackend ? dnsSdBackend : std::make_shared<AvahiDnsSdBackend>();
    });
    // The discovery takes the backend through the registry instead of the parameter, so the choice
    // above is made in one place.
    registry.registerLazySingleton<domain::OrbilumeDiscoveryAdapter>([](ServiceRegistry &r) {
        return std::make_shared<NsdDiscoveryAdapter>(r.get<DnsSdBackend>());
    });
}

} // namespace orbilume::app
