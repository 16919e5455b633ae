#include "area_walks.h"

#include "program_walk.h"
#include "stand_in_process.h"
#include "walked_program.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

void walkInputs(ProgramWalk &walk, WalkedProgram &program, const StandInProcess &gateway)
{
    walk.step(u"inputs-pushbuttons-tab"_s, u"SwitchTile_1"_s, [&] {
        program.click(u"InputsPageIcon"_s);
        program.click(u"InputOverviewPageSwitchesTab"_s);
    });
    walk.step(u"inputs-assign-pushbutton-dialog"_s, u"AssignSwitchDialogPicture"_s,
              [&] { program.click(u"SectionWidgetButton"_s); });
    // A press on the coupler's first button, a colour touch dim, closes the
    // dialog with that input and opens its configuration.
    walk.step(u"input-details-colour-touch-dim"_s, u"ShortButtonPressDropdown"_s,
              [&] { gateway.command(u"press 41 Pressed"_s); });
    gateway.command(u"press 41 Released"_s);
    program.advanceClock(1s);
    for (int back = 0; back < 3 && program.visible(u"SwitchTile_0"_s) == nullptr; ++back) {
        program.click(u"AppBarBackButton"_s);
    }
    // Back on the tab, the released button shows no mark.
    walk.step(WalkStep{
        .name = u"inputs-pushbuttons-tab-again"_s,
        .shows = u"SwitchTile_0"_s,
        .ready = [&] { return program.visible(u"SwitchTileActivityMark"_s) == nullptr; },
    });
    program.click(u"InputOverviewPageLightGroupsTab"_s);
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
