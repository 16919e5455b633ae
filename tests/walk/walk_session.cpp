/*
 * Walks the program through its menu pages, the connection page's menu and a dashboard with a
 * floor plan, one named step at a time. Each step acts on the `WalkedProgram`, then names the
 * control to be shown and, where that is not enough, a condition for the page being ready. The
 * three walks begin in different places: in an open session, on the connection page, and on the
 * connection page with a gateway's address to log in to. Dialogs and side sheets opened by a step
 * stay open until a later line closes them, so the order within a walk matters.
 */
#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "support/run_task.h"

#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

/// The dashboard's floor plan once it shows its device positions.
/// Taps the device position `id` of the floor plan on screen.
void tapPosition(const WalkedProgram &program, const QString &id)
{
    // `planOnScreen` gives a plan only when it has a cubit and at least one position, so the cubit
    // is used below without another check.
    presentation::FloorPlanRenderer *plan = program.planOnScreen();
    const application::FloorPlanDevicePosition *position =
        plan ? plan->cubit()->state().devicePositions->find(id) : nullptr;
    // Covers both a plan that is not on screen and an id the plan does not know.
    if (!position) {
        throw WalkFailure(u"the floor plan shows no position %1"_s.arg(id));
    }
    // The centre is in plan coordinates, while the click needs a pixel of the widget. `planToArea`
    // converts with the view's present state, so the click follows zoom and offset held there.
    const domain::Point centre = position->centre();
    QTest::mouseClick(plan, Qt::LeftButton, {},
                      plan->cubit()->state().planToArea(QPointF(centre.x, centre.y)).toPoint());
}

} // namespace

// Needs an open session on the untouched demo site: the scenes and automation pages are recognised
// by their empty tiles, which a site with entries would not show.
void walkSession(ProgramWalk &walk, WalkedProgram &program)
{
    // Nothing is clicked for this step; the menu bar has to come with the session itself.
    walk.step(u"session-root"_s, u"Menubar"_s);
    struct MenuPage
    {
        QString step;
        QString tile;
        /// What the page shows once it has read the gateway.
        QString loaded;
        /// Whether its picture waits until no tile has its loading look.
        bool waitsForTiles = false;
    };
    // The stand-in is no premium gateway: its devices tab opens on the
    // interface details, loaded once the line's lights are counted. The
    // demo site has no building, scenes or schedules: those pages are
    // loaded once their empty tiles show, the groups once the first tile.
    const std::array<MenuPage, 5> pages{{
        {u"menu-structures"_s, u"StructurePageIcon"_s, u"StructureOverviewSelectCreateButton"_s,
         true},
        {u"menu-devices"_s, u"DevicesPageIcon"_s, u"devicesRecognizedLuminairesSection"_s, true},
        {u"menu-inputs"_s, u"InputsPageIcon"_s, u"GroupPageTile_0"_s, true},
        {u"menu-scenes"_s, u"ScenePageIcon"_s, u"NoScenesTile"_s, true},
        {u"menu-automation"_s, u"AutomationPageIcon"_s, u"NoSchedulesInfoTile"_s, true},
    }};
    // Each entry becomes one step: its icon is clicked, then the page's own control has to show.
    // That control matters because `nothingLoading` alone is also true on a page that has no tiles
    // yet.
    for (const MenuPage &page : pages) {
        walk.step(
            WalkStep{.name = page.step,
                     .shows = page.loaded,
                     .action = [&] { program.click(page.tile); },
                     .ready = [&] { return !page.waitsForTiles || program.nothingLoading(); }});
    }
    walk.step(u"menu-dashboard"_s, u"DeviceSection"_s,
              [&] { program.click(u"DashboardPageIcon"_s); });
    walk.step(WalkStep{
        .name = u"dashboard-menu-administrator"_s,
        .shows = u"ReloadButton"_s,
        .action = [&] { program.click(u"DashboardMenuButton"_s); },
        // The picture once the menu has slid in.
        .ready =
            [&] {
                // `isSliding` is only asked, so the sheet comes to rest by itself, whereas
                // `sideSheetsInPlace` would end the slide at once. While there is no sheet the
                // answer is false and the wait goes on.
                const auto *sheet = program.window()->findChild<presentation::QvSideSheetRoute *>();
                return sheet && !sheet->isSliding();
            },
    });
    program.closeDialog();
    program.openTab(u"DashboardTabRouter"_s);
    // Several tiles may share this name; `click` takes the last visible one in the window's child
    // order.
    walk.step(u"dashboard-light-control"_s, u"LightControlBottomSheet"_s,
              [&] { program.click(u"QvGroupTile"_s); });
    program.closeDialog();
}

// Starts and ends on the connection page, without a session.
void walkConnectionMenu(ProgramWalk &walk, WalkedProgram &program)
{
    // Used twice, because the menu has to be opened again after the preview page.
    const auto openMenu = [&] { program.click(u"ConnectionPageContextMenuButton"_s); };
    walk.step(WalkStep{
        .name = u"connection-menu"_s,
        .shows = u"FloorplanPreviewButton"_s,
        .action = openMenu,
        // Signed out of the cloud portal: its section shows the teaser.
        .ready = [&] { return program.sideSheetsInPlace() && program.visible(u"QvOneTeaser"_s); },
    });
    walk.step(u"import-preview"_s, u"SelectPreviewButtonKey"_s,
              [&] { program.click(u"FloorplanPreviewButton"_s); });
    walk.step(WalkStep{
        .name = u"import-preview-plan"_s,
        .shows = u"floorPlanRenderer"_s,
        .action =
            [&] {
                // The file has to be set before the button is clicked, since the file dialog is
                // answered from it without a user. The path starts at the test's source folder, so
                // it does not depend on the working directory.
                program.chooseFiles({QStringLiteral(QT_TESTCASE_SOURCEDIR)
                                     + u"/../infrastructure/structure_import/fixtures/"
                                       "floor_mm.dxf"_s});
                program.click(u"SelectPreviewButtonKey"_s);
            },
        .ready =
            [&] {
                // The preview is ready once the drawing's rooms are read. `planOnScreen` would not
                // do here, as it waits for device positions.
                const auto *plan = qobject_cast<presentation::FloorPlanRenderer *>(
                    program.visible(u"floorPlanRenderer"_s));
                return plan && plan->cubit() && !plan->cubit()->state().rooms->isEmpty();
            },
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the connection page after the preview"_s,
                    [&] { return program.visible(u"ConnectionPageContextMenuButton"_s); });
    walk.step(u"insert-credentials-dialog"_s, u"InsertCredentialsDialogIpAddressInputField"_s, [&] {
        openMenu();
        program.waitFor(u"the connection page's menu"_s,
                        [&] { return program.visible(u"ManualConnectButton"_s); });
        program.click(u"ManualConnectButton"_s);
    });
    program.closeDialog();
}

// Starts on the connection page and returns there by logging out.
void walkDashboardOnAPlan(ProgramWalk &walk, WalkedProgram &program, const QString &address,
                          const QString &password)
{
    // `logIn` instead of `logInTrusting`, because the answer to the certificate question is the
    // action of the first step.
    program.logIn(address, u"administrator"_s, password);
    program.waitFor(u"the plan gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s); });
    walk.step(WalkStep{
        .name = u"dashboard-floor-plan"_s,
        .shows = u"DashboardFloorPlan"_s,
        .action = [&] { program.click(u"QvDialogConfirm"_s); },
        .ready = [&] { return program.planOnScreen() != nullptr; },
    });
    // The position id has to exist in the gateway's plan, or `tapPosition` throws.
    walk.step(u"dashboard-floor-plan-light-control"_s, u"LightControlBottomSheet"_s,
              [&] { tapPosition(program, u"p-13"_s); });
    program.closeDialog();
    walk.step(WalkStep{
        .name = u"dashboard-floor-plan-filter"_s,
        .shows = u"FloorPlanToggleButton"_s,
        .action = [&] { program.click(u"QvFilterButton"_s); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    walk.step(u"dashboard-plan-site-list"_s, u"DashboardScrollable"_s, [&] {
        program.click(u"SegmentedButtonOption_1"_s);
        // Choosing the list leaves the filter sheet open over it, so the sheet is closed within
        // the step.
        program.closeDialog();
    });
    program.logOut();
}

} // namespace orbilume::walk
