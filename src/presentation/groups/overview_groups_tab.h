#pragma once

#include "application/groups/get_groups_state.h"
#include "core/subscription.h"
#include "presentation/kit/qv_grid_items.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {
class Clock;
}
namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetGroupsCubit;
class GetUnassignedLightsCubit;
class GroupManagementCubit;
class GroupParametersBloc;
class SelectedGroupsCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvBottomSheetForMenu;

/// What the groups tab reads and drives; the inputs page provides it.
struct GroupsTabSources
{
    std::shared_ptr<application::GetGroupsCubit> groups;
    std::shared_ptr<application::SelectedGroupsCubit> selection;
    std::shared_ptr<application::GetUnassignedLightsCubit> unassignedLights;
    std::shared_ptr<application::GroupManagementCubit> management;
    /// The session's switching holder, asked for the first time a group is
    /// switched.
    std::function<std::shared_ptr<application::GroupParametersBloc>()> parameters;
    /// Opens a group's details, or without a group the unassigned lights.
    std::function<void(std::optional<domain::Group>)> openDetails;
    std::function<void()> createGroup;
    /// None: every group is shown.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    /// Times the tiles' long press.
    core::Clock *clock = nullptr;
};

/// The groups tab of the inputs page: the unassigned-lights tile and one
/// tile per group that the structure filter lets through (key
/// "GroupOverviewGridView"). A tap opens a group, a
/// long press selects it; while groups are selected a tap toggles the
/// selection and a menu sheet at the bottom offers to delete them.
class OverviewGroupsTab : public QWidget
{
    Q_OBJECT

public:
    OverviewGroupsTab(GroupsTabSources sources, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    /// What one tile shows.
    struct ShownGroup
    {
        application::GroupState entry;
        bool selected = false;

        bool operator==(const ShownGroup &) const = default;
    };

    QWidget *groupTile(const ShownGroup &shown, int index);
    void followGroups(const application::GetGroupsState &state);
    /// The filter narrows both the groups and the unassigned lights.
    void renderFiltered();
    void renderGroups();
    void renderUnassignedLights();
    void renderSelection();
    std::vector<application::GroupState> shownEntries() const;
    void toggleGroupOnState(const domain::Group &group, bool on);
    void deleteSelectedGroups();
    QCoro::Task<> confirmDeletion(std::vector<domain::Group> groups);

    GroupsTabSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::GroupParametersBloc> m_parameters;
    QWidget *m_unassignedSlot;
    QWidget *m_gridSlot;
    QPointer<QvGridView> m_grid;
    QvGridItems<ShownGroup> m_gridItems;
    QPointer<QWidget> m_sheet;
    core::Subscription m_groupStates;
    core::Subscription m_selectionStates;
    core::Subscription m_lightStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
