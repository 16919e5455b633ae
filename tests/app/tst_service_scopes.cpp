/*
 * Builds a fresh service registry with the app's own environment configuration before each test
 * row, then checks which services it can build, in which scope and with which kind they answer,
 * and how long their objects live. Most checks are type-erased functions that take a registry:
 * templates make them, data functions store them as rows, and a short test body runs them once the
 * registry exists. One table of named registrations feeds several of these tests. A login pushes
 * the session scope through the scope service, and cleanup drops that scope before it destroys the
 * registry.
 */
#include "app_test_environment.h"

#include "app/environment.h"
#include "app/session_context.h"
#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/building_structure/building_structure_overview_cubit.h"
#include "application/building_structure/room_details_cubit.h"
#include "application/building_structure/structure_notifier.h"
#include "application/changelog/changelog_cubit.h"
#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "application/device_assignment/device_assignment_sheet_cubit.h"
#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_assignment/edit_device_position.h"
#include "application/device_assignment/remove_from_room_cubit.h"
#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/delete_devices_cubit.h"
#include "application/device_management/get_device_count_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/firmware/firmware_copy_cubit.h"
#include "application/firmware/firmware_download_cubit.h"
#include "application/firmware/firmware_licenses_cubit.h"
#include "application/firmware/firmware_update_check_cubit.h"
#include "application/firmware/firmware_update_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/floor_plan/logged_in_floor_plan_service.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/gateway/get_orbilume_cubit.h"
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/groups/brightness_type_preferences.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/import_preview/import_preview_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "application/input_management/input_overview_variables.h"
#include "application/input_management/toggle_scene_observer_cubit.h"
#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/network/network_settings_cubit.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/platform_interfaces/deep_link_listener.h"
#include "application/platform_interfaces/file_picker.h"
#include "application/platform_interfaces/firmware_licenses_adapter.h"
#include "application/platform_interfaces/keep_screen_awake.h"
#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/platform_interfaces/preferences.h"
#include "application/platform_interfaces/share.h"
#include "application/quickguide/quickguide.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/group_scene_settings_cubit.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_group_details_cubit.h"
#include "application/scenes/scene_groups_overview_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/event_scenes_selection_cubit.h"
#include "application/schedules/schedule_details_cubit.h"
#include "application/schedules/schedule_overview_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/selection/selected_output_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/scope_service.h"
#include "application/session/session_health_cubit.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/site_location/location_dialog_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "application/templates/template_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "application/users/get_users_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "application/utils/save_to_file.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "core/shared_preferences_store.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/devices/device_type_info_repository.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/documents/acceptance_protocol_creator.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"
#include "domain/documents/backup_configuration_adapter.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/events/i_event_manager.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/monitoring_cloud/monitoring_cloud_access_adapter.h"
#include "domain/orbilume_system/communication_error.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/network_settings_adapter.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "domain/orbilume_system/user_repository.h"
#include "domain/scene_configuration/scene_configuration_service.h"
#include "domain/scenes/light_scene_create_service.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"
#include "domain/site_location/timezone_service.h"
#include "domain/stored_credentials/qv_one_connection_adapter.h"
#include "domain/stored_credentials/secure_storage.h"
#include "domain/structure_import/file_import_task_scanner.h"
#include "domain/templates/template_service.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/backup/file_system_util.h"
#include "infrastructure/building_structure/building_project_converter.h"
#include "infrastructure/cloud_portal/oauth2_caller.h"
#include "infrastructure/cloud_portal/quenta_one_api.h"
#include "infrastructure/device_interfaces/rest_device_scan_information_adapter.h"
#include "infrastructure/device_interfaces/rest_device_scan_streamer.h"
#include "infrastructure/devices/rest_light_repository.h"
#include "infrastructure/event_management/qv_web_socket.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/files/file_handler.h"
#include "infrastructure/firmware_update/asset_firmware_files_helper.h"
#include "infrastructure/firmware_update/documents_firmware_files_helper.h"
#include "infrastructure/firmware_update/update_file_server.h"
#include "infrastructure/inputs/rest_basic_sensor_repository.h"
#include "infrastructure/inputs/rest_basic_switch_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/hcl_default_curve.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/migrations/basic_lighting_migration.h"
#include "infrastructure/migrations/group_color_migration.h"
#include "infrastructure/migrations/hcl_migration.h"
#include "infrastructure/migrations/legacy_database/structure_my_sql_client_adapter.h"
#include "infrastructure/migrations/structure_migration_export_service.h"
#include "infrastructure/migrations/structure_migration_import_service.h"
#include "infrastructure/monitoring_cloud/token_handler.h"
#include "infrastructure/platform/app_links_helper.h"
#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/wifi_connection/connectivity_service.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/dto/threshold_sequencer_task_modules_dto.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/shell/app_state_holders.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using core::ServiceRegistry;
using Lookup = std::function<bool(ServiceRegistry &)>;
// Declared as a metatype so that a whole check can travel as one column of Qt Test data. The row
// then holds a function to run later, not a result.
Q_DECLARE_METATYPE(Lookup)
using Resolve = std::function<std::shared_ptr<void>(ServiceRegistry &)>;
// The void pointer hides the service type but still shares ownership, so one test body can hold
// and compare objects of unrelated classes by identity.
Q_DECLARE_METATYPE(Resolve)
using Registration = std::pair<Lookup, bool>; // the lookup, and whether it needs a session
// The alias is what makes the macro usable here: written out, the comma in the pair's template
// arguments would split the type into two macro arguments.
Q_DECLARE_METATYPE(Registration)
using Kind = ServiceRegistry::Kind;
using Answer = ServiceRegistry::Answer;
using AnswerOf = std::function<std::optional<Answer>(const ServiceRegistry &)>;
// Asks the registry where a service is registered and takes it as const, unlike a lookup, which
// asks for the object. An empty optional stands for "not registered".
Q_DECLARE_METATYPE(AnswerOf)
Q_DECLARE_METATYPE(Answer)

namespace {

// Turns a type and an optional registration name into a check that can be stored and run later.
// The name is needed because one interface can be registered twice, as IGroupRestApi is, once
// plain and once under "rest". A missing registration shows itself by the registry's exception, so
// the null comparison covers a registration that answers but yields nothing.
template<typename T>
Lookup lookup(QString name = {})
{
    // The name is captured by value because the check outlives this call: it sits in the test data
    // until its row runs.
    return [name](ServiceRegistry &registry) { return registry.get<T>(name) != nullptr; };
}

// Passes when two lookups in a row give two objects, as a factory does. Both returned pointers
// live until the end of the comparison, so the second object cannot be placed at the address of a
// first one already freed and look the same by accident.
template<typename T>
Lookup distinctEachTime()
{
    return [](ServiceRegistry &registry) { return registry.get<T>() != registry.get<T>(); };
}

// Passes when two lookups in a row give one object. That holds for singletons and lazy singletons,
// but also for a factory that hands out a constant object, so it tests behaviour and not the
// registered kind; answerOf() tests the kind.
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
    // Runs the whole life of a session context inside one check: make it, ask twice for the
    // holder, destroy it, look at the holder again. The session scope has to be pushed before this
    // runs.
    return [](ServiceRegistry &registry) {
        // Declared ahead of the context, which is constructed from it; locals are destroyed in
        // reverse order, so it is still there if the context goes at the end of the block.
        presentation::AppStateHolders appHolders(registry);
        // Kept in a unique_ptr so that the context can be destroyed in the middle of the check and
        // its effect on the holder seen. Default actions are enough, as the check only asks for a
        // holder.
        auto context = std::make_unique<app::SessionContext>(registry, appHolders,
                                                             app::SessionContext::Actions{});
        // Kept past the destruction of the context, because the last step asks this same holder
        // whether it was closed.
        const auto first = context->holder<Holder>();
        // The holder is tested for null first: two null answers would compare equal and pass for a
        // shared holder.
        const bool shared = first && context->holder<Holder>() == first;
        // This is the event under test. The closed state read below has to come from the context
        // going away, since nothing in this check closes the holder itself.
        context.reset();
        // Pending events are run before the state is read, so that anything the teardown has
        // queued is done by then.
        test::flushEvents();
        // The order matters: shared is false when the holder is null, so the second operand is not
        // evaluated and the null pointer is not followed.
        return shared && first->isClosed();
    };
}

// Makes the query for where a service is registered, with the same name rule as lookup(). The name
// is again held by value, since the query runs after the data function has returned.
template<typename T>
AnswerOf answerOf(QString name = {})
{
    return [name](const ServiceRegistry &registry) { return registry.answerOf<T>(name); };
}

/// A lookup that proves a registration builds, with where it is registered.
struct Check
{
    // Empty for an entry that has no class to look up yet. The tests check this before they make a
    // row, as calling an empty std::function throws std::bad_function_call.
    Lookup lookup;
    // Empty together with the lookup for an entry not built yet. It is kept apart from the lookup
    // because scope and kind can be asked for even where building the object would fail, as for a
    // root factory that needs a session.
    AnswerOf answer;
};

// Makes both halves of a check from the same type and name, so the lookup and the scope query
// cannot end up speaking of different registrations. Use it where it is enough that the service
// can be built.
template<typename T>
Check found(QString name = {})
{
    return {lookup<T>(name), answerOf<T>(name)};
}

// Use this for a service whose callers must each get an object of their own. It also runs the
// factory twice, so it covers a second build in the same registry.
template<typename T>
Check foundNew()
{
    return {distinctEachTime<T>(), answerOf<T>()};
}

// Use this where sharing one object is itself the requirement, whatever kind the service is
// registered with. HclDefaultCurve, for example, is listed as a factory and still has to give the
// same object twice.
template<typename T>
Check foundSame()
{
    return {sameEachTime<T>(), answerOf<T>()};
}

// Returns the object instead of a verdict, so that a test can compare what it got in one session
// with what it gets in the next. The converted pointer shares ownership and keeps the object alive
// after its scope is gone.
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
    // Serves as the tag of the test row and as the key by which some tests leave out repeats,
    // since a name may stand in two lists. FloorPlanService is also compared by this text in a
    // test body, so renaming that entry means changing both places.
    const char *name;
    // Left empty, as with the constant none below, it marks an entry as not built yet; that entry
    // must then also stand in notBuiltYet().
    Check check;
    // True in two different cases: the service is registered in the session scope, or it is a root
    // factory whose collaborators exist only in a session. Only the expected scope tells the two
    // apart, and the tests that care look there.
    bool needsSession = false;
    // The scope and kind of the registration that answers, once logged in.
    Answer expected = {};
};

/// The registrations of the lists that the program does not have yet; each
/// stands below without a lookup. Where the class exists, the registry is
/// asked whether it has a registration of it by now, which would make the
/// entry stale.
struct NotBuilt
{
    // Has to equal the name in the table of registrations letter for letter, because the two lists
    // are compared as strings.
    QString name;
    // May stay empty when there is no class to ask about. The entry is then checked by its name
    // only.
    std::function<bool(ServiceRegistry &)> registered = {};
};

// Asks whether a registration exists without asking for the object. Besides the list of unbuilt
// entries, the two platform network services use it as their lookup, so that checking them does
// not start them.
template<typename T>
std::function<bool(ServiceRegistry &)> registered()
{
    return [](ServiceRegistry &registry) { return registry.isRegistered<T>(); };
}

// The single place that states which entries of the table may lack a lookup. When such a class
// gets its registration, remove its entry here and give the table a real check in the same change,
// or notBuiltListIsExact() fails.
const std::vector<NotBuilt> &notBuiltYet()
{
    using namespace orbilume;
    // A local static is built on the first call and lives until the program ends, which is what
    // makes returning a reference to it valid.
    static const std::vector<NotBuilt> list = {
        {u"DxfParser"_s, registered<infrastructure::DxfParser>()},
    };
    return list;
}

// The sample values exist only to give the parameter factories something of the right type. The
// names skip validation, so the rows do not depend on the naming rules, and the collections are
// left empty.
domain::LightScene sampleScene()
{
    return domain::LightScene(u"icon"_s, u"s"_s, domain::Name::withoutValidation(u"S"_s), {});
}

// Only the id and the name are given; the designated initialisers leave the remaining members of
// the aggregate at their defaults.
domain::Group sampleGroup()
{
    return domain::Group({.id = u"g"_s, .name = domain::GroupName::withoutValidation(u"g"_s)});
}

// Carries the same values as the switch built by hand in the session-scope rows, again with an
// unvalidated name and empty collections.
domain::ThresholdSwitch sampleThresholdSwitch()
{
    return domain::ThresholdSwitch(domain::Name::withoutValidation(u"T"_s), u"1"_s, 0, 0, {}, {},
                                   false);
}

// Has no entries. The event editor's row therefore passes an empty optional beside it as the entry
// to edit.
domain::Schedule sampleSchedule()
{
    return domain::Schedule(u"S"_s, u"1"_s, false, {});
}

// The check for factories that take values. The types are deduced from the arguments and then
// spelt out again in the request, so the call site decides which signature is asked for: u"p"_s
// asks with a QString, and std::optional<LightScene>() with an empty optional. A bare nullopt
// would deduce another type, so empty values are written with their full type.
template<typename T, typename... Values>
Check withValues(Values... values)
{
    // The values are captured as copies, because the arguments are gone when the row runs. The
    // lambda is not mutable, so the lookup before login and the one after it start from the same
    // values.
    return {[values...](ServiceRegistry &registry) {
                // Passing the parameter types explicitly keeps the compiler from deducing const or
                // reference variants from the captured copies.
                return registry.getWithParams<T, Values...>(values...) != nullptr;
            },
            answerOf<T>()};
}

// Builds the complete table anew on each call. Only functions are created here and no service is,
// so the data functions can call it although no registry exists at that moment. A new registration
// belongs in the group with its scope and kind, with the session flag set if building it needs a
// session.
std::vector<NamedRegistration> namedRegistrations()
{
    using namespace application;
    using namespace domain;
    using namespace infrastructure;
    // Gives the trailing flag of a row a readable name; rows without it keep the default of false.
    constexpr bool session = true;
    // The empty check for an entry that has no lookup. Both functions in it are empty, so the
    // tests that resolve services or compare scopes pass over the entry.
    const Check none;
    // Collects the groups in the order they are added. Where a name occurs twice, the tests that
    // leave out repeats keep the row that was added first.
    std::vector<NamedRegistration> all;
    // Stamps a whole group with one scope and one kind, so that the rows need not repeat them. The
    // rows come in by value and can be moved on into the table.
    const auto add = [&all](const char *scope, Kind kind, std::vector<NamedRegistration> rows) {
        for (NamedRegistration &row : rows) {
            // Overwrites the default answer in the row. Without this step each row would expect an
            // empty scope, and the test of scopes and kinds would fail for all of them.
            row.expected = Answer{QString::fromLatin1(scope), kind};
            all.push_back(std::move(row));
        }
    };
    // These two strings are compared with the scope names the registry reports, and the tests
    // below filter by the same texts, so they have to match the registry's spelling exactly.
    const char *root = "root";
    const char *loggedIn = "loggedIn";
    // The app-wide state holders of the root view.
    add(root, Kind::factory,
        {
            {"PermissionRationaleCubit", found<PermissionRationaleCubit>()},
            {"FirmwareDownloadCubit", found<FirmwareDownloadCubit>()},
            {"WifiConnectionCubit", found<WifiConnectionCubit>()},
            {"OrbilumeConnectionCubit", found<OrbilumeConnectionCubit>()},
            {"OrbilumeDiscoveryCubit", found<OrbilumeDiscoveryCubit>()},
            {"QvOneConnectionCubit", found<application::QvOneConnectionCubit>()},
            {"MonitoringCloudCubit", found<application::MonitoringCloudCubit>()},
            {"ChangelogCubit", found<ChangelogCubit>()},
            {"FirmwareCopyCubit", found<FirmwareCopyCubit>()},

        });
    // The session scope.
    add(loggedIn, Kind::singleton,
        {
            {"IDeviceRestApi under rest", found<IDeviceRestApi>(u"rest"_s), session},
            {"IRestShowChildrenApi", found<IRestShowChildrenApi>(), session},
            {"IGroupRestApi", found<IGroupRestApi>(), session},
            {"ISceneRestApi under rest", found<ISceneRestApi>(u"rest"_s), session},
            {"ISensorGroupRestApi", found<ISensorGroupRestApi>(), session},
            {"IDeviceRestApi", found<IDeviceRestApi>(), session},
            {"ISceneRestApi", found<ISceneRestApi>(), session},
        });
    // One object per session, made when first asked for. These must refuse before the login, and
    // several of them are followed through a second login in
    // sessionRepositoriesLiveOncePerSession().
    add(loggedIn, Kind::lazySingleton,
        {
            {"AggregatedGroupMapping", found<AggregatedGroupMapping>(), session},
            {"BackupConfigurationAdapter", found<domain::BackupConfigurationAdapter>(), session},
            {"BuildingFactory", found<BuildingFactory>(), session},
            {"BuildingRepository", found<BuildingRepository>(), session},
            {"CallerMapping", found<CallerMapping>(), session},
            {"ConfigurationMigrationCubit", found<ConfigurationMigrationCubit>(), session},
            {"DeviceInterfaceAdapter", found<DeviceInterfaceAdapter>(), session},
            {"DeviceInterfaceRepository", found<DeviceInterfaceRepository>(), session},
            {"DeviceTypeInfoRepository", found<DeviceTypeInfoRepository>(), session},
            {"FloorPlanService of the session",
             Check{[](ServiceRegistry &registry) {
                       // The type of the answer is checked and not only its presence: the root
                       // scope has a FloorPlanService of its own, so a plain lookup would succeed
                       // in a session even if the session's registration were missing.
                       return std::dynamic_pointer_cast<LoggedInFloorPlanService>(
                                  registry.get<FloorPlanService>())
                              != nullptr;
                   },
                   answerOf<FloorPlanService>()},
             session},
            {"GroupRepository", found<GroupRepository>(), session},
            {"IdentifyDevicesCubit", found<IdentifyDevicesCubit>(), session},
            {"IEventManager", found<IEventManager>(), session},
            {"IQvWebSocket", found<IQvWebSocket>(), session},
            {"LightSceneAdapter", found<LightSceneAdapter>(), session},
            {"LightSceneCreateService", found<LightSceneCreateService>(), session},
            {"LightSceneRepository", found<LightSceneRepository>(), session},
            {"LocationService", found<LocationService>(), session},
            {"LogicalDeviceAdapter", found<LogicalDeviceAdapter>(), session},
            {"LogicalDeviceRepository", found<LogicalDeviceRepository>(), session},
            {"PhysicalDeviceRepository", found<PhysicalDeviceRepository>(), session},
            {"QvConnectionErrorDialogs", found<presentation::QvConnectionErrorDialogs>(), session},
            {"RestBasicSensorRepository", found<RestBasicSensorRepository>(), session},
            {"RestBasicSwitchRepository", found<RestBasicSwitchRepository>(), session},
            {"RestDeviceTypeInfoApi", found<RestDeviceTypeInfoApi>(), session},
            {"RestLightRepository", found<RestLightRepository>(), session},
            {"SceneConfigurationService", found<SceneConfigurationService>(), session},
            {"ScheduleRepository", found<ScheduleRepository>(), session},
            {"StructureDatabaseMigration", found<StructureDatabaseMigration>(), session},
            {"StructureGroupRelations", found<StructureGroupRelations>(), session},
            {"StructureMySqlClientAdapter", foundSame<StructureMySqlClientAdapter>(), session},
            {"StructureRestApi", found<StructureRestApi>(), session},
            {"TaskModuleMapping", found<TaskModuleMapping>(), session},
            {"TaskModuleRestApi", found<TaskModuleRestApi>(), session},
            {"TemplateService", found<domain::TemplateService>(), session},
            {"ThresholdSwitchRepository", found<ThresholdSwitchRepository>(), session},
            {"TimezoneService", found<TimezoneService>(), session},
            {"VirtualLightRepository", found<VirtualLightRepository>(), session},
        });
    // Factories registered in the session scope itself. They differ from the root factories marked
    // with the session flag further down: those stay registered outside a session and fail on a
    // collaborator, while these have no registration at all until the login.
    add(loggedIn, Kind::factory,
        {
            {"AssignGroupsToSceneCubit", found<AssignGroupsToSceneCubit>(), session},
            {"CommunicationBusyIdleCubit", found<CommunicationBusyIdleCubit>(), session},
            {"ConfigurationMigrationAdapter", found<ConfigurationMigrationAdapter>(), session},
            {"DeleteDevicesCubit", found<DeleteDevicesCubit>(), session},
            {"DeviceInterfaceManagementBloc", found<DeviceInterfaceManagementBloc>(), session},
            {"FirmwareUpdateCubit", found<FirmwareUpdateCubit>(), session},
            {"GatewayUpdateCubit", found<GatewayUpdateCubit>(), session},
            {"GetDeviceCountCubit", found<GetDeviceCountCubit>(), session},
            {"GetDeviceInterfaceCubit", found<GetDeviceInterfaceCubit>(), session},
            {"GetGroupLightsCubit", found<GetGroupLightsCubit>(), session},
            {"GetLogicalDevicesCubit", found<GetLogicalDevicesCubit>(), session},
            {"GetOrbilumeCubit", found<GetOrbilumeCubit>(), session},
            {"GetPhysicalDevicesCubit", found<GetPhysicalDevicesCubit>(), session},
            {"GetScenesCubit", found<GetScenesCubit>(), session},
            {"GetUnassignedLightsCubit", found<GetUnassignedLightsCubit>(), session},
            {"GroupLightsManagementCubit", found<GroupLightsManagementCubit>(), session},
            {"GroupManagementCubit", found<GroupManagementCubit>(), session},
            {"GroupParametersBloc", found<GroupParametersBloc>(), session},
            {"InputAssignmentCubit", found<application::InputAssignmentCubit>(), session},
            {"InputManagementCubit", found<application::InputManagementCubit>(), session},
            {"NetworkSettingsCubit", found<NetworkSettingsCubit>(), session},
            {"OrbilumeInitialConfigurationLoader", found<OrbilumeInitialConfigurationLoader>(),
             session},
            {"RestDeviceScanStreamer", found<RestDeviceScanStreamer>(), session},
            {"SceneManagementCubit", found<SceneManagementCubit>(), session},
            {"SessionHealthCubit", found<SessionHealthCubit>(), session},
        });
    // The connected gateway is put into the session scope by logIn() after the scope has been
    // pushed. Tests that only call initializeLoggedInScope() run without it, so its row works only
    // in tests that use logIn().
    add(loggedIn, Kind::singleton,
        {
            {"Orbilume", found<Orbilume>(), session},

        });
    // The root scope: factories usable at any time.
    add(root, Kind::factory,
        {
            {"AcceptanceProtocolCreator", found<domain::AcceptanceProtocolCreator>()},
            {"AssetFirmwareFilesHelper", foundNew<AssetFirmwareFilesHelper>()},
            {"BrightnessTypeCubit", found<BrightnessTypeCubit>()},
            {"BrightnessTypePreferences", found<BrightnessTypePreferences>()},
            {"ChangelogAdapter", foundNew<ChangelogAdapter>()},
            {"ChangelogCubit", foundNew<ChangelogCubit>()},
            {"ConnectedOrbilumeInfoCubit", found<ConnectedOrbilumeInfoCubit>()},
            {"DocumentsFirmwareFilesHelper", foundNew<DocumentsFirmwareFilesHelper>()},
            {"DummyStoragePermissionInvoker", found<DummyStoragePermissionInvoker>()},
            {"DxfParser", none},
            {"FileHandler", foundNew<infrastructure::FileHandler>()},
            {"FileImportTaskScanner", found<FileImportTaskScanner>()},
            {"FilePicker", found<FilePicker>()},
            {"FileStorageService", foundNew<infrastructure::FileStorageService>()},
            {"FileSystemUtil", foundNew<infrastructure::FileSystemUtil>()},
            {"FirmwareCopyCubit", foundNew<FirmwareCopyCubit>()},
            {"FirmwareDownloadCubit", found<FirmwareDownloadCubit>()},
            {"FirmwareLicensesCubit", foundNew<FirmwareLicensesCubit>()},
            // Listed among those usable only in a session, but it has no
            // collaborator at all, so it answers at any time.
            {"GroupSceneSettingsCubit", found<application::GroupSceneSettingsCubit>()},
            {"FirmwareUpdateCheckCubit", found<FirmwareUpdateCheckCubit>()},
            {"GetUsersCubit", found<GetUsersCubit>()},
            // A factory of one constant object.
            {"HclDefaultCurve", foundSame<HclDefaultCurve>()},
            {"HttpClientProvider", found<HttpClientProvider>()},
            {"ImportPreviewCubit", found<ImportPreviewCubit>()},
            {"LocationPermissionInvoker", foundNew<LocationPermissionInvoker>()},
            {"MenubarNavigationCubit", found<MenubarNavigationCubit>()},
            {"MonitoringCloudCubit", found<application::MonitoringCloudCubit>()},
            {"OrbilumeConfigurationResetCubit", found<OrbilumeConfigurationResetCubit>()},
            {"OrbilumeConnectionCubit", found<OrbilumeConnectionCubit>()},
            {"OrbilumeDiscoveryCubit", found<OrbilumeDiscoveryCubit>()},
            {"OrbilumeFirmwareUpdateAdapter", found<OrbilumeFirmwareUpdateAdapter>()},
            {"OrbilumeFirmwareUpdateService", found<OrbilumeFirmwareUpdateService>()},
            {"OrbilumeManagementService", found<OrbilumeManagementService>()},
            {"PasswordRequiresUpdateCubit", found<PasswordRequiresUpdateCubit>()},
            {"PermissionRationaleCubit", found<PermissionRationaleCubit>()},
            {"Quickguide", found<application::Quickguide>()},
            {"QvOneConnectionCubit", found<application::QvOneConnectionCubit>()},
            {"RemoteFirmwareAdapter", found<RemoteFirmwareAdapter>()},
            {"RestDeviceScanInformationAdapter", foundNew<RestDeviceScanInformationAdapter>()},
            {"SaveToFile", found<SaveToFile>()},
            {"ScenePreferences", foundNew<ScenePreferences>()},
            {"ScopeService", found<ScopeService>()},
            {"SelectedDeviceInterfacesCubit", found<SelectedDeviceInterfacesCubit>()},
            {"SelectedInputsCubit", found<SelectedInputsCubit>()},
            {"SelectedLightsCubit", found<SelectedLightsCubit>()},
            {"SelectedOutputCubit", found<SelectedOutputCubit>()},
            {"SelectedScenesCubit", found<SelectedScenesCubit>()},
            {"SessionInformation", foundNew<domain::SessionInformation>()},
            {"Share", found<Share>()},
            {"SocketConnectionTester", found<SocketConnectionTester>()},
            {"SourceIpAddressResolver", found<SourceIpAddressResolver>()},
            {"StartupProcessCubit", found<StartupProcessCubit>()},
            {"StructureMigrationRestApi", found<StructureMigrationRestApi>()},
            {"ToggleSceneObserverCubit", found<application::ToggleSceneObserverCubit>()},
            {"TokenHandler", found<infrastructure::TokenHandler>()},
            {"UpdateFileServer", foundNew<UpdateFileServer>()},
            {"UserManagementCubit", found<UserManagementCubit>()},
            {"WifiConnectionCubit", found<WifiConnectionCubit>()},

            // The root scope: factories usable only while a session exists.
            {"AcceptanceProtocolCubit", found<application::AcceptanceProtocolCubit>(), session},
            {"AcceptanceProtocolDataFetcher", found<domain::AcceptanceProtocolDataFetcher>(),
             session},
            {"AssignedGroupsHandler", found<AssignedGroupsHandler>(), session},
            {"BackupExportCubit", found<application::BackupExportCubit>(), session},
            {"BackupImportCubit", found<application::BackupImportCubit>(), session},
            {"BasicLightingMigration", foundNew<BasicLightingMigration>(), session},
            {"BasicSwitchService", found<BasicSwitchService>(), session},
            {"BuildingProjectConverter", foundNew<BuildingProjectConverter>(), session},
            {"BuildingStructureOverviewCubit", found<BuildingStructureOverviewCubit>(), session},
            {"BuildingStructureUploadCubit", found<BuildingStructureUploadCubit>(), session},
            {"DashboardFloorPlanCubit", found<DashboardFloorPlanCubit>(), session},
            {"DataPreloadingCubit", found<DataPreloadingCubit>(), session},
            {"DeviceAssignmentsCubit", found<DeviceAssignmentsCubit>(), session},
            {"EditDevicePosition", found<EditDevicePosition>(), session},
            {"EventManagementCubit", found<EventManagementCubit>(), session},
            {"GetGroupsCubit", found<GetGroupsCubit>(), session},
            {"GroupAdapter", foundNew<GroupAdapter>(), session},
            {"GroupColorMigration", foundNew<GroupColorMigration>(), session},
            {"GroupService", found<GroupService>(), session},
            {"HclMigration", foundNew<HclMigration>(), session},
            {"LocationDialogCubit", found<LocationDialogCubit>(), session},
            {"OrbilumeInitialRepoLoader", found<OrbilumeInitialRepoLoader>(), session},
            {"RoomDetailsCubit", found<RoomDetailsCubit>(), session},
            {"SceneGroupsOverviewCubit", found<SceneGroupsOverviewCubit>(), session},
            {"ScheduleOverviewCubit", found<ScheduleOverviewCubit>(), session},
            {"SelectedGroupsCubit", found<SelectedGroupsCubit>(), session},
            {"SensorSelectionSheetCubit", found<application::SensorSelectionSheetCubit>(), session},
            {"StructureFilterCubit", found<StructureFilterCubit>(), session},
            {"StructureMigrationExportService", foundNew<StructureMigrationExportService>(),
             session},
            {"StructureMigrationImportService", foundNew<StructureMigrationImportService>(),
             session},
            {"TemplateCubit", found<application::TemplateCubit>(), session},
            {"ThresholdSwitchAdapter", foundNew<ThresholdSwitchAdapter>(), session},
            {"ThresholdSwitchOverviewCubit", found<application::ThresholdSwitchOverviewCubit>(),
             session},

        });
    // The root scope: factories given values.
    add(root, Kind::factoryParam,
        {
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
            {"BuildingStructureFileImportCubit",
             withValues<BuildingStructureFileImportCubit>(std::shared_ptr<BuildingRepository>())},
            {"DeviceAssignmentSheetCubit", withValues<DeviceAssignmentSheetCubit>(u"p"_s), session},
            {"EventConfigurationCubit",
             withValues<EventConfigurationCubit>(sampleSchedule(), std::optional<ScheduleEntry>()),
             session},
            {"EventScenesSelectionCubit",
             withValues<EventScenesSelectionCubit>(std::optional<LightScene>()), session},
            {"FloorPlanDetailsSheetCubit", withValues<FloorPlanDetailsSheetCubit>(sampleGroup()),
             session},
            {"FloorPlanRendererCubit",
             withValues<FloorPlanRendererCubit>(FloorPlanRendererState::init(
                 {}, FloorPlanRenderMode::normal, false, {}, 800, 600, 110))},
            {"RemoveFromRoomCubit", withValues<RemoveFromRoomCubit>(Room::empty()), session},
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
            {"StructureFilterSideSheetCubit",
             withValues<StructureFilterSideSheetCubit>(FilterParams{}), session},
            {"ThresholdSwitchDetailsCubit",
             withValues<application::ThresholdSwitchDetailsCubit>(sampleThresholdSwitch()),
             session},
            {"TransferSceneConfigurationCubit",
             withValues<TransferSceneConfigurationCubit>(sampleScene(), sampleGroup()), session},

        });
    // The root scope: lazy singletons.
    add(root, Kind::lazySingleton,
        {
            {"ApiUtils", found<ApiUtils>()},
            // Listed as a factory, but it holds the one local socket through
            // which a second start hands its link over: the start and the
            // deep-link listener must share it.
            {"AppLinksHelper", foundSame<AppLinksHelper>()},
            {"CommunicationMonitor", found<CommunicationMonitor>()},
            {"ConnectionPreferences", found<ConnectionPreferences>()},
            {"DeepLinkListener", found<DeepLinkListener>()},
            {"FileStorageRestApi", found<FileStorageRestApi>()},
            {"FirmwareLicensesAdapter", foundSame<FirmwareLicensesAdapter>()},
            {"FloorPlanService", found<FloorPlanService>()},
            {"InputOverviewVariables", found<application::InputOverviewVariables>()},
            {"IRestCaller", found<IRestCaller>()},
            {"IWifiConnectionRepository", found<IWifiConnectionRepository>()},
            {"LocalFirmwareStorage", found<LocalFirmwareStorage>()},
            {"NetworkSettingsAdapter", found<NetworkSettingsAdapter>()},
            {"OAuth2Caller", foundSame<infrastructure::OAuth2Caller>()},
            {"OrbilumeConnectionAdapter", found<OrbilumeConnectionAdapter>()},
            {"OrbilumeConnectionService", found<OrbilumeConnectionService>()},
            {"OrbilumeDiscoveryAdapter", found<OrbilumeDiscoveryAdapter>()},
            {"OrbilumeManagementAdapter", found<OrbilumeManagementAdapter>()},
            {"PermissionRationaleAdapter", found<PermissionRationaleAdapter>()},
            // Built only when asked for: they talk to the desktop's network services.
            {"the platform connectivity monitor",
             Check{registered<ConnectivityService>(), answerOf<ConnectivityService>()}},
            {"the platform network-information service",
             Check{registered<NetworkInfoService>(), answerOf<NetworkInfoService>()}},
            {"PlatformInfo", found<PlatformInfo>()},
            {"Preferences", found<Preferences>()},
            {"QvOneConnectionAdapter", found<domain::QvOneConnectionAdapter>()},
            {"SecureStorage", found<SecureStorage>()},
            {"StructureNotifier", found<StructureNotifier>()},
            {"UserRepository", found<UserRepository>()},

        });
    // The root scope: singletons and the preferences store.
    add(root, Kind::singleton,
        {
            {"UuidService", found<core::UuidService>()},
            {"EventBus", found<core::EventBus>()},
            {"QvDialogs", found<presentation::QvDialogs>()},
            {"QuentaOneApi", found<infrastructure::QuentaOneApi>()},
            {"IGroupRestApi under rest", found<IGroupRestApi>(u"rest"_s)},
            {"MonitoringCloudAccessAdapter", found<domain::MonitoringCloudAccessAdapter>()},
            {"ISensorGroupRestApi under rest", found<ISensorGroupRestApi>(u"rest"_s)},
            {"IDeviceInterfaceRestApi", found<IDeviceInterfaceRestApi>()},
            {"ISystemRestApi", found<ISystemRestApi>()},
            {"INetworkRestApi", found<INetworkRestApi>()},
            {"OrbilumeFirmwareDownloadService", found<OrbilumeFirmwareDownloadService>()},
            {"IEventingRestApi", found<IEventingRestApi>()},
        });
    // Has a kind of its own because it becomes available through a task. init() runs the
    // configuration task to its end before a test starts, so a plain lookup can answer here even
    // before the login.
    add(root, Kind::asyncSingleton,
        {
            {"SharedPreferencesStore", found<core::SharedPreferencesStore>()},
        });
    return all;
}

} // namespace

// The order of the members is part of the design. Members are destroyed in reverse, so the
// registry goes before the clock, whose address it was configured with, and before the directory
// that holds its preferences file.
class TestServiceScopes : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;
    // Lives as long as the test object, and each registry gets the same file path in it. Nothing
    // here empties it between rows, so a test that writes preferences must allow for what earlier
    // rows have left.
    QTemporaryDir m_dir;
    // Exists only between init() and cleanup(). Qt Test calls a data function before init(), so
    // data functions must not use it; their rows receive the registry as an argument later.
    std::unique_ptr<ServiceRegistry> m_registry;

    /// Pushes the session scope and registers the connected gateway into
    /// it, as the login does.
    void logIn()
    {
        // The scope has to come first. The registration below names no scope and lands in the one
        // on top; the table expects the gateway in "loggedIn", so that it disappears with the
        // session. Done the other way round it would go into the root scope.
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        // Stands in for the result of a real connection with a loopback address and a parsed
        // firmware version, so the services that need a connected gateway can be built without
        // one.
        m_registry->registerSingleton<domain::Orbilume>(std::make_shared<domain::Orbilume>(
            domain::OrbilumeAddress(domain::IP(u"127.0.0.1"_s), u"8443"_s),
            domain::Username(u"administrator"_s), domain::Password(u"Pass-w0rd!"_s, false),
            domain::FirmwareVersion::parse(u"1.16.0"_s, domain::FirmwareEdition::wifi),
            std::nullopt, domain::OrbilumeFeatures{}));
    }

private Q_SLOTS:
    // Qt Test calls this before each row, so no row sees objects or scopes that another one made
    // in the registry.
    void init()
    {
        // The registry starts empty; the line after it fills the root scope.
        m_registry = std::make_unique<ServiceRegistry>();
        // The configuration is asynchronous and is run to its end here, because the test bodies
        // look services up straight away. The fake clock is passed by address and must outlive the
        // registry.
        test::runTask(app::configureEnvironment(
            *m_registry, test::testEnvironment(m_dir.filePath(u"prefs.ini"_s), &m_clock)));
    }

    // Takes the environment down from the inside out: first the session, then the registry, then
    // what both have left in the event queue. It runs after tests that have no session too, so
    // dropping the session scope must work when there is none.
    void cleanup()
    {
        // Has to come before the reset, because the scope service is itself obtained from the
        // registry. The drop is a task and is waited for, so the session's teardown is finished
        // while the root services still exist.
        test::runTask(m_registry->get<application::ScopeService>()->dropLoggedInScope());
        // Destroying the registry here, and not in the next init(), keeps the effects of its
        // teardown inside the row that caused them.
        m_registry.reset();
        // Runs the events that the destruction has queued, so they do not reach into the following
        // row.
        test::flushEvents();
    }

    // Rows for services that must work before any login. The tag says what is required besides
    // building: "one for the run" is checked by comparing two lookups for equality, "new each
    // time" by comparing them for difference, and a row with neither only has to build.
    void rootScopeBuildsEveryService_data()
    {
        // The column's name and type have to match the QFETCH in the test body of the same name,
        // since Qt Test connects the two by that text when the row runs.
        QTest::addColumn<Lookup>("check");
        using namespace infrastructure;
        // One shared caller matters because the interfaces to the gateway are meant to go through
        // the same object for the whole run; two lookups must give the same pointer.
        QTest::newRow("rest caller, one for the run") << sameEachTime<IRestCaller>();
        QTest::newRow("communication monitor, one for the run")
            << sameEachTime<CommunicationMonitor>();
        QTest::newRow("http client provider, new each time")
            << distinctEachTime<HttpClientProvider>();
        // Asks under the name "rest" because the plain IGroupRestApi exists only in a session,
        // where the cache answers. Without the name this row would throw before the login.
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
        // The texts are reached through the registry too, although they have no entry in the table
        // of named registrations; this row is what covers them.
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
        // Checked here and not in the table of named registrations, as are the texts and the
        // keep-awake service, so removing these rows would leave them without a check.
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
        // The lambda is wrapped in Lookup because the value streamed into the row must have the
        // type of its column, and a lambda has a type of its own.
        QTest::newRow("floor-plan service of the structure preview")
            << Lookup([](ServiceRegistry &registry) {
                   // Before the login the root scope's service has to answer, and it must not be
                   // the session's implementation. The row "floor-plan service follows the
                   // session" is the counterpart after the login.
                   const auto service = registry.get<application::FloorPlanService>();
                   // The null test comes first on purpose: casting a null pointer gives null
                   // again, so without it a missing service would pass as "not the session's".
                   return service
                          && !std::dynamic_pointer_cast<application::LoggedInFloorPlanService>(
                              service);
               });
    }

    // Uses the registry as init() leaves it, without a login. A row that secretly needs a session
    // object therefore ends in the registry's exception.
    void rootScopeBuildsEveryService()
    {
        QFETCH(Lookup, check);
        // The check gets the registry only now, because none existed when the row was made.
        QVERIFY(check(*m_registry));
    }

    // Rows that are looked up inside a session. Some of the services are registered in the session
    // scope and others in the root scope; what they share is that they must resolve once the
    // session scope has been pushed.
    void sessionScopeBuildsEveryService_data()
    {
        QTest::addColumn<Lookup>("check");
        using namespace infrastructure;
        // The same interface as in the "raw group api" row, but without a name. In a session it
        // answers with the caching implementation, which cachesLiveExactlyAsLongAsTheSession()
        // checks by type.
        QTest::newRow("group cache") << lookup<IGroupRestApi>();
        QTest::newRow("sensor-group cache") << lookup<ISensorGroupRestApi>();
        // "One per session" is tested here only as two equal lookups within one session. That the
        // next session gets a new one is left to the tests that log in twice.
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
        // A factory with parameters gets its values at the lookup, so the shared templates for
        // plain lookups do not fit and the row spells the request out. The empty optional stands
        // for "no entry given".
        QTest::newRow("event editor holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::EventConfigurationCubit>(
                       domain::Schedule(QStringLiteral("S"), QStringLiteral("1"), false, {}),
                       std::optional<domain::ScheduleEntry>())
                   != nullptr;
        });
        // The only argument is an empty optional of the full type, because the type of the
        // argument belongs to the request; the row shows that the holder can be built with no
        // scene chosen.
        QTest::newRow("event scene choice holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::EventScenesSelectionCubit>(
                       std::optional<domain::LightScene>())
                   != nullptr;
        });
        // Needs just the schedule, unlike the event editor above, which is given a schedule and an
        // optional entry.
        QTest::newRow("schedule details holder") << Lookup([](ServiceRegistry &registry) {
            return registry.getWithParams<application::ScheduleDetailsCubit>(
                       domain::Schedule(QStringLiteral("S"), QStringLiteral("1"), false, {}))
                   != nullptr;
        });
        QTest::newRow("twilight switch list holder, new each time")
            << distinctEachTime<application::ThresholdSwitchOverviewCubit>();
        // The switch is built with empty collections, so the row also shows that the holder does
        // not need any assigned members to come into being.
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
        // Goes further than the other rows with values: it looks at the state of the new holder,
        // to make sure the factory hands the start value on and does not build an empty holder.
        QTest::newRow("group selection of a scene, with its start")
            << Lookup([](ServiceRegistry &registry) {
                   // The state's type is written out beside the holder's, so the request carries
                   // exactly AssignGroupsState whatever the expression below it returns.
                   const auto cubit = registry.getWithParams<application::AssignGroupsCubit,
                                                             application::AssignGroupsState>(
                       application::AssignGroupsState::create({}, {u"g"_s}));
                   // Worked through: the start state is created with no groups and the selected id
                   // "g", so the holder must report a set holding just "g". An empty set would
                   // mean that the value was lost on the way.
                   return cubit->state().selectedGroupIds == core::OrderedSet<QString>{u"g"_s};
               });
        // The page and its four tabs take the same pair of values and are checked in one row,
        // since the page needs all of them at once.
        QTest::newRow("scene-configuration page and tabs, for a scene and a group")
            << Lookup([](ServiceRegistry &registry) {
                   // Scene and group are made once and passed to all five factories, so a factory
                   // that expects other parameter types shows up at its own call.
                   const domain::LightScene scene(u"icon"_s, u"s"_s,
                                                  domain::Name::withoutValidation(u"S"_s), {});
                   const domain::Group group(
                       {.id = u"g"_s, .name = domain::GroupName::withoutValidation(u"g"_s)});
                   using namespace application;
                   // The chain stops at the first holder that comes back null. The pointers are
                   // temporaries, so the holders are not kept beyond this statement.
                   return registry.getWithParams<SceneConfigurationCubit>(scene, group)
                          && registry.getWithParams<ScenePresenceDetectionCubit>(scene, group)
                          && registry.getWithParams<SceneBrightnessCubit>(scene, group)
                          && registry.getWithParams<SceneColorTemperatureCubit>(scene, group)
                          && registry.getWithParams<TransferSceneConfigurationCubit>(scene, group);
               });
        // The scene group is made with createNew() and an empty last argument, so the row covers
        // the details of a group that has nothing assigned yet.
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
        QTest::newRow("output selection, new each time")
            << distinctEachTime<application::SelectedOutputCubit>();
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
        // Registered in the root scope and usable without a session, as the table states. It is
        // repeated here to show that pushing the session scope does not turn the factory into a
        // shared object.
        QTest::newRow("toggle-scene observer, new each time")
            << distinctEachTime<application::ToggleSceneObserverCubit>();
        // The object belongs to the root scope, and a lookup inside the session falls through to
        // it. It therefore lasts for the run and is not replaced at the next login.
        QTest::newRow("inputs page variables, one for the run")
            << sameEachTime<application::InputOverviewVariables>();
        // The type of the group is spelt out because the factory is asked for by the exact
        // parameter type; the name "Hall" is set without validation.
        QTest::newRow("floor-plan details sheet of a group") << Lookup(
            [](ServiceRegistry &registry) {
                return registry
                           .getWithParams<application::FloorPlanDetailsSheetCubit, domain::Group>(
                               domain::Group::createNewWithoutValidation(QStringLiteral("Hall")))
                       != nullptr;
            });
        // In a session the registration of the session scope hides the one of the root scope. The
        // cast tells them apart, since both answer to FloorPlanService.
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
        // Both sheets are built in one row although they take different values, one a position id
        // and the other a room. The empty room shows that removal needs no assigned devices to
        // start from.
        QTest::newRow("assignment sheets, for a position and a room")
            << Lookup([](ServiceRegistry &registry) {
                   return registry.getWithParams<application::DeviceAssignmentSheetCubit>(u"p"_s)
                          && registry.getWithParams<application::RemoveFromRoomCubit>(
                              domain::Room::empty());
               });
        QTest::newRow("floor-plan view holder, new each time")
            << Lookup([](ServiceRegistry &registry) {
                   // Makes the holder from equal values on each call, so that two different
                   // pointers prove the factory does not reuse an object for parameters it has
                   // seen before.
                   const auto make = [&registry] {
                       return registry.getWithParams<application::FloorPlanRendererCubit,
                                                     application::FloorPlanRendererState>(
                           application::FloorPlanRendererState::init(
                               {}, application::FloorPlanRenderMode::normal, false, {}, 800, 600,
                               110));
                   };
                   // Held while the second holder is made. If it were released first, the new
                   // object could get the same address and the comparison would fail by chance.
                   const auto first = make();
                   // The first operand rules out a null holder, which would otherwise count as
                   // different from a second one that was built.
                   return first && first != make();
               });
    }

    // Pushes the session scope without registering the connected gateway. The rows thus also show
    // that these services can be built before that object is there; the table's tests use the
    // complete logIn().
    void sessionScopeBuildsEveryService()
    {
        QFETCH(Lookup, check);
        // Has to come before the check, because most rows need a registration that exists only
        // after this call or a collaborator from it.
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY(check(*m_registry));
    }

    // Each registration the program has answers in its scope after login;
    // those needing no session answer before it too.
    void namedRegistrationsResolve_data()
    {
        // Lookup and session flag travel as one pair in a single column, so a row cannot be given
        // one without the other.
        QTest::addColumn<Registration>("registration");
        // The table is built anew for this loop; the functions are copied into the rows and do not
        // depend on it afterwards.
        for (const NamedRegistration &entry : namedRegistrations()) {
            // An entry without a lookup cannot be run. It is not lost, though:
            // notBuiltListIsExact() requires it to be on the list of unbuilt entries.
            if (entry.check.lookup) {
                QTest::newRow(entry.name) << Registration{entry.check.lookup, entry.needsSession};
            }
        }
    }

    // Runs the lookup once in the session and, if the entry needs none, also before it. The second
    // run matters for root services too: it shows that they can still be found and built when the
    // session scope lies on top.
    void namedRegistrationsResolve()
    {
        QFETCH(Registration, registration);
        // Turns the registry's exception into a failed check with a logged reason. Exceptions of
        // other types are not caught here and pass through.
        const auto resolves = [&](const char *when) {
            try {
                return registration.first(*m_registry);
            } catch (const core::ServiceRegistryError &error) {
                // The error text names what is missing, often a collaborator further down and not
                // the service of the row, so it is logged before the exception is reduced to
                // false.
                qWarning() << when << error.what();
                return false;
            }
        };
        // Entries that need a session are skipped at this point because they would throw. The
        // refusal of those registered in the root scope is tested by itself further down.
        if (!registration.second) {
            QVERIFY2(resolves("before login"), "before login");
        }
        // The full login is used because the table holds the connected gateway and services that
        // may draw on it.
        logIn();
        QVERIFY2(resolves("after login"), "after login");
    }

    // A root-scope factory that needs session objects refuses outside a
    // session with the registry's error, which names what is missing.
    void sessionOnlyRootFactoriesRefuseWithoutASession_data()
    {
        // Only one column is needed: all rows expect the same outcome, a refusal.
        QTest::addColumn<Lookup>("check");
        for (const NamedRegistration &entry : namedRegistrations()) {
            // Picks the root factories that need a session. GroupService stays in, being in the
            // root scope with the flag set; GroupRepository drops out because its scope is
            // "loggedIn", and Share because it works at any time.
            if (entry.check.lookup && entry.needsSession && entry.expected.scope == u"root"_s) {
                QTest::newRow(entry.name) << entry.check.lookup;
            }
        }
    }

    // There is no login here. The factory itself is registered in the root scope, so the error has
    // to come from something it asks for while it builds its object.
    void sessionOnlyRootFactoriesRefuseWithoutASession()
    {
        QFETCH(Lookup, check);
        try {
            // The result is ignored, because returning at all is already the wrong outcome,
            // whether the check says true or false.
            check(*m_registry);
            // Reached only when no exception was thrown. It records the failure and leaves the
            // function, so the handler below is not involved.
            QFAIL("built without a session");
        } catch (const core::ServiceRegistryError &error) {
            // The text is checked as well as the type, so that some other registry error does not
            // pass for the refusal. The message itself is shown if the check fails.
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"not registered"_s), error.what());
        }
    }

    // Each registration answers from the scope and with the kind its list
    // gives it, before the login and in the session: a root-scope entry is
    // not hidden by a session registration of its own (only the floor-plan
    // service is).
    void everyRegistrationHasItsScopeAndKind_data()
    {
        // Three columns are declared, and each row has to stream its three values in this same
        // order.
        QTest::addColumn<AnswerOf>("answer");
        QTest::addColumn<Answer>("expected");
        QTest::addColumn<bool>("needsSession");
        // Some names stand in two lists, such as ChangelogCubit among the state holders and again
        // among the root factories. One row is enough here, since both lists give it the same
        // scope and kind.
        QSet<QString> seen;
        for (const NamedRegistration &entry : namedRegistrations()) {
            // Entries without a query are left out because there is no type to ask the registry
            // about.
            if (entry.check.answer && !seen.contains(QString::fromLatin1(entry.name))) {
                seen.insert(QString::fromLatin1(entry.name));
                // The last value comes from the scope and not from the entry's own session flag.
                // GroupService needs a session to be built but is registered in the root scope, so
                // its registration must be visible before the login as well, and its value is
                // false.
                QTest::newRow(entry.name) << entry.check.answer << entry.expected
                                          << (entry.expected.scope == u"loggedIn"_s);
            }
        }
    }

    // Asks only for registrations and builds none of the services in the row. That is why root
    // factories that would refuse to build without a session can still be compared before the
    // login.
    void everyRegistrationHasItsScopeAndKind()
    {
        QFETCH(AnswerOf, answer);
        QFETCH(Answer, expected);
        QFETCH(bool, needsSession);
        // Both sides are turned into text so that a mismatch prints as scope and kind number. A
        // missing registration becomes "not registered", which cannot equal an expected answer and
        // so fails with a readable message.
        const auto describe = [](const std::optional<Answer> &found) {
            return found ? u"%1, kind %2"_s.arg(found->scope).arg(int(found->kind))
                         : u"not registered"_s;
        };
        // Root entries must give the right answer before the login already. For entries of the
        // session scope there is nothing to compare yet.
        if (!needsSession) {
            QCOMPARE(describe(answer(*m_registry)), describe(expected));
        }
        // The full login is needed even though nothing is built, because the gateway's
        // registration is made by it and has a row of its own.
        logIn();
        // After the login the root's FloorPlanService is hidden by the session's, so this one row
        // has to skip the comparison; the row "FloorPlanService of the session" checks what
        // answers then. The tag is compared as text and has to follow the name in the table.
        if (needsSession || QLatin1String(QTest::currentDataTag()) != "FloorPlanService"_L1) {
            QCOMPARE(describe(answer(*m_registry)), describe(expected));
        }
    }

    // The list of what is not built yet names exactly the entries without a
    // lookup, and none of them has a registration yet, before the login or
    // in the session.
    // The session root makes each holder its screens share once, on the
    // session scope of the moment, and closes it with the session's pages.
    void sessionRootSharesOneOfEachHolder_data()
    {
        // Each row runs the same check for another holder type, so a holder that the session root
        // begins to share needs one more line here.
        QTest::addColumn<Lookup>("check");
        using namespace application;
        // The registry itself would give a new object at each lookup, because this holder is
        // registered as a factory. If the context gives the same one twice, the sharing is the
        // context's own work.
        QTest::newRow("group lights") << sharedBySessionRoot<GetGroupLightsCubit>();
        QTest::newRow("groups") << sharedBySessionRoot<GetGroupsCubit>();
        QTest::newRow("scenes") << sharedBySessionRoot<GetScenesCubit>();
        QTest::newRow("physical devices") << sharedBySessionRoot<GetPhysicalDevicesCubit>();
        QTest::newRow("logical devices") << sharedBySessionRoot<GetLogicalDevicesCubit>();
        QTest::newRow("unassigned lights") << sharedBySessionRoot<GetUnassignedLightsCubit>();
        QTest::newRow("device count") << sharedBySessionRoot<GetDeviceCountCubit>();
        QTest::newRow("dali lines") << sharedBySessionRoot<GetDeviceInterfaceCubit>();
        QTest::newRow("gateway") << sharedBySessionRoot<GetOrbilumeCubit>();
        // Registered in the root scope, unlike most holders above it, but it still needs a
        // session; the context has to obtain both sorts in the same way.
        QTest::newRow("structure filter") << sharedBySessionRoot<StructureFilterCubit>();
        QTest::newRow("brightness type") << sharedBySessionRoot<BrightnessTypeCubit>();
        QTest::newRow("scene management") << sharedBySessionRoot<SceneManagementCubit>();
        QTest::newRow("dali line commands") << sharedBySessionRoot<DeviceInterfaceManagementBloc>();
        QTest::newRow("group lights management")
            << sharedBySessionRoot<GroupLightsManagementCubit>();
        QTest::newRow("group management") << sharedBySessionRoot<GroupManagementCubit>();
        // The registry keeps this one as a lazy singleton of the session, so two equal answers are
        // expected in any case. What the row adds is that the context also closes it.
        QTest::newRow("identify") << sharedBySessionRoot<IdentifyDevicesCubit>();
        QTest::newRow("groups of a scene") << sharedBySessionRoot<AssignGroupsToSceneCubit>();
        QTest::newRow("group parameters") << sharedBySessionRoot<GroupParametersBloc>();
        QTest::newRow("input assignment") << sharedBySessionRoot<InputAssignmentCubit>();
        QTest::newRow("input management") << sharedBySessionRoot<InputManagementCubit>();
        QTest::newRow("coupler firmware") << sharedBySessionRoot<GatewayUpdateCubit>();
        QTest::newRow("session health") << sharedBySessionRoot<SessionHealthCubit>();
        QTest::newRow("communication") << sharedBySessionRoot<CommunicationBusyIdleCubit>();
        QTest::newRow("gateway information") << sharedBySessionRoot<ConnectedOrbilumeInfoCubit>();
        // Can be built without a session as well. Here it has to follow the session root and be
        // closed with it like the others.
        QTest::newRow("menu-bar navigation") << sharedBySessionRoot<MenubarNavigationCubit>();
    }

    // The scope is pushed first because many of the holders are registered in it or draw on it.
    // The check destroys its context before it returns, so the holders are closed while the
    // session scope still exists; cleanup() drops the scope afterwards.
    void sessionRootSharesOneOfEachHolder()
    {
        QFETCH(Lookup, check);
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY(check(*m_registry));
    }

    // Compares the two sources in both directions. An entry without a lookup must be on the list,
    // a name on the list must lack its lookup, and none of the listed classes may have a
    // registration, before the login or in the session.
    void notBuiltListIsExact()
    {
        QStringList withoutLookup;
        // A name that stands in several groups counts once, or the comparison with the list, which
        // names it once, would fail on the number of items.
        QSet<QString> seen;
        for (const NamedRegistration &entry : namedRegistrations()) {
            // A missing lookup is the mark of an unbuilt entry. At present this collects just
            // "DxfParser", the one row that uses the empty check.
            if (!entry.check.lookup && !seen.contains(QString::fromLatin1(entry.name))) {
                withoutLookup << QString::fromLatin1(entry.name);
                seen.insert(QString::fromLatin1(entry.name));
            }
        }
        QStringList expected;
        for (const NotBuilt &entry : notBuiltYet()) {
            expected << entry.name;
        }
        // Both lists are sorted because their order carries no meaning; the table is grouped by
        // scope and kind, and the other list is not.
        expected.sort();
        withoutLookup.sort();
        QCOMPARE(withoutLookup, expected);

        // Collects all names that turn out to be registered and does not stop at the first, so one
        // failing run shows each stale entry. It is a function because the question is asked again
        // after the login.
        const auto registeredNow = [&] {
            QStringList found;
            for (const NotBuilt &entry : notBuiltYet()) {
                // The first operand guards against an entry that gives only a name; calling its
                // empty function would throw.
                if (entry.registered && entry.registered(*m_registry)) {
                    found << entry.name;
                }
            }
            return found.join(u", "_s);
        };
        // An empty text means that no listed class has a registration in the root scope. Otherwise
        // the message shows the names to take off the list.
        QVERIFY2(registeredNow().isEmpty(), qPrintable(u"registered: "_s + registeredNow()));
        // Pushing the scope may add registrations, so the same question is put once more; a class
        // registered only for the session would have gone unnoticed above.
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        QVERIFY2(registeredNow().isEmpty(),
                 qPrintable(u"registered in the session: "_s + registeredNow()));
    }

    // Each row yields an object to compare over time instead of a verdict, because the test needs
    // the pointer from the first session when it looks at the second.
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

    // Follows one service through two sessions: refused, built, the same on a second lookup,
    // refused again after the drop, and built as a new object at the next login. A service
    // registered in the root scope by mistake would fail at the first step.
    void sessionRepositoriesLiveOncePerSession()
    {
        QFETCH(Resolve, get);
        // The table lists ScopeService as a factory, so the session scope has to live in the
        // registry and not in this object; cleanup() may drop it through another instance.
        const auto scopes = m_registry->get<application::ScopeService>();
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, get(*m_registry));

        scopes->initializeLoggedInScope();
        // Held until the end of the test. This keeps the first session's object allocated after
        // its scope is gone, so the object of the second session cannot take over its address.
        const auto first = get(*m_registry);
        // Without this, two null answers would satisfy the equality on the next line.
        QVERIFY(first);
        QCOMPARE(get(*m_registry), first);
        // The drop is waited for, since the refusal expected next holds only once the scope is
        // really gone.
        test::runTask(scopes->dropLoggedInScope());
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, get(*m_registry));

        scopes->initializeLoggedInScope();
        // Equality here would mean that data of the previous session is carried into the new one.
        QVERIFY(get(*m_registry) != first);
    }

    // The eager singletons of the root scope are made in their fixed order
    // (others, such as the clock, stand between them).
    void rootSingletonsAreMadeInTheirOrder()
    {
        using namespace infrastructure;
        using Singleton = std::pair<std::type_index, QString>;
        // The two raw interfaces are registered under this name. It is part of the identity
        // compared below, as the plain interfaces belong to the session.
        const QString raw = u"rest"_s;
        // Each entry is a type with its registration name, and the sequence is what is being
        // tested. Moving a registration in the root scope means changing this list on purpose.
        const std::vector<Singleton> expected = {
            {typeid(core::UuidService), {}},
            {typeid(core::EventBus), {}},
            {typeid(presentation::QvDialogs), {}},
            {typeid(QuentaOneApi), {}},
            {typeid(IGroupRestApi), raw},
            {typeid(domain::MonitoringCloudAccessAdapter), {}},
            {typeid(ISensorGroupRestApi), raw},
            {typeid(IDeviceInterfaceRestApi), {}},
            {typeid(ISystemRestApi), {}},
            {typeid(INetworkRestApi), {}},
            {typeid(domain::OrbilumeFirmwareDownloadService), {}},
            {typeid(IEventingRestApi), {}},
        };
        // Receives the singletons of the root scope that are also expected, in the registry's
        // order and not in that of the list above.
        std::vector<Singleton> listed;
        // If the registry reports the uuid service, a clock and then the event bus, the clock is
        // passed over and the other two are kept in that order. New singletons in between thus do
        // not disturb the test.
        for (const Singleton &singleton : m_registry->singletonsOf(u"root"_s)) {
            // Type and name must both match, so a plain registration of an interface that is
            // expected under "rest" is not taken for it.
            if (std::find(expected.begin(), expected.end(), singleton) != expected.end()) {
                listed.push_back(singleton);
            }
        }
        // Turns each pair into text, the type's name followed by the registration name if there is
        // one, so that a failed comparison shows which service stands in the wrong place.
        const auto names = [](const std::vector<Singleton> &singletons) {
            QStringList result;
            for (const auto &[type, name] : singletons) {
                result << core::typeName(type) + (name.isEmpty() ? QString() : u" "_s + name);
            }
            return result;
        };
        // Compares number and order together: a singleton that is no longer made makes the first
        // list shorter and fails as surely as one that has moved.
        QCOMPARE(names(listed), names(expected));
    }

    // One structure view state for the whole run: the preview and every
    // session share it, so a new login to the same floor keeps its zoom, pan
    // and rotation, and another floor starts afresh.
    void theStructureStateOutlivesTheSession()
    {
        // Used for both logins and the drop between them; the state under test is looked up from
        // the registry afresh at each stage.
        const auto scopes = m_registry->get<application::ScopeService>();
        // Asked for before any login, so the lazy singleton comes into being in the root scope.
        // The later lookups must find this very object.
        const auto preview = m_registry->get<application::StructureNotifier>();

        scopes->initializeLoggedInScope();
        const auto inSession = m_registry->get<application::StructureNotifier>();
        QCOMPARE(inSession, preview);
        // Sets the current floor first, since zoom and rotation belong to the floor in view and a
        // change of floor resets them.
        inSession->update(u"floor"_s, {}, true);
        // Zoom and rotation get values other than the starting values of 0.0 and 0, so that
        // keeping them can be told from resetting them.
        inSession->setScale(2.5);
        inSession->setRotation(1);
        test::runTask(scopes->dropLoggedInScope());
        // Checked between the sessions too: dropping the session scope must not take the object
        // away or replace it.
        QCOMPARE(m_registry->get<application::StructureNotifier>(), preview);

        scopes->initializeLoggedInScope();
        const auto again = m_registry->get<application::StructureNotifier>();
        QCOMPARE(again, preview);
        // The same floor is announced again, this time with a room. A change of room alone must
        // not count as a change of floor, so scale 2.5 and rotation 1 have to survive.
        again->update(u"floor"_s, u"room"_s, true);
        QCOMPARE(again->state().scale, 2.5);
        QCOMPARE(again->state().rotation, 1);
        // Now the floor's id changes from "floor" to "other", and the view starts afresh: the
        // scale goes from 2.5 to 0.0 and the rotation from 1 to 0.
        again->update(u"other"_s, {}, true);
        QCOMPARE(again->state().scale, 0.0);
        QCOMPARE(again->state().rotation, 0);
    }

    // Follows the caches and the raw interfaces beneath them over two logins. The pointers from
    // the first session are held to the end, so a different address in the second session means a
    // different object and not reused memory.
    void cachesLiveExactlyAsLongAsTheSession()
    {
        using namespace infrastructure;
        // A shorter name for the registry of this row; the reference is good until cleanup()
        // resets the pointer.
        ServiceRegistry &registry = *m_registry;
        const auto scopes = registry.get<application::ScopeService>();
        // The plain interface must be missing here although the raw one under "rest" exists. A
        // lookup without a name must not fall back to the named registration.
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<IGroupRestApi>());
        // Taken before the first login and compared after the second, to show that this object
        // belongs to the run.
        const auto rawGroups = registry.get<IGroupRestApi>(u"rest"_s);

        scopes->initializeLoggedInScope();
        const auto firstGroups = registry.get<IGroupRestApi>();
        // The cast proves that a session's plain interface is the cache. A raw implementation
        // would answer the same calls and go unnoticed in a plain lookup.
        QVERIFY(std::dynamic_pointer_cast<CachedGroupRestApi>(firstGroups));
        QVERIFY(std::dynamic_pointer_cast<CachedDeviceRestApi>(registry.get<IDeviceRestApi>()));
        QVERIFY(std::dynamic_pointer_cast<CachedSceneRestApi>(registry.get<ISceneRestApi>()));
        // Unlike the raw group interface, the raw device interface is registered in the session
        // scope, so this pointer is expected to be replaced at the next login.
        const auto firstRawDevices = registry.get<IDeviceRestApi>(u"rest"_s);
        const auto firstMapping = registry.get<TaskModuleMapping>();
        // The pointers held above keep the old objects alive but not their registrations, so the
        // lookups that follow must still be refused.
        test::runTask(scopes->dropLoggedInScope());

        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<IGroupRestApi>());
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError, registry.get<TaskModuleMapping>());

        // The next login starts from new caches over the same raw group API.
        scopes->initializeLoggedInScope();
        // A cache that survived the logout could serve one gateway's groups in a session with
        // another; the new login must bring a new one.
        QVERIFY(registry.get<IGroupRestApi>() != firstGroups);
        // The raw group interface is the one object here that must be unchanged, as it lives in
        // the root scope.
        QCOMPARE(registry.get<IGroupRestApi>(u"rest"_s), rawGroups);
        // The opposite of the line above, because this raw interface is remade with each session
        // scope.
        QVERIFY(registry.get<IDeviceRestApi>(u"rest"_s) != firstRawDevices);
        QVERIFY(registry.get<TaskModuleMapping>() != firstMapping);
    }

    // Reads the default curve back through the same parser type as a stored sequencer and checks
    // that its points form one closed day with usable colour temperatures.
    void theDefaultHclCurveIsOneDayOfColourTemperatures()
    {
        m_registry->get<application::ScopeService>()->initializeLoggedInScope();
        // The curve arrives through a task, which is run to its end here. The copy is not const
        // because fields are added to it before it is parsed.
        auto curve = test::runTask(m_registry->get<infrastructure::HclDefaultCurve>()->asJson());
        // What the program posts must read back as a colour sequencer.
        curve["id"] = "1";
        // The id, the name, the type and the active flag are supplied by the test, so the checks
        // below bear on the sequence, the count and the events that the curve brings itself.
        curve["name"] = "HCL";
        curve["type"] = "colorsequencer";
        curve["active"] = true;
        const auto sequencer = infrastructure::dto::ColorSequencer::fromJson(curve);
        const auto points = sequencer.colorSequence();
        // Stops with a clear failure when there are no points; the loop below would otherwise run
        // zero times and only the sum would show it.
        QVERIFY(!points.isEmpty());
        // The count is a field of its own in the data and has to agree with the number of points
        // really present.
        QCOMPARE(sequencer.colorSequenceCount(), points.size());
        // Adds up the distances of all points, including the last one, whose distance leads to the
        // end of the day.
        qint64 seconds = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            // The stored indexes have to run 0, 1, 2 and so on, in the order of the list and
            // without gaps.
            QCOMPARE(points[i].index(), i);
            QVERIFY(points[i].colorTemperatureActive());
            const auto kelvin = points[i].colorTemperature();
            // The first operand makes sure there is a temperature before it is read. The value may
            // equal either limit: with limits of 2700 and 6500, both 2700 and 6500 would pass and
            // 2699 would not.
            QVERIFY(kelvin && kelvin->minimum() <= kelvin->value()
                    && kelvin->value() <= kelvin->maximum());
            seconds += points[i].distanceToNext();
        }
        // A full day is 24 * 60 * 60 = 86400 seconds. Points one hour apart, for example, would
        // reach it with 24 * 3600. A smaller sum would leave a part of the day without a defined
        // temperature, and a larger one would run past it.
        QCOMPARE(seconds, 24 * 60 * 60);
        // Exactly one event is expected, so a default curve with none or with several is a failure
        // too.
        QCOMPARE(sequencer.generalParameters().eventing().events().size(), 1);
    }

    // A second login on top of a running session must be refused. Stacked scopes would hide the
    // first session's services, and a single drop would then not end the session.
    void thereIsNeverASecondSessionScope()
    {
        const auto scopes = m_registry->get<application::ScopeService>();
        scopes->initializeLoggedInScope();
        // Any exception derived from std::logic_error satisfies this, as the macro catches by the
        // base type.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, scopes->initializeLoggedInScope());
        // The refused call must leave the running session as it was: the plain group interface
        // exists only in the session scope, so finding it shows that the scope is still in place.
        QVERIFY(m_registry->get<infrastructure::IGroupRestApi>() != nullptr);
    }
};

// Makes the application object and runs the private slots in the order of their declaration, each
// with the data function that bears its name plus "_data". The generated meta-object code is
// included after this line because the class is defined in this source file and not in a header.
QTEST_MAIN(TestServiceScopes)
#include "tst_service_scopes.moc"
