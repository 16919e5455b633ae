#pragma once

#include "presentation/kit/qv_context_menu.h"

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the dashboard menu's entries do.
struct DashboardMenuActions
{
    std::function<void()> reconnect;
    std::function<void()> disconnect;
    /// Whether the program has a page for the route `routeName`.
    std::function<bool(const QString &routeName)> hasPage;
    /// Opens the page of `routeName` on the dashboard tab's stack.
    std::function<void(const QString &routeName)> open;
    /// The settings dialogs; an entry whose action is empty is left out.
    std::function<void()> renameHostname = {};
    /// Gateways with the premium feature keep their name: the entry is inert.
    bool canRenameHostname = true;
    std::function<void()> location = {};
    std::function<void()> reset = {};
    /// The "Display" section's brightness scale dialog.
    std::function<void()> brightnessDisplay = {};
};

/// The sections of the dashboard menu for a user: "Tools" for everyone
/// (with the commissioning protocol, backups and templates for
/// administrators), "Settings" and "Display" for administrators. An entry whose page the
/// program does not have is left out, and so is a section left without
/// entries. Each entry first closes the menu (through `close`).
std::vector<QvContextMenuList> dashboardMenuLists(bool isAdministrator,
                                                  const DashboardMenuActions &actions,
                                                  std::function<void()> close,
                                                  const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
