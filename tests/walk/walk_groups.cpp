/*
 * Walks the light groups through the inputs page: a group's details with a light selected, the
 * unassigned lights, and a new group's name being refused. The steps run in order, each clicking
 * on the page the one before left open.
 */
#include "area_walks.h"
#include "program_walk.h"
#include "walked_program.h"

using namespace Qt::StringLiterals;

namespace orbilume::walk {

void walkGroups(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"inputs-groups-tab"_s, u"GroupPageTile_2"_s,
              [&] { program.click(u"InputsPageIcon"_s); });
    walk.step(u"group-details-hall"_s, u"luminaire_num_7"_s,
              [&] { program.click(u"GroupPageTile_0"_s); });
    walk.step(u"group-details-light-selected"_s, u"AssignGroupTile_0"_s,
              [&] { program.click(u"luminaire_num_0"_s); });
    // One click back leaves the details even with a light still selected.
    walk.step(u"inputs-groups-tab-again"_s, u"GroupPageTile_0"_s,
              [&] { program.click(u"AppBarBackButton"_s); });
    walk.step(u"unassigned-lights"_s, u"luminaire_num_1"_s,
              [&] { program.click(u"UnassignedLightsButton"_s); });
    walk.step(u"inputs-after-unassigned"_s, u"GroupPageTile_0"_s,
              [&] { program.click(u"AppBarBackButton"_s); });
    // The field is there before anything is typed, so the step also waits for its error on the 41
    // letters.
    walk.step(WalkStep{
        .name = u"create-group-refused-name"_s,
        .shows = u"QvDialogTextField"_s,
        .action =
            [&] {
                program.click(u"FloatingActionButton"_s);
                program.type(u"QvDialogTextField"_s, QString(41, u'a'));
            },
        .ready = [&] { return program.errorOf(u"QvDialogTextField"_s).has_value(); },
    });
    // The name is never confirmed, so the walk adds no group.
    program.closeDialog();
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
