/*
 * Fills the service registry with recipes for the state holders of the building structure. No
 * holder is built here: each lambda runs when its holder is requested and then pulls the
 * repositories and services it needs from the registry it is handed. Two recipes also take
 * arguments from the requester, and two pass on a premium check that looks the gateway up afresh
 * whenever it is called.
 */
#include "structure_module.h"

#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_overview_cubit.h"
#include "application/building_structure/room_details_cubit.h"
#include "application/building_structure/structure_notifier.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "core/service_registry.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::app {

using core::ServiceRegistry;

namespace {

/// Asks the registry for the connected gateway at every call: a reconnect
/// replaces it. The registry outlives every session.
std::function<bool()> premiumCheck(ServiceRegistry &registry)
{
    // A pointer is copied into the returned function, which can therefore be called long after
    // premiumCheck has returned.
    ServiceRegistry *services = &registry;
    return [services] {
        // With no gateway registered the answer is false and not an error; the && keeps features()
        // from being called through a null pointer.
        const auto gateway = services->getOrNull<domain::Orbilume>();
        return gateway && gateway->features().contains(domain::OrbilumeFeature::premium);
    };
}

} // namespace

// The recipes capture nothing and look nothing up yet, so their order does not matter. What counts
// is that the collaborators are registered by the time a holder is requested.
void registerStructureModule(ServiceRegistry &registry)
{
    registry.registerFactory<application::StructureFilterCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::StructureFilterCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::StructureGroupRelations>(),
            r.get<application::StructureNotifier>(), r.get<domain::LightSceneRepository>(),
            premiumCheck(r));
    });
    // This kind of factory has two parameter slots; only the first is used, and std::monostate
    // fills the second.
    registry.registerFactoryParam<application::StructureFilterSideSheetCubit,
                                  application::FilterParams>(
        [](ServiceRegistry &r, application::FilterParams params, std::monostate) {
            // The parameters arrive by value and are moved on into the cubit, which saves a copy.
            return std::make_shared<application::StructureFilterSideSheetCubit>(
                r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>(),
                r.get<application::StructureNotifier>(), r.get<domain::StructureGroupRelations>(),
                std::move(params));
        });
    // The cubit gets the premium check as a function, not as a bool worked out now, so the answer
    // can change during the cubit's life.
    registry.registerFactory<application::BuildingStructureOverviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BuildingStructureOverviewCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>(),
            r.get<domain::BuildingFactory>(), r.get<domain::StructureGroupRelations>(),
            r.get<core::UuidService>(), premiumCheck(r));
    });
    // Each room tile makes its own; it needs the session's repositories.
    registry.registerFactory<application::RoomDetailsCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::RoomDetailsCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::LogicalDeviceRepository>(),
            r.get<domain::PhysicalDeviceRepository>(), r.get<domain::VirtualLightRepository>());
    });
    // Both slots are used here: the import result first, then the building. As shared pointers to
    // const they let the cubit share the two objects with the requester without changing them
    // through these pointers.
    registry.registerFactoryParam<application::BuildingStructureCustomizationCubit,
                                  std::shared_ptr<const domain::ImportResult>,
                                  std::shared_ptr<const domain::Building>>(
        [](ServiceRegistry &r, std::shared_ptr<const domain::ImportResult> result,
           std::shared_ptr<const domain::Building> building) {
            return std::make_shared<application::BuildingStructureCustomizationCubit>(
                r.get<domain::BuildingRepository>(), std::move(result), std::move(building));
        });
    registry.registerFactory<application::BuildingStructureUploadCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BuildingStructureUploadCubit>(
            r.get<domain::BuildingRepository>());
    });
}

} // namespace orbilume::app
