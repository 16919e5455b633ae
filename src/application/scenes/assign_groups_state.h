#pragma once

#include "core/ordered_set.h"

#include <QString>

namespace orbilume::application {

/// The group-selection page of a scene: the selected group ids, the device
/// positions of their devices (the floor-plan highlight), the ids the page
/// was opened with and the ids that cannot be toggled.
struct AssignGroupsState
{
    core::OrderedSet<QString> selectedGroupIds;
    core::OrderedSet<QString> selectedDevicePositionIds;
    core::OrderedSet<QString> initialGroupIds;
    core::OrderedSet<QString> readOnlyGroupIds;

    /// Opened with `initialGroupIds` selected and no highlight yet.
    static AssignGroupsState create(core::OrderedSet<QString> readOnlyGroupIds,
                                    core::OrderedSet<QString> initialGroupIds)
    {
        return AssignGroupsState{initialGroupIds, {}, initialGroupIds, std::move(readOnlyGroupIds)};
    }

    /// A copy with the id added to the selection, or removed when selected.
    AssignGroupsState toggleSelection(const QString &groupId) const
    {
        AssignGroupsState copy = *this;
        if (!copy.selectedGroupIds.remove(groupId)) {
            copy.selectedGroupIds.insert(groupId);
        }
        return copy;
    }
    bool isReadOnly(const QString &groupId) const { return readOnlyGroupIds.contains(groupId); }

    bool operator==(const AssignGroupsState &) const = default;
};

} // namespace orbilume::application
