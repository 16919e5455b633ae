// The devices tab: the DALI line of the stand-in's demo site with its
// lights, a device's side sheet and the delete question, the line control
// sheet, and a DALI search while it runs and after it has ended. Then a
// premium installation being commissioned, on a stand-in of its own: the
// line overview while a line is searched, the device assignment on the plan
// and as a list with its sheets, deletions confirmed and refused by the
// gateway, and the sensors tab showing a motion the gateway reports. Last,
// a premium gateway whose Ethernet couplers have a firmware update.

#include "area_walks.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_segmented_button.h"
#include "presentation/support/overlay_test_window.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kPassword = u"Stand-1n!pass"_s;
const QString kLine = u"ethernet_0011223344aa_9001"_s;
const QString kSearchedLine = u"ethernet_0011223344aa_9002"_s;

/// The object name of the first device tile on screen.
QString firstDeviceTile(const WalkedProgram &program)
{
    for (const QWidget *widget : program.window()->findChildren<QWidget *>()) {
        if (widget->objectName().startsWith(u"DeviceTile_"_s) && widget->isVisible()) {
            return widget->objectName();
        }
    }
    return u"DeviceTile_"_s;
}

/// The tile of the device at `address` on the commissioning site's first line.
QString tileOnLine(int address)
{
    return u"DeviceTile_rest/mods/dali/interfaces/%1/devices/%2"_s.arg(kLine).arg(address);
}

bool sideSheetResting(const WalkedProgram &program)
{
    const auto *route = program.window()->findChild<presentation::QvSideSheetRoute *>();
    return route != nullptr && !route->isSliding();
}

/// Holds the pointer on a plan position until it counts as a long press.
void longPressPosition(WalkedProgram &program, const QString &positionId)
{
    // A layout still settling (the page's rows, its scroll bar) refits the
    // plan: the point is read once it rests.
    presentation::test::OverlayTestWindow::settle();
    auto *renderer =
        qobject_cast<presentation::FloorPlanRenderer *>(program.require(u"floorPlanRenderer"_s));
    if (renderer == nullptr || renderer->cubit() == nullptr) {
        throw WalkFailure(u"the floor plan shows no plan"_s);
    }
    const auto &plan = renderer->cubit()->state();
    const auto *position = plan.devicePositions->find(positionId);
    if (position == nullptr) {
        throw WalkFailure(u"the plan has no position %1"_s.arg(positionId));
    }
    const domain::Point centre = position->centre();
    const QPointF at = plan.planToArea(QPointF(centre.x, centre.y));
    sendMouse(renderer, QEvent::MouseButtonPress, at, Qt::LeftButton);
    program.advanceClock(presentation::FloorPlanRenderer::kLongPressTimeout + 100ms);
    sendMouse(renderer, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

/// Opens a device's side sheet on the line details and asks to delete it.
void askToDelete(WalkedProgram &program, const QString &tile)
{
    // After a deletion the line's devices are read more than once, as the
    // gateway settles (time passes while it answers): the tile comes back.
    program.waitFor(u"the device's tile"_s, [&] {
        program.passTime(500ms);
        return program.visible(tile) != nullptr;
    });
    program.click(tile);
    program.waitFor(u"the device's side sheet"_s, [&] { return sideSheetResting(program); });
    program.click(u"DeviceFailureSideSheetDelete"_s);
    program.waitFor(u"the delete question"_s,
                    [&] { return program.visible(u"QvDialog"_s) != nullptr; });
}

void walkDemoLine(ProgramWalk &walk, WalkedProgram &program)
{
    const QString lights = u"devicesRecognizedLuminairesSection"_s;
    walk.step(u"devices-line-details"_s, lights, [&] { program.click(u"DevicesPageIcon"_s); });
    walk.step(WalkStep{
        .name = u"devices-device-side-sheet"_s,
        .shows = u"DeviceFailureSideSheet"_s,
        .action = [&] { program.click(firstDeviceTile(program)); },
        .ready = [&] { return sideSheetResting(program); },
    });
    walk.step(u"devices-delete-question"_s, u"QvDialog"_s,
              [&] { program.click(u"DeviceFailureSideSheetDelete"_s); });
    walk.step(WalkStep{
        .name = u"devices-delete-cancelled"_s,
        .shows = lights,
        .action =
            [&] {
                program.closeDialog();
                program.closeDialog();
            },
        .ready = [&] { return program.visible(u"DeviceFailureSideSheet"_s) == nullptr; },
    });
    walk.step(u"devices-line-control"_s, u"InterfaceControlBottomSheet"_s,
              [&] { program.click(u"DevicesDaliControl"_s); });
    walk.step(WalkStep{
        .name = u"devices-dali-search-running"_s,
        .shows = u"DevicesFoundHeading"_s,
        .action =
            [&] {
                program.closeDialog();
                program.click(u"DevicesDaliSearch"_s);
            },
    });
    walk.step(WalkStep{
        .name = u"devices-dali-search-finished"_s,
        .shows = u"DaliSearchFinishedSnackBar"_s,
        .action =
            [&] {
                // Polled every 3 s until the search has ended and says what
                // it found.
                for (int poll = 0; poll < 4 && !program.visible(u"DaliSearchFinishedSnackBar"_s);
                     ++poll) {
                    program.passTime(3s);
                }
            },
    });
    // The notice goes by itself; the next pages are drawn without it. The
    // writes of the search are saved meanwhile: time passes as the gateway
    // answers.
    program.passTime(10s);
}

void walkAssignment(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(WalkStep{
        .name = u"device-assignment-plan"_s,
        .shows = u"floorPlanRenderer"_s,
        .action = [&] { program.click(u"DevicesAssignmentAction"_s); },
        .ready = [&] { return program.visible(tileOnLine(1)) != nullptr; },
    });
    walk.step(WalkStep{
        .name = u"device-assignment-light-chosen"_s,
        .shows = u"AutoplayButton"_s,
        .action = [&] { program.click(tileOnLine(1)); },
    });
    walk.step(WalkStep{
        .name = u"device-assignment-position-sheet"_s,
        .shows = u"DeviceAssignmentSheetDeviceEntryCard"_s,
        .action = [&] { longPressPosition(program, u"p-11"_s); },
        .ready = [&] { return sideSheetResting(program); },
    });
    program.closeDialog();
    walk.step(WalkStep{
        .name = u"device-assignment-filter"_s,
        .shows = u"FloorPlanToggleButton"_s,
        .action = [&] { program.click(u"DeviceAssignmentsFilterAction"_s); },
        .ready = [&] { return sideSheetResting(program); },
    });
    walk.step(WalkStep{
        .name = u"device-assignment-rooms"_s,
        .shows = u"QvRoomTile_403"_s,
        .action =
            [&] {
                // The toggle's second segment: the logical view.
                const auto *toggle = qobject_cast<presentation::QvSegmentedButtonBase *>(
                    program.require(u"FloorPlanToggleButton"_s));
                QTest::mouseClick(toggle->segment(1), Qt::LeftButton);
                program.closeDialog();
            },
        .ready = [&] { return program.visible(u"QvStructureFilterSideSheet"_s) == nullptr; },
    });
    walk.step(WalkStep{
        .name = u"device-assignment-autoplay"_s,
        .shows = u"AutoplayPauseButton"_s,
        .action = [&] { program.click(u"AutoplayButton"_s); },
    });
    // Back from the first light to the last device of the walk, the
    // sensor, which goes into the lobby (the sensors tab shows it there).
    program.click(u"AutoplayPrevButton"_s);
    program.click(u"QvRoomTile_403"_s);
    program.waitFor(u"the sensor placed in the lobby"_s, [&] {
        return program.visible(tileOnLine(1)) != nullptr
               && program.visible(u"DeviceTile_"_s + kLine + u"-5"_s) == nullptr;
    });
    walk.step(WalkStep{
        .name = u"device-assignment-room-sheet"_s,
        .shows = u"DevicesOfRoomSection"_s,
        .action =
            [&] {
                QWidget *room = program.require(u"QvRoomTile_403"_s);
                const QPoint centre = room->rect().center();
                QContextMenuEvent press(QContextMenuEvent::Mouse, centre,
                                        room->mapToGlobal(centre));
                QCoreApplication::sendEvent(room, &press);
            },
        .ready = [&] { return sideSheetResting(program); },
    });
    program.closeDialog();
    program.click(u"AppBarBackButton"_s);
}

void walkDeletions(ProgramWalk &walk, WalkedProgram &program, StandInProcess &gateway)
{
    const QString lights = u"devicesRecognizedLuminairesSection"_s;
    const QString failed =
        program.registry().get<l10n::AppLocalizations>()->simple_text_constant_error_occurred();
    walk.step(WalkStep{
        .name = u"devices-delete-confirmed"_s,
        // The list is read again meanwhile: the page's list stays on screen,
        // its sections come back.
        .shows = u"DevicesList"_s,
        .action =
            [&] {
                askToDelete(program, tileOnLine(3));
                program.click(u"QvDialogConfirm"_s);
            },
        .ready =
            [&] {
                // The groups and structures are read once the gateway has
                // settled after the deletion: time passes while it answers.
                if (program.visible(u"DeviceDeletedSnackBar"_s) == nullptr) {
                    program.passTime(500ms);
                }
                return program.visible(lights) != nullptr
                       && program.visible(tileOnLine(3)) == nullptr
                       && program.visible(u"DeviceDeletedSnackBar"_s) != nullptr;
            },
    });
    program.passTime(10s);
    // Lights are deleted with "rest/devices/lights?deviceId=N". Only the
    // deletion is refused: the page reads the lights again in the background
    // as the gateway settles, and a refused read raises the session's error
    // dialog, as it should, before the page's own notice.
    gateway.command(u"refuse DELETE rest/devices/lights"_s);
    walk.step(WalkStep{
        .name = u"devices-delete-refused"_s,
        .shows = u"QvDialogTitle"_s,
        .action =
            [&] {
                askToDelete(program, tileOnLine(2));
                program.click(u"QvDialogConfirm"_s);
            },
        .ready =
            [&] {
                // The page's notice says that the deletion failed; the
                // session's error dialog, which every refused request
                // raises, waits until it is closed.
                const auto *title =
                    qobject_cast<presentation::QvLabel *>(program.visible(u"QvDialogTitle"_s));
                return title && title->text() == failed;
            },
        .expects = {ShownFailure::failureNotice},
    });
    walk.step(WalkStep{
        .name = u"devices-delete-refused-session-error"_s,
        .shows = u"QvErrorDialogLogout"_s,
        .action = [&] { program.click(u"QvDialogConfirm"_s); },
        .expects = {ShownFailure::errorDialog},
    });
    gateway.command(u"accept"_s);
    // The way on from a session error: logging out and in again.
    program.click(u"QvErrorDialogLogout"_s);
    program.waitFor(u"the connection page after the logout"_s, [&] {
        return program.visible(u"InsertCredentialsDialogConnectButton"_s) != nullptr;
    });
    program.logIn(gateway.address(), kAdministrator, kPassword);
    program.waitFor(u"the commissioning gateway's dashboard again"_s,
                    [&] { return program.visible(u"SceneSection"_s) != nullptr; });
}

/// The interface overview of a premium gateway whose Ethernet couplers have
/// a firmware update: the tile that offers it, then its dialog while it
/// runs and when it has ended. Ends logged out.
void walkCouplerUpdate(ProgramWalk &walk, WalkedProgram &program)
{
    StandInProcess gateway({.address = test::nextLoopbackHost(),
                            .password = kPassword,
                            .site = u"dali_ethernet"_s,
                            .premium = true});
    program.logInTrusting(gateway.address(), kAdministrator, kPassword);
    walk.step(WalkStep{
        .name = u"devices-coupler-update-available"_s,
        .shows = u"GatewayUpdateAvailableTile"_s,
        .action = [&] { program.click(u"DevicesPageIcon"_s); },
        .ready =
            [&] {
                const QWidget *start = program.visible(u"GatewayUpdateButton"_s);
                return start != nullptr && start->isEnabled() && program.nothingLoading();
            },
    });
    // The progress is read every 2 s of the program's clock.
    const auto progress = [&] {
        const auto *bar = qobject_cast<presentation::QvLinearProgressIndicator *>(
            program.visible(u"GatewayUpdateDialogProgress"_s));
        return bar != nullptr ? bar->value() : 0.0;
    };
    walk.step(WalkStep{
        .name = u"devices-coupler-update-running"_s,
        .shows = u"GatewayUpdateDialog"_s,
        .action =
            [&] {
                program.click(u"GatewayUpdateButton"_s);
                program.waitAdvancingClock(u"the update's first progress"_s, 2s, 100ms,
                                           [&] { return progress() > 0.0 && progress() < 1.0; });
            },
        .ready = [&] { return program.visible(u"GatewayUpdateDialogCancel"_s) != nullptr; },
    });
    walk.step(WalkStep{
        .name = u"devices-coupler-update-done"_s,
        .shows = u"GatewayUpdateDialogOk"_s,
        .action =
            [&] {
                program.waitAdvancingClock(u"the update's end"_s, 2s, 100ms, [&] {
                    return program.visible(u"GatewayUpdateDialogOk"_s) != nullptr;
                });
            },
    });
    program.click(u"GatewayUpdateDialogOk"_s);
    program.logOut();
}

} // namespace

void walkDevices(ProgramWalk &walk, WalkedProgram &program)
{
    walkDemoLine(walk, program);

    // A premium installation being commissioned, on a gateway of its own;
    // the walk comes back to the demo gateway at the end.
    const QString demo = program.connectedAddress();
    StandInProcess gateway({.address = test::nextLoopbackHost(),
                            .password = kPassword,
                            .site = u"commissioning"_s,
                            .premium = true});
    program.logOut();
    program.logIn(gateway.address(), kAdministrator, kPassword);
    program.waitFor(u"the commissioning gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s) != nullptr; });
    program.click(u"QvDialogConfirm"_s);
    // A premium site with a plan opens its dashboard on the plan.
    program.waitFor(u"the commissioning gateway's dashboard"_s,
                    [&] { return program.visible(u"SceneSection"_s) != nullptr; });

    walk.step(WalkStep{
        .name = u"devices-overview-searching"_s,
        .shows = u"QvDeviceInterfaceTile_"_s + kSearchedLine,
        .action = [&] { program.click(u"DevicesPageIcon"_s); },
        .ready = [&] { return program.visible(u"QvDeviceInterfaceTile_"_s + kLine) != nullptr; },
    });
    walk.step(u"devices-commissioning-line"_s, u"devicesRecognizedPushButtonsSection"_s,
              [&] { program.click(u"QvDeviceInterfaceTile_"_s + kLine); });
    walkAssignment(walk, program);
    walkDeletions(walk, program, gateway);

    walk.step(u"inputs-sensors-tab"_s, u"SensorTile_0"_s, [&] {
        program.click(u"InputsPageIcon"_s);
        // The site has a plan: the inputs page follows the filter onto it,
        // and the sensors tab is in the page's other view.
        if (program.visible(u"InputOverviewFloorPlan"_s) != nullptr) {
            test::runTask(
                program.registry().get<application::StructureFilterCubit>()->isFloorPlanVisible(
                    false));
        }
        program.waitFor(u"the inputs page's tabs"_s, [&] {
            return program.visible(u"InputOverviewPageSensorsTab"_s) != nullptr;
        });
        program.click(u"InputOverviewPageSensorsTab"_s);
    });
    QElapsedTimer sinceMotion;
    walk.step(WalkStep{
        .name = u"inputs-sensors-motion"_s,
        .shows = u"SensorTile_0"_s,
        .ready =
            [&] {
                // The tab subscribes its motion sensors once shown: the
                // gateway reports the motion again until it is on screen.
                if (!sinceMotion.isValid() || sinceMotion.elapsed() > 500) {
                    gateway.command(u"motion 61 on"_s);
                    sinceMotion.start();
                }
                return program.visible(u"SensorTileActivityMark"_s) != nullptr;
            },
    });

    program.logOut();
    walkCouplerUpdate(walk, program);
    program.logIn(demo, kAdministrator, kPassword);
    program.waitFor(u"the demo gateway's dashboard"_s,
                    [&] { return program.visible(u"DashboardAppBar"_s) != nullptr; });
}

} // namespace orbilume::walk
