#pragma once

#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/groups/group.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetGroupsCubit;
class SelectedGroupsCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the group picker works with; the selection belongs to the caller,
/// which reads it when the side sheet closes.
struct GroupSelectionSources
{
    std::shared_ptr<application::SelectedGroupsCubit> selection = {};
    std::shared_ptr<application::GetGroupsCubit> groups = {};
    /// None: every group is listed.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    /// Opens the place where groups are created (the create buttons).
    std::function<void()> createGroup = {};
};

/// The picker of light groups for an input: the offered groups (all loaded
/// groups when none are given) that the structure filter lets through, in
/// natural order, each a tile ("SelectedOutputTile_" and its position) that
/// toggles it, and select-all ("InputsSelectAllGroupsButton"), which clears
/// the whole selection when every listed group is selected.
class GroupSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    GroupSelectionSideSheet(GroupSelectionSources sources,
                            std::optional<std::vector<domain::Group>> groups,
                            const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

private:
    void render();
    QWidget *buildNoGroupTile(bool anyGroupLoaded);
    QWidget *buildGrid(const std::vector<domain::Group> &offered, bool loaded);

    GroupSelectionSources m_sources;
    std::optional<std::vector<domain::Group>> m_groups;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_slot;
    core::Subscription m_groupStates;
    core::Subscription m_selectionStates;
};

} // namespace orbilume::presentation
