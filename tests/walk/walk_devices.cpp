// The devices tab: the DALI line of the stand-in's demo site with its
// lights, a device's side sheet and the delete question, the line control
// sheet, and a DALI search while it runs and after it has ended.

#include "area_walks.h"
#include "program_walk.h"
#include "walked_program.h"

#include "presentation/kit/overlays/qv_side_sheet.h"

#include <QWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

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

} // namespace

void walkDevices(ProgramWalk &walk, WalkedProgram &program)
{
    const QString lights = u"devicesRecognizedLuminairesSection"_s;
    walk.step(WalkStep{
        .name = u"devices-line-details"_s,
        .shows = lights,
        .action = [&] { program.openTab(u"DevicesTabRouter"_s); },
        .note = u"opened by the walk: the menu bar does not exist yet"_s,
    });
    walk.step(WalkStep{
        .name = u"devices-device-side-sheet"_s,
        .shows = u"DeviceFailureSideSheet"_s,
        .action = [&] { program.click(firstDeviceTile(program)); },
        .ready =
            [&] {
                const auto *route = program.window()->findChild<presentation::QvSideSheetRoute *>();
                return route != nullptr && !route->isSliding();
            },
    });
    walk.step(u"devices-delete-question"_s, u"QvDialog"_s,
              [&] { program.click(u"DeviceFailureSideSheetDelete"_s); });
    walk.step(WalkStep{
        .name = u"devices-delete-refused"_s,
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
        .shows = lights,
        .action =
            [&] {
                for (int poll = 0; poll < 4; ++poll) {
                    program.advanceClock(3s);
                }
            },
    });
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
