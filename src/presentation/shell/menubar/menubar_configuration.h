#pragma once

#include "application/navigation/menubar_navigation_cubit.h"
#include "presentation/kit/app_icons.h"

#include <QString>

#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

enum class MenubarOrientation
{
    left,
    bottom,
};

/// Which users a menu-bar entry is for.
enum class UserType
{
    all,
    adminOnly,
    controllerOnly,
};

/// A menu-bar page and the users it is offered to.
struct MenubarEntry
{
    application::MenubarPageId pageId;
    UserType userType = UserType::all;

    bool suitableForUser(bool isAdmin) const;
    /// The tab route of `pageId` ("DashboardTabRouter", ...).
    static QString pageToRoute(application::MenubarPageId pageId);
};

struct MenubarConfiguration
{
    static const std::vector<MenubarEntry> &entries();
    /// The pages the user may open, in entry order. Every device class may
    /// open every page, so `forLargeScreen` changes nothing.
    static std::vector<application::MenubarPageId> getSuitablePages(bool isAdmin,
                                                                    bool forLargeScreen);
};

/// What a tile of the menu bar shows for a page, and its key.
struct MenubarItem
{
    application::MenubarPageId pageId;
    QString title;
    AppIcons icon;
    QString key;

    /// The six tiles, in menu order (the page "more" has none).
    static std::vector<MenubarItem> all(const l10n::AppLocalizations &texts);
};

} // namespace orbilume::presentation
