#pragma once

#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_repository.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// The group look-ups of the scene screens around the group-selection page.
class AssignedGroupsHandler
{
public:
    AssignedGroupsHandler(std::shared_ptr<domain::GroupRepository> groupRepository,
                          std::shared_ptr<domain::BuildingRepository> buildingRepository);

    /// The known groups with these ids; unknown ids are skipped.
    core::OrderedSet<domain::Group> getGroupsById(const core::OrderedSet<QString> &ids) const;
    core::OrderedSet<QString> allGroupIds() const { return m_groupRepository->ids(); }
    /// The group a tap on the device position selects: the first group of
    /// the position's first device, or none.
    std::optional<domain::Group> findGroupByDevicePosition(const QString &devicePositionId) const;

private:
    std::shared_ptr<domain::GroupRepository> m_groupRepository;
    std::shared_ptr<domain::BuildingRepository> m_buildingRepository;
};

} // namespace orbilume::application
