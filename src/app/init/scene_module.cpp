#include "scene_module.h"

#include "application/light_management/scenes/bus_update_announcer.h"
#include "application/light_management/scenes/get_scenes_cubit.h"
#include "application/light_management/scenes/scene_management_cubit.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "domain/scene_configuration/scene_configuration_service.h"
#include "domain/scenes/light_scene_create_service.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace application;

void registerSceneModule(ServiceRegistry &registry)
{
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
}

} // namespace orbilume::app
