/*
 * Handles the parts of task-module requests that need more than plain storage and hands the rest
 * to the wrapped collection route. A creation goes to the collection first and is completed
 * afterwards, since only its answer tells the new id. A write to an existing module runs the other
 * way round: special keys are applied to the tree and taken out of the body, then the collection
 * gets what remains.
 */
#include "task_module_routes.h"

#include "collection_routes.h"
#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kTaskModules = u"rest/devices/taskmodules"_s;

/// The fields a module of the kind has from its creation on.
Json kindFields(const std::string &type)
{
    // The JSON library turns a braced list into an object when each element is a pair that starts
    // with a string, so these braces build named fields.
    if (type == "scenesequencer") {
        return {
            {"sceneSequenceCount", 0},
            {"callSceneOnStart", false},
            {"ignoreSelfSceneCall", true},
            {"sceneCallCategories", Json::array()},
            {"generalParameters", {{"eventing", {{"events", Json::array()}, {"relative", false}}}}},
            {"sceneCount", 0},
            {"sceneSequence", Json::array()},
            {"scenes", Json::array()}};
    }
    if (type == "thresholdcontrol") {
        return {{"value", false},
                {"hysteresis", 0.0},
                {"setLevel", 0.0},
                {"switchOffScenes", Json::array()},
                {"switchOnScenes", Json::array()},
                {"sceneCount", 0},
                {"scenes", Json::array()}};
    }
    // Other kinds get an empty object, so `addKindFields` has nothing to add for them.
    return Json::object();
}

/// The scene path of a reference, without a leading "/".
QString scenePath(const Json &url)
{
    // A reference that is no string gives an empty path. Tree paths carry no leading slash, so
    // "/a/b" becomes "a/b".
    QString path = url.is_string() ? QString::fromStdString(url.get<std::string>()) : QString();
    while (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    return path;
}

/// {"id", "name", "url"} of the referenced scene (name empty when unknown).
Json sceneEntry(const QString &path, const ResourceTree &tree)
{
    // The id is the last path segment: "a/scenes/7" gives "7".
    Json entry{
        {"id", path.section(u'/', -1).toStdString()}, {"name", ""}, {"url", path.toStdString()}};
    if (const auto scene = tree.get(path); scene && scene->contains("name")) {
        entry["name"] = (*scene)["name"];
    }
    return entry;
}

} // namespace

// Looks for the route whose prefixes are exactly this one path; a module that serves further
// prefixes as well does not match. If none fits, a plain RouteModule for the path takes its place,
// so the result is never null.
std::unique_ptr<RouteModule> collectionRoute(const QString &path)
{
    for (auto &route : makeCollectionRoutes()) {
        if (route->prefixes() == QList<QStringList>{path.split(u'/')}) {
            // The loop variable is a reference into the container, so ownership has to be moved
            // out explicitly.
            return std::move(route);
        }
    }
    return std::make_unique<RouteModule>(QStringList{path});
}

TaskModuleRoutes::TaskModuleRoutes()
    : RouteModule({kTaskModules})
    , m_collection(collectionRoute(kTaskModules))
{}

HttpAnswer TaskModuleRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    // Two slashes make three segments, so a request with three addresses the collection and one
    // with four a single module.
    const qsizetype depth = kTaskModules.count(u'/') + 1;
    const qsizetype segments = request.segments.size();
    if (request.method == "POST" && segments == depth && request.query.isEmpty()) {
        const HttpAnswer created = m_collection->answer(request, state);
        addKindFields(created, state.tree);
        return created;
    }
    const bool write =
        (request.method == "POST" || request.method == "PUT") && request.query.isEmpty();
    // The check that the module exists also protects `applyToModule`, which dereferences the
    // tree's result without testing it.
    if (!write || segments != depth + 1 || !state.tree.contains(request.path())) {
        return m_collection->answer(request, state);
    }
    Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return m_collection->answer(request, state);
    }
    applyToModule(request.path(), request.method, body, state.tree);
    // The request is const, so a copy carries the reduced body. Leaving the handled keys in would
    // pass the raw lists to the collection after their completed form has been stored.
    RouteRequest rest = request;
    rest.body = QByteArray::fromStdString(body.dump());
    return m_collection->answer(rest, state);
}

void TaskModuleRoutes::addKindFields(const HttpAnswer &created, ResourceTree &tree) const
{
    const Json answer = Json::parse(created.body.toStdString(), nullptr, false);
    // A refused creation, or an answer without an id, leaves the tree untouched.
    if (!created.succeeded() || !answer.is_object() || !answer.contains("resourceId")) {
        return;
    }
    const QString path =
        kTaskModules + u'/' + QString::fromStdString(answer["resourceId"].get<std::string>());
    Json module = *tree.get(path);
    const Json fields = kindFields(module.value("type", std::string()));
    for (const auto &[key, value] : fields.items()) {
        // Fields the module already has keep their values; only absent ones are filled in.
        if (!module.contains(key)) {
            module[key] = value;
        }
    }
    tree.set(path, std::move(module));
}

void TaskModuleRoutes::applyToModule(const QString &path, const QByteArray &method, Json &body,
                                     ResourceTree &tree) const
{
    Json module = *tree.get(path);
    if (method == "POST" && body.contains("sceneSequence") && body["sceneSequence"].is_array()) {
        Json sequence = Json::array();
        for (const Json &step : body["sceneSequence"]) {
            Json entry = sceneEntry(scenePath(step.value("url", Json())), tree);
            // The size is read before the entry is appended, so two steps get the indexes 0 and 1
            // and the count becomes 2.
            entry["index"] = sequence.size();
            sequence.push_back(std::move(entry));
        }
        module["sceneSequenceCount"] = sequence.size();
        module["sceneSequence"] = std::move(sequence);
        body.erase("sceneSequence");
    }
    if (method == "POST" && body.contains("generalParameters")) {
        // A merge patch goes into nested objects, replaces arrays whole and removes keys given as
        // null. For a new scene sequencer, {"eventing": {"relative": true}} changes that flag and
        // keeps "events".
        module["generalParameters"].merge_patch(body["generalParameters"]);
        body.erase("generalParameters");
    }
    if (method == "POST" && body.contains("outputScene") && body["outputScene"].is_object()) {
        // Access by key creates an absent field as null, which the next check turns into a list.
        Json &outputScenes = module["outputScenes"];
        if (!outputScenes.is_array()) {
            outputScenes = Json::array();
        }
        outputScenes.push_back(body["outputScene"]);
        module["outputSceneCount"] = outputScenes.size();
        body.erase("outputScene");
    }
    // Lists sent with PUT replace the stored ones. A value that is no array stays in the body and
    // is left to the collection.
    for (const char *key : {"switchOnScenes", "switchOffScenes"}) {
        if (method == "PUT" && body.contains(key) && body[key].is_array()) {
            Json named = Json::array();
            for (const Json &step : body[key]) {
                named.push_back(sceneEntry(scenePath(step.value("url", Json())), tree));
                // These entries are kept with name and url only, unlike the steps of a scene
                // sequence.
                named.back().erase("id");
            }
            module[key] = std::move(named);
            body.erase(key);
        }
    }
    tree.set(path, std::move(module));
}

} // namespace orbilume::tools
