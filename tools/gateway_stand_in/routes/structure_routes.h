#pragma once

#include "route_module.h"

#include <nlohmann/json.hpp>

namespace orbilume::tools {

class ResourceTree;

/// The building structures ("rest/devices/structures"): each project is one
/// document with its floors, rooms and device positions nested inside, and
/// the collection document lists the projects whole ({"projects": [...]}).
/// - POST to the collection, a project or a floor creates a project, floor
///   or room under a new id ({"resourceId": id}); floors and rooms posted
///   inside it without an id get one of their own too;
/// - PUT of a project, floor or room merges the body into it (a floor or
///   project body without children keeps them);
/// - DELETE of the collection removes every project;
/// - DELETE removes a project, floor or room; a room DELETE with
///   "devicePositionId=ID" removes only that device position.
class StructureRoutes final : public RouteModule
{
public:
    StructureRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    using Json = nlohmann::ordered_json;

    /// The floors, rooms or positions of `parent` under `key`, created empty.
    static Json &children(Json &parent, const char *key);
    /// The element with the id in `list`, or null.
    static Json *find(Json &list, const QString &id);
    static QString newId(ResourceTree &tree);
    /// Gives every floor and room inside `element` that has no id a new one.
    static void giveIds(Json &element, ResourceTree &tree);
    static void relist(ResourceTree &tree);
    /// Lists a new project in its place (by path), as `relist` would, without
    /// going over the others: an import of many projects stays linear.
    static void listNew(ResourceTree &tree, const Json &project);
};

} // namespace orbilume::tools
