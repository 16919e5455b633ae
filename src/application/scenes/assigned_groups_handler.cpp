/*
 * Resolves group ids and device positions to groups through the two repositories and keeps no
 * other state. A miss is a normal result for both look-ups: it shortens the returned set or gives
 * an empty optional.
 */
#include "assigned_groups_handler.h"

namespace orbilume::application {

AssignedGroupsHandler::AssignedGroupsHandler(
    std::shared_ptr<domain::GroupRepository> groupRepository,
    std::shared_ptr<domain::BuildingRepository> buildingRepository)
    : m_groupRepository(std::move(groupRepository))
    , m_buildingRepository(std::move(buildingRepository))
{}

core::OrderedSet<domain::Group>
AssignedGroupsHandler::getGroupsById(const core::OrderedSet<QString> &ids) const
{
    core::OrderedSet<domain::Group> groups;
    for (const QString &id : ids) {
        if (std::optional<domain::Group> group = m_groupRepository->getById(id)) {
            groups.insert(*group);
        }
    }
    return groups;
}

std::optional<domain::Group>
AssignedGroupsHandler::findGroupByDevicePosition(const QString &devicePositionId) const
{
    const std::optional<domain::DevicePosition> position =
        m_buildingRepository->getDevicePositionById(devicePositionId);
    // Both ways of finding nothing, an unknown position and a position without devices, are sorted
    // out first, because `first()` below needs at least one device id. The group set is tested the
    // same way before its first element is taken.
    if (!position || position->deviceIds().isEmpty()) {
        return std::nullopt;
    }
    const core::OrderedSet<domain::Group> groups =
        m_groupRepository->getByDeviceId(position->deviceIds().first());
    if (groups.isEmpty()) {
        return std::nullopt;
    }
    return groups.first();
}

} // namespace orbilume::application
