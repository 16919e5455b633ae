/*
 * Registers the root scope's builders for login, startup, import and floor plan holders, along
 * with the few objects they share. The builders written here look up their dependencies when they
 * run, so some can name services that only a session supplies. Login goes through
 * OrbilumeConnectionCubit, which receives a ScopeService carrying the function that registers the
 * session scope, and the same ConnectionPreferences object that the autocomplete helper uses. The
 * floor plan renderer and the import preview likewise draw on a shared FloorPlanService.
 */
#include "state_holders_module.h"

#include "app/logged_in_scope.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/building_structure/structure_notifier.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/device_assignment/device_assignment_state_holders.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/floor_plan/floor_plan_service.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "application/groups/group_state_holders.h"
#include "application/import_preview/import_preview_cubit.h"
#include "application/input_management/input_state_holders.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/platform_interfaces/file_picker.h"
#include "application/platform_interfaces/preferences.h"
#include "application/scenes/scene_preferences.h"
#include "application/selection/selection_state_holders.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/scope_service.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/users/get_users_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "domain/stored_credentials/secure_storage.h"
#include "domain/structure_import/file_import_task_scanner.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace application;

void registerStateHoldersModule(ServiceRegistry &registry)
{
    // The bus, life cycle and clock are passed on without their shared pointers, so the registry,
    // not this holder, has to keep them alive while references to them are in use.
    registry.registerFactory<WifiConnectionCubit>([](ServiceRegistry &r) {
        return std::make_shared<WifiConnectionCubit>(
            r.get<IWifiConnectionRepository>(), *r.get<core::EventBus>(), *r.get<IAppLifecycle>(),
            *r.get<core::Clock>());
    });
    registry.registerFactory<OrbilumeDiscoveryCubit>([](ServiceRegistry &r) {
        return std::make_shared<OrbilumeDiscoveryCubit>(r.get<domain::OrbilumeDiscoveryAdapter>(),
                                                        *r.get<core::Clock>());
    });
    registry.registerFactory<ScenePreferences>([](ServiceRegistry &r) {
        return std::make_shared<ScenePreferences>(r.get<Preferences>());
    });
    registry.registerFactory<MenubarNavigationCubit>(
        [](ServiceRegistry &) { return std::make_shared<MenubarNavigationCubit>(); });
    // Receives the registry itself instead of resolved services, so this builder does not require
    // a gateway service to be registered.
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
    registry.registerFactory<PermissionRationaleCubit>([](ServiceRegistry &r) {
        return std::make_shared<PermissionRationaleCubit>(r.get<PermissionRationaleAdapter>());
    });
    // registerLoggedInScope is handed over as a function and not called here. Each request makes a
    // new ScopeService over the registry, so two askers do not hold the same one; what they have
    // in common lies in the registry.
    registry.registerFactory<ScopeService>([](ServiceRegistry &r) {
        return std::make_shared<ScopeService>(r, registerLoggedInScope);
    });
    // A singleton among factories: the autocomplete helper and the connection holder below get the
    // same object. Preferences and SecureStorage both have to be registered before either is first
    // asked for.
    registry.registerLazySingleton<ConnectionPreferences>([](ServiceRegistry &r) {
        return std::make_shared<ConnectionPreferences>(r.get<Preferences>(),
                                                       r.get<domain::SecureStorage>());
    });
    registry.registerFactory<StoredAutocompletePreferences>([](ServiceRegistry &r) {
        return std::make_shared<StoredAutocompletePreferences>(r.get<ConnectionPreferences>());
    });
    // Each connection holder gets its own ScopeService, since that is a factory, but shares the
    // one ConnectionPreferences. It is also given the registry, the same r that its scope service
    // was built with.
    registry.registerFactory<OrbilumeConnectionCubit>([](ServiceRegistry &r) {
        return std::make_shared<OrbilumeConnectionCubit>(
            r.get<domain::OrbilumeConnectionService>(),
            r.get<domain::OrbilumeFirmwareUpdateService>(), r.get<domain::UserRepository>(),
            r.get<ScopeService>(), *r.get<core::EventBus>(), r.get<ConnectionPreferences>(), r,
            *r.get<core::Clock>());
    });
    // The session scope hides the service by its logged-in form; this one
    // serves the building-plan preview outside a session.
    registry.registerLazySingleton<FloorPlanService>(
        [](ServiceRegistry &) { return std::make_shared<FloorPlanService>(); });
    // One structure view state for the whole run, shared by the preview and
    // every session; the structure filter sets it afresh for each session.
    registry.registerLazySingleton<StructureNotifier>(
        [](ServiceRegistry &) { return std::make_shared<StructureNotifier>(); });
    // The service is looked up for each new holder: outside a session that gives the plain
    // FloorPlanService registered above, and during one the logged-in form that hides it.
    registry.registerFactory<ImportPreviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<ImportPreviewCubit>(r.get<FloorPlanService>());
    });
    // The asker passes the session's building repository, or nothing outside
    // a session; then the import makes new buildings only.
    registry.registerFactoryParam<BuildingStructureFileImportCubit,
                                  std::shared_ptr<domain::BuildingRepository>>(
        [](ServiceRegistry &r, std::shared_ptr<domain::BuildingRepository> buildings,
           std::monostate) {
            // An empty pointer is a valid argument and is passed on as it is. Looking up
            // BuildingRepository here instead would break the import outside a session, where
            // there is none to find.
            return std::make_shared<BuildingStructureFileImportCubit>(
                r.get<domain::FileImportTaskScanner>(), r.get<FilePicker>(), std::move(buildings));
        });
    // The notifier is the same object that AssignGroupsCubit is given, so state kept in it is
    // common to both, while the initial state belongs to this one renderer and is moved into it.
    registry.registerFactoryParam<FloorPlanRendererCubit, FloorPlanRendererState>(
        [](ServiceRegistry &r, FloorPlanRendererState initial, std::monostate) {
            return std::make_shared<FloorPlanRendererCubit>(
                r.get<FloorPlanService>(), r.get<StructureNotifier>(), std::move(initial));
        });
    // Needs nothing from the registry, so it can be built before any other service is available.
    registry.registerFactory<StartupProcessCubit>(
        [](ServiceRegistry &) { return std::make_shared<StartupProcessCubit>(); });
    // Usable only during a session: the loaders fill the session's caches and
    // then its repositories.
    registry.registerFactory<DataPreloadingCubit>([](ServiceRegistry &r) {
        return std::make_shared<DataPreloadingCubit>(
            r.get<domain::OrbilumeInitialConfigurationLoader>(),
            r.get<domain::OrbilumeInitialRepoLoader>());
    });
    registry.registerFactory<OrbilumeConfigurationResetCubit>([](ServiceRegistry &r) {
        return std::make_shared<OrbilumeConfigurationResetCubit>(
            r.get<domain::OrbilumeManagementService>());
    });
    // These calls add further holders to the same root registry, grouped by subject.
    registerGroupRootStateHolders(registry);
    registerInputRootStateHolders(registry);
    registerSelectionStateHolders(registry);
    registerDeviceAssignmentStateHolders(registry);
    // GatewaySessionReader is resolved when a holder is requested, so it need not be registered
    // yet when this function runs.
    registry.registerFactory<PasswordRequiresUpdateCubit>([](ServiceRegistry &r) {
        return std::make_shared<PasswordRequiresUpdateCubit>(r.get<domain::GatewaySessionReader>());
    });
}

} // namespace orbilume::app
