#pragma once

class QString;
class QWidget;

namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;

/// Whether the session's user is an administrator: checked when a page
/// opens, not only by the menu that offers it.
bool isAdministrator(const RouteContext &context);
/// What a user without the administrator's role gets in place of the page
/// of `routeName`: a page that leaves at once.
QWidget *refusedPage(const QString &routeName);

/// The gateway administration's pages: the user management overview and
/// details, the network settings, the backups and the templates. They open
/// for administrators only:
/// for anyone else the page leaves again at once.
void addAdminRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

/// The rename dialog over `from`'s window, with the session's network
/// settings and the connected gateway (for the dashboard menu).
void openHostNameDialog(const RouteContext &context, QWidget *from);
/// The factory-reset dialog over `from`'s window, administrators only.
void openResetDialog(const RouteContext &context, QWidget *from);

} // namespace orbilume::app
