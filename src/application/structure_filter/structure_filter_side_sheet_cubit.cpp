/*
 * Holds the side sheet's working copy of the filter choice and turns it into rows with radio
 * buttons. The buildings and the room-to-group ids are copied once, on construction, and the
 * methods change only the selection and the view in that copy. A selection stays in this state,
 * while setView() also passes the mode on to the shared notifier at once.
 */
#include "structure_filter_side_sheet_cubit.h"

#include "application/building_structure/structure_notifier.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

namespace {

bool hasGeometry(const domain::AnyStructureEntity &entity)
{
    return std::visit(
        [](const auto &e) {
            // Decided at compile time, so DevicePosition does not need a hasGeometry() of its own.
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, domain::DevicePosition>) {
                return false;
            } else {
                return e.hasGeometry();
            }
        },
        entity);
}

} // namespace

std::vector<StructureEntityState> StructureFilteredSideSheetState::structureStates() const
{
    std::vector<domain::AnyStructureEntity> entities(buildings.begin(), buildings.end());
    // The callback gets its own copy of the id and so does not depend on this state object. With
    // f1 selected, buildings get no visible button, f1 is selected and the other floors and rooms
    // are deselected.
    const QString selected = selectedStructureId;
    return StructureEntityState::parse(
        entities,
        [selected](domain::StructureType type, const QString &id) {
            using Selection = StructureEntityState::SelectionState;
            if (type == domain::StructureType::building) {
                return Selection::invisible;
            }
            return id == selected ? Selection::selected : Selection::deselected;
        },
        2, BackgroundType::radioButton);
}

// The base is built first, so the parameters are read there before being moved into the members.
// The relations are not kept, because their map is already in the state.
StructureFilterSideSheetCubit::StructureFilterSideSheetCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::GroupRepository> groups, std::shared_ptr<StructureNotifier> structure,
    std::shared_ptr<domain::StructureGroupRelations> relations, FilterParams params)
    : core::StateHolder<StructureFilteredSideSheetState>(StructureFilteredSideSheetState{
        domain::Building::sortedByName(buildings->values()), relations->roomIdToGroupIds(),
        params.selectedStructureId, params.isGroupsPage, params.isFloorPlanVisible})
    , m_buildings(std::move(buildings))
    , m_groups(std::move(groups))
    , m_structure(std::move(structure))
{}

void StructureFilterSideSheetCubit::selectStructure(const QString &id)
{
    StructureFilteredSideSheetState next = state();
    next.selectedStructureId = id;
    if (!id.isEmpty() && next.isFloorPlanVisible) {
        const auto entity = m_buildings->getStructure<domain::AnyStructureEntity>(id);
        // An id that is no longer found also turns the floor plan off; an empty id leaves the view
        // as it is.
        next.isFloorPlanVisible = entity && hasGeometry(*entity);
    }
    emit(std::move(next));
}

void StructureFilterSideSheetCubit::setView(bool floorPlan)
{
    m_structure->setFloorPlanMode(floorPlan);
    StructureFilteredSideSheetState next = state();
    next.isFloorPlanVisible = floorPlan;
    emit(std::move(next));
}

bool StructureFilterSideSheetCubit::selectionHasGeometry() const
{
    if (state().selectedStructureId.isEmpty()) {
        return true;
    }
    const std::optional<domain::Floor> floor =
        m_buildings->getFloorById(state().selectedStructureId);
    // A room is judged by the floor that holds it; without a selection the answer is true.
    return floor && floor->hasGeometry();
}

// The room-to-group ids date from the opening, but the groups are looked up in the repository on
// each call.
core::OrderedMap<QString, core::OrderedSet<domain::Group>>
StructureFilterSideSheetCubit::roomIdToGroups() const
{
    core::OrderedMap<QString, core::OrderedSet<domain::Group>> groups;
    for (const auto &[roomId, groupIds] : state().roomIdToGroupIds) {
        groups.set(roomId, m_groups->getByIds(groupIds));
    }
    return groups;
}

} // namespace orbilume::application
