#pragma once

#include "group_state.h"

#include "core/ordered_set.h"
#include "domain/domain_error.h"

#include <optional>
#include <vector>

namespace orbilume::application {

enum class GetGroupsStatus
{
    initial,
    loadingNames,
    groupStatesAvailable,
    error,
};

/// The group list: names first, then the full groups, sorted.
struct GetGroupsState
{
    GetGroupsStatus status = GetGroupsStatus::initial;
    /// Only with `groupStatesAvailable`.
    std::optional<std::vector<GroupState>> groupStates;
    /// Only with `error`.
    std::optional<domain::DomainError> error;

    /// With `groupStatesAvailable`, the groups of the entries that have one,
    /// in list order; otherwise empty.
    core::OrderedSet<domain::Group> availableGroups() const
    {
        core::OrderedSet<domain::Group> groups;
        if (status == GetGroupsStatus::groupStatesAvailable && groupStates) {
            for (const GroupState &entry : *groupStates) {
                if (entry.group) {
                    groups.insert(*entry.group);
                }
            }
        }
        return groups;
    }

    bool operator==(const GetGroupsState &) const = default;
};

} // namespace orbilume::application
