#pragma once

#include "domain/groups/group.h"
#include "domain/name.h"

#include <optional>

namespace orbilume::application {

/// One entry of a group list: the name alone while the groups load, then
/// the full group; marked while a change of it runs.
struct GroupState
{
    domain::GroupName name;
    std::optional<domain::Group> group;
    bool isUpdating = false;

    /// Equal names order by group id, an entry without a group first (but
    /// an entry compared with one without a group gives 0); different names
    /// by `Name::compareTo`, so names equal but for letter case give 0.
    int compareTo(const GroupState &other) const;

    bool operator==(const GroupState &) const = default;
};

/// The entries sorted by `GroupState::compareTo`, stably.
void sortGroupStates(std::vector<GroupState> &states);

} // namespace orbilume::application
