#include "session_state_holders.h"

#include "application/gateway/get_orbilume_cubit.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/gateway_session_reader.h"

namespace orbilume::application {

void registerSessionStateHolders(core::ServiceRegistry &registry)
{
    registry.registerLazySingleton<ConfigurationMigrationCubit>([](core::ServiceRegistry &r) {
        return std::make_shared<ConfigurationMigrationCubit>(
            r.get<domain::GatewaySessionReader>(), r.get<domain::StructureDatabaseMigration>(),
            r.get<domain::ConfigurationMigrationAdapter>());
    });
    registry.registerFactory<GetOrbilumeCubit>([](core::ServiceRegistry &r) {
        // The bus is a root-scope singleton and the registry outlives every
        // session, so the holder may keep both by reference.
        return std::make_shared<GetOrbilumeCubit>(*r.get<core::EventBus>(), r);
    });
}

} // namespace orbilume::application
