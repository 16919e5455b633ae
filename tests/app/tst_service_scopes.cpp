#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/templates/template_cubit.h"
#include "domain/documents/backup_configuration_adapter.h"
#include "domain/templates/template_service.h"
#include "app/environment.h"
#include "app/session_context.h"
#include "presentation/shell/app_state_holders.h"
#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "domain/documents/acceptance_protocol_creator.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "application/quickguide/quickguide.h"
#include "infrastructure/monitoring_cloud/token_handler.h"
#include "application/light_management/acceptance_protocol/acceptance_protocol_cubit.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"
#include "application/light_management/scenes/group_scene_settings_cubit.h"
#include "infrastructure/cloud_portal/oauth2_caller.h"
#include "domain/stored_credentials/qv_one_connection_adapter.h"
#include "infrastructure/cloud_portal/quenta_one_api.h"
#include "domain/monitoring_cloud/monitoring_cloud_access_adapter.h"
#include "infrastructure/files/file_handler.h"
#include "infrastructure/backup/file_system_util.h"
#include "domain/orbilume_system/communication_error.h"
#include "infrastructure/firmware_update/update_file_server.h"
#include "infrastructure/migrations/basic_lighting_migration.h"
#include "infrastructure/light_management/building_structure/building_project_converter.h"
#include "infrastructure/migrations/group_color_migration.h"
#include "infrastructure/migrations/hcl_migration.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/firmware_update/documents_firmware_files_helper.h"
#include "infrastructure/light_management/device_interfaces/rest_device_scan_information_adapter.h"
#include "application/import_preview/import_preview_cubit.h"
#include "application/light_management/building_structure/building_structure_customization_cubit.h"
#include "application/light_management/building_structure/building_structure_file_import_cubit.h"
#include "application/light_management/building_structure/building_structure_overview_cubit.h"
#include "application/light_management/building_structure/room_details_cubit.h"
#include "application/light_management/structure_filter/structure_filter_side_sheet_cubit.h"
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "application/groups/brightness_type_preferences.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/platform_interfaces/deep_link_listener.h"
#include "application/platform_interfaces/file_picker.h"
#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/platform_interfaces/preferences.h"
#include "application/platform_interfaces/share.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "core/event_bus.h"
#include "core/shared_preferences_store.h"
#include "core/uuid_service.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "domain/orbilume_system/user_repository.h"
#include "infrastructure/migrations/legacy_database/structure_my_sql_client_adapter.h"
#include "infrastructure/migrations/structure_migration_export_service.h"
#include "infrastructure/migrations/structure_migration_import_service.h"
#include "infrastructure/platform/app_links_helper.h"
#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"
#include "app_test_environment.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/changelog/changelog_cubit.h"
#include "application/firmware/firmware_copy_cubit.h"
#include "application/firmware/firmware_download_cubit.h"
#include "application/platform_interfaces/firmware_licenses_adapter.h"
#include "application/firmware/firmware_licenses_cubit.h"
#include "application/firmware/firmware_update_check_cubit.h"
#include "application/firmware/firmware_update_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/floor_plan/logged_in_floor_plan_service.h"
#include "application/light_management/structure_notifier.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/gateway/get_orbilume_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/light_management/input_management/input_assignment_cubit.h"
#include "application/light_management/input_management/input_management_cubit.h"
#include "application/light_management/input_management/input_overview_variables.h"
#include "application/light_management/input_management/toggle_scene_observer_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "application/light_management/event_management/event_management_cubit.h"
#include "application/light_management/scenes/assign_groups_cubit.h"
#include "application/light_management/scenes/assign_groups_to_scene_cubit.h"
#include "application/light_management/scenes/assigned_groups_handler.h"
#include "application/light_management/scenes/get_scenes_cubit.h"
#include "application/light_management/scenes/scene_brightness_cubit.h"
#include "application/light_management/scenes/scene_color_temperature_cubit.h"
#include "application/light_management/scenes/scene_configuration_cubit.h"
#include "application/light_management/scenes/scene_group_details_cubit.h"
#include "application/light_management/scenes/scene_groups_overview_cubit.h"
#include "application/light_management/scenes/scene_management_cubit.h"
#include "application/light_management/scenes/scene_preferences.h"
#include "application/light_management/scenes/scene_presence_detection_cubit.h"
#include "application/light_management/scenes/transfer_scene_configuration_cubit.h"
#include "application/network/network_settings_cubit.h"
#include "application/platform_interfaces/keep_screen_awake.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/scope_service.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/session/session_health_cubit.h"
#include "application/users/get_users_cubit.h"
#include "application/utils/save_to_file.h"
#include "application/light_management/device_interfaces_management/device_interface_management_bloc.h"
#include "application/light_management/device_interfaces_management/gateway_update_cubit.h"
#include "application/light_management/device_interfaces_management/get_device_interface_cubit.h"
#include "application/light_management/device_management/delete_devices_cubit.h"
#include "application/light_management/device_management/get_device_count_cubit.h"
#include "application/light_management/device_management/get_logical_devices_cubit.h"
#include "application/light_management/device_management/get_physical_devices_cubit.h"
#include "application/light_management/device_management/identify_devices_cubit.h"
#include "application/light_management/building_structure/room_details_cubit.h"
#include "application/light_management/device_assignment/device_assignments_cubit.h"
#include "application/light_management/device_assignment/edit_device_position.h"
#include "application/light_management/device_assignment_sheet/device_assignment_sheet_cubit.h"
#include "application/light_management/device_assignment_sheet/remove_from_room_cubit.h"
#include "infrastructure/firmware_update/asset_firmware_files_helper.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/service_registry.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/groups/group_service.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/network_settings_adapter.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/device_type_info_repository.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/events/i_event_manager.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "domain/scene_configuration/scene_configuration_service.h"
#include "domain/scenes/light_scene_create_service.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"
#include "domain/site_location/timezone_service.h"
#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/event_scenes_selection_cubit.h"
#include "application/schedules/schedule_details_cubit.h"
#include "application/schedules/schedule_overview_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "application/site_location/location_dialog_cubit.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/event_management/qv_web_socket.h"
#include "infrastructure/light_management/device_interfaces/rest_device_scan_streamer.h"
#include "infrastructure/light_management/devices/rest_light_repository.h"
#include "infrastructure/light_management/inputs/rest_basic_sensor_repository.h"
#include "infrastructure/light_management/inputs/rest_basic_switch_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "domain/stored_credentials/secure_storage.h"
#include "domain/structure_import/file_import_task_scanner.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/hcl_default_curve.h"
#include "infrastructure/rest_api/dto/threshold_sequencer_task_modules_dto.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using core::ServiceRegistry;
using Lookup = std::function<bool(ServiceRegistry &)>;
Q_DECLARE_METATYPE(Lookup)
using Resolve = std::function<std::shared_ptr<void>(ServiceRegistry &)>;
Q_DECLARE_METATYPE(Resolve)
using Registration = std::pair<Lookup, bool>; // the lookup, and whether it needs a session
Q_DECLARE_METATYPE(Registration)

namespace {

template<typename T>
Lookup lookup(QString name = {})
{
    return [name](ServiceRegistry &registry) { return registry.get<T>(name) != nullptr; };
}

template<typename T>
Lookup distinctEachTime()
{
    return [](ServiceRegistry &registry) { return registry.get<T>() != registry.get<T>(); };
}

template<typename T>
Lookup sameEachTime()
{
    return [](ServiceRegistry &registry) { return registry.get<T>() == registry.get<T>(); };
}

/// Whether the session root's context hands every page the same `Holder`
/// and closes it when the context goes.
template<typename Holder>
Lookup sharedBySessionRoot()
{
    return [](ServiceRegistry &registry) {
        presentation::AppStateHolders appHolders(registry);
        auto context = std::make_unique<app::SessionContext>(registry, appHolders,
                                                             app::SessionContext::Actions{});
        const auto first = context->holder<Holder>();
        const bool shared = first && context->holder<Holder>() == first;
        context.reset();
        test::flushEvents();
        return shared && first->isClosed();
    };
}

template<typename T>
Resolve resolve()
{
    return [](ServiceRegistry &registry) { return std::shared_ptr<void>(registry.get<T>()); };
}

/// Every registration the root scope, the session scope and the app-wide
/// state holders of the root view are to have, by name: the lookup that
/// answers it (none while it is not built) and whether it needs a session.
struct NamedRegistration
{
    const char *name;
    Lookup check;
    bool needsSession = false;
};

/// The registrations of the lists that the program does not have yet; each
/// stands below without a lookup. Where the class exists, the registry is
/// asked whether it has a registration of it by now, which would make the
/// entry stale.
struct NotBuilt
{
    QString name;
    std::function<bool(ServiceRegistry &)> registered = {};
};

template<typename T>
std::function<bool(ServiceRegistry &)> registered()
{
    return [](ServiceRegistry &registry) { return registry.isRegistered<T>(); };
}

const std::vector<NotBuilt> &notBuiltYet()
{
    using namespace orbilume;
    static const std::vector<NotBuilt> list = {
        {u"SelectedOutputCubit"_s},
        {u"SessionInformation"_s, registered<domain::SessionInformation>()},
        {u"UpdateFileServer"_s, registered<infrastructure::UpdateFileServer>()},
        {u"BasicLightingMigration"_s, registered<infrastructure::BasicLightingMigration>()},
        {u"BuildingProjectConverter"_s, registered<infrastructure::BuildingProjectConverter>()},
        {u"GroupColorMigration"_s, registered<infrastructure::GroupColorMigration>()},
        {u"HclMigration"_s, registered<infrastructure::HclMigration>()},
        {u"DxfParser"_s, registered<infrastructure::DxfParser>()},
        {u"DocumentsFirmwareFilesHelper"_s,
         registered<infrastructure::DocumentsFirmwareFilesHelper>()},
        {u"LocationPermissionInvoker"_s, registered<infrastructure::LocationPermissionInvoker>()},
        {u"RestDeviceScanInformationAdapter"_s,
         registered<infrastructure::RestDeviceScanInformationAdapter>()},
    };
    return list;
}

domain::LightScene sampleScene()
{
    return domain::LightScene(u"icon"_s, u"s"_s, domain::Name::withoutValidation(u"S"_s), {});
}

domain::Group sampleGroup()
{
    return domain::Group({.id = u"g"_s, .name = domain::GroupName::withoutValidation(u"g"_s)});
}

domain::ThresholdSwitch sampleThresholdSwitch()
{
    return domain::ThresholdSwitch(domain::Name::withoutValidation(u"T"_s), u"1"_s, 0, 0, {}, {},
                                   false);
}

domain::Schedule sampleSchedule()
{
    return domain::Schedule(u"S"_s, u"1"_s, false, {});
}

template<typename T, typename... Values>
Lookup withValues(Values... values)
{
    return [values...](ServiceRegistry &registry) {
        return registry.getWithParams<T, Values...>(values...) != nullptr;
    };
}

std::vector<NamedRegistration> namedRegistrations()
{
    using namespace application;
    using namespace domain;
    using namespace infrastructure;
    constexpr bool session = true;
    const Lookup none;
    return {
        // The app-wide state holders of the root view.
        {"PermissionRationaleCubit", lookup<PermissionRationaleCubit>()},
        {"FirmwareDownloadCubit", lookup<FirmwareDownloadCubit>()},
        {"WifiConnectionCubit", lookup<WifiConnectionCubit>()},
        {"OrbilumeConnectionCubit", lookup<OrbilumeConnectionCubit>()},
        {"OrbilumeDiscoveryCubit", lookup<OrbilumeDiscoveryCubit>()},
        {"QvOneConnectionCubit", lookup<application::QvOneConnectionCubit>()},
        {"MonitoringCloudCubit", lookup<application::MonitoringCloudCubit>()},
        {"ChangelogCubit", lookup<ChangelogCubit>()},
        {"FirmwareCopyCubit", lookup<FirmwareCopyCubit>()},

        // The session scope.
        {"IDeviceRestApi under rest", lookup<IDeviceRestApi>(u"rest"_s), session},
        {"IRestShowChildrenApi", lookup<IRestShowChildrenApi>(), session},
        {"IGroupRestApi", lookup<IGroupRestApi>(), session},
        {"ISceneRestApi under rest", lookup<ISceneRestApi>(u"rest"_s), session},
        {"ISensorGroupRestApi", lookup<ISensorGroupRestApi>(), session},
        {"IDeviceRestApi", lookup<IDeviceRestApi>(), session},
        {"ISceneRestApi", lookup<ISceneRestApi>(), session},
        {"AggregatedGroupMapping", lookup<AggregatedGroupMapping>(), session},
        {"BackupConfigurationAdapter", lookup<domain::BackupConfigurationAdapter>(), session},
        {"BuildingFactory", lookup<BuildingFactory>(), session},
        {"BuildingRepository", lookup<BuildingRepository>(), session},
        {"CallerMapping", lookup<CallerMapping>(), session},
        {"ConfigurationMigrationCubit", lookup<ConfigurationMigrationCubit>(), session},
        {"DeviceInterfaceAdapter", lookup<DeviceInterfaceAdapter>(), session},
        {"DeviceInterfaceRepository", lookup<DeviceInterfaceRepository>(), session},
        {"DeviceTypeInfoRepository", lookup<DeviceTypeInfoRepository>(), session},
        {"FloorPlanService of the session", Lookup([](ServiceRegistry &registry) {
             return std::dynamic_pointer_cast<LoggedInFloorPlanService>(
                        registry.get<FloorPlanService>())
                    != nullptr;
         }),
         session},
        {"GroupRepository", lookup<GroupRepository>(), session},
        {"IdentifyDevicesCubit", lookup<IdentifyDevicesCubit>(), session},
        {"IEventManager", lookup<IEventManager>(), session},
        {"IQvWebSocket", lookup<IQvWebSocket>(), session},
        {"LightSceneAdapter", lookup<LightSceneAdapter>(), session},
        {"LightSceneCreateService", lookup<LightSceneCreateService>(), session},
        {"LightSceneRepository", lookup<LightSceneRepository>(), session},
        {"LocationService", lookup<LocationService>(), session},
        {"LogicalDeviceAdapter", lookup<LogicalDeviceAdapter>(), session},
        {"LogicalDeviceRepository", lookup<LogicalDeviceRepository>(), session},
        {"PhysicalDeviceRepository", lookup<PhysicalDeviceRepository>(), session},
        {"QvConnectionErrorDialogs", lookup<presentation::QvConnectionErrorDialogs>(), session},
        {"RestBasicSensorRepository", lookup<RestBasicSensorRepository>(), session},
        {"RestBasicSwitchRepository", lookup<RestBasicSwitchRepository>(), session},
        {"RestDeviceTypeInfoApi", lookup<RestDeviceTypeInfoApi>(), session},
        {"RestLightRepository", lookup<RestLightRepository>(), session},
        {"SceneConfigurationService", lookup<SceneConfigurationService>(), session},
        {"ScheduleRepository", lookup<ScheduleRepository>(), session},
        {"StructureDatabaseMigration", lookup<StructureDatabaseMigration>(), session},
        {"StructureGroupRelations", lookup<StructureGroupRelations>(), session},
        {"StructureMySqlClientAdapter", sameEachTime<StructureMySqlClientAdapter>(), session},
        {"StructureRestApi", lookup<StructureRestApi>(), session},
        {"TaskModuleMapping", lookup<TaskModuleMapping>(), session},
        {"TaskModuleRestApi", lookup<TaskModuleRestApi>(), session},
        {"TemplateService", lookup<domain::TemplateService>(), session},
        {"ThresholdSwitchRepository", lookup<ThresholdSwitchRepository>(), session},
        {"TimezoneService", lookup<TimezoneService>(), session},
        {"VirtualLightRepository", lookup<VirtualLightRepository>(), session},
        {"AssignGroupsToSceneCubit", lookup<AssignGroupsToSceneCubit>(), session},
        {"CommunicationBusyIdleCubit", lookup<CommunicationBusyIdleCubit>(), session},
        {"ConfigurationMigrationAdapter", lookup<ConfigurationMigrationAdapter>(), session},
        {"DeleteDevicesCubit", lookup<DeleteDevicesCubit>(), session},
        {"DeviceInterfaceManagementBloc", lookup<DeviceInterfaceManagementBloc>(), session},
        {"FirmwareUpdateCubit", lookup<FirmwareUpdateCubit>(), session},
        {"GatewayUpdateCubit", lookup<GatewayUpdateCubit>(), session},
        {"GetDeviceCountCubit", lookup<GetDeviceCountCubit>(), session},
        {"GetDeviceInterfaceCubit", lookup<GetDeviceInterfaceCubit>(), session},
        {"GetGroupLightsCubit", lookup<GetGroupLightsCubit>(), session},
        {"GetLogicalDevicesCubit", lookup<GetLogicalDevicesCubit>(), session},
        {"GetOrbilumeCubit", lookup<GetOrbilumeCubit>(), session},
        {"GetPhysicalDevicesCubit", lookup<GetPhysicalDevicesCubit>(), session},
        {"GetScenesCubit", lookup<GetScenesCubit>(), session},
        {"GetUnassignedLightsCubit", lookup<GetUnassignedLightsCubit>(), session},
        {"GroupLightsManagementCubit", lookup<GroupLightsManagementCubit>(), session},
        {"GroupManagementCubit", lookup<GroupManagementCubit>(), session},
        {"GroupParametersBloc", lookup<GroupParametersBloc>(), session},
        {"InputAssignmentCubit", lookup<application::InputAssignmentCubit>(), session},
        {"InputManagementCubit", lookup<application::InputManagementCubit>(), session},
        {"NetworkSettingsCubit", lookup<NetworkSettingsCubit>(), session},
        {"OrbilumeInitialConfigurationLoader", lookup<OrbilumeInitialConfigurationLoader>(),
         session},
        {"RestDeviceScanStreamer", lookup<RestDeviceScanStreamer>(), session},
        {"SceneManagementCubit", lookup<SceneManagementCubit>(), session},
        {"SessionHealthCubit", lookup<SessionHealthCubit>(), session},
        {"Orbilume", lookup<Orbilume>(), session},

        // The root scope: factories usable at any time.
        {"AcceptanceProtocolCreator", lookup<domain::AcceptanceProtocolCreator>()},
        {"AppLinksHelper", lookup<AppLinksHelper>()},
        {"AssetFirmwareFilesHelper", distinctEachTime<AssetFirmwareFilesHelper>()},
        {"BrightnessTypeCubit", lookup<BrightnessTypeCubit>()},
        {"BrightnessTypePreferences", lookup<BrightnessTypePreferences>()},
        {"ChangelogAdapter", distinctEachTime<ChangelogAdapter>()},
        {"ChangelogCubit", distinctEachTime<ChangelogCubit>()},
        {"ConnectedOrbilumeInfoCubit", lookup<ConnectedOrbilumeInfoCubit>()},
        {"DocumentsFirmwareFilesHelper", none},
        {"DummyStoragePermissionInvoker", lookup<DummyStoragePermissionInvoker>()},
        {"DxfParser", none},
        {"FileHandler", distinctEachTime<infrastructure::FileHandler>()},
        {"FileImportTaskScanner", lookup<FileImportTaskScanner>()},
        {"FilePicker", lookup<FilePicker>()},
        {"FileStorageService", distinctEachTime<infrastructure::FileStorageService>()},
        {"FileSystemUtil", distinctEachTime<infrastructure::FileSystemUtil>()},
        {"FirmwareCopyCubit", distinctEachTime<FirmwareCopyCubit>()},
        {"FirmwareDownloadCubit", lookup<FirmwareDownloadCubit>()},
        {"FirmwareLicensesCubit", distinctEachTime<FirmwareLicensesCubit>()},
        {"FirmwareUpdateCheckCubit", lookup<FirmwareUpdateCheckCubit>()},
        {"GetUsersCubit", lookup<GetUsersCubit>()},
        // A factory of one constant object.
        {"HclDefaultCurve", sameEachTime<HclDefaultCurve>()},
        {"HttpClientProvider", lookup<HttpClientProvider>()},
        {"ImportPreviewCubit", lookup<ImportPreviewCubit>()},
        {"LocationPermissionInvoker", none},
        {"MenubarNavigationCubit", lookup<MenubarNavigationCubit>()},
        {"MonitoringCloudCubit", lookup<application::MonitoringCloudCubit>()},
        {"OrbilumeConfigurationResetCubit", lookup<OrbilumeConfigurationResetCubit>()},
        {"OrbilumeConnectionCubit", lookup<OrbilumeConnectionCubit>()},
        {"OrbilumeDiscoveryCubit", lookup<OrbilumeDiscoveryCubit>()},
        {"OrbilumeFirmwareUpdateAdapter", lookup<OrbilumeFirmwareUpdateAdapter>()},
        {"OrbilumeFirmwareUpdateService", lookup<OrbilumeFirmwareUpdateService>()},
        {"OrbilumeManagementService", lookup<OrbilumeManagementService>()},
        {"PasswordRequiresUpdateCubit", lookup<PasswordRequiresUpdateCubit>()},
        {"PermissionRationaleCubit", lookup<PermissionRationaleCubit>()},
        {"Quickguide", lookup<application::Quickguide>()},
        {"QvOneConnectionCubit", lookup<application::QvOneConnectionCubit>()},
        {"RemoteFirmwareAdapter", lookup<RemoteFirmwareAdapter>()},
        {"RestDeviceScanInformationAdapter", none},
        {"SaveToFile", lookup<SaveToFile>()},
        {"ScenePreferences", distinctEachTime<ScenePreferences>()},
        {"ScopeService", lookup<ScopeService>()},
        {"SelectedDeviceInterfacesCubit", lookup<SelectedDeviceInterfacesCubit>()},
        {"SelectedInputsCubit", lookup<SelectedInputsCubit>()},
        {"SelectedLightsCubit", lookup<SelectedLightsCubit>()},
        {"SelectedOutputCubit", none},
        {"SelectedScenesCubit", lookup<SelectedScenesCubit>()},
        {"SessionInformation", none},
        {"Share", lookup<Share>()},
        {"SocketConnectionTester", lookup<SocketConnectionTester>()},
        {"SourceIpAddressResolver", lookup<SourceIpAddressResolver>()},
        {"StartupProcessCubit", lookup<StartupProcessCubit>()},
        {"StructureMigrationRestApi", lookup<StructureMigrationRestApi>()},
        {"ToggleSceneObserverCubit", lookup<application::ToggleSceneObserverCubit>()},
        {"TokenHandler", lookup<infrastructure::TokenHandler>()},
        {"UpdateFileServer", none},
        {"UserManagementCubit", lookup<UserManagementCubit>()},
        {"WifiConnectionCubit", lookup<WifiConnectionCubit>()},

        // The root scope: factories usable only while a session exists.
        {"AcceptanceProtocolCubit", lookup<application::AcceptanceProtocolCubit>(), session},
        {"AcceptanceProtocolDataFetcher", lookup<domain::AcceptanceProtocolDataFetcher>(), session},
        {"AssignedGroupsHandler", lookup<AssignedGroupsHandler>(), session},
        {"BackupExportCubit", lookup<application::BackupExportCubit>(), session},
        {"BackupImportCubit", lookup<application::BackupImportCubit>(), session},
        {"BasicLightingMigration", none, session},
        {"BasicSwitchService", lookup<BasicSwitchService>(), session},
        {"BuildingProjectConverter", none, session},
        {"BuildingStructureOverviewCubit", lookup<BuildingStructureOverviewCubit>(), session},
        {"BuildingStructureUploadCubit", lookup<BuildingStructureUploadCubit>(), session},
        {"DashboardFloorPlanCubit", lookup<DashboardFloorPlanCubit>(), session},
        {"DataPreloadingCubit", lookup<DataPreloadingCubit>(), session},
        {"DeviceAssignmentsCubit", lookup<DeviceAssignmentsCubit>(), session},
        {"EditDevicePosition", lookup<EditDevicePosition>(), session},
        {"EventManagementCubit", lookup<EventManagementCubit>(), session},
        {"GetGroupsCubit", lookup<GetGroupsCubit>(), session},
        {"GroupAdapter", distinctEachTime<GroupAdapter>(), session},
        {"GroupColorMigration", none, session},
        {"GroupSceneSettingsCubit", lookup<application::GroupSceneSettingsCubit>(), session},
        {"GroupService", lookup<GroupService>(), session},
        {"HclMigration", none, session},
        {"LocationDialogCubit", lookup<LocationDialogCubit>(), session},
        {"OrbilumeInitialRepoLoader", lookup<OrbilumeInitialRepoLoader>(), session},
        {"RoomDetailsCubit", lookup<RoomDetailsCubit>(), session},
        {"SceneGroupsOverviewCubit", lookup<SceneGroupsOverviewCubit>(), session},
        {"ScheduleOverviewCubit", lookup<ScheduleOverviewCubit>(), session},
        {"SelectedGroupsCubit", lookup<SelectedGroupsCubit>(), session},
        {"SensorSelectionSheetCubit", lookup<application::SensorSelectionSheetCubit>(), session},
        {"StructureFilterCubit", lookup<StructureFilterCubit>(), session},
        {"StructureMigrationExportService", distinctEachTime<StructureMigrationExportService>(),
         session},
        {"StructureMigrationImportService", distinctEachTime<StructureMigrationImportService>(),
         session},
        {"TemplateCubit", lookup<application::TemplateCubit>(), session},
        {"ThresholdSwitchAdapter", distinctEachTime<ThresholdSwitchAdapter>(), session},
        {"ThresholdSwitchOverviewCubit", lookup<application::ThresholdSwitchOverviewCubit>(),
         session},

        // The root scope: factories given values.
        {"AssignGroupsCubit",
         withValues<AssignGroupsCubit>(AssignGroupsState::create({}, {u"g"_s})), session},
        {"BuildingStructureCustomizationCubit",
         withValues<BuildingStructureCustomizationCubit>(
             std::make_shared<const ImportResult>(),
             // The import's target always holds the floor the drawing fills.
             std::make_shared<const Building>(
                 Building(u"b"_s, {}, Name::withoutValidation(u"B"_s), {}, {},
                          {Floor(u"f"_s, Name::withoutValidation(u"F"_s), {}, 0, {})}))),
         session},
        // Without a session it is given no building repository.
        {"BuildingStructureFileImportCubit", lookup<BuildingStructureFileImportCubit>()},
        {"DeviceAssignmentSheetCubit", Lookup([](ServiceRegistry &registry) {
             return registry.getWithParams<DeviceAssignmentSheetCubit>(u"p"_s) != nullptr;
         }),
         session},
        {"EventConfigurationCubit",
         withValues<EventConfigurationCubit>(sampleSchedule(), std::optional<ScheduleEntry>()),
         session},
        {"EventScenesSelectionCubit",
         withValues<EventScenesSelectionCubit>(std::optional<LightScene>()), session},
        {"FloorPlanDetailsSheetCubit", withValues<FloorPlanDetailsSheetCubit>(sampleGroup()),
         session},
        {"FloorPlanRendererCubit", withValues<FloorPlanRendererCubit>(FloorPlanRendererState::init(
                                       {}, FloorPlanRenderMode::normal, false, {}, 800, 600, 110))},
        {"RemoveFromRoomCubit", Lookup([](ServiceRegistry &registry) {
             return registry.getWithParams<RemoveFromRoomCubit>(Room::empty()) != nullptr;
         }),
         session},
        {"SceneBrightnessCubit", withValues<SceneBrightnessCubit>(sampleScene(), sampleGroup()),
         session},
        {"SceneColorTemperatureCubit",
         withValues<SceneColorTemperatureCubit>(sampleScene(), sampleGroup()), session},
        {"SceneConfigurationCubit",
         withValues<SceneConfigurationCubit>(sampleScene(), sampleGroup()), session},
        {"SceneGroupDetailsCubit",
         withValues<SceneGroupDetailsCubit>(
             SceneGroup::createNew(u"icon"_s, Name::withoutValidation(u"G"_s), {})),
         session},
        {"ScenePresenceDetectionCubit",
         withValues<ScenePresenceDetectionCubit>(sampleScene(), sampleGroup()), session},
        {"ScheduleDetailsCubit", withValues<ScheduleDetailsCubit>(sampleSchedule()), session},
        {"StructureFilterSideSheetCubit", withValues<StructureFilterSideSheetCubit>(FilterParams{}),
         session},
        {"ThresholdSwitchDetailsCubit",
         withValues<application::ThresholdSwitchDetailsCubit>(sampleThresholdSwitch()), session},
        {"TransferSceneConfigurationCubit",
         withValues<TransferSceneConfigurationCubit>(sampleScene(), sampleGroup()), session},

        // The root scope: lazy singletons.
        {"ApiUtils", lookup<ApiUtils>()},
        {"CommunicationMonitor", lookup<CommunicationMonitor>()},
        {"ConnectionPreferences", lookup<ConnectionPreferences>()},
        {"DeepLinkListener", lookup<DeepLinkListener>()},
        {"FileStorageRestApi", lookup<FileStorageRestApi>()},
        {"FirmwareLicensesAdapter", sameEachTime<FirmwareLicensesAdapter>()},
        {"FloorPlanService", lookup<FloorPlanService>()},
        {"InputOverviewVariables", lookup<application::InputOverviewVariables>()},
        {"IRestCaller", lookup<IRestCaller>()},
        {"IWifiConnectionRepository", lookup<IWifiConnectionRepository>()},
        {"LocalFirmwareStorage", lookup<LocalFirmwareStorage>()},
        {"NetworkSettingsAdapter", lookup<NetworkSettingsAdapter>()},
        {"OAuth2Caller", sameEachTime<infrastructure::OAuth2Caller>()},
        {"OrbilumeConnectionAdapter", lookup<OrbilumeConnectionAdapter>()},
        {"OrbilumeConnectionService", lookup<OrbilumeConnectionService>()},
        {"OrbilumeDiscoveryAdapter", lookup<OrbilumeDiscoveryAdapter>()},
        {"OrbilumeManagementAdapter", lookup<OrbilumeManagementAdapter>()},
        {"PermissionRationaleAdapter", lookup<PermissionRationaleAdapter>()},
        {"PlatformInfo", lookup<PlatformInfo>()},
        {"Preferences", lookup<Preferences>()},
        {"QvOneConnectionAdapter", lookup<domain::QvOneConnectionAdapter>()},
        {"SecureStorage", lookup<SecureStorage>()},
        {"StructureNotifier", lookup<StructureNotifier>()},
        {"UserRepository", lookup<UserRepository>()},

        // The root scope: singletons and the preferences store.
        {"UuidService", lookup<core::UuidService>()},
        {"EventBus", lookup<core::EventBus>()},
        {"QvDialogs", lookup<presentation::QvDialogs>()},
        {"QuentaOneApi", lookup<infrastructure::QuentaOneApi>()},
        {"IGroupRestApi under rest", lookup<IGroupRestApi>(u"rest"_s)},
        {"MonitoringCloudAccessAdapter", lookup<domain::MonitoringCloudAccessAdapter>()},
        {"ISensorGroupRestApi under rest", lookup<ISensorGroupRestApi>(u"rest"_s)},
        {"IDeviceInterfaceRestApi", lookup<IDeviceInterfaceRestApi>()},
        {"ISystemRestApi", lookup<ISystemRestApi>()},
        {"INetworkRestApi", lookup<INetworkRestApi>()},
        {"OrbilumeFirmwareDownloadService", lookup<OrbilumeFirmwareDownloadService>()},
        {"IEventingRestApi", lookup<IEventingRestApi>()},
        {"SharedPreferencesStore", lookup<core::SharedPreferencesStore>()},
    };
}

} // namespace

class TestServiceScopes : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<ServiceRegistry> m_registry;

private Q_SLOTS:
    void init()
    {
        m_registry = std::make_unique<ServiceRegistry>();
        test::runTask(app::configureEnvironment(
            *m_registry, test::testEnvironment(m_dir.filePath(u"prefs.ini"_s), &m_clock)));
    }

    void cleanup()
    {
        test::runTask(m_registry->get<application::ScopeService>()->dropLoggedInScope());
        m_registry.reset();
        test::flushEvents();
    }

    void rootScopeBuildsEveryService_data()
    {
        QTest::addColumn<Lookup>("check");
        using namespace infrastructure;
        QTest::newRow("rest caller, one for the run") << sameEachTime<IRestCaller>();
        QTest::newRow("communication monitor, one for the run")
            << sameEachTime<CommunicationMonitor>();
        QTest::newRow("http client provider, new each time")
            << distinctEachTime<HttpClientProvider>();
        QTest::newRow("raw group api") << lookup<IGroupRestApi>(u"rest"_s);
        QTest::newRow("raw sensor-group api") << lookup<ISensorGroupRestApi>(u"rest"_s);
        QTest::newRow("system api") << lookup<ISystemRestApi>();
        QTest::newRow("network api") << lookup<INetworkRestApi>();
        QTest::newRow("dali interface api") << lookup<IDeviceInterfaceRestApi>();
        QTest::newRow("eventing api") << lookup<IEventingRestApi>();
        QTest::newRow("structure migration api") << lookup<StructureMigrationRestApi>();
        QTest::newRow("connection service") << sameEachTime<domain::OrbilumeConnectionService>();
        QTest::newRow("secure storage") << sameEachTime<domain::SecureStorage>();
        QTest::newRow("user repository") << lookup<domain::UserRepository>();
        QTest::newRow("network settings adapter, one for the run")
            << sameEachTime<domain::NetworkSettingsAdapter>();
        QTest::newRow("gateway management adapter, one for the run")
            << sameEachTime<domain::OrbilumeManagementAdapter>();
        QTest::newRow("file import, new each time")
            << distinctEachTime<domain::FileImportTaskScanner>();
        QTest::newRow("texts") << lookup<l10n::AppLocalizations>();
        QTest::newRow("dialogs") << lookup<presentation::QvDialogs>();
        QTest::newRow("wifi holder, new each time")
            << distinctEachTime<application::WifiConnectionCubit>();
        QTest::newRow("discovery holder") << lookup<application::OrbilumeDiscoveryCubit>();
        QTest::newRow("gateway information holder")
            << lookup<application::ConnectedOrbilumeInfoCubit>();
        QTest::newRow("user list holder") << lookup<application::GetUsersCubit>();
        QTest::newRow("user management holder") << lookup<application::UserManagementCubit>();
        QTest::newRow("password check holder")
            << lookup<application::PasswordRequiresUpdateCubit>();
        QTest::newRow("permission rationale holder")
            << lookup<application::PermissionRationaleCubit>();
        QTest::newRow("save to file") << distinctEachTime<application::SaveToFile>();
        QTest::newRow("source address") << lookup<infrastructure::SourceIpAddressResolver>();
        QTest::newRow("login holder") << lookup<application::OrbilumeConnectionCubit>();
        QTest::newRow("menu-bar navigation, new each time")
            << distinctEachTime<application::MenubarNavigationCubit>();
        QTest::newRow("startup holder") << lookup<application::StartupProcessCubit>();
        QTest::newRow("gateway reset holder")
            << lookup<application::OrbilumeConfigurationResetCubit>();
        QTest::newRow("remembered logins, one for the run")
            << sameEachTime<application::ConnectionPreferences>();
        QTest::newRow("address completion") << lookup<application::StoredAutocompletePreferences>();
        QTest::newRow("keep screen awake, one for the run")
            << sameEachTime<application::KeepScreenAwake>();
        QTest::newRow("local firmware, one for the run")
            << sameEachTime<domain::LocalFirmwareStorage>();
        QTest::newRow("firmware update adapter, new each time")
            << distinctEachTime<domain::OrbilumeFirmwareUpdateAdapter>();
        QTest::newRow("firmware update service") << lookup<domain::OrbilumeFirmwareUpdateService>();
        QTest::newRow("firmware download service, one for the run")
            << sameEachTime<domain::OrbilumeFirmwareDownloadService>();
        QTest::newRow("firmware check holder, new each time")
            << distinctEachTime<application::FirmwareUpdateCheckCubit>();
        QTest::newRow("firmware download holder, new each time")
            << distinctEachTime<application::FirmwareDownloadCubit>();
        QTest::newRow("floor-plan service of the structure preview")
            << Lookup([](ServiceRegistry &registry) {
                   const auto service = registry.get<application::FloorPlanService>();
                   return service
                          && !std::dynamic_pointer_cast<application::LoggedInFloorPlanService>(
                              service);
               });
    }

    void rootScopeBuildsEveryService()
    {
        QFETCH(Lookup, check);
        QVERIFY(check(*m_registry));
    }

    void sessionScopeBuildsEveryService_data()
    {
        QTest::addColumn<Lookup>("check");
        using namespace infrastructure;
        QTest::newRow("group cache") << lookup<IGroupRestApi>();
        QTest::newRow("sensor-group cache") << lookup<ISensorGroupRestApi>();
        QTest::newRow("task-module mapping, one per session") << sameEachTime<TaskModuleMapping>();
        QTest::newRow("caller mapping") << lookup<CallerMapping>();
        QTest::newRow("error dialogs, one per session")
            << sameEachTime<presentation::QvConnectionErrorDialogs>();
        QTest::newRow("session-start load, new each time")
            << distinctEachTime<domain::OrbilumeInitialConfigurationLoader>();
        QTest::newRow("session health") << lookup<application::SessionHealthCubit>();
        QTest::newRow("busy indicator") << lookup<application::CommunicationBusyIdleCubit>();
        QTest::newRow("group service, new each time") << distinctEachTime<domain::GroupService>();
        QTest::newRow("pushbutton service, new each time")
            << distinctEachTime<domain::BasicSwitchService>();
        QTest::newRow("site-location dialog holder, new each time")
            << distinctEachTime<application::LocationDialogCubit>();
        QTest::newRow("schedule list holder, new each time")
            << distinctEachTime<application::ScheduleOverviewCubit>();
        QTest::newRow("event editor holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::EventConfigurationCubit>(
                       domain::Schedule(QStringLiteral("S"), QStringLiteral("1"), false, {}),
                       std::optional<domain::ScheduleEntry>())
                   != nullptr;
        });
        QTest::newRow("event scene choice holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::EventScenesSelectionCubit>(
                       std::optional<domain::LightScene>())
                   != nullptr;
        });
        QTest::newRow("schedule details holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::ScheduleDetailsCubit>(
                       domain::Schedule(QStringLiteral("S"), QStringLiteral("1"), false, {}))
                   != nullptr;
        });
        QTest::newRow("twilight switch list holder, new each time")
            << distinctEachTime<application::ThresholdSwitchOverviewCubit>();
        QTest::newRow("twilight switch details holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::ThresholdSwitchDetailsCubit>(
                       domain::ThresholdSwitch(domain::Name::withoutValidation(QStringLiteral("T")),
                                               QStringLiteral("1"), 0, 0, {}, {}, false))
                   != nullptr;
        });
        QTest::newRow("sensor selection holder, new each time")
            << distinctEachTime<application::SensorSelectionSheetCubit>();
        QTest::newRow("preloading") << lookup<application::DataPreloadingCubit>();
        QTest::newRow("firmware update holder, new each time")
            << distinctEachTime<application::FirmwareUpdateCubit>();
        QTest::newRow("repository preload, new each time")
            << distinctEachTime<domain::OrbilumeInitialRepoLoader>();
        QTest::newRow("scan streamer, new each time")
            << distinctEachTime<infrastructure::RestDeviceScanStreamer>();
        QTest::newRow("gateway holder") << lookup<application::GetOrbilumeCubit>();
        QTest::newRow("network settings holder, new each time")
            << distinctEachTime<application::NetworkSettingsCubit>();
        QTest::newRow("event manager, one per session") << sameEachTime<domain::IEventManager>();
        QTest::newRow("event socket client") << lookup<IQvWebSocket>();
        QTest::newRow("live events holder, new each time")
            << distinctEachTime<application::EventManagementCubit>();
        QTest::newRow("scene list holder, new each time")
            << distinctEachTime<application::GetScenesCubit>();
        QTest::newRow("scene management holder, new each time")
            << distinctEachTime<application::SceneManagementCubit>();
        QTest::newRow("scene group assignment, new each time")
            << distinctEachTime<application::AssignGroupsToSceneCubit>();
        QTest::newRow("assigned groups look-ups") << lookup<application::AssignedGroupsHandler>();
        QTest::newRow("scene hints") << lookup<application::ScenePreferences>();
        QTest::newRow("scene group overview, new each time")
            << distinctEachTime<application::SceneGroupsOverviewCubit>();
        QTest::newRow("group selection of a scene, with its start")
            << Lookup([](ServiceRegistry &registry) {
                   const auto cubit = registry.getWithParams<application::AssignGroupsCubit,
                                                             application::AssignGroupsState>(
                       application::AssignGroupsState::create({}, {u"g"_s}));
                   return cubit->state().selectedGroupIds == core::OrderedSet<QString>{u"g"_s};
               });
        QTest::newRow("scene-configuration page and tabs, for a scene and a group")
            << Lookup([](ServiceRegistry &registry) {
                   const domain::LightScene scene(u"icon"_s, u"s"_s,
                                                  domain::Name::withoutValidation(u"S"_s), {});
                   const domain::Group group(
                       {.id = u"g"_s, .name = domain::GroupName::withoutValidation(u"g"_s)});
                   using namespace application;
                   return registry.getWithParams<SceneConfigurationCubit>(scene, group)
                          && registry.getWithParams<ScenePresenceDetectionCubit>(scene, group)
                          && registry.getWithParams<SceneBrightnessCubit>(scene, group)
                          && registry.getWithParams<SceneColorTemperatureCubit>(scene, group)
                          && registry.getWithParams<TransferSceneConfigurationCubit>(scene, group);
               });
        QTest::newRow("scene group details, for a scene group")
            << Lookup([](ServiceRegistry &registry) {
                   return registry.getWithParams<application::SceneGroupDetailsCubit>(
                              domain::SceneGroup::createNew(
                                  u"icon"_s, domain::Name::withoutValidation(u"G"_s), {}))
                          != nullptr;
               });
        QTest::newRow("structure filter, one per session view")
            << distinctEachTime<application::StructureFilterCubit>();
        QTest::newRow("group list, new each time")
            << distinctEachTime<application::GetGroupsCubit>();
        QTest::newRow("group selection, new each time")
            << distinctEachTime<application::SelectedGroupsCubit>();
        QTest::newRow("light selection, new each time")
            << distinctEachTime<application::SelectedLightsCubit>();
        QTest::newRow("input selection") << lookup<application::SelectedInputsCubit>();
        QTest::newRow("sensor selection") << lookup<application::SelectedSensorsCubit>();
        QTest::newRow("scene selection") << lookup<application::SelectedScenesCubit>();
        QTest::newRow("interface selection")
            << lookup<application::SelectedDeviceInterfacesCubit>();
        QTest::newRow("group lights, new each time")
            << distinctEachTime<application::GetGroupLightsCubit>();
        QTest::newRow("unassigned lights") << lookup<application::GetUnassignedLightsCubit>();
        QTest::newRow("group management, new each time")
            << distinctEachTime<application::GroupManagementCubit>();
        QTest::newRow("group lights management")
            << lookup<application::GroupLightsManagementCubit>();
        QTest::newRow("group parameters, new each time")
            << distinctEachTime<application::GroupParametersBloc>();
        QTest::newRow("brightness type") << lookup<application::BrightnessTypeCubit>();
        QTest::newRow("input assignment, new each time")
            << distinctEachTime<application::InputAssignmentCubit>();
        QTest::newRow("input management, new each time")
            << distinctEachTime<application::InputManagementCubit>();
        QTest::newRow("toggle-scene observer, new each time")
            << distinctEachTime<application::ToggleSceneObserverCubit>();
        QTest::newRow("inputs page variables, one for the run")
            << sameEachTime<application::InputOverviewVariables>();
        QTest::newRow("floor-plan details sheet of a group") << Lookup(
            [](ServiceRegistry &registry) {
                return registry
                           .getWithParams<application::FloorPlanDetailsSheetCubit, domain::Group>(
                               domain::Group::createNewWithoutValidation(QStringLiteral("Hall")))
                       != nullptr;
            });
        QTest::newRow("floor-plan service follows the session")
            << Lookup([](ServiceRegistry &registry) {
                   return std::dynamic_pointer_cast<application::LoggedInFloorPlanService>(
                              registry.get<application::FloorPlanService>())
                          != nullptr;
               });
        QTest::newRow("dali line list, new each time")
            << distinctEachTime<application::GetDeviceInterfaceCubit>();
        QTest::newRow("dali line commands, new each time")
            << distinctEachTime<application::DeviceInterfaceManagementBloc>();
        QTest::newRow("coupler firmware, new each time")
            << distinctEachTime<application::GatewayUpdateCubit>();
        QTest::newRow("physical devices, new each time")
            << distinctEachTime<application::GetPhysicalDevicesCubit>();
        QTest::newRow("logical devices, new each time")
            << distinctEachTime<application::GetLogicalDevicesCubit>();
        QTest::newRow("identify, one per session")
            << sameEachTime<application::IdentifyDevicesCubit>();
        QTest::newRow("device deletion, new each time")
            << distinctEachTime<application::DeleteDevicesCubit>();
        QTest::newRow("device count, new each time")
            << distinctEachTime<application::GetDeviceCountCubit>();
        QTest::newRow("backup adapter, one per session")
            << sameEachTime<domain::BackupConfigurationAdapter>();
        QTest::newRow("template service, one per session")
            << sameEachTime<domain::TemplateService>();
        QTest::newRow("backup export, new each time")
            << distinctEachTime<application::BackupExportCubit>();
        QTest::newRow("backup import, new each time")
            << distinctEachTime<application::BackupImportCubit>();
        QTest::newRow("templates, new each time") << distinctEachTime<application::TemplateCubit>();
        QTest::newRow("device assignment, new each time")
            << distinctEachTime<application::DeviceAssignmentsCubit>();
        QTest::newRow("position edit, new each time")
            << distinctEachTime<application::EditDevicePosition>();
        QTest::newRow("room details, new each time")
            << distinctEachTime<application::RoomDetailsCubit>();
        QTest::newRow("assignment sheets, for a position and a room")
            << Lookup([](ServiceRegistry &registry) {
                   return registry.getWithParams<application::DeviceAssignmentSheetCubit>(u"p"_s)
                          && registry.getWithParams<application::RemoveFromRoomCubit>(
                              domain::Room::empty());
               });
        QTest::newRow("floor-plan view holder, new each time")
            << Lookup([](ServiceRegistry &registry) {
                   const auto make = [&registry] {
                       return registry.getWithParams<application::FloorPlanRendererCubit,
                                                     application::FloorPlanRendererState>(
                           application::FloorPlanRendererState::init(
                               {}, application::FloorPlanRenderMode::normal, false, {}, 800, 600,
                               110));
                   };
                   const auto first = make();
                   return first && first != make();
               });
    }

    void sessionScopeBuildsEveryService()
    {
        QFETCH(Lookup, check);
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY(check(*m_registry));
    }

    // Each registration the program has answers in its scope after login;
    // those needing no session answer before it too.
    void namedRegistrationsResolve_data()
    {
        QTest::addColumn<Registration>("registration");
        for (const NamedRegistration &entry : namedRegistrations()) {
            if (entry.check) {
                QTest::newRow(entry.name) << Registration{entry.check, entry.needsSession};
            }
        }
    }

    void namedRegistrationsResolve()
    {
        QFETCH(Registration, registration);
        const auto resolves = [&](const char *when) {
            try {
                return registration.first(*m_registry);
            } catch (const core::ServiceRegistryError &error) {
                qWarning() << when << error.what();
                return false;
            }
        };
        if (!registration.second) {
            QVERIFY2(resolves("before login"), "before login");
        }
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        // The login registers the connected gateway into the new scope.
        m_registry->registerSingleton<domain::Orbilume>(std::make_shared<domain::Orbilume>(
            domain::OrbilumeAddress(domain::IP(u"127.0.0.1"_s), u"8443"_s),
            domain::Username(u"administrator"_s), domain::Password(u"Pass-w0rd!"_s, false),
            domain::FirmwareVersion::parse(u"1.16.0"_s, domain::FirmwareEdition::wifi),
            std::nullopt, domain::OrbilumeFeatures{}));
        QVERIFY2(resolves("after login"), "after login");
    }

    // The list of what is not built yet names exactly the entries without a
    // lookup, and none of them has a registration yet, before the login or
    // in the session.
    // The session root makes each holder its screens share once, on the
    // session scope of the moment, and closes it with the session's pages.
    void sessionRootSharesOneOfEachHolder_data()
    {
        QTest::addColumn<Lookup>("check");
        using namespace application;
        QTest::newRow("group lights") << sharedBySessionRoot<GetGroupLightsCubit>();
        QTest::newRow("groups") << sharedBySessionRoot<GetGroupsCubit>();
        QTest::newRow("scenes") << sharedBySessionRoot<GetScenesCubit>();
        QTest::newRow("physical devices") << sharedBySessionRoot<GetPhysicalDevicesCubit>();
        QTest::newRow("logical devices") << sharedBySessionRoot<GetLogicalDevicesCubit>();
        QTest::newRow("unassigned lights") << sharedBySessionRoot<GetUnassignedLightsCubit>();
        QTest::newRow("device count") << sharedBySessionRoot<GetDeviceCountCubit>();
        QTest::newRow("dali lines") << sharedBySessionRoot<GetDeviceInterfaceCubit>();
        QTest::newRow("gateway") << sharedBySessionRoot<GetOrbilumeCubit>();
        QTest::newRow("structure filter") << sharedBySessionRoot<StructureFilterCubit>();
        QTest::newRow("brightness type") << sharedBySessionRoot<BrightnessTypeCubit>();
        QTest::newRow("scene management") << sharedBySessionRoot<SceneManagementCubit>();
        QTest::newRow("dali line commands") << sharedBySessionRoot<DeviceInterfaceManagementBloc>();
        QTest::newRow("group lights management")
            << sharedBySessionRoot<GroupLightsManagementCubit>();
        QTest::newRow("group management") << sharedBySessionRoot<GroupManagementCubit>();
        QTest::newRow("identify") << sharedBySessionRoot<IdentifyDevicesCubit>();
        QTest::newRow("groups of a scene") << sharedBySessionRoot<AssignGroupsToSceneCubit>();
        QTest::newRow("group parameters") << sharedBySessionRoot<GroupParametersBloc>();
        QTest::newRow("input assignment") << sharedBySessionRoot<InputAssignmentCubit>();
        QTest::newRow("input management") << sharedBySessionRoot<InputManagementCubit>();
        QTest::newRow("coupler firmware") << sharedBySessionRoot<GatewayUpdateCubit>();
        QTest::newRow("session health") << sharedBySessionRoot<SessionHealthCubit>();
        QTest::newRow("communication") << sharedBySessionRoot<CommunicationBusyIdleCubit>();
        QTest::newRow("gateway information") << sharedBySessionRoot<ConnectedOrbilumeInfoCubit>();
        QTest::newRow("menu-bar navigation") << sharedBySessionRoot<MenubarNavigationCubit>();
    }

    void sessionRootSharesOneOfEachHolder()
    {
        QFETCH(Lookup, check);
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY(check(*m_registry));
    }

    void notBuiltListIsExact()
    {
        QStringList withoutLookup;
        QSet<QString> seen;
        for (const NamedRegistration &entry : namedRegistrations()) {
            if (!entry.check && !seen.contains(QString::fromLatin1(entry.name))) {
                withoutLookup << QString::fromLatin1(entry.name);
                seen.insert(QString::fromLatin1(entry.name));
            }
        }
        QStringList expected;
        for (const NotBuilt &entry : notBuiltYet()) {
            expected << entry.name;
        }
        expected.sort();
        withoutLookup.sort();
        QCOMPARE(withoutLookup, expected);

        const auto registeredNow = [&] {
            QStringList found;
            for (const NotBuilt &entry : notBuiltYet()) {
                if (entry.registered && entry.registered(*m_registry)) {
                    found << entry.name;
                }
            }
            return found.join(u", "_s);
        };
        QVERIFY2(registeredNow().isEmpty(), qPrintable(u"registered: "_s + registeredNow()));
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY2(registeredNow().isEmpty(),
                 qPrintable(u"registered in the session: "_s + registeredNow()));
    }

    void sessionRepositoriesLiveOncePerSession_data()
    {
        QTest::addColumn<Resolve>("get");
        using namespace domain;
        using namespace infrastructure;
        QTest::newRow("group mapping") << resolve<AggregatedGroupMapping>();
        QTest::newRow("lights") << resolve<RestLightRepository>();
        QTest::newRow("sensors") << resolve<RestBasicSensorRepository>();
        QTest::newRow("pushbuttons") << resolve<RestBasicSwitchRepository>();
        QTest::newRow("logical devices") << resolve<LogicalDeviceRepository>();
        QTest::newRow("identify") << resolve<LogicalDeviceAdapter>();
        QTest::newRow("physical devices") << resolve<PhysicalDeviceRepository>();
        QTest::newRow("virtual lights") << resolve<VirtualLightRepository>();
        QTest::newRow("device types") << resolve<DeviceTypeInfoRepository>();
        QTest::newRow("groups") << resolve<GroupRepository>();
        QTest::newRow("scenes") << resolve<LightSceneRepository>();
        QTest::newRow("scene trigger") << resolve<LightSceneAdapter>();
        QTest::newRow("scene creation") << resolve<LightSceneCreateService>();
        QTest::newRow("scene configuration") << resolve<SceneConfigurationService>();
        QTest::newRow("schedules") << resolve<ScheduleRepository>();
        QTest::newRow("threshold switches") << resolve<ThresholdSwitchRepository>();
        QTest::newRow("buildings") << resolve<BuildingRepository>();
        QTest::newRow("building factory") << resolve<BuildingFactory>();
        QTest::newRow("room groups") << resolve<StructureGroupRelations>();
        QTest::newRow("dali interfaces") << resolve<DeviceInterfaceRepository>();
        QTest::newRow("dali interface adapter") << resolve<DeviceInterfaceAdapter>();
        QTest::newRow("site location") << resolve<LocationService>();
        QTest::newRow("time zone") << resolve<TimezoneService>();
    }

    void sessionRepositoriesLiveOncePerSession()
    {
        QFETCH(Resolve, get);
        const auto scopes = m_registry->get<application::ScopeService>();
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, get(*m_registry));

        scopes->initializeLoggedInScope();
        const auto first = get(*m_registry);
        QVERIFY(first);
        QCOMPARE(get(*m_registry), first);
        test::runTask(scopes->dropLoggedInScope());
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, get(*m_registry));

        scopes->initializeLoggedInScope();
        QVERIFY(get(*m_registry) != first);
    }

    // The preview outside a session has a structure state of its own; each
    // session gets a new one, so a login never starts on the last floor.
    void everySessionHasItsOwnStructureState()
    {
        const auto scopes = m_registry->get<application::ScopeService>();
        const auto preview = m_registry->get<application::StructureNotifier>();
        QCOMPARE(m_registry->get<application::StructureNotifier>(), preview);

        scopes->initializeLoggedInScope();
        const auto first = m_registry->get<application::StructureNotifier>();
        QVERIFY(first != preview);
        QCOMPARE(m_registry->get<application::StructureNotifier>(), first);
        test::runTask(scopes->dropLoggedInScope());
        QCOMPARE(m_registry->get<application::StructureNotifier>(), preview);

        scopes->initializeLoggedInScope();
        const auto second = m_registry->get<application::StructureNotifier>();
        QVERIFY(second != first && second != preview);
    }

    void cachesLiveExactlyAsLongAsTheSession()
    {
        using namespace infrastructure;
        ServiceRegistry &registry = *m_registry;
        const auto scopes = registry.get<application::ScopeService>();
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<IGroupRestApi>());
        const auto rawGroups = registry.get<IGroupRestApi>(u"rest"_s);

        scopes->initializeLoggedInScope();
        const auto firstGroups = registry.get<IGroupRestApi>();
        QVERIFY(std::dynamic_pointer_cast<CachedGroupRestApi>(firstGroups));
        QVERIFY(std::dynamic_pointer_cast<CachedDeviceRestApi>(registry.get<IDeviceRestApi>()));
        QVERIFY(std::dynamic_pointer_cast<CachedSceneRestApi>(registry.get<ISceneRestApi>()));
        const auto firstRawDevices = registry.get<IDeviceRestApi>(u"rest"_s);
        const auto firstMapping = registry.get<TaskModuleMapping>();
        test::runTask(scopes->dropLoggedInScope());

        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<IGroupRestApi>());
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<TaskModuleMapping>());

        // The next login starts from new caches over the same raw group API.
        scopes->initializeLoggedInScope();
        QVERIFY(registry.get<IGroupRestApi>() != firstGroups);
        QCOMPARE(registry.get<IGroupRestApi>(u"rest"_s), rawGroups);
        QVERIFY(registry.get<IDeviceRestApi>(u"rest"_s) != firstRawDevices);
        QVERIFY(registry.get<TaskModuleMapping>() != firstMapping);
    }

    void theDefaultHclCurveIsOneDayOfColourTemperatures()
    {
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        auto curve = test::runTask(m_registry->get<infrastructure::HclDefaultCurve>()->asJson());
        // What the program posts must read back as a colour sequencer.
        curve["id"] = "1";
        curve["name"] = "HCL";
        curve["type"] = "colorsequencer";
        curve["active"] = true;
        const auto sequencer = infrastructure::dto::ColorSequencer::fromJson(curve);
        const auto points = sequencer.colorSequence();
        QVERIFY(!points.isEmpty());
        QCOMPARE(sequencer.colorSequenceCount(), points.size());
        qint64 seconds = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            QCOMPARE(points[i].index(), i);
            QVERIFY(points[i].colorTemperatureActive());
            const auto kelvin = points[i].colorTemperature();
            QVERIFY(kelvin && kelvin->minimum() <= kelvin->value()
                    && kelvin->value() <= kelvin->maximum());
            seconds += points[i].distanceToNext();
        }
        QCOMPARE(seconds, 24 * 60 * 60);
        QCOMPARE(sequencer.generalParameters().eventing().events().size(), 1);
    }

    void thereIsNeverASecondSessionScope()
    {
        const auto scopes = m_registry->get<application::ScopeService>();
        scopes->initializeLoggedInScope();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, scopes->initializeLoggedInScope());
        QVERIFY(m_registry->get<infrastructure::IGroupRestApi>() != nullptr);
    }
};

QTEST_MAIN(TestServiceScopes)
#include "tst_service_scopes.moc"
