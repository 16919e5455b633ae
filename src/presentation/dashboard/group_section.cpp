#include "group_section.h"

#include "dashboard_item.h"

#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetGroupsStatus;

GroupSection::GroupSection(GroupSectionSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("GroupSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const auto rerender = [this](const auto &) { render(); };
    m_groupStates = m_sources.control.groups->stream().listen(rerender);
    m_brightness = m_sources.brightnessType->stream().listen(rerender);
    if (m_sources.filter) {
        m_filterStates = m_sources.filter->stream().listen(rerender);
    }
    m_selectionChanges = m_sources.selection->stream().listen(
        [this](const application::SelectionState<domain::Group> &state) {
            const auto *changed = std::get_if<application::SelectionChanged<domain::Group>>(&state);
            if (!changed) {
                return;
            }
            m_selectedIds.clear();
            for (const domain::Group &group : changed->selection) {
                m_selectedIds.insert(group.id());
            }
            render();
            if (!m_sheetOpen && !changed->selection.empty()) {
                m_sheetOpen = true;
                core::detach(openSheet(changed->selection.first()),
                             QStringLiteral("light control"));
            }
        });
    render();
}

GroupSection::~GroupSection()
{
    // The selection belongs to the page and outlives the section.
    m_sources.selection->clearSelection();
}

bool GroupSection::filtered() const
{
    return m_sources.filter && m_sources.filter->state().filterActive;
}

QCoro::Task<> GroupSection::openSheet(domain::Group group)
{
    QPointer<GroupSection> self(this);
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
    delete m_body;
    m_body = nullptr;
    const application::GetGroupsState &state = m_sources.control.groups->state();
    if (state.status == GetGroupsStatus::error) {
        return;
    }
    if (state.status == GetGroupsStatus::initial) {
        core::detach(m_sources.control.groups->getAllGroups(), QStringLiteral("loading groups"));
    }
    std::vector<application::GroupState> entries =
        state.groupStates.value_or(std::vector<application::GroupState>());
    if (m_sources.filter) {
        entries =
            m_sources.filter->filterGroupStates(entries, [](const application::GroupState &entry) {
                return entry.group ? &*entry.group : nullptr;
            });
    }
    m_groups.clear();
    for (const application::GroupState &entry : entries) {
        if (entry.group) {
            m_groups.push_back(*entry.group);
        }
    }
    const bool nothingToShow = entries.empty() && state.status != GetGroupsStatus::initial
                               && state.status != GetGroupsStatus::loadingNames;

    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(VSpace::lg());

    // The caption: "Groups" expanded; collapsed, the count, how many are on
    // and the switch for all of them.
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
        const int on = static_cast<int>(
            std::count_if(m_groups.begin(), m_groups.end(), [](const domain::Group &group) {
                const auto &onState = group.lightParameter().newOnState;
                return onState && onState->isOn;
            }));
        auto *counts = new QvLabel(QStringLiteral("(%1/%2)").arg(on).arg(count),
                                   qvTheme().texts.dashboardCaption);
        counts->setObjectName(QStringLiteral("GroupsOnCount"));
        captionRow->addWidget(counts);
        auto *all = new QvToggleSwitch(on > 0, [this](bool value) { switchAll(value); });
        all->setObjectName(QStringLiteral("QvToggleSwitchAllGroupsOnOff"));
        captionRow->addWidget(all);
    }
    auto *expand = new QvIconButton(m_expanded ? AppIcons::arrowUp2 : AppIcons::arrowDown2,
                                    [this] { setExpanded(!m_expanded); });
    expand->setObjectName(QStringLiteral("CollapsibleGroupDashboardItemToggle"));
    captionRow->addWidget(expand);
    column->addWidget(caption);

    if (m_expanded) {
        column->addItem(VSpace::med());
        if (nothingToShow && filtered()) {
            QWidget *tile = QvEmptyListTiles::noFilteredGroups(m_texts);
            tile->setObjectName(QStringLiteral("NoFilteredGroupsInfoTile"));
            column->addWidget(tile);
        } else if (nothingToShow) {
            column->addWidget(QvEmptyListTiles::noGroups(m_texts, false));
        } else {
            column->addWidget(groupList(entries));
        }
    }
    layout()->addWidget(m_body);
}

QWidget *GroupSection::groupList(const std::vector<application::GroupState> &entries)
{
    if (entries.empty()) {
        return new QWidget;
    }
    auto *grid = new QvGridView(
        [this, entries](int index) -> QWidget * {
            const application::GroupState &entry = entries.at(index);
            const domain::Group group =
                entry.group.value_or(domain::Group::createNewWithoutValidation(entry.name.text()));
            const QvGroupTileLoadingState loading =
                !entry.group       ? QvGroupTileLoadingState::notLoaded
                : entry.isUpdating ? QvGroupTileLoadingState::partialLoaded
                                   : QvGroupTileLoadingState::loaded;
            auto selection = m_sources.selection;
            auto parameters = m_sources.control.parameters;
            return new QvGroupTile(
                group, loading, m_texts, m_selectedIds.contains(group.id()),
                [selection, group] { selection->toggleSelection(group); },
                [parameters, group](bool on) {
                    parameters->add(application::ChangeGroupParameter{
                        .groups = {group},
                        .lightParameter =
                            domain::LightParameter{.newOnState = domain::OnState{on},
                                                   .newBrightness = std::nullopt,
                                                   .newColorTemperature = std::nullopt},
                        .deactivateAutomaticControls = true,
                    });
                });
        },
        static_cast<int>(entries.size()), QvResponsive::groupTileHeight(),
        QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_});
    grid->setObjectName(QStringLiteral("GroupList"));
    return grid;
}

void GroupSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (!expanded) {
        m_sources.selection->clearSelection();
    }
    render();
}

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
