/*
 * Tells the service registry how to build the state holders of the input pages, with one function
 * for each scope. Each lambda takes what it needs from the registry handed to it when it runs. The
 * event bus is passed on by reference, so a holder does not keep it alive.
 */
#include "input_state_holders.h"

#include "input_assignment_cubit.h"
#include "input_management_cubit.h"
#include "input_overview_variables.h"
#include "toggle_scene_observer_cubit.h"

#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::application {

using core::ServiceRegistry;

// The variables must be one shared object, because the code that sets the flag and the view that
// clears it have to see the same value. The observer is a factory, so each request gets its own.
void registerInputRootStateHolders(ServiceRegistry &registry)
{
    registry.registerLazySingleton<InputOverviewVariables>(
        [](ServiceRegistry &) { return std::make_shared<InputOverviewVariables>(); });
    registry.registerFactory<ToggleSceneObserverCubit>([](ServiceRegistry &r) {
        return std::make_shared<ToggleSceneObserverCubit>(*r.get<core::EventBus>());
    });
}

void registerInputSessionStateHolders(ServiceRegistry &registry)
{
    // The bus is a root-scope singleton that outlives every session.
    registry.registerFactory<InputAssignmentCubit>([](ServiceRegistry &r) {
        return std::make_shared<InputAssignmentCubit>(
            r.get<domain::LogicalDeviceRepository>(), r.get<domain::GroupService>(),
            r.get<domain::GroupRepository>(), r.get<domain::LightSceneRepository>(),
            r.get<domain::BasicSwitchService>(), *r.get<core::EventBus>());
    });
    registry.registerFactory<InputManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<InputManagementCubit>(r.get<domain::LogicalDeviceRepository>(),
                                                      *r.get<core::EventBus>());
    });
}

} // namespace orbilume::application
