/*
 * Describes the program's screens as one constant tree and answers two questions about it: which
 * entry has a given name, and which chain of names a path opens. Small helpers build the entries,
 * buildTree puts them together once, and resolvePath cuts a path into segments that resolveIn
 * matches level by level. The order of siblings is part of the behaviour, as both searches take
 * the first match.
 */
#include "route_tree.h"

#include "app_routes.h"

namespace orbilume::presentation {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

RouteEntry page(const char *name, const char *path, bool requiresArgs = false)
{
    RouteEntry entry;
    entry.name = s(name);
    entry.path = s(path);
    entry.requiresArgs = requiresArgs;
    return entry;
}

RouteEntry redirect(const char *from, const char *to)
{
    RouteEntry entry;
    entry.path = s(from);
    entry.redirectTo = s(to);
    return entry;
}

// The path stays unset, unlike the empty path of a tab's first page, so effectivePath derives one
// from the name.
RouteEntry rootRoute(const char *name, bool initial = false)
{
    RouteEntry entry;
    entry.name = s(name);
    entry.initial = initial;
    return entry;
}

// Every tab route has the same two levels: `EmptyRouter` at the empty path
// holding the tab's pages, and redirects of unknown sub-paths to the first page.
RouteEntry tab(const char *name, const char *path, std::vector<RouteEntry> pages)
{
    // Added to the tab's own pages, so an unknown sub-path falls back to the page with the empty
    // path.
    pages.push_back(redirect("*", ""));
    RouteEntry empty = page(route_names::emptyRouter, "");
    empty.children = std::move(pages);

    RouteEntry entry = page(name, path);
    entry.metaName = s(name);
    entry.children = {std::move(empty), redirect("*", "")};
    return entry;
}

std::vector<RouteEntry> buildTree()
{
    using namespace route_names;
    // Must stand before the details page in the devices tab: both have the empty path, so a path
    // opens this one and the details page is reached by name.
    RouteEntry deviceOverview = page(deviceInterfaceOverview, "");
    deviceOverview.guarded = true;

    RouteEntry session = page(sessionRoot, "/main");
    session.children = {
        redirect("", "dashboard"),
        tab(dashboardTab, "dashboard",
            {page(dashboard, ""), page(userManagementOverview, "user_management"),
             page(userManagementDetails, "user_management_details", true),
             page(acceptanceProtocol, "acceptance_protocol"),
             page(networkSettings, "network_settings"), page(backups, "backups"),
             page(templates, "template")}),
        tab(structuresTab, "structures",
            {page(structureOverview, ""), page(structureImport, "structure_import", true),
             page(groupDetails, "group_details", true),
             page(deviceAssignments, "device_assignments")}),
        tab(devicesTab, "devices",
            {deviceOverview, page(deviceInterfaceDetails, ""),
             page(deviceAssignments, "device_assignments")}),
        tab(inputsTab, "inputs",
            {page(inputOverview, ""), page(groupDetails, "group_details", true),
             page(floorPlanGroupDetails, "floor_plan_group_details", true),
             page(inputDetails, "input_details", true),
             page(inputSettings, "input_settings", true)}),
        tab(scenesTab, "scenes",
            {page(sceneOverview, ""), page(sceneDetails, "scene_details", true),
             page(sceneGroupDetails, "scene_group_details", true),
             page(sceneConfiguration, "scene_configuration", true),
             page(transferSceneConfiguration, "transfer_scene_configuration", true)}),
        tab(automationTab, "automation",
            {page(automationOverview, ""), page(scheduleDetails, "schedule_details", true),
             page(thresholdSwitchDetails, "threshold_switch_details", true),
             page(sensorSelectionFloorPlan, "sensor_selection_floor_plan", true),
             page(eventConfiguration, "event_configuration", true)}),
        tab(moreTab, "more", {page(more, "")}),
    };
    return {rootRoute(splash, true), rootRoute(connection),    rootRoute(imprint),
            rootRoute(licences),     rootRoute(importPreview), std::move(session)};
}

// Searches depth first, an entry before its children. The group details page is listed under
// structures and inputs, and the search returns the one under structures.
const RouteEntry *findIn(const std::vector<RouteEntry> &entries, const QString &name)
{
    for (const RouteEntry &entry : entries) {
        if (entry.name == name) {
            return &entry;
        }
        if (const RouteEntry *found = findIn(entry.children, name)) {
            return found;
        }
    }
    return nullptr;
}

// Tries the real entries first and the redirects only when none of them fits, so a wildcard cannot
// hide a page. chain is written only on success, and a failed branch leaves it as it was.
bool resolveIn(const std::vector<RouteEntry> &entries, const QStringList &segments,
               QStringList &chain, int redirectsLeft)
{
    // An empty segment stands for the end of the path, which lets the redirect from "" act on
    // "/main" alone.
    const QString segment = segments.isEmpty() ? QString() : segments.first();
    for (const RouteEntry &entry : entries) {
        if (entry.isRedirect()) {
            continue;
        }
        const QString path = entry.effectivePath();
        QStringList rest = segments;
        // An entry with an empty path uses up no segment and hands the whole rest to its children.
        if (!path.isEmpty()) {
            if (path != segment) {
                continue;
            }
            rest.removeFirst();
        }
        // Works on a copy, so names from a branch that fails do not leak into the result.
        QStringList below = chain;
        below.append(entry.name);
        // A page matches only where the path ends; a router at the empty
        // path is a prefix of everything and tries its children.
        const bool matched = entry.children.empty()
                                 ? rest.isEmpty()
                                 : resolveIn(entry.children, rest, below, redirectsLeft);
        if (matched) {
            chain = below;
            return true;
        }
    }
    // The count bounds redirects that lead to each other, which would otherwise recurse without
    // end.
    if (redirectsLeft == 0) {
        return false;
    }
    for (const RouteEntry &entry : entries) {
        if (!entry.isRedirect()) {
            continue;
        }
        const QString from = *entry.path;
        // The wildcard skips an empty segment, since its own target is the empty path and it would
        // fire again. In "/main/devices/unknown" it matches "unknown", and the retry with no
        // segments finds the devices overview.
        if (from == segment || (from == QLatin1String("*") && !segment.isEmpty())) {
            // A redirect replaces the unmatched rest of the path.
            QStringList target;
            if (!entry.redirectTo->isEmpty()) {
                target.append(*entry.redirectTo);
            }
            // Starts over among the same siblings: "/main" retries with "dashboard" and 7
            // redirects left. The first fitting redirect decides, and if its target fails no later
            // one is tried.
            return resolveIn(entries, target, chain, redirectsLeft - 1);
        }
    }
    return false;
}

} // namespace

// Only an unset path falls back to the name; one that is set but empty is returned as it is.
QString RouteEntry::effectivePath() const
{
    return path.value_or(QLatin1Char('/') + name);
}

const std::vector<RouteEntry> &appRoutes()
{
    // Built on the first call and unchanged afterwards, so the pointers findRoute returns stay
    // valid while the program runs.
    static const std::vector<RouteEntry> tree = buildTree();
    return tree;
}

const RouteEntry *findRoute(const QString &name)
{
    return findIn(appRoutes(), name);
}

std::optional<QStringList> resolvePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    // Doubled and trailing slashes do not count: "/main//devices/" gives "main" and "devices".
    QStringList segments = path.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return std::nullopt;
    }
    // The root routes match their whole first segment.
    segments.first().prepend(QLatin1Char('/'));
    QStringList chain;
    // "/main/unknown" yields none, because the level of the tabs has no wildcard redirect.
    if (!resolveIn(appRoutes(), segments, chain, 8)) {
        return std::nullopt;
    }
    return chain;
}

} // namespace orbilume::presentation
