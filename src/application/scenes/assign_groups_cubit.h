#pragma once

#include "assign_groups_state.h"

#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_repository.h"

#include <memory>

namespace orbilume::application {

class StructureNotifier;

/// The group-selection page of a scene: which groups are selected and which
/// device positions hold their devices, for the floor plan beside the list.
class AssignGroupsCubit : public core::StateHolder<AssignGroupsState>
{
public:
    using FactoryParams = core::FactoryParams<AssignGroupsState>;

    /// Publishes the initial state, then highlights its device positions on
    /// the shared floor-plan state.
    AssignGroupsCubit(std::shared_ptr<StructureNotifier> structureNotifier,
                      std::shared_ptr<domain::GroupRepository> groupRepository,
                      std::shared_ptr<domain::BuildingRepository> buildingRepository,
                      AssignGroupsState initial);

    /// The known groups with these ids; unknown ids are skipped.
    core::OrderedSet<domain::Group> getGroups(const core::OrderedSet<QString> &ids) const;
    /// Replaces the selection and the floor-plan highlight.
    void setSelections(core::OrderedSet<QString> groupIds);
    /// Toggles one group (never a read-only one); the floor-plan highlight
    /// follows through the page's group selection, which calls `setSelections`.
    void updateSelection(const QString &groupId);
    const core::OrderedSet<QString> &selectedDevicePositionIds() const
    {
        return state().selectedDevicePositionIds;
    }

private:
    AssignGroupsState withDevicePositions(AssignGroupsState next) const;

    std::shared_ptr<StructureNotifier> m_structureNotifier;
    std::shared_ptr<domain::GroupRepository> m_groupRepository;
    std::shared_ptr<domain::BuildingRepository> m_buildingRepository;
};

} // namespace orbilume::application
