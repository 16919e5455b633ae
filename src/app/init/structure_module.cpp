#include "structure_module.h"

#include "application/light_management/building_structure/building_structure_customization_cubit.h"
#include "application/light_management/building_structure/building_structure_overview_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/light_management/structure_filter/structure_filter_side_sheet_cubit.h"
#include "application/light_management/structure_notifier.h"
#include "core/service_registry.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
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
    ServiceRegistry *services = &registry;
    return [services] {
        const auto gateway = services->getOrNull<domain::Orbilume>();
        return gateway && gateway->features().contains(domain::OrbilumeFeature::premium);
    };
}

} // namespace

void registerStructureModule(ServiceRegistry &registry)
{
    registry.registerFactory<application::StructureFilterCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::StructureFilterCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::StructureGroupRelations>(),
            r.get<application::StructureNotifier>(), r.get<domain::LightSceneRepository>(),
            premiumCheck(r));
    });
    registry.registerFactoryParam<application::StructureFilterSideSheetCubit,
                                  application::FilterParams>(
        [](ServiceRegistry &r, application::FilterParams params, std::monostate) {
            return std::make_shared<application::StructureFilterSideSheetCubit>(
                r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>(),
                r.get<application::StructureNotifier>(), r.get<domain::StructureGroupRelations>(),
                std::move(params));
        });
    registry.registerFactory<application::BuildingStructureOverviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BuildingStructureOverviewCubit>(
            r.get<domain::BuildingRepository>(), r.get<domain::GroupRepository>(),
            r.get<domain::BuildingFactory>(), r.get<domain::StructureGroupRelations>(),
            r.get<core::UuidService>(), premiumCheck(r));
    });
    registry.registerFactoryParam<application::BuildingStructureCustomizationCubit,
                                  domain::ImportResult, domain::Building>(
        [](ServiceRegistry &r, domain::ImportResult result, domain::Building building) {
            return std::make_shared<application::BuildingStructureCustomizationCubit>(
                r.get<domain::BuildingRepository>(), std::move(result), std::move(building));
        });
    registry.registerFactory<application::BuildingStructureUploadCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BuildingStructureUploadCubit>(
            r.get<domain::BuildingRepository>());
    });
}

} // namespace orbilume::app
