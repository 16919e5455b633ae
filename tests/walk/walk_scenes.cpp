// The scenes tab: scenes made from the empty page, a scene's groups chosen
// in the side sheet, its configuration on each tab with a pending change,
// the save reminder and the transfer table, and a scene group with its
// scene picker.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/support/overlay_test_window.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

// The field stands for the whole dialog: its appearance means the dialog is open, its
// disappearance that the scene was accepted.
const QString kSceneName = u"CreateSceneNameTextField"_s;

/// Creates a scene through the dialog the add button opens.
void createScene(WalkedProgram &program, const QString &name)
{
    // The scenes page has to be on screen, as the add button is looked up there; `click` throws
    // when it is not visible.
    program.click(u"FloatingActionButton"_s);
    program.waitFor(u"the create-scene dialog"_s, [&] { return program.visible(kSceneName); });
    program.type(kSceneName, name);
    program.click(u"CreateSceneDialogConfirmButton"_s);
    // The holder settles for 300 ms on the program's clock before it reports the scene.
    program.waitFor(u"the new scene "_s + name, [&] {
        // Each poll moves the program's clock on by 400 ms, more than the 300 ms pause. One poll
        // after the pause has begun is enough, and a pause that begins later is still covered by
        // the next poll.
        program.advanceClock(400ms);
        return program.visible(kSceneName) == nullptr;
    });
}

// True once the tile on screen carries `name` and takes presses. A tile not shown yet, or one
// without the label, gives false instead of a failure, so this can be polled as a ready condition.
bool tileReads(const WalkedProgram &program, const QString &tile, const QString &name)
{
    auto *shown = program.visible(tile);
    auto *label = shown ? shown->findChild<presentation::QvLabel *>(u"SceneTileName"_s) : nullptr;
    auto *press = qobject_cast<presentation::QvPressArea *>(shown);
    return label && label->text() == name && press && press->isPressEnabled();
}

void rightClick(const WalkedProgram &program, const QString &name)
{
    QTest::mouseClick(program.require(name), Qt::RightButton);
}

} // namespace

// Expects an open session without scenes and with at least two groups. Each step starts on the
// page or in the dialog the step before it left open, so steps cannot be reordered or dropped
// singly. Two scenes and one scene group remain on the site, and the dashboard tab is open at the
// end.
void walkScenes(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"scenes-empty"_s, u"NoScenesTile"_s, [&] { program.click(u"ScenePageIcon"_s); });
    // The dialog stays open with the name typed in; the next step confirms it. `createScene`
    // cannot be used here, because it would confirm the dialog before it is shown.
    walk.step(WalkStep{
        .name = u"scenes-create-dialog"_s,
        .shows = kSceneName,
        .action =
            [&] {
                program.click(u"FloatingActionButton"_s);
                program.waitFor(u"the create-scene dialog"_s,
                                [&] { return program.visible(kSceneName); });
                program.type(kSceneName, u"Morning"_s);
            },
    });
    walk.step(WalkStep{
        .name = u"scenes-overview"_s,
        .shows = u"SceneTile_1"_s,
        .action =
            [&] {
                program.click(u"CreateSceneDialogConfirmButton"_s);
                program.waitFor(u"the first scene"_s, [&] {
                    program.advanceClock(400ms);
                    return program.visible(kSceneName) == nullptr;
                });
                // A second scene is needed by the selection sheet and by the scene group's picker,
                // which both use two entries. With it in place, the ready check expects Morning,
                // the scene made first, on tile 1.
                createScene(program, u"Evening"_s);
            },
        .ready = [&] { return tileReads(program, u"SceneTile_1"_s, u"Morning"_s); },
    });
    walk.step(u"scenes-selection-sheet"_s, u"SceneOverviewActionsBottomSheet"_s, [&] {
        // The right click opens the selection, so the plain click further down adds the second
        // tile to it. Without a selection the same click opens the scene, as the details step
        // relies on.
        rightClick(program, u"SceneTile_0"_s);
        // Above the sheet of a small window, the second scene is scrolled to.
        program.scrollTo(u"SceneTile_1"_s);
        program.click(u"SceneTile_1"_s);
    });
    // The selection has to end here, or the next click on the tile would change the selection
    // instead of opening the scene.
    program.click(u"BottomSheetCancelButton"_s);

    walk.step(u"scene-details-no-groups"_s, u"NoGroupsMessageBox"_s,
              [&] { program.click(u"SceneTile_1"_s); });
    // The sheet must offer two groups, since the next step picks tiles 0 and 1. The ready check
    // also ends the sheet's slide, so those clicks meet tiles at rest.
    walk.step(WalkStep{
        .name = u"scene-details-group-sheet"_s,
        .shows = u"SelectedOutputTile_1"_s,
        .action = [&] { program.click(u"AddOutputButton"_s); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    // Tile names count from 0, so tile 1 on the page means that both chosen groups arrived.
    walk.step(WalkStep{
        .name = u"scene-details-groups"_s,
        .shows = u"GroupTileScenes_1"_s,
        .action =
            [&] {
                program.click(u"SelectedOutputTile_0"_s);
                program.click(u"SelectedOutputTile_1"_s);
                program.click(u"SideSheetCloseButton"_s);
            },
        // The tiles take taps once the scene has been read again.
        .ready =
            [&] {
                // Tile 0 is the one clicked later to open the configuration, so its loading state
                // is what counts. The cast gives null while the tile is not visible, and the wait
                // goes on.
                auto *tile = qobject_cast<presentation::QvGroupTile *>(
                    program.visible(u"GroupTileScenes_0"_s));
                return tile
                       && tile->loadingState() == presentation::QvGroupTileLoadingState::loaded;
            },
    });
    // Used for the icon and delete dialogs, which each need the menu opened anew. The rename
    // dialog starts from the menu that the menu step leaves open. The entry's visibility is tested
    // first, so the slide is ended only once the menu is there.
    const auto openSceneMenu = [&] {
        program.click(u"SceneDetailsSettingsButton"_s);
        program.waitFor(u"the scene's menu"_s, [&] {
            return program.visible(u"RenameSceneButton"_s) && program.sideSheetsInPlace();
        });
    };
    walk.step(WalkStep{
        .name = u"scene-details-menu"_s,
        .shows = u"RenameSceneButton"_s,
        .action = [&] { program.click(u"SceneDetailsSettingsButton"_s); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    // The menu's dialogs, each left again with Esc.
    walk.step(u"scene-rename-dialog"_s, u"SaveSceneNameButton"_s,
              [&] { program.click(u"RenameSceneButton"_s); });
    program.closeDialog();
    walk.step(u"scene-icon-dialog"_s, u"SelectSceneIconDialogGrid"_s, [&] {
        openSceneMenu();
        program.click(u"ChangeIconSceneButton"_s);
    });
    program.closeDialog();
    // The step waits for the cancel button because `QvDialogConfirm` is already visible in the
    // menu and could not tell the question from it.
    walk.step(u"scene-delete-question"_s, u"QvDialogCancel"_s, [&] {
        openSceneMenu();
        // The menu's delete entry carries the name of a dialog's confirmation.
        program.click(u"QvDialogConfirm"_s);
    });
    // Esc declines the deletion; the scene must survive, as the configuration steps work on its
    // groups.
    program.closeDialog();

    // Hall has luminaires but no sensors: each tab tells so once.
    walk.step(u"scene-configuration-presence-hint"_s, u"QvHintDialogDontShowAgainCheckbox"_s,
              [&] { program.click(u"GroupTileScenes_0"_s); });
    // Confirming the hint uncovers the presence tab beneath it.
    walk.step(u"scene-configuration-presence"_s, u"PresenceDetectionOnOffSwitch"_s,
              [&] { program.click(u"QvDialogConfirm"_s); });
    walk.step(WalkStep{
        .name = u"scene-configuration-brightness-pending"_s,
        .shows = u"BrightnessSlider"_s,
        .action =
            [&] {
                program.click(u"SceneConfigurationTabBrightness"_s);
                // The brightness tab brings a hint of its own, which has to go before the switch
                // is used. `closeHint` waits for it, so a hint that arrives late cannot end up
                // over the switch.
                program.closeHint();
                program.flip(u"LightControlOnOffSwitch"_s);
            },
        .ready =
            [&] {
                // The flipped switch leaves a pending change, and the save button having an action
                // is the sign that the page has noticed it.
                auto *save = qobject_cast<presentation::QvButton *>(
                    program.visible(u"SceneConfigurationSaveButton"_s));
                return save && save->hasAction();
            },
    });
    // No hint is awaited here: this tab's was confirmed before, and `closeHint` would fail if none
    // came.
    walk.step(u"scene-configuration-presence-pending"_s, u"PresenceDetectionOnOffSwitch"_s,
              [&] { program.click(u"SceneConfigurationTabPresenceDetection"_s); });
    walk.step(u"scene-configuration-colour"_s, u"ColorTemperatureSlider"_s, [&] {
        program.click(u"SceneConfigurationTabColorTemp"_s);
        program.closeHint();
    });
    // With the change still unsaved, going back asks first instead of leaving the page.
    walk.step(u"scene-configuration-save-reminder"_s, u"SaveReminderDialogSaveButton"_s,
              [&] { program.click(u"AppBarBackButton"_s); });
    walk.step(WalkStep{
        .name = u"scene-transfer-table"_s,
        .shows = u"ChangedParameterTile"_s,
        .action = [&] { program.click(u"SaveReminderDialogSaveButton"_s); },
        .ready =
            [&] {
                // The transfer is given time on the program's clock, 200 ms for each poll, so five
                // polls make one second.
                program.advanceClock(200ms);
                return program.visible(u"TransferSceneConfigurationPage"_s) != nullptr;
            },
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the configuration page again"_s,
                    [&] { return program.visible(u"SceneConfigurationRoutePage"_s); });
    // Back on the page, its tabs may tell again that no sensor is linked:
    // the installer closes each hint first.
    for (int hint = 0; hint < 3 && program.appears(u"QvHintDialogDontShowAgainCheckbox"_s, 2s);
         ++hint) {
        // At most three hints are closed, and the loop ends as soon as none appears within 2 s. A
        // page without hints is therefore no failure here, unlike with `closeHint`.
        program.click(u"QvDialogConfirm"_s);
        // The closed hint has to be gone before the next search, or its checkbox could be taken
        // for another hint.
        presentation::test::OverlayTestWindow::settle();
    }
    // Both pages name their back button alike, so the details page is awaited between the two
    // clicks.
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the scene details again"_s,
                    [&] { return program.visible(u"SceneDetailsRoutePage"_s); });
    program.click(u"AppBarBackButton"_s);

    walk.step(u"scene-groups-empty"_s, u"NoSceneGroupsTile"_s,
              [&] { program.click(u"SceneGroupsTab"_s); });
    walk.step(u"scene-groups"_s, u"SceneGroupTile_0"_s, [&] {
        program.click(u"CreateSceneGroupButton"_s);
        program.waitFor(u"the naming dialog"_s,
                        [&] { return program.visible(u"QvDialogTextField"_s); });
        program.type(u"QvDialogTextField"_s, u"All day"_s);
        program.click(u"QvDialogConfirm"_s);
    });
    walk.step(u"scene-group-details-empty"_s, u"SceneGroupDetailsNoScenesTile"_s,
              [&] { program.click(u"SceneGroupTile_0"_s); });
    walk.step(WalkStep{
        .name = u"scene-group-picker"_s,
        .shows = u"SceneChangeGrid"_s,
        .action = [&] { program.click(u"SelectedOutputScenesButton"_s); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    // The picker reuses the tile names of the group sheet, but its entries are scenes. Both are
    // chosen, and `SelectedOutputScene_1` shows only with the second.
    walk.step(u"scene-group-details"_s, u"SelectedOutputScene_1"_s, [&] {
        program.click(u"SelectedOutputTile_0"_s);
        program.click(u"SelectedOutputTile_1"_s);
        program.click(u"SideSheetCloseButton"_s);
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the scene groups again"_s,
                    [&] { return program.visible(u"SceneGroupTile_0"_s); });
    // Puts the page back on its scenes tab before leaving, so it is not left on the scene groups.
    program.click(u"ScenesTab"_s);
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
