#pragma once

#include "light_control_bottom_sheet.h"

#include "application/groups/group_state.h"
#include "application/selection/selection_state.h"
#include "core/subscription.h"
#include "domain/light_management/brightness.h"
#include "presentation/kit/qv_grid_items.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::application {
class BrightnessTypeCubit;
class SelectedGroupsCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvToggleSwitch;

/// What the group section reads and where it sends its changes.
struct GroupSectionSources
{
    LightControlSources control;
    std::shared_ptr<application::BrightnessTypeCubit> brightnessType;
    /// The dashboard's own selection; a selected group opens its sheet.
    std::shared_ptr<application::SelectedGroupsCubit> selection;
    /// Narrows the groups to the selected floor or room; may be absent.
    std::shared_ptr<application::StructureFilterCubit> filter = {};
};

/// The groups of the dashboard (key "GroupSection") in a collapsible item:
/// expanded, a tile per group; collapsed, how many groups are on and one
/// switch for all of them ("QvToggleSwitchAllGroupsOnOff"). A tap on a tile
/// selects its group and opens its light control as a bottom sheet; closing
/// the sheet clears the selection. An active structure filter leaves only
/// the groups of the selected floor or room.
class GroupSection : public QWidget
{
    Q_OBJECT

public:
    GroupSection(GroupSectionSources sources, const l10n::AppLocalizations &texts,
                 QWidget *parent = nullptr);
    ~GroupSection() override;

private:
    /// What one tile shows.
    struct ShownGroup
    {
        application::GroupState entry;
        bool selected = false;
        domain::BrightnessType brightnessType = domain::BrightnessType::perceivedBrightness;

        bool operator==(const ShownGroup &) const = default;
    };

    void render();
    /// A new selection re-renders and opens the light control of its first
    /// group.
    void followSelection(const application::SelectionState<domain::Group> &state);
    QWidget *caption();
    void renderList(const std::vector<application::GroupState> &entries, bool nothingToShow);
    QWidget *groupTile(const ShownGroup &shown) const;
    void setExpanded(bool expanded);
    void switchAll(bool on);
    QCoro::Task<> openSheet(domain::Group group);
    /// The installer's filter hides groups the site has.
    bool filterHidesGroups() const;

    GroupSectionSources m_sources;
    const l10n::AppLocalizations &m_texts;
    bool m_expanded = true;
    bool m_sheetOpen = false;
    core::OrderedSet<QString> m_selectedIds;
    std::vector<domain::Group> m_groups;
    QWidget *m_body = nullptr;
    QWidget *m_caption = nullptr;
    /// Below the caption while expanded: the tiles, or a tile saying why
    /// there are none.
    QWidget *m_list = nullptr;
    QWidget *m_listContent = nullptr;
    QPointer<QvGridView> m_grid;
    QvGridItems<ShownGroup> m_gridItems;
    core::Subscription m_groupStates;
    core::Subscription m_brightness;
    core::Subscription m_selectionChanges;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
