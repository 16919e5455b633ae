/*
 * Shows the filtered scenes as a grid of tiles and runs the selection mode that works on them.
 * Scene list changes pass through followScenes into m_displayed and then to render; changes of
 * groups, selection or filter go straight to render, which puts new content into m_slot. Taps and
 * long presses come back from the tiles and change the selection holder, whose stream triggers the
 * next render. Selection mode consists of the selection, the actions sheet and the pressed index,
 * and leaveSelectionMode ends all three together. Work that takes time runs in coroutines that
 * hold the tab through a QPointer, since the tab may be gone when they resume.
 */
#include "scenes_overview_tab.h"

#include "scene_dialogs.h"
#include "scene_overview_actions_bottom_sheet.h"
#include "scene_overview_grid.h"
#include "scene_tile.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_notice_dialog.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace orbilume::presentation {

using application::GetScenesStatus;
using application::SceneState;
using domain::LightScene;

namespace {

// The initial status counts as loading because the constructor requests the list in that case, so
// the tab shows the placeholder rather than the tile for an empty list.
bool isLoading(GetScenesStatus status)
{
    return status == GetScenesStatus::initial || status == GetScenesStatus::loadingScenes;
}

// The sources are taken by value, so the copy in the coroutine keeps the shared holders alive
// while the dialog is open. The texts are only pointed to and must outlive the dialog.
QCoro::Task<> createAndWarn(QPointer<ScenesOverviewTab> tab, const l10n::AppLocalizations *texts,
                            SceneScreenSources sources)
{
    auto showing = showCreateSceneDialog(tab.data(), *texts, sources.management, sources.scenes);
    const std::optional<CreatedScenes> created = co_await showing;
    // The tab is tested first, since it may have been destroyed during the wait. No value or an
    // empty set means that there is nothing to warn about.
    if (!tab || !created || created->isEmpty()) {
        co_return;
    }
    // The warning needs all created scenes to be hidden. If two were created and the filter lets
    // one through, the user sees a result and no message appears.
    if (sources.filter.filter->filterLightScenes(*created).isEmpty()) {
        QvSnackBar::showSnackBar(tab.data(), QvSnackBarRequest{
                                                 .title = texts->simple_text_constant_caution(),
                                                 .message = texts->scene_create_filter_warning(),
                                                 .duration = std::chrono::seconds(60),
                                                 .key = QStringLiteral("SceneCreateFilterWarning"),
                                                 .showCloseButton = true,
                                             });
    }
}

// The outcome of the dialog is not looked at, so the selection ends whether or not scenes were
// deleted.
QCoro::Task<> deleteThenLeave(QPointer<ScenesOverviewTab> tab, const l10n::AppLocalizations *texts,
                              std::shared_ptr<application::SceneManagementCubit> management,
                              std::vector<LightScene> scenes, std::function<void()> leave)
{
    auto showing = showDeleteSceneDialog(tab.data(), *texts, management, std::move(scenes));
    co_await showing;
    if (tab) {
        leave();
    }
}

// The selection stays until the work has finished. If the work throws, co_await rethrows and leave
// is not called.
QCoro::Task<> awaitThenLeave(QPointer<ScenesOverviewTab> tab, QCoro::Task<> work,
                             std::function<void()> leave)
{
    co_await work;
    if (tab) {
        leave();
    }
}

} // namespace

// Members are initialised in the order the class declares them, so m_sources must stay declared
// before m_selection, which is made from it.
ScenesOverviewTab::ScenesOverviewTab(SceneScreenSources sources,
                                     const l10n::AppLocalizations &texts,
                                     std::function<void(bool)> onSelectionMode, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_onSelectionMode(std::move(onSelectionMode))
    , m_selection(m_sources.makeSceneSelection())
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("ScenesOverviewTab"));
    // This selection comes from a maker and belongs to the tab alone, which is why its end is tied
    // to the tab. The scene and group holders are shared with other pages and are not closed here.
    closeWith(this, m_selection);
    m_scroll = fillOverviewTab(this, m_slot);
    m_scroll->setObjectName(QStringLiteral("SceneOverviewScrollable"));
    // The range changes when the content or the visible part gets another height, for example once
    // the actions sheet has taken its place. Scrolling right after the long press would still use
    // the old geometry.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_pressedIndex) {
            keepInView(*m_pressedIndex);
        }
    });

    // Only the scene stream goes through followScenes, because it alone changes m_displayed. The
    // other three streams affect how the stored scenes are shown.
    m_sceneStates = follow(this, m_sources.scenes->stream(), &ScenesOverviewTab::followScenes);
    m_groupStates = follow(this, m_sources.groups->stream(), &ScenesOverviewTab::render);
    m_selectionStates = follow(this, m_selection->stream(), &ScenesOverviewTab::render);
    m_filterStates = follow(this, m_sources.filter.filter->stream(), &ScenesOverviewTab::render);
    // Draws the state the holders already have, so the first content does not depend on a stream
    // event.
    followScenes();
    // Requested only from the initial status, so a list that another page has loaded or is loading
    // is not fetched again. The subscriptions are already in place and receive what the request
    // brings.
    if (m_sources.scenes->state().status == GetScenesStatus::initial) {
        core::detach(m_sources.scenes->getAllScenes(), QStringLiteral("Scene list"));
    }
    if (m_sources.groups->state().status == application::GetGroupsStatus::initial) {
        core::detach(m_sources.groups->getAllGroups(), QStringLiteral("Group list"));
    }
}

ScenesOverviewTab::~ScenesOverviewTab() = default;

// Collects the ids of the scenes seen so far and stops at the first repeat. With A on groups 1 and
// 2, B on 3 and C on 2, the ids 1, 2 and 3 are collected before C finds 2 and the result is true.
// No scene or a single one gives false.
bool ScenesOverviewTab::controlCommonGroups(const core::OrderedSet<LightScene> &scenes)
{
    core::OrderedSet<QString> collected;
    for (const LightScene &scene : scenes) {
        const core::OrderedSet<QString> ids = scene.groupIds();
        // The test has to come before the insert, or each scene would match its own ids.
        if (std::any_of(ids.begin(), ids.end(),
                        [&collected](const QString &id) { return collected.contains(id); })) {
            return true;
        }
        collected.insertAll(ids);
    }
    return false;
}

void ScenesOverviewTab::followScenes()
{
    const application::GetScenesState &state = m_sources.scenes->state();
    if (isLoading(state.status)) {
        // One made-up scene stands in for the list while it loads. Its tile cannot be pressed,
        // because render enables tiles only when loading is over.
        const LightScene placeholder =
            LightScene::createForLoading(m_texts.simple_text_constant_loading().trimmed());
        m_displayed = {SceneState{placeholder, true}};
    } else if (state.status == GetScenesStatus::sceneStatesAvailable && state.sceneStates) {
        // Statuses handled by neither branch leave m_displayed as it was, so the scenes shown last
        // stay on screen.
        m_displayed = state.sceneStates->toVector();
    }
    render();
}

// Replaces the slot's content with one of three things: the tile offering to create a scene, the
// tile saying that the filter hides everything, or the grid. It reads the holders afresh each
// time, so it can be called after any change.
void ScenesOverviewTab::render()
{
    const bool loading = isLoading(m_sources.scenes->state().status);
    // This looks at the list before filtering, which tells "there are no scenes" apart from "the
    // filter lets none through" further down.
    if (m_displayed.empty() && !loading) {
        QPointer<ScenesOverviewTab> self(this);
        setSlot(m_slot, noScenesInfoTile(m_texts, [self] {
                    if (self) {
                        self->createScene();
                    }
                }));
        return;
    }
    // The filter works on scenes, so the function passed along picks the scene out of each entry
    // while the updating flag travels with it.
    std::vector<SceneState> shown =
        m_sources.filter.filter
            ->filterSceneStates(
                core::OrderedSet<SceneState>(m_displayed),
                [](const SceneState &entry) -> const LightScene & { return entry.scene; })
            .toVector();
    std::stable_sort(shown.begin(), shown.end(),
                     [](const SceneState &a, const SceneState &b) { return a.compareTo(b) < 0; });
    // Entries of this type are removed before the grid is built, so the tile indexes count only
    // what is really shown.
    std::erase_if(shown, [](const SceneState &entry) {
        return entry.scene.type() == domain::LightSceneType::scenegroup;
    });
    if (shown.empty()) {
        QvInfoTile *tile = QvEmptyListTiles::noFilteredScenes(m_texts);
        tile->setObjectName(QStringLiteral("NoFilteredScenesInfoTile"));
        setSlot(m_slot, tile);
        return;
    }
    // Until the group states are available the tiles get no set at all rather than an empty one,
    // which makes them dim instead of claiming that a scene has no group.
    const auto &groupState = m_sources.groups->state();
    const std::optional<core::OrderedSet<domain::Group>> groups =
        groupState.status == application::GetGroupsStatus::groupStatesAvailable
            ? std::optional(groupState.availableGroups())
            : std::nullopt;
    QPointer<ScenesOverviewTab> self(this);
    const auto selection = m_selection;
    const l10n::AppLocalizations *texts = &m_texts;
    // The builder owns copies of the list and the groups, so an index keeps meaning the same scene
    // for this grid even when m_displayed changes later. The handlers likewise hold their own
    // scene and check that the tab still exists.
    auto *grid = sceneTileGrid(
        [self, shown, groups, selection, loading, texts](int index) -> QWidget * {
            const SceneState &entry = shown.at(std::size_t(index));
            const LightScene scene = entry.scene;
            auto *tile = new SceneTile(scene,
                                       SceneTileOptions{
                                           .enabled = !loading && !entry.isUpdating,
                                           .updating = entry.isUpdating,
                                           .selected = selection->isSelected(scene.id()),
                                           .groups = groups,
                                       },
                                       QvPressArea::Actions{
                                           .onTap =
                                               [self, scene] {
                                                   if (self) {
                                                       self->tap(scene);
                                                   }
                                               },
                                           .onLongPress =
                                               [self, scene, index] {
                                                   if (self) {
                                                       self->longPress(scene, index);
                                                   }
                                               },
                                       },
                                       *texts);
            tile->setObjectName(QStringLiteral("SceneTile_%1").arg(index));
            return tile;
        },
        int(shown.size()));
    grid->setObjectName(QStringLiteral("SceneOverviewScenesGrid"));
    setSlot(m_slot, grid);
}

// While something is selected a tap changes the selection; otherwise it opens the details,
// provided the tab sits under a router.
void ScenesOverviewTab::tap(const LightScene &scene)
{
    if (m_selection->hasSelection()) {
        toggle(scene);
        return;
    }
    if (StackRouter *router = StackRouter::of(this)) {
        router->push(SceneDetailsRoute(SceneDetailsRouteArgs{.scene = scene}));
    }
}

// In selection mode a long press acts like a tap. Outside it, the sheet is opened first and the
// pressed scene becomes the whole selection.
void ScenesOverviewTab::longPress(const LightScene &scene, int index)
{
    if (m_selection->hasSelection()) {
        toggle(scene);
        return;
    }
    // An open sheet is reused, so the page is told about the start of selection mode only when a
    // sheet is really added.
    if (!m_sheet) {
        m_sheet = actionsSheetFor(this, m_texts, &ScenesOverviewTab::deleteSelected,
                                  &ScenesOverviewTab::setSelectedAsDefault,
                                  &ScenesOverviewTab::applySelected,
                                  &ScenesOverviewTab::leaveSelectionMode);
        layout()->addWidget(m_sheet);
        if (m_onSelectionMode) {
            m_onSelectionMode(true);
        }
        // The sheet takes the foot of the tab: whenever the list gets a new
        // height, the pressed scene is scrolled back into view until the next tap.
        m_pressedIndex = index;
    }
    m_selection->setSelection({scene});
}

void ScenesOverviewTab::keepInView(int index)
{
    // The index may no longer fit: the slot can hold an info tile instead of a grid, or the list
    // can have become shorter since the long press.
    auto *grid = m_slot->findChild<QvGridView *>();
    if (grid == nullptr || index >= grid->itemCount()) {
        return;
    }
    const QRect cell = grid->cellRect(index);
    const QPoint centre = grid->mapTo(m_scroll->widget(), cell.center());
    // The margin is measured from the centre of the cell, so half the height plus one brings the
    // whole tile into view. A cell 120 high gets 61 above and below its centre.
    m_scroll->ensureVisible(centre.x(), centre.y(), 0, cell.height() / 2 + 1);
}

void ScenesOverviewTab::toggle(const LightScene &scene)
{
    // The installer has moved on from the scene of the long press.
    m_pressedIndex.reset();
    m_selection->toggleSelection(scene);
    // Deselecting the last scene closes the sheet as well, since its actions would have nothing
    // left to work on.
    if (!m_selection->hasSelection()) {
        leaveSelectionMode();
    }
}

// May be called when no selection is active, as showEvent does. The page hears false only if a
// sheet was open, so each true is answered by one false.
void ScenesOverviewTab::leaveSelectionMode()
{
    m_pressedIndex.reset();
    m_selection->clearSelection();
    if (m_sheet) {
        // The sheet's own buttons can lead here, so it is hidden at once but destroyed only when
        // control is back in the event loop. Clearing the pointer right away lets the next long
        // press open a new sheet.
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
        if (m_onSelectionMode) {
            m_onSelectionMode(false);
        }
    }
}

void ScenesOverviewTab::deleteSelected()
{
    QPointer<ScenesOverviewTab> self(this);
    // The scenes are copied out now, so later changes to the selection do not alter what the
    // dialog is about.
    core::detach(deleteThenLeave(this, &m_texts, m_sources.management,
                                 m_selection->selection().toVector(),
                                 [self] {
                                     if (self) {
                                         self->leaveSelectionMode();
                                     }
                                 }),
                 QStringLiteral("Delete scenes"));
}

void ScenesOverviewTab::setSelectedAsDefault()
{
    // A copy, so the check and the write work on the same scenes.
    const core::OrderedSet<LightScene> selected = m_selection->selection();
    if (controlCommonGroups(selected)) {
        // The selection and the sheet stay, so that the user can change them.
        core::detach(showNoticeDialog(this, m_texts.simple_text_constant_notice(),
                                      m_texts.scene_overview_page_default_same_outputs()),
                     QStringLiteral("Default scenes notice"));
        return;
    }
    // Finds the default scenes that are to lose that status. It goes through m_displayed and not
    // the filtered list, so defaults the filter hides are included. If A and B are default and B
    // and C are selected, A ends up here.
    core::OrderedSet<LightScene> stopping;
    for (const SceneState &entry : m_displayed) {
        if (entry.scene.isDefault() && !m_selection->isSelected(entry.scene.id())) {
            stopping.insert(entry.scene);
        }
    }
    QPointer<ScenesOverviewTab> self(this);
    // Both sets go into one call, and selection mode ends only after that call has completed.
    core::detach(awaitThenLeave(this, m_sources.management->setAsDefault(selected, stopping),
                                [self] {
                                    if (self) {
                                        self->leaveSelectionMode();
                                    }
                                }),
                 QStringLiteral("Default scenes"));
}

void ScenesOverviewTab::applySelected()
{
    QPointer<ScenesOverviewTab> self(this);
    // Triggers the selected scenes together; the sheet stays open until that is done.
    core::detach(awaitThenLeave(this, m_sources.management->triggerScenes(m_selection->selection()),
                                [self] {
                                    if (self) {
                                        self->leaveSelectionMode();
                                    }
                                }),
                 QStringLiteral("Apply scenes"));
}

void ScenesOverviewTab::createScene()
{
    // The coroutine gets its own copy of the sources, as the dialog can outlast this tab.
    core::detach(createAndWarn(this, &m_texts, m_sources), QStringLiteral("Create scene"));
}

void ScenesOverviewTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back to the tab (from a scene's details, another tab or page)
    // ends the selection.
    leaveSelectionMode();
}

} // namespace orbilume::presentation
