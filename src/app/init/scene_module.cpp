/*
 * Tells the registry how to build the scene pages' state holders and the configuration service
 * behind them. The two entry points split the work by lifetime: registerSceneModule serves the
 * session scope, registerSceneRootModule the root scope through three helpers. Both only store
 * builders, and dependencies are looked up when a holder is asked for, so the root factories can
 * be registered before the session objects they use exist. Holders tied to a particular scene or
 * group take it as a factory parameter, while the configuration tabs share one
 * SceneConfigurationService.
 */
#include "scene_module.h"

#include "application/building_structure/structure_notifier.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "application/scenes/bus_update_announcer.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/group_scene_settings_cubit.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_group_details_cubit.h"
#include "application/scenes/scene_groups_overview_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "domain/scene_configuration/scene_configuration_service.h"
#include "domain/scenes/light_scene_create_service.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::app {

using core::ServiceRegistry;
using domain::Group;
using domain::LightScene;
using namespace application;

namespace {

/// A scene-configuration tab holder for one group of one scene.
template<typename Tab>
void registerTab(ServiceRegistry &registry)
{
    // Fits a Tab whose constructor takes the service, the event bus, the scene and the group in
    // this order; a holder with other needs has its own registration, as
    // TransferSceneConfigurationCubit does for the group repository. Scene and group come from the
    // asker, so tabs for different groups are separate objects over the same service.
    registry.registerFactoryParam<Tab, LightScene, Group>(
        [](ServiceRegistry &r, LightScene scene, Group group) {
            return std::make_shared<Tab>(r.get<domain::SceneConfigurationService>(),
                                         *r.get<core::EventBus>(), scene, group);
        });
}

void registerGroupAssignment(ServiceRegistry &registry)
{
    // With only one parameter type given, the second slot is std::monostate, so the lambda has to
    // accept an argument it ignores.
    registry.registerFactoryParam<AssignGroupsCubit, AssignGroupsState>(
        [](ServiceRegistry &r, AssignGroupsState initial, std::monostate) {
            return std::make_shared<AssignGroupsCubit>(
                r.get<StructureNotifier>(), r.get<domain::GroupRepository>(),
                r.get<domain::BuildingRepository>(), std::move(initial));
        });
    registry.registerFactory<AssignedGroupsHandler>([](ServiceRegistry &r) {
        return std::make_shared<AssignedGroupsHandler>(r.get<domain::GroupRepository>(),
                                                       r.get<domain::BuildingRepository>());
    });
}

void registerSceneConfiguration(ServiceRegistry &registry)
{
    // Takes the same scene and group parameters as the tabs below. Nothing here links a page to
    // its tabs, so the asker has to pass the same pair to each.
    registry.registerFactoryParam<SceneConfigurationCubit, LightScene, Group>(
        [](ServiceRegistry &r, LightScene scene, Group group) {
            return std::make_shared<SceneConfigurationCubit>(
                r.get<domain::SceneConfigurationService>(), *r.get<core::EventBus>(), scene, group);
        });
    registerTab<ScenePresenceDetectionCubit>(registry);
    registerTab<SceneBrightnessCubit>(registry);
    registerTab<SceneColorTemperatureCubit>(registry);
    // Looks up nothing in the registry, so unlike its neighbours it can be built without a
    // session.
    registry.registerFactory<GroupSceneSettingsCubit>(
        [](ServiceRegistry &) { return std::make_shared<GroupSceneSettingsCubit>(); });
    registry.registerFactoryParam<TransferSceneConfigurationCubit, LightScene, Group>(
        [](ServiceRegistry &r, LightScene scene, Group currentGroup) {
            return std::make_shared<TransferSceneConfigurationCubit>(
                r.get<domain::SceneConfigurationService>(), r.get<domain::GroupRepository>(),
                *r.get<core::EventBus>(), scene, currentGroup);
        });
}

void registerSceneGroups(ServiceRegistry &registry)
{
    // The overview and the details holder below draw on the same repository, adapter and bus
    // types; only the details holder needs a scene group from the asker.
    registry.registerFactory<SceneGroupsOverviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<SceneGroupsOverviewCubit>(r.get<domain::LightSceneRepository>(),
                                                          r.get<domain::LightSceneAdapter>(),
                                                          *r.get<core::EventBus>());
    });
    registry.registerFactoryParam<SceneGroupDetailsCubit, domain::SceneGroup>(
        [](ServiceRegistry &r, domain::SceneGroup sceneGroup, std::monostate) {
            return std::make_shared<SceneGroupDetailsCubit>(r.get<domain::LightSceneRepository>(),
                                                            r.get<domain::LightSceneAdapter>(),
                                                            *r.get<core::EventBus>(), sceneGroup);
        });
}

} // namespace

void registerSceneModule(ServiceRegistry &registry)
{
    // The announcer is made in place and not registered, so the registry cannot hand it to others,
    // and it lives as long as the service holds it. Because the service is a lazy singleton, this
    // builder runs once per registration and makes one announcer, not one for each page that uses
    // the service.
    registry.registerLazySingleton<domain::SceneConfigurationService>([](ServiceRegistry &r) {
        return std::make_shared<domain::SceneConfigurationService>(
            r.get<domain::GroupAdapter>(), r.get<domain::GroupRepository>(),
            r.get<domain::LightSceneRepository>(),
            std::make_shared<BusUpdateAnnouncer>(*r.get<core::EventBus>()));
    });
    registry.registerFactory<GetScenesCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetScenesCubit>(r.get<domain::LightSceneRepository>(),
                                                *r.get<core::EventBus>());
    });
    registry.registerFactory<SceneManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<SceneManagementCubit>(
            r.get<domain::LightSceneAdapter>(), r.get<domain::LightSceneCreateService>(),
            r.get<domain::LightSceneRepository>(), *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
    registry.registerFactory<AssignGroupsToSceneCubit>([](ServiceRegistry &r) {
        return std::make_shared<AssignGroupsToSceneCubit>(r.get<domain::LightSceneRepository>(),
                                                          r.get<domain::GroupRepository>(),
                                                          *r.get<core::EventBus>());
    });
}

void registerSceneRootModule(ServiceRegistry &registry)
{
    // None of these calls resolves a dependency while registering, so their order among themselves
    // does not matter.
    registerGroupAssignment(registry);
    registerSceneConfiguration(registry);
    registerSceneGroups(registry);
}

} // namespace orbilume::app
