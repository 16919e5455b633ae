#pragma once

#include "picker_selection.h"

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
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the group picker lists and works on.
struct GroupSelectionSideSheetSources
{
    /// The caller's selection; the picker only toggles it.
    PickerSelection<domain::Group> selection;
    std::shared_ptr<application::GetGroupsCubit> groups;
    /// None: every offered item is listed.
    std::shared_ptr<application::StructureFilterCubit> filter = {};
    /// The groups to offer; none: every group of the list.
    std::optional<core::OrderedSet<domain::Group>> offered = std::nullopt;
    /// "Create" of the empty notices (leads to the groups of the inputs tab).
    std::function<void()> onCreateGroup = {};
};

/// The content of a side sheet that picks any number of light groups: the
/// groups the structure filter lets through, by name, each a select-output
/// tile ("SelectedOutputTile_<i>") that toggles it, under "Select all"
/// ("InputsSelectAllGroupsButton"). Notices stand in for an empty list
/// ("GroupSelectionBottomSheetNoGroupsInfoTile") and for a filter that hides
/// every group. The list builds only the tiles in view.
class GroupSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    GroupSelectionSideSheet(GroupSelectionSideSheetSources sources,
                            const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~GroupSelectionSideSheet() override;

private:
    void render();
    void buildList();
    /// Marks the selected tiles and "Select all" without building them anew.
    void renderSelection();
    /// The offered groups the filter lets through, sorted; none while loading.
    std::vector<domain::Group> listed() const;

    GroupSelectionSideSheetSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_slot;
    std::vector<domain::Group> m_listed;
    class QvSelectAllButton *m_selectAll = nullptr;
    class SelectOutputList *m_list = nullptr;
    core::Subscription m_groupStates;
    core::Subscription m_selectionStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
