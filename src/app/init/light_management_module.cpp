/*
 * Tells the registry how to build the session's light management, from REST APIs up to the domain
 * ports. The session function registers the shared mapping, then devices, groups and scenes,
 * structure, device interfaces and location; the root function adds factories that reach into the
 * session. Registering builds nothing: a lookup runs its lambda, which looks up its own
 * collaborators and so builds the chain below it. Lazy singletons are built once and shared, while
 * factories give a new object each time. Some session recipes need factories of the root function
 * and the reverse, so both must have run before such a lookup.
 */
#include "light_management_module.h"

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/logged_in_floor_plan_service.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "domain/scenes/light_scene_create_service.h"
#include "infrastructure/building_structure/building_project_converter.h"
#include "infrastructure/building_structure/rest_building_repository.h"
#include "infrastructure/device_interfaces/rest_device_interface_adapter.h"
#include "infrastructure/device_interfaces/rest_device_interface_repository.h"
#include "infrastructure/device_interfaces/rest_device_scan_information_adapter.h"
#include "infrastructure/device_interfaces/rest_device_scan_streamer.h"
#include "infrastructure/devices/rest_device_type_info_repository.h"
#include "infrastructure/devices/rest_light_repository.h"
#include "infrastructure/devices/rest_logical_device_adapter.h"
#include "infrastructure/devices/rest_logical_device_repository.h"
#include "infrastructure/devices/rest_physical_device_repository.h"
#include "infrastructure/devices/rest_virtual_lights_repository.h"
#include "infrastructure/groups/rest_group_adapter.h"
#include "infrastructure/groups/rest_group_repository.h"
#include "infrastructure/inputs/pushbutton_devices.h"
#include "infrastructure/inputs/rest_basic_sensor_repository.h"
#include "infrastructure/inputs/rest_basic_switch_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/hcl_default_curve.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/scenes/rest_light_scene_adapter.h"
#include "infrastructure/scenes/rest_light_scene_repository.h"
#include "infrastructure/schedules/rest_schedule_repository.h"
#include "infrastructure/site_location/rest_location_service.h"
#include "infrastructure/site_location/time_zone_service.h"
#include "infrastructure/threshold_switches/rest_threshold_switch_adapter.h"
#include "infrastructure/threshold_switches/rest_threshold_switch_repository.h"

#include <stdexcept>

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

namespace {

/// The session's caching decorator behind the unnamed lookup of `Api`.
template<typename Cached, typename Api>
std::shared_ptr<Cached> cached(ServiceRegistry &registry)
{
    // The cast shares ownership with the pointer that was looked up and creates no second cache.
    // For example, cached<CachedDeviceRestApi, IDeviceRestApi>(r) looks up IDeviceRestApi and
    // returns that same object as a CachedDeviceRestApi.
    auto decorator = std::dynamic_pointer_cast<Cached>(registry.get<Api>());
    // Any other implementation of the interface leaves the cast null. Throwing during the lookup
    // keeps that null out of the constructors that take the decorator, where it would show up much
    // later.
    if (!decorator) {
        throw std::logic_error("The session's API is not its caching decorator.");
    }
    return decorator;
}

void registerMappings(ServiceRegistry &registry)
{
    // One mapping object serves the switch, group and scene repositories as well as the scene and
    // group adapters, so it is registered once and not made by each of them.
    registry.registerLazySingleton<AggregatedGroupMapping>([](ServiceRegistry &r) {
        return std::make_shared<AggregatedGroupMapping>(AggregatedGroup::Collaborators{
            r.get<TaskModuleRestApi>(), r.get<ISensorGroupRestApi>(), r.get<TaskModuleMapping>(),
            r.get<IGroupRestApi>(), r.get<HclDefaultCurve>()});
    });
}

void registerDevices(ServiceRegistry &registry)
{
    // The light, sensor and switch repositories are registered under their concrete types: they
    // are parts from which the logical device repository below is put together, and the group
    // repository also takes the switch one directly.
    registry.registerLazySingleton<RestLightRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestLightRepository>(r.get<IDeviceRestApi>());
    });
    registry.registerLazySingleton<RestBasicSensorRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestBasicSensorRepository>(r.get<IDeviceRestApi>(),
                                                           r.get<TaskModuleMapping>());
    });
    // Needs more than the device API, since it also works with scenes, callers and aggregated
    // groups. Its first lookup therefore builds the aggregated group mapping too, if nothing has
    // done so before.
    registry.registerLazySingleton<RestBasicSwitchRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestBasicSwitchRepository>(
            r.get<IDeviceRestApi>(), r.get<ISceneRestApi>(), r.get<TaskModuleMapping>(),
            r.get<CallerMapping>(), r.get<AggregatedGroupMapping>());
    });
    // Joins lights, sensors and pushbuttons behind one port. The pushbutton wrapper has no
    // registration of its own; it is made here around the session's shared switch repository.
    registry.registerLazySingleton<domain::LogicalDeviceRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestLogicalDeviceRepository>(
            r.get<RestLightRepository>(), r.get<RestBasicSensorRepository>(),
            std::make_shared<PushbuttonDevices>(r.get<RestBasicSwitchRepository>()));
    });
    // The adapter is handed the caching class, not just the interface, so this lookup throws when
    // the session's device API is something else. The physical device and virtual light
    // repositories below follow the same rule.
    registry.registerLazySingleton<domain::LogicalDeviceAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestLogicalDeviceAdapter>(
            cached<CachedDeviceRestApi, IDeviceRestApi>(r), r.get<TaskModuleMapping>());
    });
    registry.registerLazySingleton<domain::PhysicalDeviceRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestPhysicalDeviceRepository>(
            cached<CachedDeviceRestApi, IDeviceRestApi>(r));
    });
    registry.registerLazySingleton<domain::VirtualLightRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestVirtualLightsRepository>(
            cached<CachedDeviceRestApi, IDeviceRestApi>(r));
    });
    // Built over its own device type API and not over the device API, so it can be looked up
    // without the caching decorator.
    registry.registerLazySingleton<domain::DeviceTypeInfoRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceTypeInfoRepository>(r.get<RestDeviceTypeInfoApi>());
    });
}

void registerGroupsAndScenes(ServiceRegistry &registry)
{
    // The recipe may name the scene repository although that is registered further down, because
    // the lambda runs only on lookup. What counts is that no recipe leads back to itself: the
    // scene repository must not ask for the group repository, or neither could be built.
    registry.registerLazySingleton<domain::GroupRepository>([](ServiceRegistry &r) {
        // The scene repository is needed here as its concrete class, so the port is looked up and
        // cast. That works because the registration below makes a RestLightSceneRepository; with
        // another implementation behind the port the cast would give null, and unlike cached()
        // nothing here would throw.
        return std::make_shared<RestGroupRepository>(RestGroupRepository::Collaborators{
            cached<CachedGroupRestApi, IGroupRestApi>(r),
            r.get<TaskModuleRestApi>(),
            r.get<AggregatedGroupMapping>(),
            r.get<domain::LogicalDeviceRepository>(),
            r.get<domain::PhysicalDeviceRepository>(),
            r.get<RestBasicSwitchRepository>(),
            r.get<TaskModuleMapping>(),
            std::dynamic_pointer_cast<RestLightSceneRepository>(
                r.get<domain::LightSceneRepository>()),
        });
    });
    registry.registerLazySingleton<domain::LightSceneRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestLightSceneRepository>(RestLightSceneRepository::Collaborators{
            r.get<AggregatedGroupMapping>(), r.get<ISceneRestApi>(), r.get<IGroupRestApi>(),
            r.get<TaskModuleRestApi>()});
    });
    // Takes the scene repository through its port and the groups as the caching class, while
    // scenes go through the plain interface. Only the group API has to be the decorator for this
    // lookup to succeed.
    registry.registerLazySingleton<domain::LightSceneAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestLightSceneAdapter>(
            RestLightSceneAdapter::Collaborators{
                r.get<domain::LightSceneRepository>(), r.get<ISceneRestApi>(),
                cached<CachedGroupRestApi, IGroupRestApi>(r), r.get<TaskModuleRestApi>(),
                r.get<AggregatedGroupMapping>()},
            *r.get<core::Clock>());
    });
    // A domain service that knows nothing but the scene port, so replacing the repository behind
    // that port needs no change here.
    registry.registerLazySingleton<domain::LightSceneCreateService>([](ServiceRegistry &r) {
        return std::make_shared<domain::LightSceneCreateService>(
            r.get<domain::LightSceneRepository>());
    });
    // Schedules and threshold switches are both read from the task module API together with the
    // scene API; neither needs the aggregated group mapping.
    registry.registerLazySingleton<domain::ScheduleRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestScheduleRepository>(r.get<TaskModuleRestApi>(),
                                                        r.get<ISceneRestApi>());
    });
    registry.registerLazySingleton<domain::ThresholdSwitchRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestThresholdSwitchRepository>(r.get<TaskModuleRestApi>(),
                                                               r.get<ISceneRestApi>());
    });
}

/// The scope releases the newest registration first: the room-group
/// relations follow the building and group repositories they listen to.
void registerStructure(ServiceRegistry &registry)
{
    registry.registerLazySingleton<domain::BuildingFactory>([](ServiceRegistry &r) {
        return std::make_shared<domain::BuildingFactory>(r.get<core::UuidService>());
    });
    // The project converter comes from a factory that only the root function below registers, so
    // that function must have run before the first lookup of the building repository.
    registry.registerLazySingleton<domain::BuildingRepository>([](ServiceRegistry &r) {
        // The converter looks up the same device type repository for itself. As that is a lazy
        // singleton, the building repository and its converter work on one set of device types.
        auto deviceTypes = r.get<domain::DeviceTypeInfoRepository>();
        return std::make_shared<RestBuildingRepository>(r.get<StructureRestApi>(), deviceTypes,
                                                        r.get<BuildingProjectConverter>());
    });
    // Keep this after the building repository above and after registerGroupsAndScenes: moved
    // before either, the relations would be released later than a repository they listen to.
    registry.registerLazySingleton<domain::StructureGroupRelations>([](ServiceRegistry &r) {
        return std::make_shared<domain::StructureGroupRelations>(
            r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>());
    });
    // The floor plan combines buildings, logical and physical devices and groups, so its first
    // lookup can build most of the session's repositories in one go.
    registry.registerLazySingleton<application::FloorPlanService>([](ServiceRegistry &r) {
        return std::make_shared<application::LoggedInFloorPlanService>(
            r.get<domain::BuildingRepository>(), r.get<domain::LogicalDeviceRepository>(),
            r.get<domain::PhysicalDeviceRepository>(), r.get<domain::GroupRepository>(),
            r.get<application::StructureNotifier>());
    });
}

void registerDeviceInterfaces(ServiceRegistry &registry)
{
    // A factory, so each lookup gives a streamer of its own, with its own scan information
    // adapter, since that one comes from a factory too. The device and sensor group APIs must be
    // the caching decorators.
    registry.registerFactory<RestDeviceScanStreamer>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceScanStreamer>(
            r.get<RestDeviceScanInformationAdapter>(),
            cached<CachedDeviceRestApi, IDeviceRestApi>(r), r.get<TaskModuleRestApi>(),
            cached<CachedSensorGroupRestApi, ISensorGroupRestApi>(r), *r.get<core::Clock>());
    });
    // Asks for the plain device interface, while the streamer and the adapter around it ask for
    // the caching class.
    registry.registerLazySingleton<domain::DeviceInterfaceRepository>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceInterfaceRepository>(
            r.get<IDeviceInterfaceRestApi>(), r.get<domain::OrbilumeConnectionAdapter>(),
            r.get<IDeviceRestApi>(), r.get<RestDeviceScanInformationAdapter>());
    });
    // Being a lazy singleton, the adapter takes one streamer when it is built and is not given
    // another for later scans. It needs the device, group, sensor group and scene APIs as their
    // decorators; if one of the four is not, cached() throws and the adapter is not built.
    registry.registerLazySingleton<domain::DeviceInterfaceAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceInterfaceAdapter>(
            r.get<IDeviceInterfaceRestApi>(), cached<CachedDeviceRestApi, IDeviceRestApi>(r),
            cached<CachedGroupRestApi, IGroupRestApi>(r), r.get<TaskModuleRestApi>(),
            cached<CachedSensorGroupRestApi, ISensorGroupRestApi>(r),
            cached<CachedSceneRestApi, ISceneRestApi>(r), r.get<RestDeviceScanStreamer>(),
            r.get<StructureRestApi>(), *r.get<core::Clock>());
    });
}

void registerPreloading(ServiceRegistry &registry)
{
    // Needs nothing from the session, but is registered here for the location service, which takes
    // it as a collaborator.
    registry.registerLazySingleton<domain::TimezoneService>(
        [](ServiceRegistry &) { return std::make_shared<TimeZoneService>(); });
    registry.registerLazySingleton<domain::LocationService>([](ServiceRegistry &r) {
        return std::make_shared<RestLocationService>(r.get<ISystemRestApi>(),
                                                     r.get<domain::TimezoneService>());
    });
}

} // namespace

void registerLightManagementModule(ServiceRegistry &registry)
{
    // The order matters for release, not for building: what is registered last is released first.
    // Device interfaces and location therefore go before the structure, and the structure before
    // the groups, devices and mapping it rests on.
    registerMappings(registry);
    registerDevices(registry);
    registerGroupsAndScenes(registry);
    registerStructure(registry);
    registerDeviceInterfaces(registry);
    registerPreloading(registry);
}

void registerLightManagementRootModule(ServiceRegistry &registry)
{
    // A factory with only the device interface API behind it; the streamer and the device
    // interface repository each get their own instance.
    registry.registerFactory<RestDeviceScanInformationAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestDeviceScanInformationAdapter>(r.get<IDeviceInterfaceRestApi>());
    });
    // Built from session objects: these answer only while a session exists.
    registry.registerFactory<BuildingProjectConverter>([](ServiceRegistry &r) {
        // The building repository uses this converter, and the converter uses the logical device
        // repository. That repository must therefore not ask for buildings, or the lookups would
        // run in a circle.
        return std::make_shared<BuildingProjectConverter>(r.get<domain::DeviceTypeInfoRepository>(),
                                                          r.get<domain::LogicalDeviceRepository>());
    });
    // The adapter is new on each lookup, but it works on the session's shared mapping and group
    // repository, so separate adapters do not drift apart in what they see there.
    registry.registerFactory<domain::GroupAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestGroupAdapter>(
            cached<CachedSensorGroupRestApi, ISensorGroupRestApi>(r),
            r.get<AggregatedGroupMapping>(), r.get<domain::GroupRepository>());
    });
    // Changes go through the task module and sensor group APIs; the matching threshold switch
    // repository is not among its collaborators.
    registry.registerFactory<domain::ThresholdSwitchAdapter>([](ServiceRegistry &r) {
        return std::make_shared<RestThresholdSwitchAdapter>(
            r.get<TaskModuleRestApi>(), cached<CachedSensorGroupRestApi, ISensorGroupRestApi>(r));
    });
    // A lookup of the loader also builds those of its four repositories and the location service
    // that do not exist yet, so it has to come after the session's module is registered.
    registry.registerFactory<domain::OrbilumeInitialRepoLoader>([](ServiceRegistry &r) {
        return std::make_shared<domain::OrbilumeInitialRepoLoader>(
            r.get<domain::LogicalDeviceRepository>(), r.get<domain::GroupRepository>(),
            r.get<domain::LocationService>(), r.get<domain::PhysicalDeviceRepository>(),
            r.get<domain::ThresholdSwitchRepository>());
    });
}

} // namespace orbilume::app
