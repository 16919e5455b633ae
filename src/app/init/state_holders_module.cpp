#include "state_holders_module.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/users/get_users_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/service_registry.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace application;

void registerStateHoldersModule(ServiceRegistry &registry)
{
    registry.registerFactory<WifiConnectionCubit>([](ServiceRegistry &r) {
        return std::make_shared<WifiConnectionCubit>(
            r.get<IWifiConnectionRepository>(), *r.get<core::EventBus>(), *r.get<IAppLifecycle>(),
            *r.get<core::Clock>());
    });
    registry.registerFactory<OrbilumeDiscoveryCubit>([](ServiceRegistry &r) {
        return std::make_shared<OrbilumeDiscoveryCubit>(r.get<domain::OrbilumeDiscoveryAdapter>(),
                                                        *r.get<core::Clock>());
    });
    registry.registerFactory<ConnectedOrbilumeInfoCubit>(
        [](ServiceRegistry &r) { return std::make_shared<ConnectedOrbilumeInfoCubit>(r); });
    registry.registerFactory<GetUsersCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetUsersCubit>(r.get<domain::UserRepository>(),
                                               *r.get<core::EventBus>());
    });
    registry.registerFactory<UserManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<UserManagementCubit>(
            r.get<domain::UserRepository>(), *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
    registry.registerFactory<PasswordRequiresUpdateCubit>([](ServiceRegistry &r) {
        return std::make_shared<PasswordRequiresUpdateCubit>(r.get<domain::GatewaySessionReader>());
    });
}

} // namespace orbilume::app
