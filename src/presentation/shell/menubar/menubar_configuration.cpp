/*
 * Holds the fixed tables behind the menu bar: which user may open which page, the tab route of
 * each page, and the title, icon and key of each tile. Menubar::rebuild() walks MenubarItem::all()
 * and keeps the items whose page getSuitablePages() returns, so a new page needs a row in both
 * tables before it gets a tile.
 */
#include "menubar_configuration.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

using application::MenubarPageId;

bool MenubarEntry::suitableForUser(bool isAdmin) const
{
    switch (userType) {
    case UserType::all: return true;
    case UserType::adminOnly: return isAdmin;
    case UserType::controllerOnly: return !isAdmin;
    }
    // Reached only when userType holds a value outside the enumerators.
    return false;
}

QString MenubarEntry::pageToRoute(MenubarPageId pageId)
{
    switch (pageId) {
    case MenubarPageId::dashboard: return QStringLiteral("DashboardTabRouter");
    case MenubarPageId::structure: return QStringLiteral("StructuresTabRouter");
    case MenubarPageId::devices: return QStringLiteral("DevicesTabRouter");
    case MenubarPageId::inputs: return QStringLiteral("InputsTabRouter");
    case MenubarPageId::scenes: return QStringLiteral("ScenesTabRouter");
    case MenubarPageId::automation: return QStringLiteral("AutomationTabRouter");
    case MenubarPageId::more: return QStringLiteral("MoreTabRouter");
    }
    // A value outside the enumerators gives a null string. The page "more" has a route above
    // although it has neither an entry nor a tile.
    return {};
}

const std::vector<MenubarEntry> &MenubarConfiguration::entries()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<MenubarEntry> entries{
        {MenubarPageId::dashboard, UserType::all},
        {MenubarPageId::structure, UserType::adminOnly},
        {MenubarPageId::devices, UserType::adminOnly},
        {MenubarPageId::inputs, UserType::adminOnly},
        {MenubarPageId::scenes, UserType::adminOnly},
        {MenubarPageId::automation, UserType::adminOnly},
    };
    return entries;
}

std::vector<MenubarPageId> MenubarConfiguration::getSuitablePages(bool isAdmin,
                                                                  bool /*forLargeScreen*/)
{
    std::vector<MenubarPageId> pages;
    // An admin gets all six pages, any other user only the dashboard, because the other five
    // entries are adminOnly.
    for (const MenubarEntry &entry : entries()) {
        if (entry.suitableForUser(isAdmin)) {
            pages.push_back(entry.pageId);
        }
    }
    return pages;
}

std::vector<MenubarItem> MenubarItem::all(const l10n::AppLocalizations &texts)
{
    // The position in this list becomes the tile's index, and the key becomes its object name. The
    // titles are copied as text on each call, so existing tiles keep theirs until they are
    // rebuilt.
    return {
        {MenubarPageId::dashboard, texts.simple_text_constant_overview(), AppIcons::overview,
         QStringLiteral("DashboardPageIcon")},
        {MenubarPageId::structure, texts.simple_text_constant_structure(), AppIcons::structure,
         QStringLiteral("StructurePageIcon")},
        {MenubarPageId::devices, texts.simple_text_constant_devices(2), AppIcons::members,
         QStringLiteral("DevicesPageIcon")},
        {MenubarPageId::inputs, texts.simple_text_constant_groups(2), AppIcons::groups,
         QStringLiteral("InputsPageIcon")},
        {MenubarPageId::scenes, texts.simple_text_constant_scenes(2),
         AppIcons::sceneIconDefaultIcon, QStringLiteral("ScenePageIcon")},
        {MenubarPageId::automation, texts.simple_text_constant_automation_short(),
         AppIcons::automation, QStringLiteral("AutomationPageIcon")},
    };
}

} // namespace orbilume::presentation
