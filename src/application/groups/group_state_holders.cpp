/*
 * Tells the service registry how to build the group state holders, in one set for the root scope
 * and one for the session scope. Each factory looks up its collaborators in the registry handed to
 * it when it runs, so registering builds nothing and the order of the registrations does not
 * matter. Repositories and services are passed on as shared pointers, while the event bus and the
 * clock are dereferenced and passed as references.
 */
#include "group_state_holders.h"

#include "brightness_type_cubit.h"
#include "get_group_lights_cubit.h"
#include "get_groups_cubit.h"
#include "group_lights_management_cubit.h"
#include "group_management_cubit.h"
#include "group_parameters_bloc.h"

#include "application/building_structure/structure_notifier.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/platform_interfaces/preferences.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::application {

using core::ServiceRegistry;

void registerGroupRootStateHolders(ServiceRegistry &registry)
{
    // The repositories are looked up only when a cubit is asked for, which is why this can be
    // registered before a session has supplied them. The pointer to the bus is a temporary, so the
    // cubit does not keep the bus alive.
    registry.registerFactory<GetGroupsCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetGroupsCubit>(
            r.get<domain::GroupRepository>(), r.get<domain::BuildingRepository>(),
            r.get<domain::LightSceneRepository>(), *r.get<core::EventBus>());
    });
    // The caller supplies the group for each sheet; the second parameter slot is unused, hence the
    // `std::monostate`.
    registry.registerFactoryParam<FloorPlanDetailsSheetCubit, domain::Group>(
        [](ServiceRegistry &r, domain::Group group, std::monostate) {
            // The named fields must stay in the order in which `Collaborators` declares them, or
            // this does not compile.
            return std::make_shared<FloorPlanDetailsSheetCubit>(
                FloorPlanDetailsSheetCubit::Collaborators{
                    .physicalDevices = r.get<domain::PhysicalDeviceRepository>(),
                    .virtualLights = r.get<domain::VirtualLightRepository>(),
                    .buildings = r.get<domain::BuildingRepository>(),
                    .groupService = r.get<domain::GroupService>(),
                    .logicalDevices = r.get<domain::LogicalDeviceRepository>(),
                    .groups = r.get<domain::GroupRepository>(),
                    .structure = r.get<StructureNotifier>(),
                },
                std::move(group));
        });
    registry.registerFactory<BrightnessTypePreferences>([](ServiceRegistry &r) {
        return std::make_shared<BrightnessTypePreferences>(r.get<Preferences>());
    });
    // Gets its preferences through the registry, so the registration above is needed as well.
    registry.registerFactory<BrightnessTypeCubit>([](ServiceRegistry &r) {
        return std::make_shared<BrightnessTypeCubit>(r.get<BrightnessTypePreferences>());
    });
}

// The repositories and the group service must be registered by the time a holder is requested, not
// yet when this runs.
void registerGroupSessionStateHolders(ServiceRegistry &registry)
{
    registry.registerFactory<GetGroupLightsCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetGroupLightsCubit>(r.get<domain::GroupRepository>(),
                                                     r.get<domain::LogicalDeviceRepository>(),
                                                     *r.get<core::EventBus>());
    });
    registry.registerFactory<GetUnassignedLightsCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetUnassignedLightsCubit>(r.get<domain::GroupRepository>(),
                                                          r.get<domain::LogicalDeviceRepository>(),
                                                          *r.get<core::EventBus>());
    });
    // The bus and the clock are root-scope singletons that outlive every
    // session, so the holders may keep them by reference.
    registry.registerFactory<GroupManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<GroupManagementCubit>(r.get<domain::GroupRepository>(),
                                                      *r.get<core::EventBus>());
    });
    // Works through the group service, where the management cubit above takes the repository
    // directly.
    registry.registerFactory<GroupLightsManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<GroupLightsManagementCubit>(r.get<domain::GroupService>(),
                                                            *r.get<core::EventBus>());
    });
    // The clock times the bloc's settle delay, so the clock registered here decides how that wait
    // passes.
    registry.registerFactory<GroupParametersBloc>([](ServiceRegistry &r) {
        return std::make_shared<GroupParametersBloc>(
            r.get<domain::GroupRepository>(), *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
}

} // namespace orbilume::application
