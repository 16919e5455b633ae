/*
 * Lets the user pick any number of groups from a sorted, optionally filtered list. Changes of the
 * group list or the filter run render(), which fills the slot anew with nothing, a notice or the
 * list. Changes of the selection run only renderSelection(), which updates the marks on the
 * existing tiles. Both paths share m_listed, whose order must match the tile indexes of m_list.
 */
#include "group_selection_side_sheet.h"

#include "select_output_list.h"

#include "application/groups/get_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_select_all_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetGroupsStatus;
using domain::Group;

// The texts are kept by reference, so the object passed in has to outlive the sheet.
GroupSelectionSideSheet::GroupSelectionSideSheet(GroupSelectionSideSheetSources sources,
                                                 const l10n::AppLocalizations &texts,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("GroupSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot, 1);
    m_groupStates = follow(this, m_sources.groups->stream(), &GroupSelectionSideSheet::render);
    m_selectionStates =
        follow(this, m_sources.selection, &GroupSelectionSideSheet::renderSelection);
    if (m_sources.filter) {
        m_filterStates = follow(this, m_sources.filter->stream(), &GroupSelectionSideSheet::render);
    }
    render();
    // Only a list that was never requested is fetched here. The subscription is already in place,
    // so the result arrives through render().
    if (m_sources.groups->state().status == GetGroupsStatus::initial) {
        core::detach(m_sources.groups->getAllGroups(), QStringLiteral("Group list"));
    }
}

GroupSelectionSideSheet::~GroupSelectionSideSheet() = default;

std::vector<Group> GroupSelectionSideSheet::listed() const
{
    const auto &state = m_sources.groups->state();
    if (state.status != GetGroupsStatus::groupStatesAvailable) {
        return {};
    }
    // Groups given by the caller take the place of the cubit's list, and the filter then narrows
    // whichever of the two was taken.
    const core::OrderedSet<Group> offered = m_sources.offered.value_or(state.availableGroups());
    std::vector<Group> groups =
        m_sources.filter ? m_sources.filter->filterGroups(offered).toVector() : offered.toVector();
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.compareTo(b) < 0; });
    return groups;
}

void GroupSelectionSideSheet::render()
{
    // Reset together before the slot changes: renderSelection() reads m_listed by tile index, and
    // a null m_list makes it return early while no list is shown.
    m_selectAll = nullptr;
    m_list = nullptr;
    m_listed.clear();
    const auto &state = m_sources.groups->state();
    if (state.status != GetGroupsStatus::groupStatesAvailable) {
        setSlot(m_slot, nullptr);
        return;
    }
    const core::OrderedSet<Group> all = state.availableGroups();
    const core::OrderedSet<Group> offered = m_sources.offered.value_or(all);
    if (offered.isEmpty()) {
        // Tells two empty cases apart: with no groups at all the notice says so, while with 5
        // groups of which the caller offers none it says that none is suitable.
        const bool none = all.isEmpty();
        auto *create =
            new QvOutlineButton(m_texts.simple_text_constant_create(), m_sources.onCreateGroup);
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = none ? m_texts.simple_text_constant_no_groups_available()
                          : m_texts.input_side_sheet_no_suitable_output_group_available_title(),
            .text = none ? m_texts.input_side_sheet_no_output_group_available_info_text()
                         : m_texts.input_side_sheet_no_suitable_output_group_available_info_text(),
            .icon = AppIcons::groups,
            .action = create,
        });
        if (none) {
            tile->setObjectName(QStringLiteral("GroupSelectionBottomSheetNoGroupsInfoTile"));
            create->setObjectName(QStringLiteral("GroupSelectionSideSheetCreateGroupButton"));
        }
        setSlot(m_slot, tile);
        return;
    }
    m_listed = listed();
    // Groups are on offer here, so an empty result comes from the filter and gets its own notice
    // without a create button.
    if (m_listed.empty()) {
        setSlot(m_slot, QvEmptyListTiles::noFilteredGroups(m_texts));
        return;
    }
    buildList();
}

void GroupSelectionSideSheet::buildList()
{
    QPointer<GroupSelectionSideSheet> self(this);
    // The copy shares the caller's selection holder, so the tile callbacks work without going
    // through the sheet.
    const auto selection = m_sources.selection;
    const auto selectAll = [self] {
        if (!self) {
            return;
        }
        const auto &selection = self->m_sources.selection;
        // Looked up at the time of the click, so it follows the current m_listed and selection.
        // With A and B listed and only A selected, both go to select(); with both selected, the
        // selection is cleared.
        const bool every = std::all_of(
            self->m_listed.begin(), self->m_listed.end(),
            [&selection](const Group &group) { return selection.isSelected(group.id()); });
        if (every) {
            selection.clear();
        } else {
            selection.select(self->m_listed);
        }
    };
    // Starts unchecked whatever the selection is; renderSelection() at the end of this method sets
    // the real value.
    m_selectAll = new QvSelectAllButton(
        m_texts.simple_text_constant_select_all(), false, [selectAll](bool) { selectAll(); },
        selectAll, QStringLiteral("InputsSelectAllGroupsButton"));

    // The builder gets its own copy because it can run after this method returns, and its indexes
    // must keep meaning the groups this list was made for.
    const std::vector<Group> groups = m_listed;
    const l10n::AppLocalizations *texts = &m_texts;
    m_list = new SelectOutputList(
        int(groups.size()),
        [groups, selection, texts](int index) {
            const Group &group = groups.at(std::size_t(index));
            return new QvSelectOutputTile(
                &group, nullptr, [selection, group] { selection.toggle(group); }, false,
                selection.isSelected(group.id()), *texts);
        },
        QStringLiteral("GroupChangeGrid"));

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Insets::px(Insets::xxs()));
    layout->addWidget(m_selectAll, 0, Qt::AlignRight);
    layout->addWidget(m_list, 1);
    setSlot(m_slot, box);
    renderSelection();
}

void GroupSelectionSideSheet::renderSelection()
{
    // Nothing to mark while the slot is empty or shows a notice; render() reads the selection when
    // it next builds a list.
    if (m_list == nullptr) {
        return;
    }
    const auto &selection = m_sources.selection;
    m_list->markSelected([this, &selection](int index) {
        return selection.isSelected(m_listed[std::size_t(index)].id());
    });
    // The button is on only while every listed group is selected, so deselecting one tile turns it
    // off. The list is not empty here, as render() shows a notice in that case.
    m_selectAll->setValue(
        std::all_of(m_listed.begin(), m_listed.end(),
                    [&selection](const Group &group) { return selection.isSelected(group.id()); }));
}

} // namespace orbilume::presentation
