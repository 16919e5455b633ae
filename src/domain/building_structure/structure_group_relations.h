#pragma once

#include "room_groups_relation.h"

#include "core/id_map_notifier.h"
#include "core/ordered_map.h"

#include <memory>

namespace orbilume::domain {

class BuildingRepository;
class GroupRepository;

/// Which light groups act in which room: one relation per room that holds
/// devices, plus the one with the empty id for groups in no room.
/// Recomputed on every building change and every new set of groups; a
/// change set is published only when a relation differs.
class StructureGroupRelations : public core::IdMapNotifier<RoomGroupsRelation>
{
public:
    StructureGroupRelations(std::shared_ptr<BuildingRepository> buildingRepository,
                            std::shared_ptr<GroupRepository> groupRepository);
    ~StructureGroupRelations() override;

    /// Relation id (room id, or the empty text) to its group ids, in stored order.
    core::OrderedMap<QString, core::OrderedSet<QString>> roomIdToGroupIds() const;

private:
    void recompute();

    std::shared_ptr<BuildingRepository> m_buildingRepository;
    std::shared_ptr<GroupRepository> m_groupRepository;
};

} // namespace orbilume::domain
