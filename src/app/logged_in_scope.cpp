/*
 * Wires up the objects of a logged-in session. One entry point fills the session scope: first the
 * REST APIs, which are built at once, then services built on first use, then recipes and the
 * feature modules. The other adds recipes for short-lived services and migrations, whose
 * collaborators are looked up when a request is made. The parts find one another through the
 * registry by type and, for the undecorated APIs, by an extra name.
 */
#include "logged_in_scope.h"

#include "app/init/documents_module.h"
#include "app/init/event_management_module.h"
#include "app/init/light_management_module.h"
#include "app/init/scene_module.h"
#include "app/init/show_children_loader_port.h"
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "application/device_management/device_state_holders.h"
#include "application/firmware/firmware_update_cubit.h"
#include "application/groups/group_state_holders.h"
#include "application/input_management/input_state_holders.h"
#include "application/network/network_settings_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/session/session_health_cubit.h"
#include "application/session/session_state_holders.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/migrations/basic_lighting_migration.h"
#include "infrastructure/migrations/group_color_migration.h"
#include "infrastructure/migrations/hcl_migration.h"
#include "infrastructure/migrations/legacy_database/structure_my_sql_client_adapter.h"
#include "infrastructure/migrations/rest_configuration_migration_adapter.h"
#include "infrastructure/migrations/rest_structure_database_migration.h"
#include "infrastructure/migrations/structure_migration_export_service.h"
#include "infrastructure/migrations/structure_migration_import_service.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"
#include "infrastructure/rest_api/rest_caller/communication_activity_stream.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

namespace {

// Builds its objects at once, so the caller, ApiUtils and the raw group and sensor-group APIs must
// be in the registry beforehand. A decorator fetches the API it wraps while it is being made: if
// CachedDeviceRestApi were registered before the raw device API, its lookup by name would come too
// early.
void registerSingletons(ServiceRegistry &registry)
{
    // Tells the undecorated APIs from the cached ones of the same type: get<IDeviceRestApi>(raw)
    // gives DeviceRestApi, get<IDeviceRestApi>() gives CachedDeviceRestApi. The root scope has to
    // use the same text for the raw group and sensor-group APIs, or the lookups below miss them.
    const QString raw = QStringLiteral("rest");
    // The device, show-children, scene and cached group APIs all share this one caller.
    auto caller = registry.get<IRestCaller>();
    // Each raw API before its decorator; the raw group and sensor-group APIs
    // are the root scope's.
    registry.registerSingleton<IDeviceRestApi>(
        std::make_shared<DeviceRestApi>(caller, registry.get<ApiUtils>()), raw);
    // Needs no name, as it has no caching decorator to be told apart from.
    registry.registerSingleton<IRestShowChildrenApi>(std::make_shared<RestShowChildrenApi>(caller));
    // The group decorator takes the caller as well as the API it wraps; the other three decorators
    // take the wrapped API alone.
    registry.registerSingleton<IGroupRestApi>(
        std::make_shared<CachedGroupRestApi>(registry.get<IGroupRestApi>(raw), caller));
    registry.registerSingleton<ISceneRestApi>(std::make_shared<ScenesRestApi>(caller), raw);
    registry.registerSingleton<ISensorGroupRestApi>(
        std::make_shared<CachedSensorGroupRestApi>(registry.get<ISensorGroupRestApi>(raw)));
    // Registered without a name, so that a plain request, such as the one of the structure export
    // service, goes through the cache.
    registry.registerSingleton<IDeviceRestApi>(
        std::make_shared<CachedDeviceRestApi>(registry.get<IDeviceRestApi>(raw)));
    registry.registerSingleton<ISceneRestApi>(
        std::make_shared<CachedSceneRestApi>(registry.get<ISceneRestApi>(raw)));
}

// Apart from the network settings, which are a factory, each object here is made at its first
// request and then shared for the rest of the session. The recipes may therefore refer to one
// another in any order.
void registerLazySingletons(ServiceRegistry &registry)
{
    // One legacy connection and one export decision per login: the check
    // opens the connection that the export of the same login reads.
    registry.registerLazySingleton<StructureMySqlClientAdapter>([](ServiceRegistry &r) {
        // The settings are dereferenced on the spot, so they must be registered before the first
        // request for this adapter.
        return std::make_shared<StructureMySqlClientAdapter>(*r.get<LegacyDatabaseSettings>());
    });
    // The first request sets off a chain: the export service asks for the legacy client above, and
    // the import service for the structure and device-type APIs below, so those lazy singletons
    // come into being with it if nobody has asked for them before.
    registry.registerLazySingleton<domain::StructureDatabaseMigration>([](ServiceRegistry &r) {
        // features() is called once, while the migration is being made, so a gateway has to be
        // registered by then. A gateway registered later is not asked again.
        return std::make_shared<RestStructureDatabaseMigration>(
            RestStructureDatabaseMigration::Collaborators{
                .migrationApi = r.get<StructureMigrationRestApi>(),
                .exportService = r.get<StructureMigrationExportService>(),
                .importService = r.get<StructureMigrationImportService>(),
                .fileStorage = r.get<FileStorageService>(),
                .features = r.get<domain::Orbilume>()->features(),
            });
    });
    registry.registerLazySingleton<TaskModuleRestApi>([](ServiceRegistry &r) {
        return std::make_shared<TaskModuleRestApi>(r.get<IRestCaller>());
    });
    registry.registerLazySingleton<StructureRestApi>([](ServiceRegistry &r) {
        return std::make_shared<StructureRestApi>(r.get<IRestCaller>());
    });
    registry.registerLazySingleton<RestDeviceTypeInfoApi>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceTypeInfoApi>(r.get<IRestCaller>());
    });
    // Asks for the sensor-group API without a name and so gets the cached one. The task-module API
    // is the same object that the HCL and basic-lighting migrations use.
    registry.registerLazySingleton<TaskModuleMapping>([](ServiceRegistry &r) {
        return std::make_shared<TaskModuleMapping>(r.get<TaskModuleRestApi>(),
                                                   r.get<ISensorGroupRestApi>());
    });
    // Reads the scenes through the cached scene API, not the raw one.
    registry.registerLazySingleton<CallerMapping>(
        [](ServiceRegistry &r) { return std::make_shared<CallerMapping>(r.get<ISceneRestApi>()); });
    // A fresh one for every page and host-name dialog: edits and a pending
    // reconnect go with the page that made them.
    registry.registerFactory<application::NetworkSettingsCubit>([](ServiceRegistry &r) {
        // Only the adapter is passed as a shared pointer; the event bus and the clock are handed
        // over dereferenced, without a share in their ownership.
        return std::make_shared<application::NetworkSettingsCubit>(
            r.get<domain::NetworkSettingsAdapter>(), *r.get<core::EventBus>(),
            *r.get<core::Clock>());
    });
    // Built on the dialog service that the UI module stores for the whole run, but itself belongs
    // to the session scope, so the next login starts with a new one.
    registry.registerLazySingleton<presentation::QvConnectionErrorDialogs>([](ServiceRegistry &r) {
        return std::make_shared<presentation::QvConnectionErrorDialogs>(
            *r.get<presentation::QvDialogs>());
    });
}

// These recipes run again at each request, in contrast to the lazy singletons above.
void registerFactories(ServiceRegistry &registry)
{
    // A new adapter, with new migrations, for every request; the structure
    // database's migration is the session's one, which keeps the export
    // decision of the check for the export.
    registry.registerFactory<domain::ConfigurationMigrationAdapter>([](ServiceRegistry &r) {
        // Two requests, for example, give two adapters with two HclMigration objects, yet both
        // adapters hold the same structure-database migration, because that one is a lazy
        // singleton.
        return std::make_shared<RestConfigurationMigrationAdapter>(
            RestConfigurationMigrationAdapter::Migrations{
                .structureDatabase = r.get<domain::StructureDatabaseMigration>(),
                .hcl = r.get<HclMigration>(),
                .basicLighting = r.get<BasicLightingMigration>(),
                .groupColor = r.get<GroupColorMigration>(),
            });
    });
    registry.registerFactory<domain::OrbilumeInitialConfigurationLoader>(
        [](ServiceRegistry &r) { return showChildrenLoaderPort(r); });
    registry.registerFactory<application::SessionHealthCubit>([](ServiceRegistry &r) {
        // The cubit gets the stream of session errors and not the connection service. Its
        // SessionInformation comes from a factory, so each cubit starts with flags of its own.
        return std::make_shared<application::SessionHealthCubit>(
            r.get<domain::OrbilumeConnectionService>()->sessionErrorStream(),
            r.get<domain::SessionInformation>());
    });
    registry.registerFactory<application::CommunicationBusyIdleCubit>([](ServiceRegistry &r) {
        // The cubit gets what communicationActivity derives from the monitor, and never the
        // monitor itself.
        return std::make_shared<application::CommunicationBusyIdleCubit>(
            communicationActivity(*r.get<CommunicationMonitor>()), *r.get<core::Clock>());
    });
    registry.registerFactory<application::FirmwareUpdateCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::FirmwareUpdateCubit>(
            r.get<domain::OrbilumeFirmwareUpdateService>());
    });
}

} // namespace

// Can run before anyone has logged in although the recipes name session types: the lookups sit
// inside the lambdas and happen at the request. Moving one of them out of its lambda would make it
// run too early.
void registerSessionServiceFactories(ServiceRegistry &registry)
{
    // The one recipe here that looks nothing up, so it does not depend on a session.
    registry.registerFactory<domain::SessionInformation>(
        [](ServiceRegistry &) { return std::make_shared<domain::SessionInformation>(); });
    // Each gets the session's collaborators, so each answers only while a
    // session exists.
    registry.registerFactory<HclMigration>([](ServiceRegistry &r) {
        // The group API is asked for without a name and is therefore the caching one, the same
        // object that GroupColorMigration gets.
        return std::make_shared<HclMigration>(r.get<TaskModuleRestApi>(), r.get<IGroupRestApi>());
    });
    registry.registerFactory<BasicLightingMigration>([](ServiceRegistry &r) {
        return std::make_shared<BasicLightingMigration>(r.get<TaskModuleRestApi>());
    });
    registry.registerFactory<GroupColorMigration>([](ServiceRegistry &r) {
        return std::make_shared<GroupColorMigration>(r.get<IGroupRestApi>());
    });
    // Every request makes a new service, but all of them share the login's one
    // StructureMySqlClientAdapter, so a service made later still works with the connection opened
    // earlier.
    registry.registerFactory<StructureMigrationExportService>([](ServiceRegistry &r) {
        return std::make_shared<StructureMigrationExportService>(
            r.get<StructureMySqlClientAdapter>(), r.get<domain::OrbilumeConnectionAdapter>(),
            r.get<IDeviceRestApi>());
    });
    // The structure and device-type APIs are lazy singletons of the session: a first import
    // service creates them if needed, and a second one reuses them.
    registry.registerFactory<StructureMigrationImportService>([](ServiceRegistry &r) {
        return std::make_shared<StructureMigrationImportService>(
            r.get<FileStorageService>(), r.get<StructureRestApi>(), r.get<RestDeviceTypeInfoApi>());
    });
    registry.registerFactory<application::DashboardFloorPlanCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::DashboardFloorPlanCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>(),
            r.get<domain::PhysicalDeviceRepository>());
    });
    registry.registerFactory<domain::GroupService>([](ServiceRegistry &r) {
        return std::make_shared<domain::GroupService>(r.get<domain::GroupRepository>(),
                                                      r.get<domain::LogicalDeviceRepository>());
    });
    registry.registerFactory<domain::BasicSwitchService>([](ServiceRegistry &r) {
        return std::make_shared<domain::BasicSwitchService>(
            r.get<domain::LogicalDeviceRepository>(), r.get<domain::LogicalDeviceAdapter>());
    });
}

// Has to be called with the session scope already in place, since the calls below register into
// whatever scope the registry currently fills. The caching APIs would otherwise not go away with
// the session.
void registerLoggedInScope(ServiceRegistry &registry)
{
    // Goes first, so that the REST APIs exist before any later module could ask for one while it
    // registers.
    registerSingletons(registry);
    registerLazySingletons(registry);
    registerFactories(registry);
    // From here on the feature modules add their own session objects to the same registry, where
    // they can reach the APIs and mappings above by type.
    registerLightManagementModule(registry);
    application::registerSessionStateHolders(registry);
    application::registerGroupSessionStateHolders(registry);
    registerEventManagementModule(registry);
    registerSceneModule(registry);
    application::registerDeviceStateHolders(registry);
    registerDocumentsModule(registry);
    application::registerInputSessionStateHolders(registry);
}

} // namespace orbilume::app
