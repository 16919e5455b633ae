/*
 * Shows one scene group as a page: its name in the app bar, its scenes in a slot that is rebuilt
 * for new states, and ways to assign scenes, rename, apply and delete. The page and its coroutines
 * share one details holder: writes go into it, and what it publishes comes back through render and
 * react. Picking scenes uses a separate selection, which is seeded before the side sheet opens and
 * written to the holder after it closes. Sheets and dialogs outlast the call that opens them, so
 * the coroutines own their arguments, and those that need the page check it again after waiting.
 */
#include "scene_group_details_page.h"

#include "scene_failure_notice.h"
#include "scene_group_dialogs.h"

#include "application/scenes/scene_group_details_cubit.h"
#include "application/selection/selection_cubits.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/selection/scene_selection_side_sheet.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::SceneGroupDetailsCubit;
using domain::LightScene;
using domain::SceneGroup;

namespace {

// The parameters are copies or shared pointers because the coroutine goes on after its caller has
// returned, when a reference to a local would dangle. The texts are only pointed to, so they must
// outlive the sheet. The sheet works on the given selection, which is read back once it has
// closed.
QCoro::Task<> pickScenes(QPointer<SceneGroupDetailsPage> page, SceneScreenSources sources,
                         const l10n::AppLocalizations *texts,
                         std::shared_ptr<application::SelectedScenesCubit> selection,
                         std::shared_ptr<SceneGroupDetailsCubit> holder)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SceneSelectionSideSheetContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QvSideSheetFilterHeader(
        texts->simple_text_constant_select_deselect_scenes(), {}, false, sources.filter));
    // The stretch of 1 gives the picker the height that the header leaves. Scene groups are among
    // the excluded types, so a group is not offered as a member of a group.
    column->addWidget(new SceneSelectionSideSheet(
                          SceneSelectionSideSheetSources{
                              .selection = selection,
                              .scenes = sources.scenes,
                              .filter = sources.filter.filter,
                              .excludedTypes = {domain::LightSceneType::scenegroup,
                                                domain::LightSceneType::threshold,
                                                domain::LightSceneType::schedule},
                              .onCreateScene = sources.openScenesTab,
                          },
                          *texts),
                      1);
    auto showing = QvSideSheet::right<bool>(page.data(), content);
    co_await showing;
    // The page may have been destroyed while the sheet was open. The QPointer is then null, the
    // choice is dropped and nothing is written.
    if (page) {
        // However the sheet closed, the choice is written (also unchanged).
        auto writing = holder->updateSelectedScenes(selection->selection());
        co_await writing;
    }
}

// The coroutine frame keeps its own share of the holder, so the cubit lives until the rename has
// finished, even if the page is gone by then.
QCoro::Task<> rename(std::shared_ptr<SceneGroupDetailsCubit> holder, QString name)
{
    auto renaming = holder->renameSceneGroup(std::move(name));
    co_await renaming;
}

// The holder deletes plain scenes, so each group is first converted to a LightScene. The vector
// could carry several groups, though this page opens the dialog with one.
QCoro::Task<> deleteIt(std::shared_ptr<SceneGroupDetailsCubit> holder,
                       std::vector<SceneGroup> sceneGroups)
{
    auto deleting =
        holder->deleteSceneGroup(std::vector<LightScene>(sceneGroups.begin(), sceneGroups.end()));
    co_await deleting;
}

// Hands the deletion to the dialog as a callback and leaves the page only when the answer is true.
// A false answer and a dialog closed without one (nullopt) both come out of value_or(false) as
// false, so the user stays here.
QCoro::Task<> deleteAndLeave(QPointer<SceneGroupDetailsPage> page,
                             const l10n::AppLocalizations *texts,
                             std::shared_ptr<SceneGroupDetailsCubit> holder, SceneGroup opened)
{
    auto showing = showDeleteSceneGroupDialog(
        page.data(), *texts,
        [holder](std::vector<SceneGroup> groups) { return deleteIt(holder, std::move(groups)); },
        {opened});
    const std::optional<bool> deleted = co_await showing;
    if (deleted.value_or(false) && page) {
        // The router is looked up after the wait, when the page is known to exist; if none is
        // found, nothing is popped.
        if (StackRouter *router = StackRouter::of(page)) {
            router->pop();
        }
    }
}

} // namespace

// The argument is moved into m_sources, so the later initialisers must read the member and not the
// parameter. Members initialise in declaration order, so m_sources has to stay declared before
// m_holder and m_selection. sceneGroup is copied, not moved, because the body still reads its
// name.
SceneGroupDetailsPage::SceneGroupDetailsPage(SceneScreenSources sources, SceneGroup sceneGroup,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_opened(sceneGroup)
    , m_texts(texts)
    , m_holder(m_sources.makeSceneGroupDetails(sceneGroup))
    , m_selection(m_sources.makeSceneSelection())
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("SceneGroupDetailsRoutePage"));
    closeWith(this, m_holder, m_selection);
    // The button callbacks hold this QPointer instead of a bare this, so a call that comes after
    // the page is gone does nothing.
    QPointer<SceneGroupDetailsPage> self(this);
    m_title = new QvAppBarTitle(sceneGroup.name().text());
    // An icon without a label: the settings menu, the app bar's gear as
    // on every page.
    auto *settings = new QvAppBarActionButton({}, AppIcons::cog, [self] {
        if (self) {
            self->openMenu();
        }
    });
    settings->button()->setObjectName(QStringLiteral("SceneGroupDetailsSettingsButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .titleWidget = m_title,
        .actions = {settings},
    });
    appBar->setObjectName(QStringLiteral("DetailsPageAppBarKey"));
    auto *add = new QvFloatingActionButton([self] {
        if (self) {
            // The scenes are read at the tap, so the sheet starts from the current members and not
            // from those the page opened with.
            self->assignScenesSideSheet(self->m_holder->state().scenes);
        }
    });
    add->setObjectName(QStringLiteral("SelectedOutputScenesButton"));
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = m_slot, .floatingActionButton = add},
        m_sources.page, *m_sources.errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_reactions = follow(this, m_holder->stream(), &SceneGroupDetailsPage::react);
    m_states = follow(this, m_holder->stream(), &SceneGroupDetailsPage::render);
    // Fills the slot at once, without waiting for the holder to publish a state.
    render();
}

SceneGroupDetailsPage::~SceneGroupDetailsPage() = default;

// Reports only the step from no failure to failure, which m_failed remembers. With the states
// failed, failed, fine, failed, the notice appears for the first and the fourth. Without the flag,
// a later state that still carries the same failure would show it again.
void SceneGroupDetailsPage::react(const application::SceneGroupDetailsState &state)
{
    if (state.failure && !m_failed) {
        showSceneWriteFailure(this, m_texts);
    }
    m_failed = state.failure.has_value();
}

// Builds the body anew from the holder's current state instead of patching the old widgets, so it
// can run at any time after the constructor has set the title and the slot. An empty group gets a
// hint tile with an add button and returns early; otherwise the scenes go into a scrolling list.
void SceneGroupDetailsPage::render()
{
    const application::SceneGroupDetailsState &state = m_holder->state();
    m_title->setTitle(state.sceneGroup.name().text());
    QPointer<SceneGroupDetailsPage> self(this);
    const auto pick = [self] {
        if (self) {
            self->assignScenesSideSheet(self->m_holder->state().scenes);
        }
    };
    if (state.scenes.isEmpty()) {
        auto *addButton = new QvOutlineButton(m_texts.simple_text_constant_add(), pick);
        addButton->setObjectName(QStringLiteral("SceneGroupDetailsAddButton"));
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scenegroup_details_no_scene_title(),
            .text = m_texts.scenegroup_details_no_scene_subtitle(),
            .icon = AppIcons::sceneGroupIcon,
            .action = addButton,
        });
        tile->setObjectName(QStringLiteral("SceneGroupDetailsNoScenesTile"));
        // The box with its trailing stretch keeps the tile at the top instead of letting it fill
        // the slot.
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(tile);
        column->addStretch();
        setSlot(m_slot, box);
        return;
    }
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("ScenesContainerKey"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    int index = 0;
    for (const LightScene &scene : state.scenes) {
        // A tap on any entry opens the picker for the whole group; there is no action for the
        // single scene.
        auto *entry = new QvPressArea(QvPressArea::Actions{.onTap = pick});
        // Numbered by position from 0, so three scenes give SelectedOutputScene_0 to
        // SelectedOutputScene_2. The name belongs to a place in the list, not to a scene.
        entry->setObjectName(QStringLiteral("SelectedOutputScene_%1").arg(index++));
        entry->setFixedHeight(qRound(QvResponsive::scenesOutputSelectionHeight()));
        auto *entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 0, 0);
        // A scene counts its groups: the groups icon, as in the scene picker.
        auto *tile =
            new QvAssignTile(scene.name().text(), AssignTileType::scene,
                             int(scene.groupIds().size()), qvTheme().unselectedWidgetColor, false);
        // The tile covers the press area it sits in. Letting mouse events pass through it is what
        // makes the tap reach the entry.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        entryLayout->addWidget(tile);
        column->addWidget(entry);
    }
    column->addStretch();
    setSlot(m_slot, new QvScrollArea(list));
}

void SceneGroupDetailsPage::assignScenesSideSheet(core::OrderedSet<LightScene> scenes)
{
    // Seeding has to come before the sheet opens. The selection object is reused from one opening
    // to the next, so it could otherwise still hold an earlier choice, which would then be written
    // to the group on closing.
    m_selection->setSelection(scenes);
    core::detach(pickScenes(this, m_sources, &m_texts, m_selection, m_holder),
                 QStringLiteral("Scene group scenes"));
}

void SceneGroupDetailsPage::openMenu()
{
    QPointer<SceneGroupDetailsPage> self(this);
    const auto closeMenu = [self] {
        if (self) {
            if (QvOverlayHost *host = QvOverlayHost::of(self)) {
                host->pop();
            }
        }
    };
    // The menu handlers capture these copies and not the page itself, so the holder stays alive
    // for as long as a handler does.
    const auto holder = m_holder;
    const l10n::AppLocalizations *texts = &m_texts;
    const SceneGroup opened = m_opened;
    std::vector<QvContextMenuList> lists{QvContextMenuList{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("RenameSceneGroupButton"),
                    .label = m_texts.simple_text_constant_rename(),
                    .icon = AppIcons::pencilWrite,
                    .onTap =
                        [self, closeMenu, holder, texts] {
                            // The menu is closed first because closeMenu pops the overlay host:
                            // run after the dialog had opened, it could take away the dialog
                            // instead of the menu.
                            closeMenu();
                            if (self) {
                                core::detach(showSceneGroupNameDialog(
                                                 self.data(), *texts, true,
                                                 [holder](QString name) {
                                                     return rename(holder, std::move(name));
                                                 }),
                                             QStringLiteral("Rename scene group"));
                            }
                        },
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("ApplySceneGroupButton"),
                    .label = m_texts.simple_text_constant_apply(),
                    .icon = AppIcons::scenePlay,
                    .onTap =
                        [closeMenu, holder] {
                            // Applying opens no dialog and needs no widget, so unlike the other
                            // two entries it does not ask whether the page still exists.
                            closeMenu();
                            core::detach(holder->applySceneGroup(),
                                         QStringLiteral("Apply scene group"));
                        },
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("DeleteSceneGroupButton"),
                    .label = m_texts.simple_text_constant_delete(),
                    .icon = AppIcons::deleteBin,
                    .onTap =
                        [self, closeMenu, holder, texts, opened] {
                            closeMenu();
                            if (self) {
                                core::detach(deleteAndLeave(self, texts, holder, opened),
                                             QStringLiteral("Delete scene group"));
                            }
                        },
                    .destructive = true,
                },
            },
    }};
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("Scene group menu"));
}

} // namespace orbilume::presentation
