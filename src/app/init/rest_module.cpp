/*
 * Fills the registry with the objects that carry REST calls, then with the APIs built on them.
 * registerRestModule only stores builders, so it may run before their dependencies are registered.
 * The other three functions resolve IRestCaller at once, so they need that module, the clock and
 * the preferences store in the registry first. The HTTP client provider, the communication monitor
 * and the status helpers meet in the single rest caller, which the APIs share.
 */
#include "rest_module.h"

#include "core/clock.h"
#include "core/service_registry.h"
#include "core/shared_preferences_store.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "infrastructure/rest_api/rest_caller/tls_gateway_certificate_check.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

void registerRestModule(ServiceRegistry &registry)
{
    // One object serves both the certificate check and the HTTP client providers; with a factory
    // here, each would get its own store over the same preferences.
    registry.registerLazySingleton<CertificateTrustStore>([](ServiceRegistry &r) {
        return std::make_shared<PreferencesCertificateTrustStore>(
            r.get<core::SharedPreferencesStore>());
    });
    registry.registerLazySingleton<domain::GatewayCertificateCheck>([](ServiceRegistry &r) {
        return std::make_shared<TlsGatewayCertificateCheck>(r.get<CertificateTrustStore>(),
                                                            *r.get<core::Clock>());
    });
    // Although this is a factory, the rest caller gets just one provider: it is a singleton and
    // this lookup runs once, when it is built. A later request yields a different provider from
    // the caller's.
    registry.registerFactory<HttpClientProvider>([](ServiceRegistry &r) {
        return std::make_shared<HttpClientProvider>(r.get<CertificateTrustStore>());
    });
    registry.registerLazySingleton<CommunicationMonitor>([](ServiceRegistry &r) {
        return std::make_shared<CommunicationMonitor>(*r.get<core::Clock>());
    });
    registry.registerLazySingleton<ApiUtils>([](ServiceRegistry &r) {
        return std::make_shared<ApiUtils>(r.get<CommunicationMonitor>());
    });
    // The monitor passed here is the same one ApiUtils holds. The caller also receives the
    // registry by pointer, so the registry has to outlive any use of that pointer.
    registry.registerLazySingleton<IRestCaller>([](ServiceRegistry &r) {
        return std::make_shared<RestCaller>(r.get<HttpClientProvider>(),
                                            r.get<CommunicationMonitor>(), r.get<ApiUtils>(),
                                            *r.get<core::Clock>(), &r);
    });
    registry.registerFactory<StructureMigrationRestApi>([](ServiceRegistry &r) {
        return std::make_shared<StructureMigrationRestApi>(r.get<IRestCaller>());
    });
    registry.registerLazySingleton<FileStorageRestApi>([](ServiceRegistry &r) {
        return std::make_shared<FileStorageRestApi>(r.get<IRestCaller>());
    });
    registry.registerFactory<FileStorageService>([](ServiceRegistry &r) {
        return std::make_shared<FileStorageService>(r.get<FileStorageRestApi>());
    });
}

void registerRawGroupRestApi(ServiceRegistry &registry)
{
    // This lookup builds the caller now if nothing has asked for it yet, together with its
    // provider, monitor and helpers. The name leaves the unnamed IGroupRestApi slot free for the
    // session's decorator.
    registry.registerSingleton<IGroupRestApi>(
        std::make_shared<GroupRestApi>(registry.get<IRestCaller>()), QStringLiteral("rest"));
}

void registerGatewayRestApis(ServiceRegistry &registry)
{
    auto caller = registry.get<IRestCaller>();
    auto apiUtils = registry.get<ApiUtils>();
    registry.registerSingleton<ISensorGroupRestApi>(std::make_shared<SensorGroupRestApi>(caller),
                                                    QStringLiteral("rest"));
    // This API and the two below carry no name, so a plain lookup finds them directly.
    registry.registerSingleton<IDeviceInterfaceRestApi>(
        std::make_shared<DeviceInterfaceRestApi>(caller, apiUtils, *registry.get<core::Clock>()));
    registry.registerSingleton<ISystemRestApi>(std::make_shared<SystemRestApi>(caller, apiUtils));
    registry.registerSingleton<INetworkRestApi>(std::make_shared<NetworkRestApi>(caller, apiUtils));
}

void registerEventingRestApi(ServiceRegistry &registry)
{
    registry.registerSingleton<IEventingRestApi>(
        std::make_shared<EventingRestApi>(registry.get<IRestCaller>(), registry));
}

} // namespace orbilume::app
