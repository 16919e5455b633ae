#pragma once

#include "route_module.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace orbilume::tools {

class ResourceTree;

/// The route module of `makeCollectionRoutes()` for the collection at `path`.
std::unique_ptr<RouteModule> collectionRoute(const QString &path);

/// The task modules as the gateway keeps the schedules, threshold switches
/// and toggle-scene pushbuttons in them; every other request (scenes and
/// their memories among them) goes to the task-module collection.
/// - a new "scenesequencer" or "thresholdcontrol" module gets the fields of
///   its kind (no events, no scenes, set level and hysteresis 0);
/// - a POST of {"sceneSequence": [{"url"}], ...} numbers the sequence
///   entries by position with the scenes' ids and names; "generalParameters"
///   is merged deeply;
/// - a PUT of "switchOnScenes" / "switchOffScenes" as lists of {"url"} stores
///   each entry with the scene's name;
/// - a POST of {"outputScene": {"state", "sceneUrl"}} (a pushbutton's toggled
///   scene) appends it to the module's "outputScenes".
class TaskModuleRoutes : public RouteModule
{
public:
    TaskModuleRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    using Json = nlohmann::ordered_json;

    void addKindFields(const HttpAnswer &created, ResourceTree &tree) const;
    /// Applies the keys this family handles itself and removes them from `body`.
    void applyToModule(const QString &path, const QByteArray &method, Json &body,
                       ResourceTree &tree) const;

    std::unique_ptr<RouteModule> m_collection;
};

} // namespace orbilume::tools
