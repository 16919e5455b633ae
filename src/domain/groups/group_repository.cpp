/*
 * Answers group queries from the loaded state and keeps the index from device to groups in step
 * with it. `beforeUpdate` compares the old and new state, patches only the index entries of groups
 * that differ, and then publishes the difference. The device lookups read just the index, so they
 * are as current as the last update.
 */
#include "group_repository.h"

#include "core/id_extensions.h"

namespace orbilume::domain {

core::OrderedSet<Group> GroupRepository::findByRequiredFeatures(const FeatureSet &features) const
{
    core::OrderedSet<Group> result;
    for (const Group &group : state()) {
        if (group.supportedFeatures().supports(features)) {
            result.insert(group);
        }
    }
    return result;
}

core::OrderedSet<Group> GroupRepository::getByDeviceId(const QString &id) const
{
    return m_deviceIdToGroups.value(id).value_or(core::OrderedSet<Group>());
}

// A group containing several of the devices is answered once.
core::OrderedSet<Group> GroupRepository::getByDeviceIds(const core::OrderedSet<QString> &ids) const
{
    core::OrderedSet<Group> result;
    for (const QString &id : ids) {
        result.insertAll(getByDeviceId(id));
    }
    return result;
}

void GroupRepository::beforeUpdate(const State &previous, const State &next)
{
    // Groups are compared by value, so a changed group lands in both sets: its old form in
    // `removed`, its new form in `added`.
    core::OrderedSet<Group> removed;
    for (const Group &group : previous) {
        if (!next.contains(group)) {
            removed.insert(group);
        }
    }
    core::OrderedSet<Group> added;
    for (const Group &group : next) {
        if (!previous.contains(group)) {
            added.insert(group);
        }
    }
    // Must run before the additions, as it drops members by id and would otherwise take out the
    // new form too. If a group goes from devices A, B to B, C, it leaves A and B here and enters B
    // and C below; A keeps an entry with an empty set if no other group holds it.
    for (const Group &group : removed) {
        for (const QString &deviceId : group.deviceIds()) {
            core::OrderedSet<Group> kept;
            if (const core::OrderedSet<Group> *groups = m_deviceIdToGroups.find(deviceId)) {
                for (const Group &member : *groups) {
                    if (member.id() != group.id()) {
                        kept.insert(member);
                    }
                }
            }
            m_deviceIdToGroups.set(deviceId, std::move(kept));
        }
    }
    for (const Group &group : added) {
        for (const QString &deviceId : group.deviceIds()) {
            core::OrderedSet<Group> groups;
            if (const core::OrderedSet<Group> *stored = m_deviceIdToGroups.find(deviceId)) {
                groups = *stored;
            }
            m_deviceIdToGroups.set(deviceId, core::replaceById(groups, group));
        }
    }
    core::OrderedSet<QString> nextIds;
    for (const Group &group : next) {
        nextIds.insert(group.id());
    }
    // Compared by id, unlike `removed`: a changed group is not deleted and is published through
    // `added` only.
    core::OrderedSet<QString> deleted;
    for (const Group &group : previous) {
        if (!nextIds.contains(group.id())) {
            deleted.insert(group.id());
        }
    }
    dispatchUpdate(core::IdMapUpdate<Group>(std::move(deleted), std::move(added)));
}

} // namespace orbilume::domain
