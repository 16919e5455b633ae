/*
 * Shows the dashboard's groups in a collapsible list and turns taps into selections and light
 * commands. Changes of the groups, the brightness type, the filter or the selection lead to
 * render, which filters the entries, keeps the loaded groups in m_groups for the caption and
 * switchAll, rebuilds the caption and updates the list. A tap on a tile only toggles the shared
 * selection; followSelection reacts to that by opening the sheet, and the selection is cleared
 * when the sheet closes. Switches send ChangeGroupParameter events and do not alter the section's
 * own data.
 */
#include "group_section.h"

#include "dashboard_item.h"

#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetGroupsStatus;

// The texts are kept by reference and must outlive the section. The grid items build their tiles
// through groupTile.
GroupSection::GroupSection(GroupSectionSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_gridItems([this](const ShownGroup &shown, int) { return groupTile(shown); })
{
    setObjectName(QStringLiteral("GroupSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_groupStates = follow(this, m_sources.control.groups->stream(), &GroupSection::render);
    m_brightness = follow(this, m_sources.brightnessType->stream(), &GroupSection::render);
    if (m_sources.filter) {
        m_filterStates = follow(this, m_sources.filter->stream(), &GroupSection::render);
    }
    m_selectionChanges =
        follow(this, m_sources.selection->stream(), &GroupSection::followSelection);
    // The groups cubit is shared, so loading starts only if nothing has started it yet. The
    // constructor cannot wait for the task; its outcome reaches render through the stream followed
    // above.
    if (m_sources.control.groups->state().status == GetGroupsStatus::initial) {
        core::detach(m_sources.control.groups->getAllGroups(), QStringLiteral("loading groups"));
    }
    render();
}

GroupSection::~GroupSection()
{
    // The selection belongs to the page and outlives the section.
    m_sources.selection->clearSelection();
}

// Marks the tiles of the new selection and opens the sheet if none is open. Other selection states
// are ignored.
void GroupSection::followSelection(const application::SelectionState<domain::Group> &state)
{
    const auto *changed = std::get_if<application::SelectionChanged<domain::Group>>(&state);
    if (!changed) {
        return;
    }
    // Only ids are kept, so a group stays marked when its light values change and its entry is
    // replaced.
    m_selectedIds.clear();
    for (const domain::Group &group : changed->selection) {
        m_selectedIds.insert(group.id());
    }
    render();
    // Selecting another group while a sheet is open marks its tile but opens no second sheet. The
    // empty selection that follows a closed sheet ends here as well, after the render has removed
    // the marks.
    if (!m_sheetOpen && !changed->selection.empty()) {
        m_sheetOpen = true;
        core::detach(openSheet(changed->selection.first()), QStringLiteral("light control"));
    }
}

// Tells an empty list caused by the filter from a site without groups. Entries that have only a
// name so far do not count as groups here.
bool GroupSection::filterHidesGroups() const
{
    if (!m_sources.filter || !m_sources.filter->state().filterActive) {
        return false;
    }
    // A site without groups has nothing a filter could hide.
    const auto &all = m_sources.control.groups->state().groupStates;
    return all && std::any_of(all->begin(), all->end(), [](const application::GroupState &entry) {
               return entry.group.has_value();
           });
}

// The section can be destroyed while the sheet is open, so nothing after the co_await may use this
// directly. The group is taken by value because a reference into the selection state could dangle
// once the coroutine suspends.
QCoro::Task<> GroupSection::openSheet(domain::Group group)
{
    QPointer<GroupSection> self(this);
    // A shared copy lets the selection be cleared even if the section is gone by then.
    auto selection = m_sources.selection;
    auto showing = showLightControlSheet(QPointer<QWidget>(this), std::move(group),
                                         m_sources.control, m_texts);
    co_await showing;
    selection->clearSelection();
    if (self) {
        self->m_sheetOpen = false;
    }
}

void GroupSection::render()
{
    const application::GetGroupsState &state = m_sources.control.groups->state();
    // The frame is built once, on the first render: a space on top, then the list. The caption is
    // inserted between them further down.
    if (m_body == nullptr) {
        m_body = new QWidget(this);
        auto *column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addItem(VSpace::lg());
        m_list = new QWidget;
        auto *list = new QVBoxLayout(m_list);
        list->setContentsMargins(0, Insets::px(Insets::med()), 0, 0);
        list->setSpacing(0);
        column->addWidget(m_list);
        layout()->addWidget(m_body);
    }
    m_body->setVisible(state.status != GetGroupsStatus::error);
    // On an error the body is merely hidden; its contents and m_groups stay as they were until a
    // later state renders again.
    if (state.status == GetGroupsStatus::error) {
        return;
    }
    std::vector<application::GroupState> entries =
        state.groupStates.value_or(std::vector<application::GroupState>());
    if (m_sources.filter) {
        // The filter is given a pointer into each entry, or null for an entry whose group is not
        // loaded yet.
        entries =
            m_sources.filter->filterGroupStates(entries, [](const application::GroupState &entry) {
                return entry.group ? &*entry.group : nullptr;
            });
    }
    // Holds only loaded groups that passed the filter. With 5 entries of which 3 are loaded, the
    // collapsed caption counts 3.
    m_groups.clear();
    for (const application::GroupState &entry : entries) {
        if (entry.group) {
            m_groups.push_back(*entry.group);
        }
    }
    // An empty list means something only once loading has got past the names; before that it just
    // means nothing is known yet.
    const bool nothingToShow = entries.empty() && state.status != GetGroupsStatus::initial
                               && state.status != GetGroupsStatus::loadingNames;

    delete m_caption;
    m_caption = caption();
    // Index 1 lies between the space at the top and the list.
    static_cast<QVBoxLayout *>(m_body->layout())->insertWidget(1, m_caption);
    renderList(entries, nothingToShow);
}

QWidget *GroupSection::caption()
{
    // "Groups" expanded; collapsed, the count, how many are on and the
    // switch for all of them.
    auto *caption = new QWidget;
    auto *captionRow = new QHBoxLayout(caption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    const QString groupsText = m_texts.simple_text_constant_groups(2);
    const int count = static_cast<int>(m_groups.size());
    captionRow->addWidget(new DashboardItemCaption(
        AppIcons::groups,
        m_expanded ? groupsText : groupsText + QStringLiteral(" (%1)").arg(count)));
    captionRow->addStretch(1);
    if (!m_expanded) {
        // A group whose on state is unknown counts as not on: two on, one off and one unknown show
        // as (2/4).
        const int on = static_cast<int>(
            std::count_if(m_groups.begin(), m_groups.end(), [](const domain::Group &group) {
                const auto &onState = group.lightParameter().newOnState;
                return onState && onState->isOn;
            }));
        auto *counts = new QvLabel(QStringLiteral("(%1/%2)").arg(on).arg(count),
                                   qvTheme().texts.dashboardCaption);
        counts->setObjectName(QStringLiteral("GroupsOnCount"));
        captionRow->addWidget(counts);
        // One lit group is enough for the switch to stand at on.
        auto *all = new QvToggleSwitch(on > 0, [this](bool value) { switchAll(value); });
        all->setObjectName(QStringLiteral("QvToggleSwitchAllGroupsOnOff"));
        captionRow->addWidget(all);
    }
    // Framed as the app bar's actions are, so its picture stands under theirs.
    auto *expand =
        new QvTextIconButton(std::nullopt, m_expanded ? AppIcons::arrowUp2 : AppIcons::arrowDown2,
                             [this] { setExpanded(!m_expanded); });
    expand->setObjectName(QStringLiteral("CollapsibleGroupDashboardItemToggle"));
    captionRow->addWidget(expand);
    return caption;
}

// m_listContent holds either the grid or a widget standing in for it, never both. When it is the
// grid, deleting it also sets the QPointer m_grid to null, so the next render with tiles creates a
// new one.
void GroupSection::renderList(const std::vector<application::GroupState> &entries,
                              bool nothingToShow)
{
    m_list->setVisible(m_expanded);
    // The grid stays while it has tiles, so that a change rebuilds only the
    // tiles it touches.
    const bool showsTiles = m_expanded && !entries.empty();
    if (!showsTiles || !m_grid) {
        delete m_listContent;
        m_listContent = nullptr;
    }
    if (!m_expanded) {
        return;
    }
    if (!showsTiles) {
        if (nothingToShow && filterHidesGroups()) {
            m_listContent = QvEmptyListTiles::noFilteredGroups(m_texts);
            m_listContent->setObjectName(QStringLiteral("NoFilteredGroupsInfoTile"));
        } else if (nothingToShow) {
            m_listContent = QvEmptyListTiles::noGroups(m_texts, false);
        } else {
            // While loading, a blank widget takes the place, so the list does not claim that there
            // are no groups.
            m_listContent = new QWidget;
        }
        m_list->layout()->addWidget(m_listContent);
        return;
    }
    if (!m_grid) {
        m_grid = new QvGridView(
            QvResponsive::groupTileHeight(),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        m_grid->setObjectName(QStringLiteral("GroupList"));
        m_listContent = m_grid;
        m_list->layout()->addWidget(m_grid);
    }
    std::vector<ShownGroup> shown;
    shown.reserve(entries.size());
    const domain::BrightnessType brightnessType = m_sources.brightnessType->state().brightnessType;
    for (const application::GroupState &entry : entries) {
        const bool selected = entry.group && m_selectedIds.contains(entry.group->id());
        // The brightness type is part of the compared value although groupTile does not read it,
        // so a change of type makes every entry differ from what was shown before.
        shown.push_back(ShownGroup{entry, selected, brightnessType});
    }
    m_gridItems.show(*m_grid, std::move(shown));
}

// Builds one tile from a snapshot of its entry. The callbacks capture shared pointers and a copy
// of the group rather than the section.
QWidget *GroupSection::groupTile(const ShownGroup &shown) const
{
    const application::GroupState &entry = shown.entry;
    // An entry with only a name gets a group made from that name, so the tile has something to
    // show while marked as not loaded.
    const domain::Group group =
        entry.group.value_or(domain::Group::createNewWithoutValidation(entry.name.text()));
    const QvGroupTileLoadingState loading = !entry.group ? QvGroupTileLoadingState::notLoaded
                                            : entry.isUpdating
                                                ? QvGroupTileLoadingState::partialLoaded
                                                : QvGroupTileLoadingState::loaded;
    auto selection = m_sources.selection;
    auto parameters = m_sources.control.parameters;
    return new QvGroupTile(
        group, loading, m_texts, shown.selected,
        [selection, group] { selection->toggleSelection(group); },
        [parameters, group](bool on) {
            // The event sets the on state alone; brightness and colour temperature stay empty.
            parameters->add(application::ChangeGroupParameter{
                .groups = {group},
                .lightParameter = domain::LightParameter{.newOnState = domain::OnState{on},
                                                         .newBrightness = std::nullopt,
                                                         .newColorTemperature = std::nullopt},
                .deactivateAutomaticControls = true,
            });
        });
}

void GroupSection::setExpanded(bool expanded)
{
    // Set before the selection is cleared, because clearing can lead back into render, which must
    // already see the new state.
    m_expanded = expanded;
    if (!expanded) {
        // Collapsed, no tile is left to show a selection.
        m_sources.selection->clearSelection();
    }
    render();
}

// Acts on m_groups, so an active filter limits it to the groups shown, and entries not loaded yet
// are left out. All groups travel in one event.
void GroupSection::switchAll(bool on)
{
    core::OrderedSet<domain::Group> groups;
    for (const domain::Group &group : m_groups) {
        groups.insert(group);
    }
    m_sources.control.parameters->add(application::ChangeGroupParameter{
        .groups = groups,
        .lightParameter = domain::LightParameter{.newOnState = domain::OnState{on},
                                                 .newBrightness = std::nullopt,
                                                 .newColorTemperature = std::nullopt},
        .deactivateAutomaticControls = true,
    });
}

} // namespace orbilume::presentation
