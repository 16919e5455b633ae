#pragma once

#include "application/building_structure/structure_entity_state.h"
#include "core/factory_params.h"
#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/groups/group.h"

#include <memory>

namespace orbilume::domain {
class GroupRepository;
class StructureGroupRelations;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// What the structure filter side sheet is opened with.
struct FilterParams
{
    QString selectedStructureId;
    bool isGroupsPage = false;
    bool isFloorPlanVisible = false;
};

/// The sheet's own view of the structure, taken when it opened.
struct StructureFilteredSideSheetState
{
    std::vector<domain::Building> buildings;
    core::OrderedMap<QString, core::OrderedSet<QString>> roomIdToGroupIds;
    QString selectedStructureId;
    bool isGroupsPage = false;
    bool isFloorPlanVisible = false;

    /// Buildings, floors and rooms with radio buttons; buildings cannot be chosen.
    std::vector<StructureEntityState> structureStates() const;

    bool operator==(const StructureFilteredSideSheetState &) const = default;
};

/// The structure filter side sheet's choice of a floor or room and of the
/// presentation. It does not follow changes of the building while open.
class StructureFilterSideSheetCubit : public core::StateHolder<StructureFilteredSideSheetState>
{
public:
    using FactoryParams = core::FactoryParams<FilterParams>;

    StructureFilterSideSheetCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                                  std::shared_ptr<domain::GroupRepository> groups,
                                  std::shared_ptr<StructureNotifier> structure,
                                  std::shared_ptr<domain::StructureGroupRelations> relations,
                                  FilterParams params);

    /// An empty id clears the choice; the floor plan stays only for a
    /// choice that has geometry.
    void selectStructure(const QString &id);
    void setView(bool floorPlan);
    bool selectionHasGeometry() const;
    core::OrderedMap<QString, core::OrderedSet<domain::Group>> roomIdToGroups() const;

private:
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<StructureNotifier> m_structure;
};

} // namespace orbilume::application
