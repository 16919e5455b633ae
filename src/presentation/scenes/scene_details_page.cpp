/*
 * Renders one scene's groups as a tile list or a floor plan and hands the user's changes to shared
 * holders instead of storing them. Requests start as detached coroutines, and answers come back
 * through the subscriptions made in the constructor, which replace m_scene, refill m_slot or open
 * a conflict dialog. Choosing groups takes two paths: the plan view awaits the result of a page,
 * while the list view fills m_selection, opens a side sheet and writes the selection once that
 * sheet has closed. m_sheet is the state these paths share: while it is set, no configuration
 * opens and the next toggle closes the sheet.
 */
#include "scene_details_page.h"

#include "assign_groups_page.h"
#include "scene_dialogs.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/group_scene_settings_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/scene_icon.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetGroupsStatus;
using application::GetScenesStatus;
using domain::Group;
using domain::LightScene;

namespace {

/// The scene's group ids as the plan remembers them.
QStringList groupIdList(const LightScene &scene)
{
    // The local is needed because both iterators must come from one and the same set. render()
    // compares the resulting lists with their order, so the same ids in another order count as a
    // new choice of groups.
    const core::OrderedSet<QString> ids = scene.groupIds();
    return QStringList(ids.begin(), ids.end());
}

/// The groups of the session's list that the scene drives, by name.
std::vector<Group> groupsOf(const LightScene &scene, const core::OrderedSet<Group> &all)
{
    // The result keeps the order of `all`; sorting is left to groupList(). Ids that the list does
    // not contain are skipped: a scene with a, b and c over a list holding a and c yields two
    // groups.
    const core::OrderedSet<QString> ids = scene.groupIds();
    std::vector<Group> groups;
    for (const Group &group : all) {
        if (ids.contains(group.id())) {
            groups.push_back(group);
        }
    }
    return groups;
}

// Carries the plan view's choice from the assignment page to the write. Sources and scene are
// taken by value because the coroutine goes on after addGroups() has returned, and the page is a
// QPointer because it can be destroyed while the choice is still open.
QCoro::Task<> assignChosenGroups(QPointer<SceneDetailsPage> page,
                                 const l10n::AppLocalizations *texts, SceneScreenSources sources,
                                 LightScene scene)
{
    auto showing =
        showGroupsAssignment(page.data(), sources, *texts,
                             GroupsAssignmentRequest{
                                 .availableGroupIds = sources.assignedGroups->allGroupIds(),
                                 .selectedGroupIds = scene.groupIds(),
                                 .title = scene.name().text(),
                             });
    const std::optional<core::OrderedSet<QString>> chosen = co_await showing;
    // No value means nothing was chosen, so nothing is written. An empty set is a value: it passes
    // this test and is handed on as an assignment of no groups.
    if (!page || !chosen) {
        co_return;
    }
    // The page answers with ids while the holder takes groups, so they are looked up first. The
    // scene is the copy from the moment the choice began.
    auto assigning = sources.assignment->setAssignedGroups(
        scene, sources.assignedGroups->getGroupsById(*chosen));
    co_await assigning;
}

// The page serves only as the place to show the dialog. After the wait the code uses just its own
// copies of the holder and the scene, so it needs no check that the page still exists.
QCoro::Task<> changeIcon(QPointer<SceneDetailsPage> page, const l10n::AppLocalizations *texts,
                         std::shared_ptr<application::SceneManagementCubit> management,
                         LightScene scene)
{
    auto showing = showSelectSceneIconDialog(page.data(), *texts);
    const std::optional<AppIcons> icon = co_await showing;
    if (!icon) {
        co_return;
    }
    // The icon travels as the tag of a SceneIcon, the same form in which the create dialog passes
    // it to createScene().
    auto changing = management->changeSceneIcon(scene, SceneIcon::fromAppIcon(*icon).tag());
    co_await changing;
}

QCoro::Task<> deleteAndLeave(QPointer<SceneDetailsPage> page, const l10n::AppLocalizations *texts,
                             std::shared_ptr<application::SceneManagementCubit> management,
                             LightScene scene, std::function<void()> leave)
{
    auto showing = showDeleteSceneDialog(page.data(), *texts, management, {scene});
    const std::optional<bool> deleted = co_await showing;
    // The optional is tested for holding an answer, not for the bool inside. An empty result keeps
    // the page on screen, and a page destroyed in the meantime has nothing left to leave.
    if (deleted && page) {
        leave();
    }
}

QCoro::Task<> showConflictDialog(QPointer<SceneDetailsPage> page,
                                 const l10n::AppLocalizations *texts, QString text)
{
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    // The builder owns a copy of the text but only points to the translations, so these must live
    // at least as long as the dialog.
    auto showing = showQvDialog<bool>(
        page.data(),
        [texts, text] {
            QvAlertDialogOptions options;
            options.title = texts->simple_text_constant_error();
            options.text = text;
            options.icon = AppIcons::warning;
            return new QvAlertDialog(*texts, std::move(options));
        },
        std::move(options));
    co_await showing;
}

} // namespace

// The initialisers after the first read m_sources and not the parameter, which has been moved from
// by then. This relies on m_sources being declared before m_selection and m_groupSceneSettings in
// the class, since members are initialised in the order of declaration.
SceneDetailsPage::SceneDetailsPage(SceneScreenSources sources, LightScene scene,
                                   const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_scene(std::move(scene))
    , m_texts(texts)
    , m_selection(m_sources.makeGroupSelection())
    , m_groupSceneSettings(m_sources.makeGroupSceneSettings())
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("SceneDetailsRoutePage"));
    closeWith(this, m_selection, m_groupSceneSettings);
    // Captured by the button callbacks below in place of `this`, so that a callback running after
    // the page is gone finds a null pointer and does nothing.
    QPointer<SceneDetailsPage> self(this);
    m_title = new QvAppBarTitle(m_scene.name().text());
    // An icon without a label: the settings menu, the app bar's gear as
    // on every page.
    auto *settings = new QvAppBarActionButton({}, AppIcons::cog, [self] {
        if (self) {
            self->openMenu();
        }
    });
    settings->button()->setObjectName(QStringLiteral("SceneDetailsSettingsButton"));
    auto *filterButton = new QvFilterButton(m_sources.filter, true, false, false);
    filterButton->setObjectName(QStringLiteral("SceneDetailsFilterButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .titleWidget = m_title,
        .actions = {settings, filterButton},
    });
    appBar->setObjectName(QStringLiteral("SceneDetailsAppBar"));

    auto *header = new QvAssignEntitiesHeader(
        AssignedEntitiesType::groups,
        [self] {
            if (self) {
                self->addGroups();
            }
        },
        true, texts, QvResponsive::isPhone(QvResponsive::hostWindowSize(this)));
    header->setObjectName(QStringLiteral("SceneDetailsAssignedGroupsHeader"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addSpacing(Insets::px(Insets::med()));
    // With the only stretch in the column, the slot takes the height that header and spacing leave
    // over.
    column->addWidget(m_slot, 1);

    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = body},
                                          m_sources.page, *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("SceneDetailsContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // The list's state when the page opens is not taken: the route's scene is.
    m_sceneStates = follow(this, m_sources.scenes->stream(), &SceneDetailsPage::followScenes);
    // Group and filter states both lead straight to render(), which reads the holders' current
    // states itself, so it does not matter which of them has changed.
    m_groupStates = follow(this, m_sources.groups->stream(), &SceneDetailsPage::render);
    m_filterStates = follow(this, m_sources.filter.filter->stream(), &SceneDetailsPage::render);
    m_assignmentStates =
        follow(this, m_sources.assignment->stream(), &SceneDetailsPage::followAssignment);
    // Asked for after the subscriptions are in place, so that states reported during loading reach
    // render(). A list that has left its initial state is used as it is and not requested again.
    if (m_sources.groups->state().status == GetGroupsStatus::initial) {
        core::detach(m_sources.groups->getAllGroups(), QStringLiteral("Group list"));
    }
    // Fills the slot for the first time. m_scenesLoading is still false here, so the scene list
    // does not hold the tiles in their loading look until one of its states arrives.
    render();
}

SceneDetailsPage::~SceneDetailsPage() = default;

void SceneDetailsPage::followAssignment(const application::AssignGroupsToSceneState &state)
{
    // The assignment holder comes with the shared sources, so a state can arrive while another
    // page covers this one. It is dropped then, not kept for when the page shows again.
    if (!isVisible()) {
        return;
    }
    if (std::holds_alternative<application::AssignGroupsToSceneDefaultSceneConflict>(state)) {
        showConflict(true);
    } else if (std::holds_alternative<application::AssignGroupsToSceneSceneGroupConflict>(state)) {
        showConflict(false);
    }
}

// Brings m_scene up to date, then the loading flag, then the view. This order matters because
// render() builds the tiles and the plan from both members.
void SceneDetailsPage::followScenes()
{
    const application::GetScenesState &state = m_sources.scenes->state();
    // An initial state arriving on the stream means the list holds nothing yet, so the page asks
    // for the scenes itself.
    if (state.status == GetScenesStatus::initial) {
        core::detach(m_sources.scenes->getAllScenes(), QStringLiteral("Scene list"));
    }
    if (state.status == GetScenesStatus::sceneStatesAvailable) {
        // The scene is matched by id, as its name, icon and groups may all have changed. If the id
        // is no longer listed, the page keeps showing the last version it had.
        for (const LightScene &scene : state.availableScenes()) {
            if (scene.id() == m_scene.id()) {
                m_scene = scene;
                m_title->setTitle(m_scene.name().text());
                break;
            }
        }
    }
    // While the scenes load, m_scene still holds its former values; the flag makes groupList()
    // mark the tiles as not loaded meanwhile.
    m_scenesLoading =
        state.status == GetScenesStatus::initial || state.status == GetScenesStatus::loadingScenes;
    render();
}

bool SceneDetailsPage::showsFloorPlan() const
{
    return m_sources.filter.filter->showingFloorPlan();
}

void SceneDetailsPage::render()
{
    if (showsFloorPlan()) {
        // The plan is built once per choice of groups; a scene update keeps its view.
        auto *plan = m_slot->findChild<FloorPlanRenderer *>(QStringLiteral("floorPlanRenderer"));
        // The plan carries the ids it was built for in its "groupIds" property. A renamed scene
        // with groups a and b still gives the same list, so the plan stays; once c is added the
        // lists differ and a new plan is built. With no plan in the slot, as after the list view
        // or the warning about missing rooms, one is requested too, so the warning gives way once
        // rooms exist.
        if (plan == nullptr || plan->property("groupIds").toStringList() != groupIdList(m_scene)) {
            setSlot(m_slot, floorPlan());
        }
        return;
    }
    // The list has no check like the plan's: a render in list view builds it anew from the current
    // states.
    setSlot(m_slot, groupList());
}

QWidget *SceneDetailsPage::groupList()
{
    const application::GetGroupsState &groupState = m_sources.groups->state();
    const bool groupsLoading = groupState.status == GetGroupsStatus::initial
                               || groupState.status == GetGroupsStatus::loadingNames;
    const std::vector<Group> ofScene = groupsOf(m_scene, groupState.availableGroups());
    QPointer<SceneDetailsPage> self(this);
    QWidget *content = nullptr;
    // Decided before the filter is applied, so the invitation to assign groups depends on the
    // scene alone and not on what the filter hides. In the error state an empty result takes the
    // other branch instead.
    if (ofScene.empty() && groupState.status != GetGroupsStatus::error) {
        // Opens the sheet without the preselection that addGroups() makes, since with no listed
        // groups there is nothing to preselect.
        auto *area = new QvPressArea(QvPressArea::Actions{.onTap = [self] {
            if (self) {
                self->toggleSideSheet();
            }
        }});
        area->setObjectName(QStringLiteral("NoGroupsMessageBox"));
        auto *areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scene_details_page_no_group_title(),
            .text = m_texts.simple_text_constant_assign_groups(),
            .icon = AppIcons::groups,
        });
        // Lets presses pass through the tile to the press area around it, which holds the tap
        // action.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        areaLayout->addWidget(tile);
        content = area;
    } else {
        std::vector<Group> shown =
            m_sources.filter.filter->filterGroups(core::OrderedSet<Group>(ofScene)).toVector();
        // Groups that compare as equal keep the order of the session's list, so they do not swap
        // places between renders.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Group &a, const Group &b) { return a.compareTo(b) < 0; });
        // The message about the filter appears only if a filter is active. Otherwise an empty
        // result goes on and becomes a placeholder tile.
        if (shown.empty() && m_sources.filter.filter->state().filterActive) {
            content = QvEmptyListTiles::noFilteredGroups(m_texts);
        } else {
            // Has to be worked out before the placeholder is added: afterwards shown.empty() would
            // be false, and the placeholder could appear as a loaded group that the user can
            // configure.
            const bool loading = groupsLoading || m_scenesLoading || shown.empty();
            if (shown.empty()) {
                // Gives the grid one tile to show. Its name is interface text and not a name the
                // user gave, so it is created without validation.
                shown.push_back(
                    Group::createNewWithoutValidation(m_texts.simple_text_constant_loading()));
            }
            // The grid is lazy and may call the builder long after this method has returned. The
            // builder therefore gets copies of the groups and the scene and only a pointer to the
            // translations.
            const LightScene scene = m_scene;
            const l10n::AppLocalizations *texts = &m_texts;
            const int bottom = Insets::px(Insets::lg());
            auto *grid = new QvGridView(
                [self, shown, scene, loading, texts](int index) -> QWidget * {
                    const Group group = shown.at(std::size_t(index));
                    auto *tile = QvGroupTile::withSceneSettings(
                        group,
                        loading ? QvGroupTileLoadingState::notLoaded
                                : QvGroupTileLoadingState::loaded,
                        *texts,
                        [self, group] {
                            if (self) {
                                self->openConfiguration(group);
                            }
                        },
                        scene);
                    // The number is the position after filtering and sorting, so it does not
                    // identify a group: the same group can have another number after the next
                    // render.
                    tile->setObjectName(QStringLiteral("GroupTileScenes_%1").arg(index));
                    return tile;
                },
                int(shown.size()), QvResponsive::groupTileHeight(),
                QvGridViewOptions{.padding = QMargins(0, 0, 0, bottom),
                                  .tileWidth = QvGridViewTileWidth::double_,
                                  .lazy = true});
            grid->setObjectName(QStringLiteral("SceneDetailsGroupGrid"));
            content = grid;
        }
    }
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    // Takes the spare height below the content, so that a short list stays at the top of the
    // scroll area.
    column->addStretch();
    auto *scroll = new QvScrollArea(inner);
    scroll->setObjectName(QStringLiteral("SceneDetailsScrollable"));
    return scroll;
}

QWidget *SceneDetailsPage::floorPlan()
{
    // Without rooms there is nothing to draw. The warning does not carry the plan's object name,
    // which is how render() tells the two apart.
    if (m_sources.filter.filter->state().hasNoRooms()) {
        return QvEmptyListTiles::noRoomsWarning(m_texts);
    }
    QPointer<SceneDetailsPage> self(this);
    auto *plan = new FloorPlanRenderer(
        m_sources.floorPlan(),
        FloorPlanRenderer::Parameters{
            .callback = [self](const application::FloorPlanRenderEvent &event)
                -> std::optional<core::OrderedSet<QString>> {
                // Only device positions react; events for other structure types fall through to
                // the return below.
                if (self && event.structureType == domain::StructureType::devicePosition) {
                    // The first selected id wins and the event's own id is the fallback: with p1
                    // and p2 selected it is p1, with an empty selection it is event.id().
                    const QString position =
                        event.selectedIds.isEmpty() ? event.id() : event.selectedIds.first();
                    // A position that belongs to no group opens nothing.
                    if (const std::optional<Group> group =
                            self->m_sources.assignedGroups->findGroupByDevicePosition(position)) {
                        self->openConfiguration(*group);
                    }
                }
                // The plan marks no selection of its own.
                return core::OrderedSet<QString>{};
            },
            .renderMode = application::FloorPlanRenderMode::sceneGroups,
            .currentGroupIds = m_scene.groupIds(),
        });
    plan->setObjectName(QStringLiteral("floorPlanRenderer"));
    // Records what this plan was built for. It must come from the same groupIdList() that render()
    // compares with, or the plan would be rebuilt on each state.
    plan->setProperty("groupIds", groupIdList(m_scene));
    return plan;
}

void SceneDetailsPage::openConfiguration(const Group &group)
{
    // While the group sheet is open its choice has not been written yet, so a tap on a tile does
    // not lead on to a configuration.
    if (m_sheet) {
        return;
    }
    // The route receives copies of the group and of the scene as they are now. Without a router
    // around the page the tap has no effect.
    if (StackRouter *router = StackRouter::of(this)) {
        router->push(SceneConfigurationRoute(
            SceneConfigurationRouteArgs{.currentGroup = group, .scene = m_scene}));
    }
}

void SceneDetailsPage::addGroups()
{
    if (showsFloorPlan()) {
        core::detach(assignChosenGroups(this, &m_texts, m_sources, m_scene),
                     QStringLiteral("Assign groups to scene"));
        return;
    }
    // Must happen before the sheet opens, because whatever the selection holds when the sheet
    // closes is handed over as the whole set. With a and b assigned and c added, an unfilled
    // selection would write c alone.
    m_selection->setSelection(
        core::OrderedSet<Group>(groupsOf(m_scene, m_sources.groups->state().availableGroups())));
    toggleSideSheet();
}

void SceneDetailsPage::toggleSideSheet()
{
    // Closing is enough here: the coroutine that opened the sheet is still waiting for it and
    // writes the choice when it ends.
    if (m_sheet) {
        QvSideSheet::close(m_sheet);
        return;
    }
    QPointer<SceneDetailsPage> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone as
    // soon as this method returns while the coroutine still waits.
    auto opening =
        [](QPointer<SceneDetailsPage> page, SceneScreenSources sources,
           const l10n::AppLocalizations *texts,
           std::shared_ptr<application::SelectedGroupsCubit> selection) -> QCoro::Task<> {
        // The last argument receives the sheet's content widget, which sets m_sheet while the
        // coroutine is still waiting. That is what lets a second toggle, the delete entry and
        // hideEvent() close the sheet.
        auto showing = showGroupSelectionSideSheet(page.data(), sources, *texts, selection,
                                                   std::nullopt, [page](QWidget *content) {
                                                       if (page) {
                                                           page->m_sheet = content;
                                                       }
                                                   });
        co_await showing;
        // If the page was destroyed while the sheet was open, its choice is not written.
        if (page) {
            page->m_sheet = nullptr;
            // However the sheet closed, its choice is written once.
            page->assignFromSideSheet();
        }
    };
    core::detach(opening(this, m_sources, &m_texts, m_selection),
                 QStringLiteral("Scene groups side sheet"));
}

void SceneDetailsPage::assignFromSideSheet()
{
    // The selection is read for the write before it is emptied. Emptying it afterwards keeps this
    // choice out of the next sheet, which may open without a preselection.
    core::detach(m_sources.assignment->setAssignedGroups(m_scene, m_selection->selection()),
                 QStringLiteral("Assign groups to scene"));
    m_selection->clearSelection();
}

void SceneDetailsPage::openMenu()
{
    QPointer<SceneDetailsPage> self(this);
    const auto closeMenu = [self] {
        if (self) {
            if (QvOverlayHost *host = QvOverlayHost::of(self)) {
                host->pop();
            }
        }
    };
    // Builds one menu entry. The action is a plain function pointer, so it cannot capture anything
    // and gets the page only as an argument, after the check that it still exists.
    const auto entry = [self, closeMenu](QString key, QString label, AppIcons icon,
                                         void (*action)(SceneDetailsPage &)) {
        return QvContextMenuEntryInformation{
            .key = std::move(key),
            .label = std::move(label),
            .icon = icon,
            .onTap =
                [self, closeMenu, action] {
                    // pop() does not name the overlay it removes, so the menu has to go first,
                    // before the action can put up an overlay of its own.
                    closeMenu();
                    if (self) {
                        action(*self);
                    }
                },
        };
    };
    std::vector<QvContextMenuList> lists{QvContextMenuList{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                entry(QStringLiteral("RenameSceneButton"), m_texts.simple_text_constant_rename(),
                      AppIcons::pencilWrite,
                      [](SceneDetailsPage &page) {
                          // m_scene is read when the entry is tapped, not when the menu is built,
                          // so an update that arrives while the menu is open is taken into
                          // account. The same holds for the other entries.
                          core::detach(showRenameSceneDialog(&page, page.m_texts,
                                                             page.m_sources.management,
                                                             page.m_scene),
                                       QStringLiteral("Rename scene"));
                      }),
                entry(QStringLiteral("ChangeIconSceneButton"), m_texts.scene_detail_change_symbol(),
                      AppIcons::sceneDefault,
                      [](SceneDetailsPage &page) {
                          core::detach(changeIcon(&page, &page.m_texts, page.m_sources.management,
                                                  page.m_scene),
                                       QStringLiteral("Change scene icon"));
                      }),
                entry(QStringLiteral("ApplySceneButton"), m_texts.simple_text_constant_apply(),
                      AppIcons::scenePlay,
                      [](SceneDetailsPage &page) {
                          core::detach(page.m_sources.management->triggerScenes({page.m_scene}),
                                       QStringLiteral("Apply scene"));
                      }),
                entry(QStringLiteral("QvDialogConfirm"), m_texts.simple_text_constant_delete(),
                      AppIcons::deleteBin,
                      [](SceneDetailsPage &page) {
                          // The leave callback runs only after the dialog has been answered, so it
                          // holds its own guarded pointer and not the reference, which is valid
                          // just for this call.
                          QPointer<SceneDetailsPage> shown(&page);
                          core::detach(deleteAndLeave(&page, &page.m_texts,
                                                      page.m_sources.management, page.m_scene,
                                                      [shown] {
                                                          if (!shown) {
                                                              return;
                                                          }
                                                          if (shown->m_sheet) {
                                                              QvSideSheet::close(shown->m_sheet);
                                                          }
                                                          if (StackRouter *router =
                                                                  StackRouter::of(shown)) {
                                                              router->pop();
                                                          }
                                                      }),
                                       QStringLiteral("Delete scene"));
                      }),
            },
    }};
    // Marks the delete entry, which has to stay the last of the list for this to hit the right
    // one.
    lists.front().entries.back().destructive = true;
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("Scene menu"));
}

void SceneDetailsPage::showConflict(bool defaultScene)
{
    core::detach(showConflictDialog(
                     this, &m_texts,
                     defaultScene
                         ? m_texts.scene_details_page_group_default_scene_conflict_text()
                         : m_texts.scene_detail_error_existing_scenegroup_group_assign_conflict()),
                 QStringLiteral("Scene group conflict"));
}

// Qt also sends hide events when the window is minimised, so that closes an open group sheet as
// well.
void SceneDetailsPage::hideEvent(QHideEvent *event)
{
    // Another page covers this one: an open group sheet closes, which writes its choice.
    if (m_sheet) {
        QvSideSheet::close(m_sheet);
    }
    QWidget::hideEvent(event);
}

} // namespace orbilume::presentation
