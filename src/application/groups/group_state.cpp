/*
 * Orders group list entries by name, then by group id, and sorts whole lists that way.
 */
#include "group_state.h"

#include <algorithm>

namespace orbilume::application {

int GroupState::compareTo(const GroupState &other) const
{
    if (name == other.name) {
        // Tested before the own group, so two entries without a group tie.
        if (!other.group) {
            return 0;
        }
        if (!group) {
            return -1;
        }
        return group->compareIdTo(*other.group);
    }
    return name.compareTo(other.name);
}

void sortGroupStates(std::vector<GroupState> &states)
{
    std::stable_sort(states.begin(), states.end(),
                     [](const GroupState &a, const GroupState &b) { return a.compareTo(b) < 0; });
}

} // namespace orbilume::application
