#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orbilume::presentation {

/// One entry of the route tree: a route (its name, path, flags and
/// children) or a redirect from a path to another.
struct RouteEntry
{
    /// Empty for a redirect.
    QString name;
    /// None: the router derives one from the name; the route is opened by name.
    std::optional<QString> path;
    bool initial = false;
    /// The path a redirect leads to.
    std::optional<QString> redirectTo;
    /// The tab route's name for the tab routes ({"name": ...}); empty otherwise.
    QString metaName;
    /// Navigation to it runs the devices-page guard.
    bool guarded = false;
    /// It cannot be opened without its argument record.
    bool requiresArgs = false;
    std::vector<RouteEntry> children;

    bool isRedirect() const { return redirectTo.has_value(); }
    /// The path the router matches: its own, or "/" and its name.
    QString effectivePath() const;
};

/// The one route tree of the program, in the order of its screens: the
/// root stack (splash, connection, imprint, import preview, the session
/// root "/main") and below "/main" the seven tab routes, each with an
/// `EmptyRouter` stack holding the tab's pages.
const std::vector<RouteEntry> &appRoutes();

/// The route entry named `name` anywhere in the tree, or null.
const RouteEntry *findRoute(const QString &name);

/// The chain of route names that `path` opens from the root, redirects
/// followed ("/main" opens the dashboard's first page; a sub-path no page
/// has inside a tab opens the tab's first page); none when nothing matches.
std::optional<QStringList> resolvePath(const QString &path);

} // namespace orbilume::presentation
