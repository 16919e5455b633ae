/*
 * Registers one factory for each kind of selection holder. The holders for groups, lights and
 * inputs fetch their repository or the event bus from the registry inside the factory, so those
 * services need not exist yet when this function runs. The other four need nothing and are
 * default-constructed.
 */
#include "selection_state_holders.h"

#include "selected_groups_cubit.h"
#include "selected_inputs_cubit.h"
#include "selected_lights_cubit.h"
#include "selected_output_cubit.h"
#include "selection_cubits.h"

#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

using core::ServiceRegistry;

void registerSelectionStateHolders(ServiceRegistry &registry)
{
    registry.registerFactory<SelectedGroupsCubit>([](ServiceRegistry &r) {
        return std::make_shared<SelectedGroupsCubit>(r.get<domain::GroupRepository>());
    });
    registry.registerFactory<SelectedLightsCubit>([](ServiceRegistry &r) {
        // The constructor takes the bus by reference, so the holder gets no share in its
        // ownership; the same goes for the inputs holder below.
        return std::make_shared<SelectedLightsCubit>(*r.get<core::EventBus>());
    });
    registry.registerFactory<SelectedInputsCubit>([](ServiceRegistry &r) {
        return std::make_shared<SelectedInputsCubit>(*r.get<core::EventBus>());
    });
    registry.registerFactory<SelectedSensorsCubit>(
        [](ServiceRegistry &) { return std::make_shared<SelectedSensorsCubit>(); });
    registry.registerFactory<SelectedScenesCubit>(
        [](ServiceRegistry &) { return std::make_shared<SelectedScenesCubit>(); });
    registry.registerFactory<SelectedOutputCubit>(
        [](ServiceRegistry &) { return std::make_shared<SelectedOutputCubit>(); });
    registry.registerFactory<SelectedDeviceInterfacesCubit>(
        [](ServiceRegistry &) { return std::make_shared<SelectedDeviceInterfacesCubit>(); });
}

} // namespace orbilume::application
