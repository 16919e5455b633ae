/*
 * Rebuilds the group picker from the current cubit states whenever the groups or the selection
 * change. render() picks an empty slot, an info tile or the grid. The tiles and select-all write
 * only to the selection cubit, and its stream leads back to render(), so the selection has a
 * single home outside the widgets.
 */
#include "presentation/kit/input_assignment/group_selection_side_sheet.h"

#include "application/groups/get_groups_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_select_all_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetGroupsStatus;
using domain::Group;

// The texts are kept as a reference and read on later rebuilds, so they must outlive this widget.
GroupSelectionSideSheet::GroupSelectionSideSheet(GroupSelectionSources sources,
                                                 std::optional<std::vector<Group>> groups,
                                                 const l10n::AppLocalizations &texts,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_groups(std::move(groups))
    , m_texts(texts)
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("GroupSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);
    QPointer<GroupSelectionSideSheet> self(this);
    m_groupStates = m_sources.groups->stream().listen([self](const auto &) {
        if (self) {
            self->render();
        }
    });
    m_selectionStates = m_sources.selection->stream().listen([self](const auto &) {
        if (self) {
            self->render();
        }
    });
    // Builds the first content directly, without waiting for a stream event.
    render();
}

void GroupSelectionSideSheet::render()
{
    const application::GetGroupsState &state = m_sources.groups->state();
    const bool loaded = state.status == GetGroupsStatus::groupStatesAvailable;
    // Stays empty until the groups are loaded, even when the caller passed a list, so waiting and
    // having nothing to offer share the branch below.
    std::vector<Group> offered;
    if (loaded) {
        offered = m_groups ? *m_groups : state.availableGroups().toVector();
    }
    if (offered.empty()) {
        // While loading, the slot gets no widget. Once loaded, the flag picks the tile: if the
        // caller passed an empty list but five groups are loaded, it is true and the tile says
        // that none is suitable; with no groups loaded it is false.
        setSlot(m_slot, loaded ? buildNoGroupTile(!state.availableGroups().isEmpty()) : nullptr);
        return;
    }
    setSlot(m_slot, buildGrid(offered, loaded));
}

QWidget *GroupSelectionSideSheet::buildNoGroupTile(bool anyGroupLoaded)
{
    // Copied so that the handler does not depend on this sheet's members.
    auto create = m_sources.createGroup;
    auto *button = new QvOutlineButton(m_texts.simple_text_constant_create(), [create] {
        if (create) {
            create();
        }
    });
    QvInfoTile *tile = nullptr;
    if (!anyGroupLoaded) {
        button->setObjectName(QStringLiteral("GroupSelectionSideSheetCreateGroupButton"));
        tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.simple_text_constant_no_groups_available(),
            .text = m_texts.input_side_sheet_no_output_group_available_info_text(),
            .action = button,
        });
        tile->setObjectName(QStringLiteral("GroupSelectionBottomSheetNoGroupsInfoTile"));
    } else {
        tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.input_side_sheet_no_suitable_output_group_available_title(),
            .text = m_texts.input_side_sheet_no_suitable_output_group_available_info_text(),
            .action = button,
        });
    }
    return tile;
}

QWidget *GroupSelectionSideSheet::buildGrid(const std::vector<Group> &offered, bool loaded)
{
    std::vector<Group> listed = offered;
    if (m_sources.structureFilter) {
        listed =
            m_sources.structureFilter->filterGroups(core::OrderedSet<Group>(offered)).toVector();
    }
    // Groups were offered but the filter hides them all, which calls for a different tile than
    // having none to offer.
    if (listed.empty()) {
        return QvEmptyListTiles::noFilteredGroups(m_texts);
    }
    // Sorted before the tiles are made because their object names carry the position. Groups that
    // compare equal keep the order they had.
    std::stable_sort(listed.begin(), listed.end(), domain::EntityLess());
    const auto selection = m_sources.selection;
    // Starting from true is sound because the list is not empty here. With three groups listed and
    // two selected it ends as false, so a press selects instead of clearing.
    bool allSelected = true;
    for (const Group &group : listed) {
        allSelected = allSelected && selection->isSelected(group.id());
    }
    // Works on copies taken at this rebuild; a reported selection change builds a new grid with a
    // new handler. With A and B listed and only A selected, select() receives both.
    const auto selectAll = [selection, listed, allSelected] {
        if (allSelected) {
            // Also the groups the filter hides right now.
            selection->clearSelection();
        } else {
            selection->select(core::OrderedSet<Group>(listed));
        }
    };

    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Both callbacks run the same action. The first ignores its bool, since allSelected already
    // decides the direction.
    row->addWidget(new QvSelectAllButton(
        m_texts.simple_text_constant_select_all(), allSelected, [selectAll](bool) { selectAll(); },
        selectAll, QStringLiteral("InputsSelectAllGroupsButton")));
    column->addLayout(row);
    column->addSpacing(int(2 * Insets::scale()));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("GroupChangeGrid"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(int(12 * Insets::scale()));
    for (size_t i = 0; i < listed.size(); ++i) {
        // The toggle handler captures its own copy of the group, because this list is gone by the
        // time a tile is pressed.
        const Group group = listed[i];
        auto *tile = new QvSelectOutputTile(
            &group, nullptr, [selection, group] { selection->toggleSelection(group); }, !loaded,
            selection->isSelected(group.id()), m_texts);
        tile->setObjectName(QStringLiteral("SelectedOutputTile_%1").arg(i));
        // The conversion to int drops the fraction: a scale of 1.33 gives 106.4, so the tile is
        // 106 high.
        tile->setFixedHeight(int(80 * Insets::scale()));
        entries->addWidget(tile);
    }
    column->addWidget(list);
    column->addSpacing(int(12 * Insets::scale()));
    // Takes up the spare height, so the tiles stay together at the top.
    column->addStretch();
    return box;
}

} // namespace orbilume::presentation
