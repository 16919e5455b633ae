#include "area_walks.h"

#include "program_walk.h"
#include "walked_program.h"

#include "presentation/kit/overlays/qv_side_sheet.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

void walkSession(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"session-root"_s, u"Menubar"_s);
    struct MenuPage
    {
        QString step;
        QString tile;
        QString page;
    };
    // The stand-in is no premium gateway: its devices tab opens on the
    // interface details.
    const std::array<MenuPage, 5> pages{{
        {u"menu-structures"_s, u"StructurePageIcon"_s, u"StructureOverviewRoutePage"_s},
        {u"menu-devices"_s, u"DevicesPageIcon"_s, u"DeviceInterfaceDetailsRoutePage"_s},
        {u"menu-inputs"_s, u"InputsPageIcon"_s, u"InputOverviewRoutePage"_s},
        {u"menu-scenes"_s, u"ScenePageIcon"_s, u"SceneOverviewRoutePage"_s},
        {u"menu-automation"_s, u"AutomationPageIcon"_s, u"AutomationOverviewRoutePage"_s},
    }};
    for (const MenuPage &page : pages) {
        walk.step(page.step, page.page, [&] { program.click(page.tile); });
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
                const auto *sheet = program.window()->findChild<presentation::QvSideSheetRoute *>();
                return sheet && !sheet->isSliding();
            },
    });
    program.closeDialog();
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
