#pragma once

#include "route_module.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orbilume::tools {

class ResourceTree;

/// A reference list of an element: a POST of {bodyKey: path} to the element
/// appends an entry for the referenced object to `listKey`; a DELETE of the
/// element with the parameter "queryKey=id" removes it again. `countKey`,
/// when given, follows the list's length.
struct ElementReference
{
    std::string bodyKey;
    std::string listKey;
    QString queryKey;
    std::string countKey = {};
    /// Keys every entry gets besides "id", "name", "url" and "type".
    nlohmann::ordered_json entryDefaults = nlohmann::ordered_json::object();
    /// More entry keys by the element's "type" (a task module's kind).
    nlohmann::ordered_json entryDefaultsByType = nlohmann::ordered_json::object();
    /// When given, a PUT of {updateKey: {"id": id, ...}} to the element
    /// merges the rest deeply into the entry with that id (a scene memory)
    /// instead of into the element; an id the list lacks gets an entry.
    std::string updateKey = {};
};

/// What a stateful collection of the gateway looks like.
struct CollectionShape
{
    using Json = nlohmann::ordered_json;

    /// "rest/devices/lights/groups".
    QString path;
    /// The collection document's list ("groups") and count ("groupCount").
    std::string listKey;
    std::string countKey;
    /// The element keys copied into its list entry.
    std::vector<std::string> entryKeys;
    /// What a new element holds before the created body is merged in.
    Json elementDefaults = Json::object();
    /// More defaults by the created body's "type" (a task module's kind).
    Json typeDefaults = Json::object();
    /// Resources created below each new element, by name ("onoff").
    Json subResources = Json::object();
    std::vector<ElementReference> references = {};
};

/// A gateway collection that keeps its list in step with its elements:
/// - POST of a JSON object to the collection creates an element under a new
///   id ({"resourceId": id}) with "id", "url", the defaults and the body, its
///   sub-resources, and its list entry;
/// - POST to an element adds references (see `ElementReference`) and merges
///   every other key into the element;
/// - PUT merges deeply into an element or sub-resource (so a partial
///   "colorTemperature" keeps its bounds), or into a reference entry;
/// - DELETE of an element removes it, everything below it and its entry;
///   with parameters it removes references ("deviceId=7") or keys, a list
///   key ("subScenes") becoming the empty list;
/// - every element change refreshes its list entry.
class CollectionRoutes : public RouteModule
{
public:
    explicit CollectionRoutes(CollectionShape shape);

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    using Json = nlohmann::ordered_json;

    HttpAnswer create(const RouteRequest &request, ResourceTree &tree) const;
    HttpAnswer update(const RouteRequest &request, ResourceTree &tree) const;
    /// Moves the reference-entry updates out of `update` into `element`.
    void updateEntries(Json &update, Json &element) const;
    HttpAnswer addToElement(const RouteRequest &request, const QString &id,
                            ResourceTree &tree) const;
    HttpAnswer removeElement(const RouteRequest &request, const QString &id,
                             ResourceTree &tree) const;
    /// The list entry of the element is written again from the element.
    void refreshEntry(const QString &id, ResourceTree &tree) const;
    QString elementPath(const QString &id) const;

    CollectionShape m_shape;
    qsizetype m_depth;
};

/// Calling a scene from the app: a POST with "sceneId=id" answers 200 and
/// makes the scene the scene list's "lastScene"; an unknown scene gives 404.
class SceneCallRoutes : public RouteModule
{
public:
    SceneCallRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

/// The light groups, sensor groups, scenes, scene callers and task modules,
/// and the scene call.
std::vector<std::unique_ptr<RouteModule>> makeCollectionRoutes();

} // namespace orbilume::tools
