/*
 * Resolves ids to groups through the repository and keeps the user from toggling groups whose ids
 * are marked read-only. Opening a picker goes through init(), which extends the read-only ids and
 * replaces the whole selection.
 */
#include "selected_groups_cubit.h"

#include "domain/groups/group_repository.h"

namespace orbilume::application {

SelectedGroupsCubit::SelectedGroupsCubit(std::shared_ptr<domain::GroupRepository> repository)
    : m_repository(std::move(repository))
{}

void SelectedGroupsCubit::toggleSelection(const domain::Group &group)
{
    if (m_readOnlyGroupIds.contains(group.id())) {
        return;
    }
    SelectionCubit::toggleSelection(group);
}

void SelectedGroupsCubit::init(const core::OrderedSet<QString> &selectedIds,
                               const core::OrderedSet<QString> &readOnlyGroupIds)
{
    m_readOnlyGroupIds.insertAll(readOnlyGroupIds);
    // setSelection() does not pass through toggleSelection(), so a read-only group can be selected
    // here.
    setSelection(getGroups(selectedIds));
}

core::OrderedSet<domain::Group>
SelectedGroupsCubit::getGroups(const core::OrderedSet<QString> &ids) const
{
    return m_repository->getByIds(ids);
}

} // namespace orbilume::application
