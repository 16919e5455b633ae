/*
 * Shows the scene groups that pass the structure filter and turns taps, long presses and sheet
 * actions into calls on a shared holder. States from the holder go through followSceneGroups,
 * which updates the selection flag, tells a new failure, opens the sheet when a selection starts
 * and rebuilds the slot; a filter change only rebuilds the slot. The holder owns the selection,
 * while m_selecting and m_failed remember the last state seen, so that a change can be told from a
 * repeat. Deleting and setting defaults run as detached coroutines that may outlast the tab.
 */
#include "scene_groups_overview_tab.h"

#include "scene_failure_notice.h"
#include "scene_group_dialogs.h"
#include "scene_overview_actions_bottom_sheet.h"
#include "scene_overview_grid.h"
#include "scene_tile.h"

#include "application/scenes/scene_groups_overview_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_notice_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <algorithm>

namespace orbilume::presentation {

using application::SceneGroupsOverviewCubit;
using domain::SceneGroup;

namespace {

// Takes the holder by value, so the coroutine frame keeps it alive until the deletion is done,
// even if the tab has been destroyed by then.
QCoro::Task<> deleteSceneGroups(std::shared_ptr<SceneGroupsOverviewCubit> holder,
                                std::vector<SceneGroup> sceneGroups)
{
    auto deleting = holder->deleteSceneGroups(std::move(sceneGroups));
    co_await deleting;
}

// The dialog's answer is not looked at: whether the user confirms or dismisses it, the sheet
// closes and the selection ends.
QCoro::Task<> deleteThenHide(QPointer<SceneGroupsOverviewTab> tab,
                             const l10n::AppLocalizations *texts,
                             std::shared_ptr<SceneGroupsOverviewCubit> holder,
                             std::vector<SceneGroup> selected, std::function<void()> hide)
{
    auto showing = showDeleteSceneGroupDialog(
        tab.data(), *texts,
        [holder](std::vector<SceneGroup> groups) { return deleteSceneGroups(holder, groups); },
        std::move(selected));
    co_await showing;
    // The tab can be destroyed while the dialog is open, so it is checked again after the wait and
    // before `hide` touches it.
    if (tab) {
        hide();
    }
    // With a living tab, hideSheet has already cleared the selection; this call covers the case
    // where the tab is gone.
    holder->clearSelection();
}

QCoro::Task<> defaultsThenHide(QPointer<SceneGroupsOverviewTab> tab,
                               std::shared_ptr<SceneGroupsOverviewCubit> holder,
                               std::function<void()> hide)
{
    auto setting = holder->setDefaults();
    co_await setting;
    // Goes through the holder and not the tab, so the selection ends even when hideSheet can no
    // longer run.
    holder->clearSelection();
    if (tab) {
        hide();
    }
}

QCoro::Task<> writeNewSceneGroup(std::shared_ptr<SceneGroupsOverviewCubit> holder, QString name)
{
    auto creating = holder->createSceneGroup(std::move(name));
    co_await creating;
}

} // namespace

// m_holder is made from m_sources, because the parameter has already been moved from. This relies
// on m_sources being declared before m_holder in the class.
SceneGroupsOverviewTab::SceneGroupsOverviewTab(SceneScreenSources sources,
                                               const l10n::AppLocalizations &texts,
                                               std::function<void(bool)> onSelectionMode,
                                               QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_onSelectionMode(std::move(onSelectionMode))
    , m_holder(m_sources.makeSceneGroupsOverview())
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("SceneGroupsOverviewTab"));
    closeWith(this, m_holder);
    // Gives the tab its vertical layout, which openSheet later extends with the sheet; it must run
    // before a selection can start.
    fillOverviewTab(this, m_slot);

    // Both subscriptions are in place before the load starts, so its result reaches
    // followSceneGroups. The direct render fills the slot for the time until then.
    m_states = follow(this, m_holder->stream(), &SceneGroupsOverviewTab::followSceneGroups);
    m_filterStates =
        follow(this, m_sources.filter.filter->stream(), &SceneGroupsOverviewTab::render);
    render();
    core::detach(m_holder->loadSceneGroups(), QStringLiteral("Scene group list"));
}

SceneGroupsOverviewTab::~SceneGroupsOverviewTab() = default;

void SceneGroupsOverviewTab::followSceneGroups(const application::SceneGroupsOverviewState &state)
{
    // The old flag is kept for followSelection, and m_selecting is updated before that call. If
    // opening the sheet makes the holder emit a state at once, the nested call then sees no new
    // start of a selection.
    const bool wasSelecting = m_selecting;
    m_selecting = !state.selectedSceneGroups.isEmpty();
    // Only the step from no failure to failure is told. Later states that still carry the failure
    // stay silent until one without it resets m_failed.
    if (state.failure && !m_failed) {
        showSceneWriteFailure(this, m_texts);
    }
    m_failed = state.failure.has_value();
    followSelection(wasSelecting);
    render();
}

// Collects the scene ids group by group and stops at the first id seen before. With groups {a, b},
// {c} and {b, d}, the set grows to {a, b, c} and the third group's b gives true. None or one group
// gives false.
bool SceneGroupsOverviewTab::shareAScene(const core::OrderedSet<SceneGroup> &sceneGroups)
{
    core::OrderedSet<QString> called;
    for (const SceneGroup &sceneGroup : sceneGroups) {
        const auto &ids = sceneGroup.sceneIds();
        // Checked before the group's own ids are added; the other way round, a group with scenes
        // would clash with itself.
        if (std::any_of(ids.begin(), ids.end(),
                        [&called](const QString &id) { return called.contains(id); })) {
            return true;
        }
        called.insertAll(ids);
    }
    return false;
}

// Rebuilds the slot from scratch in one of three forms: an offer to create when no scene groups
// exist, a filter notice when some exist but none pass, or the grid. The first check uses the
// unfiltered list, so a strict filter does not lead to the offer to create.
void SceneGroupsOverviewTab::render()
{
    const application::SceneGroupsOverviewState &state = m_holder->state();
    QPointer<SceneGroupsOverviewTab> self(this);
    if (state.sceneGroups.empty()) {
        auto *create = new QvOutlineButton(m_texts.scenegroup_create_title(), [self] {
            if (self) {
                self->createSceneGroup();
            }
        });
        create->setObjectName(QStringLiteral("InfoTileCreateButton"));
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scenegroup_overview_no_scenegroups_title(),
            .text = m_texts.scenegroup_overview_no_scenegroups_subtitle(),
            .icon = AppIcons::sceneGroupIcon,
            .action = create,
        });
        tile->setObjectName(QStringLiteral("NoSceneGroupsTile"));
        setSlot(m_slot, tile);
        return;
    }
    const std::vector<SceneGroup> shown =
        m_sources.filter.filter->filterSceneGroups(core::OrderedSet<SceneGroup>(state.sceneGroups))
            .toVector();
    if (shown.empty()) {
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scenegroup_overview_no_scenegroup_filter_title(),
            .text = m_texts.scenegroup_overview_no_scenegroup_filter_subtitle(),
            .icon = AppIcons::filter,
        });
        tile->setObjectName(QStringLiteral("NoFilteredSceneGroupsTile"));
        setSlot(m_slot, tile);
        return;
    }
    const auto holder = m_holder;
    const l10n::AppLocalizations *texts = &m_texts;
    // Tiles are built lazily, after render has returned, so the lambda owns a copy of `shown` and
    // shares the holder. The index belongs to that copy, while names and selection are read fresh
    // from the holder when the tile is built.
    auto *grid = sceneTileGrid(
        [self, shown, holder, texts](int index) -> QWidget * {
            const SceneGroup sceneGroup = shown.at(std::size_t(index));
            const auto &state = holder->state();
            const auto names = state.sceneNames.value(sceneGroup.id());
            // A scene group without an entry in sceneNames gets an empty set of names.
            auto *tile = new SceneGroupTile(
                sceneGroup, names.value_or(core::OrderedSet<QString>{}),
                state.selectedSceneGroups.contains(sceneGroup),
                QvPressArea::Actions{
                    .onTap =
                        [self, sceneGroup] {
                            if (!self) {
                                return;
                            }
                            // The selection is read at the time of the tap, not when the tile was
                            // built. During a selection a tap adds or removes the scene group;
                            // otherwise it opens the details, and without a router nothing
                            // happens.
                            if (!self->m_holder->state().selectedSceneGroups.isEmpty()) {
                                self->toggle(sceneGroup);
                            } else if (StackRouter *router = StackRouter::of(self)) {
                                router->push(SceneGroupDetailsRoute(
                                    SceneGroupDetailsRouteArgs{.sceneGroup = sceneGroup}));
                            }
                        },
                    .onLongPress =
                        [self, sceneGroup] {
                            if (self) {
                                self->toggle(sceneGroup);
                            }
                        },
                },
                *texts);
            tile->setObjectName(QStringLiteral("SceneGroupTile_%1").arg(index));
            return tile;
        },
        int(shown.size()));
    grid->setObjectName(QStringLiteral("SceneGroupsOverviewGrid"));
    setSlot(m_slot, grid);
}

void SceneGroupsOverviewTab::toggle(const SceneGroup &sceneGroup)
{
    m_holder->toggleSceneGroupSelection(sceneGroup);
    // Removing the last selected scene group closes the sheet too. With one selected, a tap on it
    // leaves none and the tab goes back to normal use.
    if (m_holder->state().selectedSceneGroups.isEmpty()) {
        hideSheet();
    }
}

// Acts only when the selection starts or ends, so selecting a second or third scene group does not
// open the sheet again. When it ends while the state still calls the selection active, the holder
// is told to clear it.
void SceneGroupsOverviewTab::followSelection(bool wasSelecting)
{
    const auto &state = m_holder->state();
    if (!wasSelecting && m_selecting) {
        openSheet();
    } else if (wasSelecting && !m_selecting && state.isSelectionActive) {
        m_holder->clearSelection();
    }
}

void SceneGroupsOverviewTab::openSheet()
{
    // One sheet at a time: a second one would be added to the layout below the first.
    if (m_sheet) {
        return;
    }
    m_holder->setBottomSheetState(true);
    m_sheet =
        actionsSheetFor(this, m_texts, &SceneGroupsOverviewTab::deleteSelected,
                        &SceneGroupsOverviewTab::setSelectedAsDefault,
                        &SceneGroupsOverviewTab::applySelected, &SceneGroupsOverviewTab::hideSheet);
    // The scroll area has the layout's only stretch, so the sheet takes its own height at the
    // bottom and the list gives up that space.
    layout()->addWidget(m_sheet);
    if (m_onSelectionMode) {
        m_onSelectionMode(true);
    }
}

void SceneGroupsOverviewTab::hideSheet()
{
    // Hiding and ending selection mode happen only with an open sheet, but the holder calls below
    // run regardless, so hideSheet may be called at any time, as hideEvent does.
    if (m_sheet) {
        m_sheet->hide();
        // The call can come from a button inside the sheet, so deletion waits for the event loop
        // and does not destroy the button during its own click.
        m_sheet->deleteLater();
        // The QPointer would keep pointing at the sheet until the delayed deletion, and openSheet
        // would then refuse to open a new one.
        m_sheet = nullptr;
        if (m_onSelectionMode) {
            m_onSelectionMode(false);
        }
    }
    // Closing the sheet in any way ends the selection.
    m_holder->setBottomSheetState(false);
    m_holder->clearSelection();
}

void SceneGroupsOverviewTab::deleteSelected()
{
    // The selected scene groups are copied into a vector here, so a change of the selection while
    // the dialog is open does not alter what gets deleted.
    QPointer<SceneGroupsOverviewTab> self(this);
    core::detach(deleteThenHide(this, &m_texts, m_holder,
                                m_holder->state().selectedSceneGroups.toVector(),
                                [self] {
                                    if (self) {
                                        self->hideSheet();
                                    }
                                }),
                 QStringLiteral("Delete scene groups"));
}

void SceneGroupsOverviewTab::setSelectedAsDefault()
{
    // Checked before anything is written. The early return leaves the sheet and the selection as
    // they are, so the user can drop one of the clashing scene groups and try again.
    if (shareAScene(m_holder->state().selectedSceneGroups)) {
        core::detach(showNoticeDialog(this, m_texts.simple_text_constant_notice(),
                                      m_texts.scenegroup_overview_page_default_same_scenes()),
                     QStringLiteral("Default scene groups notice"));
        return;
    }
    QPointer<SceneGroupsOverviewTab> self(this);
    core::detach(defaultsThenHide(this, m_holder,
                                  [self] {
                                      if (self) {
                                          self->hideSheet();
                                      }
                                  }),
                 QStringLiteral("Default scene groups"));
}

void SceneGroupsOverviewTab::applySelected()
{
    // The holder calls the scene groups one after another; the tab goes on.
    core::detach(m_holder->triggerSceneGroups(), QStringLiteral("Apply scene groups"));
    // Comes after the trigger has been started, because it clears the selection; in the reverse
    // order the trigger would start with nothing selected.
    hideSheet();
}

void SceneGroupsOverviewTab::createSceneGroup()
{
    // The callback captures the holder and not the tab, so a confirmed name can still be stored if
    // the tab has gone in the meantime.
    const auto holder = m_holder;
    core::detach(showCreateSceneGroupDialog(this, m_texts,
                                            [holder](QString name) {
                                                return writeNewSceneGroup(holder, std::move(name));
                                            }),
                 QStringLiteral("Create scene group"));
}

QCoro::Task<>
SceneGroupsOverviewTab::showCreateSceneGroupDialog(QPointer<QWidget> context,
                                                   const l10n::AppLocalizations &texts,
                                                   std::function<QCoro::Task<>(QString)> onName)
{
    return showSceneGroupNameDialog(context, texts, false, std::move(onName));
}

void SceneGroupsOverviewTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loads again on showing only while the list is empty, for instance after a first load that
    // brought nothing; a filled list is kept up to date by the holder's states.
    if (m_holder->state().sceneGroups.empty()) {
        core::detach(m_holder->loadSceneGroups(), QStringLiteral("Scene group list"));
    }
}

void SceneGroupsOverviewTab::hideEvent(QHideEvent *event)
{
    // Another tab or page takes over: the selection ends.
    hideSheet();
    QWidget::hideEvent(event);
}

} // namespace orbilume::presentation
