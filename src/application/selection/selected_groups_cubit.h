#pragma once

#include "selection_cubit.h"

#include "domain/groups/group.h"

#include <memory>

namespace orbilume::domain {
class GroupRepository;
}

namespace orbilume::application {

/// The groups picked in a group grid or picker. Read-only groups cannot be
/// toggled by the user (they can still be set by the screen).
class SelectedGroupsCubit : public SelectionCubit<domain::Group>
{
public:
    explicit SelectedGroupsCubit(std::shared_ptr<domain::GroupRepository> repository);

    void toggleSelection(const domain::Group &group) override;
    /// Adds to the read-only ids (never removed), then selects the groups
    /// the repository holds for `selectedIds`; unknown ids are skipped.
    void init(const core::OrderedSet<QString> &selectedIds,
              const core::OrderedSet<QString> &readOnlyGroupIds);
    core::OrderedSet<domain::Group> getGroups(const core::OrderedSet<QString> &ids) const;

    const core::OrderedSet<QString> &readOnlyGroupIds() const { return m_readOnlyGroupIds; }

private:
    std::shared_ptr<domain::GroupRepository> m_repository;
    core::OrderedSet<QString> m_readOnlyGroupIds;
};

} // namespace orbilume::application
