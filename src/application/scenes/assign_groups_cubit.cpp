/*
 * Derives from the selected groups the device positions that hold their devices, and keeps both in
 * one state. The constructor and both selection methods pass their state through
 * withDevicePositions, so the position ids are recomputed as a whole instead of being patched. The
 * constructor and setSelections also hand the result to the shared StructureNotifier, while
 * updateSelection only emits.
 */
#include "assign_groups_cubit.h"

#include "application/building_structure/structure_notifier.h"

namespace orbilume::application {

AssignGroupsCubit::AssignGroupsCubit(std::shared_ptr<StructureNotifier> structureNotifier,
                                     std::shared_ptr<domain::GroupRepository> groupRepository,
                                     std::shared_ptr<domain::BuildingRepository> buildingRepository,
                                     AssignGroupsState initial)
    : StateHolder(initial)
    , m_structureNotifier(std::move(structureNotifier))
    , m_groupRepository(std::move(groupRepository))
    , m_buildingRepository(std::move(buildingRepository))
{
    emit(initial);
    AssignGroupsState next = withDevicePositions(std::move(initial));
    // The notifier must read the ids before next is moved into emit.
    m_structureNotifier->setSelectedIds(next.selectedDevicePositionIds);
    emit(std::move(next));
}

core::OrderedSet<domain::Group>
AssignGroupsCubit::getGroups(const core::OrderedSet<QString> &ids) const
{
    core::OrderedSet<domain::Group> groups;
    for (const QString &id : ids) {
        if (std::optional<domain::Group> group = m_groupRepository->getById(id)) {
            groups.insert(*group);
        }
    }
    return groups;
}

void AssignGroupsCubit::setSelections(core::OrderedSet<QString> groupIds)
{
    AssignGroupsState next = state();
    next.selectedGroupIds = std::move(groupIds);
    next = withDevicePositions(std::move(next));
    m_structureNotifier->setSelectedIds(next.selectedDevicePositionIds);
    emit(std::move(next));
}

void AssignGroupsCubit::updateSelection(const QString &groupId)
{
    if (state().isReadOnly(groupId)) {
        return;
    }
    emit(withDevicePositions(state().toggleSelection(groupId)));
}

AssignGroupsState AssignGroupsCubit::withDevicePositions(AssignGroupsState next) const
{
    // A set, so a device that belongs to two selected groups is looked up once.
    core::OrderedSet<QString> deviceIds;
    for (const domain::Group &group : getGroups(next.selectedGroupIds)) {
        deviceIds.insertAll(group.deviceIds());
    }
    core::OrderedMap<QString, domain::Room> rooms;
    for (const domain::Room &room : m_buildingRepository->getRoomsOf()) {
        rooms.set(room.id(), room);
    }
    core::OrderedSet<QString> positionIds;
    for (const QString &deviceId : deviceIds) {
        const std::optional<QString> roomId = m_buildingRepository->getRoomIdOfDeviceId(deviceId);
        // The pointer refers into the local rooms map, which has to outlive it. A device without a
        // room, or with a room id that getRoomsOf does not list, adds no position.
        const domain::Room *room = roomId ? rooms.find(*roomId) : nullptr;
        if (room == nullptr) {
            continue;
        }
        for (const domain::DevicePosition &position : room->devicePositions()) {
            if (position.deviceIds().contains(deviceId)) {
                positionIds.insert(position.id());
                // The first position that lists the device wins. With d1 in p1 and p2 of its room,
                // only p1 is added; a device d2 also in p1 adds nothing new.
                break;
            }
        }
    }
    next.selectedDevicePositionIds = std::move(positionIds);
    return next;
}

} // namespace orbilume::application
