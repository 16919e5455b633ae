// The automation area's steps: the site-location dialog from the dashboard
// menu, with a position inside the polar circle that shows its hint.

#include "area_walks.h"
#include "program_walk.h"
#include "walked_program.h"

using namespace Qt::StringLiterals;

namespace orbilume::walk {

void walkAutomation(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"location-dialog"_s, u"LatTextFieldKey"_s, [&] {
        program.click(u"DashboardMenuButton"_s);
        program.waitFor(u"the dashboard menu"_s, [&] { return program.visible(u"Location"_s); });
        program.click(u"Location"_s);
    });
    walk.step(u"location-dialog-polar"_s, u"LocationDialogPolarHint"_s,
              [&] { program.type(u"LatTextFieldKey"_s, u"70.5"_s); });
    walk.step(u"location-dialog-closed"_s, u"DeviceSection"_s, [&] { program.closeDialog(); });
}

} // namespace orbilume::walk
