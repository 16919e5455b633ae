/*
 * Joins two lookups, device to room and device to groups, into one relation per room, and rebuilds
 * the whole set when either repository reports a change. A rebuild collects the groups of each
 * room, puts the groups left over under the empty id, then reduces groups to their ids and hands
 * the list to the base class.
 */
#include "structure_group_relations.h"

#include "building_repository.h"

#include "core/state_listeners.h"
#include "core/stream_listeners.h"
#include "domain/groups/group_repository.h"

namespace orbilume::domain {

StructureGroupRelations::StructureGroupRelations(
    std::shared_ptr<BuildingRepository> buildingRepository,
    std::shared_ptr<GroupRepository> groupRepository)
    : m_buildingRepository(std::move(buildingRepository))
    , m_groupRepository(std::move(groupRepository))
{
    core::listenToStream<core::IdMapUpdate<Building>>(
        listeners(), m_buildingRepository->stream(),
        [this](const core::IdMapUpdate<Building> &) { recompute(); });
    core::listenToState<GroupRepository::State>(
        listeners(), *m_groupRepository, [this](const GroupRepository::State &) { recompute(); },
        false);
    // The first rebuild runs here directly, so the relations exist before either repository
    // reports anything.
    recompute();
}

StructureGroupRelations::~StructureGroupRelations()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

core::OrderedMap<QString, core::OrderedSet<QString>>
StructureGroupRelations::roomIdToGroupIds() const
{
    core::OrderedMap<QString, core::OrderedSet<QString>> result;
    for (const RoomGroupsRelation &relation : values()) {
        result.set(relation.id(), relation.groupIds());
    }
    return result;
}

void StructureGroupRelations::recompute()
{
    const auto deviceToRoom = m_buildingRepository->deviceIdToRoomId();
    const auto deviceToGroups = m_groupRepository->deviceIdToGroups();
    core::OrderedMap<QString, core::OrderedSet<Group>> roomGroups;
    for (const auto &[deviceId, roomId] : deviceToRoom) {
        // Filled in place: a copy of the room's groups per device cost the
        // square of a room's size.
        core::OrderedSet<Group> *groups = roomGroups.find(roomId);
        // The entry is made before the device's groups are looked up, so a room whose devices
        // belong to no group still gets a relation, with an empty id set.
        if (groups == nullptr) {
            roomGroups.set(roomId, {});
            groups = roomGroups.find(roomId);
        }
        if (const core::OrderedSet<Group> *ofDevice = deviceToGroups.find(deviceId)) {
            groups->insertAll(*ofDevice);
        }
    }
    // With groups A, B and C and rooms that use only A and B, this union holds A and B, and the
    // loop below leaves C for the empty id.
    core::OrderedSet<Group> inSomeRoom;
    for (const auto &[roomId, groups] : roomGroups) {
        inSomeRoom.insertAll(groups);
    }
    core::OrderedSet<Group> inNoRoom;
    for (const Group &group : m_groupRepository->state()) {
        if (!inSomeRoom.contains(group)) {
            inNoRoom.insert(group);
        }
    }
    // Set even when no group is left over, so the relation with the empty id is part of each
    // result.
    roomGroups.set(QString(), std::move(inNoRoom));

    std::vector<RoomGroupsRelation> relations;
    for (const auto &[roomId, groups] : roomGroups) {
        core::OrderedSet<QString> groupIds;
        for (const Group &group : groups) {
            groupIds.insert(group.id());
        }
        relations.emplace_back(roomId, std::move(groupIds));
    }
    init(relations);
}

} // namespace orbilume::domain
