/*
 * Shows the groups as a grid of tiles, above it a tile counting the lights in no group, and below
 * it a delete sheet while groups are selected. The tab keeps no copy of the data: the streams of
 * the sources trigger the render methods, which read the current states again and refill a slot or
 * update the grid. Taps and long presses go the other way, into the selection, the details
 * callback or the parameters bloc, and come back as new states. The unassigned tile and the sheet
 * are rebuilt or removed whole, while the grid is kept and compared tile by tile.
 */
#include "overview_groups_tab.h"

#include "group_dialogs.h"
#include "group_page_tile.h"

#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetGroupsStatus;
using application::GroupState;
using domain::Group;

OverviewGroupsTab::OverviewGroupsTab(GroupsTabSources sources, const l10n::AppLocalizations &texts,
                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_unassignedSlot(makeSlot())
    , m_gridSlot(makeSlot())
    , m_gridItems([this](const ShownGroup &shown, int index) { return groupTile(shown, index); })
{
    setObjectName(QStringLiteral("InputOverviewPageGroupsSection"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // The inputs page's add button floats over the foot of the list.
    column->setContentsMargins(0, int(12 * Insets::scale()), 0,
                               QvFloatingActionButton::clearance());
    column->setSpacing(0);
    column->addWidget(m_unassignedSlot);
    column->addWidget(m_gridSlot);
    column->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvScrollArea(content), 1);

    // The subscriptions come before the loads below, so that no state those loads emit is missed.
    m_groupStates = follow(this, m_sources.groups->stream(), &OverviewGroupsTab::followGroups);
    m_selectionStates =
        follow(this, m_sources.selection->stream(), &OverviewGroupsTab::renderSelection);
    m_lightStates = follow(this, m_sources.unassignedLights->stream(),
                           &OverviewGroupsTab::renderUnassignedLights);
    if (m_sources.structureFilter) {
        m_filterStates =
            follow(this, m_sources.structureFilter->stream(), &OverviewGroupsTab::renderFiltered);
    }
    // Loads only what nobody has asked for yet: the cubits are shared, and a state other than the
    // initial one is shown as it is.
    if (std::holds_alternative<application::GetLightsInitial>(
            m_sources.unassignedLights->state())) {
        core::detach(m_sources.unassignedLights->loadUnassignedLights(),
                     QStringLiteral("Unassigned lights"));
    }
    // The first picture is drawn by hand from the current states, without waiting for a stream to
    // emit.
    renderFiltered();
    if (m_sources.groups->state().status == GetGroupsStatus::initial) {
        core::detach(m_sources.groups->getAllGroups(), QStringLiteral("Group list"));
    }
}

// Other statuses leave the selection alone. The grid is rendered here in either case, as the
// selection may have been empty already and then has nothing to report.
void OverviewGroupsTab::followGroups(const application::GetGroupsState &state)
{
    // A new list (after switching a group, say) ends any selection.
    if (state.status == GetGroupsStatus::groupStatesAvailable) {
        m_sources.selection->clearSelection();
    }
    renderGroups();
}

void OverviewGroupsTab::renderFiltered()
{
    renderGroups();
    renderUnassignedLights();
}

// Returns sorted entries that each hold a group, which renderGroups and groupTile rely on when
// they dereference it without a check.
std::vector<GroupState> OverviewGroupsTab::shownEntries() const
{
    const application::GetGroupsState &state = m_sources.groups->state();
    if (!state.groupStates) {
        // Before the first list arrives a single placeholder stands in for it, marked as updating
        // so that its tile is dimmed and inert.
        return {GroupState{
            domain::GroupName::withoutValidation(m_texts.simple_text_constant_loading()),
            Group::createNewWithoutValidation(m_texts.simple_text_constant_loading()), true}};
    }
    std::vector<GroupState> entries;
    for (const GroupState &entry : *state.groupStates) {
        if (entry.group) {
            entries.push_back(entry);
        } else {
            entries.push_back(
                GroupState{entry.name, Group::createNewWithoutValidation(entry.name.text()), true});
        }
    }
    application::sortGroupStates(entries);
    return entries;
}

// Settles what the grid slot holds, in this order: nothing on an error, the empty list's tiles,
// the tiles for a filter that hides everything, and otherwise the grid. The order matters, as "no
// groups" must be told apart from "none that pass the filter".
void OverviewGroupsTab::renderGroups()
{
    const application::GetGroupsState &state = m_sources.groups->state();
    // The grid stays while there are tiles, so that a change rebuilds only
    // the tiles it touches; anything else in its place ends it.
    const auto showInstead = [this](QWidget *content) {
        // Forgetting the grid makes the next call with tiles create a new one instead of filling
        // one that has left the slot.
        m_grid = nullptr;
        setSlot(m_gridSlot, content);
    };
    if (state.status == GetGroupsStatus::error) {
        showInstead(nullptr);
        // An error hides the unassigned lights too; the slot keeps its content and is shown again
        // with the next state that is no error.
        m_unassignedSlot->setVisible(false);
        return;
    }
    m_unassignedSlot->setVisible(true);
    std::vector<GroupState> entries = shownEntries();
    if (entries.empty()) {
        showInstead(QvEmptyListTiles::noGroups(m_texts, true, m_sources.createGroup));
        return;
    }
    // The loading placeholder is kept from the filter, which could drop it and claim that no group
    // matches.
    if (m_sources.structureFilter && state.groupStates) {
        entries = m_sources.structureFilter->filterGroupStates(
            entries, [](const GroupState &entry) { return entry.group ? &*entry.group : nullptr; });
        if (entries.empty()) {
            showInstead(QvEmptyListTiles::noFilteredGroups(m_texts));
            return;
        }
    }
    std::vector<ShownGroup> shown;
    shown.reserve(entries.size());
    for (GroupState &entry : entries) {
        // Read before the entry is moved from in the next line.
        const bool selected = m_sources.selection->isSelected(entry.group->id());
        shown.push_back(ShownGroup{std::move(entry), selected});
    }
    if (!m_grid) {
        m_grid = new QvGridView(
            QvResponsive::groupPageTileHeight(),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        m_grid->setObjectName(QStringLiteral("GroupOverviewGridView"));
        setSlot(m_gridSlot, m_grid);
    }
    // The selected flag is part of what is compared: with ten groups shown, selecting one rebuilds
    // that tile and leaves the other nine.
    m_gridItems.show(*m_grid, std::move(shown));
}

QWidget *OverviewGroupsTab::groupTile(const ShownGroup &shown, int index)
{
    // The callbacks hold a guarded pointer and their own copy of the group, so they depend neither
    // on the tab still existing nor on the shown entry, which the next render replaces.
    QPointer<OverviewGroupsTab> self(this);
    const Group group = *shown.entry.group;
    auto *tile =
        new GroupPageTile(group, shown.entry.isUpdating, shown.selected,
                          GroupPageTile::Actions{
                              .onTap =
                                  [self, group] {
                                      if (!self) {
                                          return;
                                      }
                                      // A tap has two meanings: while something is selected it
                                      // adds or removes this group, otherwise it opens the
                                      // details. With one group selected, tapping that group
                                      // empties the selection, and the following tap opens details
                                      // again.
                                      if (self->m_sources.selection->hasSelection()) {
                                          self->m_sources.selection->toggleSelection(group);
                                      } else {
                                          self->m_sources.openDetails(group);
                                      }
                                  },
                              .onLongPress =
                                  [self, group] {
                                      if (self) {
                                          self->m_sources.selection->toggleSelection(group);
                                      }
                                  },
                              .onToggle =
                                  [self, group](bool on) {
                                      if (self) {
                                          self->toggleGroupOnState(group, on);
                                      }
                                  },
                          },
                          m_texts, *m_sources.clock);
    tile->setObjectName(QStringLiteral("GroupPageTile_%1").arg(index));
    return tile;
}

void OverviewGroupsTab::renderUnassignedLights()
{
    const auto &state = m_sources.unassignedLights->state();
    const auto *loaded = std::get_if<application::GetLightsLoaded>(&state);
    // While loading or after a failure there is no count to show, so the slot is emptied.
    if (loaded == nullptr) {
        setSlot(m_unassignedSlot, nullptr);
        return;
    }
    // Counts what the details page would list under the same filter, emergency lights left out: of
    // five unassigned lights with two passing the filter the tile says 2, and with none passing it
    // disappears.
    const qsizetype count =
        m_sources.structureFilter
            ? m_sources.structureFilter->filterLightsState(*loaded).allNonEmergencyLightsCount()
            : loaded->allNonEmergencyLightsCount();
    if (count == 0) {
        setSlot(m_unassignedSlot, nullptr);
        return;
    }
    QPointer<OverviewGroupsTab> self(this);
    auto *button =
        new QvTonalButton(m_texts.group_overview_page_unassigned_information_button_text(), [self] {
            if (self) {
                // No group stands for the lights that are in none.
                self->m_sources.openDetails(std::nullopt);
            }
        });
    button->setObjectName(QStringLiteral("UnassignedLightsButton"));
    // The light icon before the count at every size: the kit's row-layout
    // information tile shows no icon.
    auto *tile = new QvDecoratedBox([] { return BoxDecorations::qvInfoTile(qvTheme()); });
    const int gap = Insets::px(Insets::lg());
    auto *text = new QVBoxLayout;
    text->setSpacing(gap);
    text->addWidget(new QvLabel(m_texts.simple_text_constant_unassigned_lights(),
                                qvTheme().texts.infoTileTitle));
    auto *info = new QHBoxLayout;
    info->setSpacing(Insets::px(Insets::sm()));
    info->addWidget(new QvAppIcon(AppIcons::light, 16));
    auto *countText = new QvLabel(QString::number(count), qvTheme().texts.infoTileText);
    countText->setObjectName(QStringLiteral("UnassignedLightsCount"));
    info->addWidget(countText, 1);
    text->addLayout(info);
    // On a phone the button goes below the text, elsewhere beside it; the choice is made each time
    // the tile is built.
    if (QvResponsive::isPhone(this)) {
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(gap, gap, gap, gap);
        column->setSpacing(gap);
        column->addLayout(text);
        column->addWidget(button, 0, Qt::AlignRight);
    } else {
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(gap, gap, gap, gap);
        row->setSpacing(gap);
        row->addLayout(text, 1);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    tile->setObjectName(QStringLiteral("UnassignedLightsTile"));
    // The gap to the grid belongs to this box, so it vanishes together with the tile.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, int(16 * Insets::scale()));
    layout->addWidget(tile);
    setSlot(m_unassignedSlot, box);
}

// Runs on each change of the selection. The grid comes first, as the tiles carry the selected
// mark; then the sheet is created or removed to match.
void OverviewGroupsTab::renderSelection()
{
    renderGroups();
    if (!m_sources.selection->hasSelection()) {
        if (m_sheet) {
            // Deleted later rather than at once, because the sheet's own close callback clears the
            // selection and may still be running when this is reached.
            m_sheet->deleteLater();
            m_sheet = nullptr;
        }
        return;
    }
    // Going from one selected group to two keeps the sheet that is already open.
    if (m_sheet) {
        return;
    }
    QPointer<OverviewGroupsTab> self(this);
    auto *remove =
        new QvTextIconButton(m_texts.simple_text_constant_delete(), AppIcons::deleteBin, [self] {
            if (self) {
                self->deleteSelectedGroups();
            }
        });
    remove->setObjectName(QStringLiteral("DeleteButtonText"));
    if (QvAppIcon *icon = remove->iconView()) {
        icon->setObjectName(QStringLiteral("DeleteButtonIcon"));
    }
    auto *sheet =
        new QvBottomSheetForMenu(m_texts, {remove}, QvResponsive::windowSize(this), [self] {
            if (self) {
                self->m_sources.selection->clearSelection();
            }
        });
    sheet->setObjectName(QStringLiteral("GroupOverviewBottomSheet"));
    // Added to the tab's outer layout, so it sits below the scroll area and does not scroll with
    // the tiles.
    layout()->addWidget(sheet);
    m_sheet = sheet;
}

void OverviewGroupsTab::toggleGroupOnState(const Group &group, bool on)
{
    // The bloc is made on the first toggle and then reused for later ones, whichever group they
    // concern.
    if (!m_parameters) {
        m_parameters = m_sources.parameters();
    }
    domain::LightParameter parameter;
    // Only the on/off state is set, so the change asks for no other light value.
    parameter.newOnState = domain::OnState{on};
    m_parameters->add(application::ChangeGroupParameter{{group}, parameter, true});
}

void OverviewGroupsTab::deleteSelectedGroups()
{
    // A copy of the selection as it is now: a new group list or hiding the tab clears the
    // selection while the dialog is open, and the groups to delete must stay those the user was
    // asked about.
    const auto selected = m_sources.selection->selection().toVector();
    core::detach(confirmDeletion(selected), QStringLiteral("Delete groups"));
}

// The selection is not touched here; it ends when the new group list arrives in followGroups.
QCoro::Task<> OverviewGroupsTab::confirmDeletion(std::vector<Group> groups)
{
    auto showing = showDeleteGroupDialog(this, m_texts, m_sources.management, std::move(groups));
    co_await showing;
}

// Qt also sends this event when a parent is hidden, so switching to another tab or page counts as
// well.
void OverviewGroupsTab::hideEvent(QHideEvent *event)
{
    // Losing the view ends the selection, and with it the sheet.
    m_sources.selection->clearSelection();
    QWidget::hideEvent(event);
}

} // namespace orbilume::presentation
