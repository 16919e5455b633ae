/*
 * Hands the rooms of a parsed plan to the floor-plan service and publishes the parse result.
 */
#include "import_preview_cubit.h"

#include "application/floor_plan/floor_plan_service.h"

namespace orbilume::application {

ImportPreviewCubit::ImportPreviewCubit(std::shared_ptr<FloorPlanService> floorPlan)
    : StateHolder(ImportPreviewState::initial())
    , m_floorPlan(std::move(floorPlan))
{}

void ImportPreviewCubit::render(domain::ImportResult result, const domain::Building &building)
{
    // Set first, so that a listener reacting to `parsed` already finds the rooms.
    m_floorPlan->setRooms(building.rooms());
    emit(ImportPreviewState::parsed(std::move(result)));
}

} // namespace orbilume::application
