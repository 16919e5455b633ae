/*
 * Keeps collections and their elements in step within the resource tree: elements are documents of
 * their own, and the collection document lists a short entry for them. One class serves several
 * collections, each described by a CollectionShape with its path, defaults, reference lists and
 * entry keys. Writes to an element follow one path: read it, change the copy, store it, then call
 * refreshEntry, which reads the stored element back and rewrites its entry. Requests that need
 * none of this fall through to RouteModule::answer. A second, smaller module records which scene
 * was called last.
 */
#include "collection_routes.h"

#include "gateway_state.h"
#include "route_request.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// Bad JSON gives a discarded value instead of an exception. Its is_object() is false, so the
// callers' one test for an object covers broken text and wrong types alike.
Json parseBody(const QByteArray &body)
{
    return Json::parse(body.toStdString(), nullptr, false);
}

/// The path of a reference without its leading "/".
QString referencedPath(const Json &value)
{
    // get throws on anything but a string, so callers have to check the type first.
    QString path = QString::fromStdString(value.get<std::string>());
    while (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    return path;
}

/// The kind word of a referenced object ("light", "sensor", "switch", "scene").
std::string kindOf(const QString &path)
{
    // The order of the tests does not matter, as no prefix contains another. Every path outside
    // the three counts as a scene.
    if (path.startsWith(u"rest/devices/lights/"_s)) {
        return "light";
    }
    if (path.startsWith(u"rest/devices/controls/sensors/"_s)) {
        return "sensor";
    }
    if (path.startsWith(u"rest/devices/controls/switches/"_s)) {
        return "switch";
    }
    return "scene";
}

/// "name=value" of a query item, or the bare word with an empty value.
std::pair<QString, QString> splitParameter(const QString &item)
{
    // Cuts at the first "=", so a value may hold more of them: "a=b=c" gives "a" and "b=c".
    const qsizetype at = item.indexOf(u'=');
    return at < 0 ? std::pair{item, QString()} : std::pair{item.left(at), item.mid(at + 1)};
}

/// What a task module's memory of a newly added scene holds, by the
/// module's kind: inactive, with the settings its kind requires.
Json moduleSceneMemories()
{
    // The outer keys are the "type" values of task modules. addToElement picks one by the type of
    // the element it adds to; a type without a key here gets no extra settings.
    return {{"automaticlightcontrol",
             {{"sceneMemory",
               {{"active", false},
                {"nominalValue", {{"value", 500}}},
                {"onLevel", {{"value", 254}}},
                {"outputLevelRatio", Json::array()},
                {"shutOffDelay", 0}}}}},
            {"motionsensorcontrol",
             {{"sceneMemory",
               {{"active", false},
                {"generalParameters", {{"shutOffDelay", 300}, {"switchMode", "SwitchBoth"}}},
                {"type", "motionSensorControlSceneMemory"}}}}}};
}

} // namespace

// The depth is read from m_shape because `shape` has been moved from by then. Members are
// initialised in the order of their declaration, so m_shape has to be declared before m_depth.
CollectionRoutes::CollectionRoutes(CollectionShape shape)
    : RouteModule({shape.path})
    , m_shape(std::move(shape))
    , m_depth(m_shape.path.split(u'/').size())
{}

QString CollectionRoutes::elementPath(const QString &id) const
{
    return m_shape.path + u'/' + id;
}

// Sorts requests by depth. For "rest/devices/scenes" m_depth is 3: a POST with 3 segments creates
// an element, "rest/devices/scenes/7" with 4 is an element, and a PUT with 4 or more reaches an
// element or a document below it. A PUT to the collection itself goes to the base class and is
// merged as a plain document.
HttpAnswer CollectionRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    ResourceTree &tree = state.tree;
    const qsizetype depth = request.segments.size();
    if (request.method == "POST" && depth == m_depth && request.query.isEmpty()) {
        return create(request, tree);
    }
    if (request.method == "PUT" && depth > m_depth) {
        return update(request, tree);
    }
    // The existence test is a precondition of addToElement and removeElement, which dereference
    // the result of tree.get without a check of their own.
    if (depth == m_depth + 1 && tree.contains(request.path())) {
        const QString id = request.segments.last();
        if (request.method == "POST" && request.query.isEmpty()) {
            return addToElement(request, id, tree);
        }
        if (request.method == "DELETE") {
            return removeElement(request, id, tree);
        }
    }
    // Also reached by POSTs with a query, which the base class answers with 200 and no change, and
    // by a DELETE of an unknown element, which it answers with 404.
    return RouteModule::answer(request, state);
}

HttpAnswer CollectionRoutes::create(const RouteRequest &request, ResourceTree &tree) const
{
    const Json body = parseBody(request.body);
    if (!body.is_object() || body.empty()) {
        return HttpAnswer::empty(400);
    }
    if (!tree.contains(m_shape.path)) {
        return HttpAnswer::empty(404);
    }
    // An empty object is stored first just to obtain the id, because the element's own "id" and
    // "url" are made from it. The set below replaces it.
    const QString id = tree.post(m_shape.path, Json::object());
    const QString path = elementPath(id);
    Json element{{"id", id.toStdString()}, {"url", path.toStdString()}};
    // The layers go on from general to specific, and each replaces members of the same name: the
    // shape's defaults, those of the type, then the body. A light group posted with only a name
    // thus keeps "type": "group" and a "deviceCount" of 0.
    element.update(m_shape.elementDefaults);
    // Looks at the type the body names, not at one from the defaults. A type unknown to the shape
    // adds an empty object and so changes nothing.
    if (const auto type = body.find("type"); type != body.end() && type->is_string()) {
        element.update(m_shape.typeDefaults.value(type->get<std::string>(), Json::object()));
    }
    element.update(body);
    tree.set(path, std::move(element));
    // Sub-resources are documents of their own below the element, such as ".../groups/7/onoff" for
    // a light group, and can be read and changed by themselves.
    for (const auto &[name, resource] : m_shape.subResources.items()) {
        tree.set(path + u'/' + QString::fromStdString(name), resource);
    }
    // Has to follow the set, since refreshEntry builds the entry from the stored element.
    refreshEntry(id, tree);
    return HttpAnswer::json(200, Json{{"resourceId", id.toStdString()}});
}

// Merges the body into an element or into a document below it, at every depth, where a null
// removes a member. In both cases the entry of the element that owns the document is rewritten.
HttpAnswer CollectionRoutes::update(const RouteRequest &request, ResourceTree &tree) const
{
    Json update = parseBody(request.body);
    const auto document = tree.get(request.path());
    if (!document) {
        return HttpAnswer::empty(404);
    }
    if (!update.is_object()) {
        return HttpAnswer::empty(400);
    }
    Json merged = *document;
    // Only the element itself holds reference lists. updateEntries has to run before the merge,
    // because it takes the keys it handles out of `update`; otherwise "scene" would end up as a
    // member of the element.
    if (request.segments.size() == m_depth + 1) {
        updateEntries(update, merged);
    }
    merged.merge_patch(update);
    tree.set(request.path(), std::move(merged));
    // Segments count from 0, so the index m_depth is the one just after the collection's path: for
    // "rest/devices/scenes/7" that is index 3, the "7".
    refreshEntry(request.segments.at(m_depth), tree);
    return HttpAnswer::empty(200);
}

// Applies changes to single entries of an element's reference lists. For a light group,
// {"scene":{"id":"4","sceneMemory":{"x":1}}} finds the entry "4" in "scenes" and merges only the
// memory into it. Both arguments are changed: handled keys leave `update`, and the entries in
// `element` are patched or added.
void CollectionRoutes::updateEntries(Json &update, Json &element) const
{
    for (const ElementReference &reference : m_shape.references) {
        // An empty key marks a reference whose entries cannot be changed by PUT.
        if (reference.updateKey.empty()) {
            continue;
        }
        const auto change = update.find(reference.updateKey);
        // A value that is no object stays in `update` and is later merged like any other member.
        if (change == update.end() || !change->is_object()) {
            continue;
        }
        // Copied before the erase below, which makes `change` invalid.
        Json patch = *change;
        const std::string id = patch.value("id", std::string());
        update.erase(change);
        Json &list = element[reference.listKey];
        if (!list.is_array()) {
            list = Json::array();
        }
        const auto entry = std::find_if(list.begin(), list.end(), [&](const Json &e) {
            return e.value("id", std::string()) == id;
        });
        if (entry == list.end()) {
            list.push_back(std::move(patch));
        } else {
            // The entry was found by this id, so only the other members are left to merge.
            patch.erase("id");
            entry->merge_patch(patch);
        }
    }
}

// Adds references to an element and sets its other members. Posting
// {"deviceUrl":"/rest/devices/lights/5"} to an empty light group appends an entry with the id "5",
// the url "rest/devices/lights/5" and the type "light" to "devices" and sets "deviceCount" to 1.
HttpAnswer CollectionRoutes::addToElement(const RouteRequest &request, const QString &id,
                                          ResourceTree &tree) const
{
    Json body = parseBody(request.body);
    if (!body.is_object()) {
        return HttpAnswer::empty(400);
    }
    Json element = *tree.get(elementPath(id));
    for (const ElementReference &reference : m_shape.references) {
        const auto value = body.find(reference.bodyKey);
        if (value == body.end() || !value->is_string()) {
            continue;
        }
        const QString path = referencedPath(*value);
        const QString referencedId = path.section(u'/', -1);
        Json entry{{"id", referencedId.toStdString()},
                   {"name", ""},
                   {"url", path.toStdString()},
                   {"type", kindOf(path)}};
        // The name is copied at this moment. A reference to a missing document, or to one without
        // a name, is still added, with an empty name.
        if (const auto referenced = tree.get(path); referenced && referenced->contains("name")) {
            entry["name"] = (*referenced)["name"];
        }
        // The type's defaults come second and win. The update is shallow, so a "sceneMemory" for
        // the module's type replaces the general one whole instead of being merged with it.
        entry.update(reference.entryDefaults);
        entry.update(reference.entryDefaultsByType.value(element.value("type", std::string()),
                                                         Json::object()));
        Json &list = element[reference.listKey];
        if (!list.is_array()) {
            list = Json::array();
        }
        // Appended without a search, so a reference posted twice is listed twice.
        list.push_back(std::move(entry));
        if (!reference.countKey.empty()) {
            // The right side of an assignment is evaluated first, so the size is read before a
            // missing count key is inserted. That matters because ordered_json keeps its members
            // in a vector, and an insertion may move `list`.
            element[reference.countKey] = list.size();
        }
        // Without this the update after the loop would also store the url as a member of the
        // element.
        body.erase(value);
    }
    element.update(body);
    tree.set(elementPath(id), std::move(element));
    refreshEntry(id, tree);
    return HttpAnswer::empty(200);
}

// Without a query the element goes away together with everything below it. With one, the element
// stays and each query item removes something from it.
HttpAnswer CollectionRoutes::removeElement(const RouteRequest &request, const QString &id,
                                           ResourceTree &tree) const
{
    const QString path = elementPath(id);
    if (request.query.isEmpty()) {
        // A copy, so documents can be removed from the tree while it is walked. It is needed
        // because tree.remove takes away one path only and would leave the children behind.
        const Json below = (*tree.get(path, true))[path.toStdString()];
        for (const auto &[child, document] : below.items()) {
            tree.remove(QString::fromStdString(child));
        }
        tree.remove(path);
        // The element is gone by now, which is what tells refreshEntry to drop the entry.
        refreshEntry(id, tree);
        return HttpAnswer::empty(200);
    }
    Json element = *tree.get(path);
    // On a light group "deviceId=5" drops the entry "5" from "devices" and recounts, "tags"
    // empties that list, and the name of a member that is neither a reference nor an array erases
    // the member.
    for (const QString &item : request.query) {
        const auto [name, value] = splitParameter(item);
        bool isReference = false;
        for (const ElementReference &reference : m_shape.references) {
            if (reference.queryKey != name) {
                continue;
            }
            isReference = true;
            // The list is rebuilt without the matching entries, so duplicates of an id go
            // together. An id that is not listed leaves the list as it was, and a missing list
            // becomes an empty one.
            Json kept = Json::array();
            for (const Json &entry : element.value(reference.listKey, Json::array())) {
                if (entry.value("id", std::string()) != value.toStdString()) {
                    kept.push_back(entry);
                }
            }
            element[reference.listKey] = kept;
            if (!reference.countKey.empty()) {
                element[reference.countKey] = kept.size();
            }
        }
        const std::string key = name.toStdString();
        // An array is emptied and not erased, so the member is still there for readers. Erasing a
        // key that does not exist does nothing.
        if (!isReference && element.contains(key) && element[key].is_array()) {
            element[key] = Json::array();
        } else if (!isReference) {
            element.erase(key);
        }
    }
    tree.set(path, std::move(element));
    refreshEntry(id, tree);
    return HttpAnswer::empty(200);
}

// This prefix has five segments against four for the scene callers, so the router prefers this
// module for its path.
SceneCallRoutes::SceneCallRoutes()
    : RouteModule({u"rest/devices/scenes/scenecallers/appcaller"_s})
{}

// A POST notes the scene given by "sceneId" as "lastScene" in the scenes collection; nothing else
// in the tree changes. Other methods treat the path as a plain document.
HttpAnswer SceneCallRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    if (request.method != "POST") {
        return RouteModule::answer(request, state);
    }
    ResourceTree &tree = state.tree;
    QString sceneId;
    for (const QString &item : request.query) {
        const auto [name, value] = splitParameter(item);
        if (name == u"sceneId"_s) {
            // The loop runs on after a match, so the last "sceneId" counts.
            sceneId = value;
        }
    }
    auto scenes = tree.get(u"rest/devices/scenes"_s);
    // The collection and the scene are both required, so a call of a removed scene gets 404 and
    // the previous "lastScene" stays.
    if (sceneId.isEmpty() || !scenes || !tree.contains(u"rest/devices/scenes/"_s + sceneId)) {
        return HttpAnswer::empty(404);
    }
    (*scenes)["lastScene"] = Json{{"id", sceneId.toStdString()}};
    tree.set(u"rest/devices/scenes"_s, std::move(*scenes));
    return HttpAnswer::empty(200);
}

// Brings the collection's entry for one element in line with the tree. A stored element has its
// entry replaced in place, or appended when it is not listed yet; for a removed one the entry is
// erased. Without a collection document tree.edit does nothing, and the element remains unlisted.
void CollectionRoutes::refreshEntry(const QString &id, ResourceTree &tree) const
{
    const auto element = tree.get(elementPath(id));
    const std::string key = id.toStdString();
    // Changed in place: copying the whole collection for each write made a
    // site's many writes cost the square of its size.
    tree.edit(m_shape.path, [&](Json &collection) {
        if (!collection.is_object()) {
            return;
        }
        Json &list = collection[m_shape.listKey];
        if (!list.is_array()) {
            list = Json::array();
        }
        // From the back, where the entries written last are, and without a
        // copy of each id: a site's thousands of writes each look here.
        const auto listedFromBack =
            std::find_if(list.rbegin(), list.rend(), [&key](const Json &entry) {
                const auto id = entry.find("id");
                return id != entry.end() && id->is_string()
                       && id->get_ref<const std::string &>() == key;
            });
        // The base() of a reverse iterator points one past its element: with a, b, c listed and b
        // found it points to c, so one step back gives b. A failed search has to be mapped to
        // end() by hand.
        const auto listed =
            listedFromBack == list.rend() ? list.end() : std::prev(listedFromBack.base());
        if (element) {
            Json entry = Json::object();
            for (const std::string &entryKey : m_shape.entryKeys) {
                // A key the element lacks becomes null, so every entry has the same keys in the
                // same order.
                entry[entryKey] = element->value(entryKey, Json());
            }
            if (listed != list.end()) {
                *listed = std::move(entry);
            } else {
                list.push_back(std::move(entry));
            }
        } else if (listed != list.end()) {
            list.erase(listed);
        }
        // An empty count key marks a collection that keeps no count.
        if (!m_shape.countKey.empty()) {
            collection[m_shape.countKey] = list.size();
        }
    });
}

// Describes each collection as data for the shared class. The order of the list does not matter to
// the router here, because no two prefixes are equal and the longest match is taken.
std::vector<std::unique_ptr<RouteModule>> makeCollectionRoutes()
{
    std::vector<std::unique_ptr<RouteModule>> routes;
    // Used by the light groups as well as the sensor groups: in both, a device is added by
    // "deviceUrl" and removed by "deviceId".
    const ElementReference sensors{.bodyKey = "deviceUrl",
                                   .listKey = "devices",
                                   .queryKey = u"deviceId"_s,
                                   .countKey = "deviceCount"};
    // The one shape with sub-resources: a new light group gets three documents below it, for
    // switching, level and colour. Its scenes can also be changed by PUT through the key "scene".
    routes.push_back(std::make_unique<CollectionRoutes>(CollectionShape{
        .path = u"rest/devices/lights/groups"_s,
        .listKey = "groups",
        .countKey = "groupCount",
        .entryKeys = {"id", "name", "url", "type", "deviceCount"},
        .elementDefaults = {{"type", "group"},
                            {"deviceCount", 0},
                            {"sceneCount", 0},
                            {"devices", Json::array()},
                            {"scenes", Json::array()},
                            {"tags", Json::array()}},
        .subResources = {{"onoff", {{"on", false}}},
                         {"levelcontrol", {{"level", 0}, {"minLevel", 1}, {"maxLevel", 254}}},
                         {"colorcontrol",
                          {{"colorTemperature",
                            {{"minimum", 2700}, {"maximum", 6500}, {"value", 4000}}}}}},
        .references = {sensors,
                       {.bodyKey = "sceneUrl",
                        .listKey = "scenes",
                        .queryKey = u"sceneId"_s,
                        .countKey = "sceneCount",
                        .entryDefaults = {{"sceneMemory", Json::object()}},
                        .updateKey = "scene"}},
    }));
    routes.push_back(std::make_unique<CollectionRoutes>(CollectionShape{
        .path = u"rest/devices/controls/sensors/groups"_s,
        .listKey = "groups",
        .countKey = "groupCount",
        .entryKeys = {"id", "name", "url", "type", "deviceCount"},
        .elementDefaults = {{"deviceCount", 0}, {"devices", Json::array()}},
        .references = {sensors},
    }));
    // Has no references, so a POST to a scene just sets members, and a DELETE with a query empties
    // or erases the members it names.
    routes.push_back(std::make_unique<CollectionRoutes>(CollectionShape{
        .path = u"rest/devices/scenes"_s,
        .listKey = "scenes",
        .countKey = "sceneCount",
        .entryKeys = {"id", "name", "url", "tags", "subScenes"},
        .elementDefaults = {{"tags", Json::array()}, {"subScenes", Json::array()}},
    }));
    // Lies below the scenes path, but the longer prefix brings its requests here. Its references
    // have no count key, so adding a device or scene changes the list alone.
    routes.push_back(std::make_unique<CollectionRoutes>(CollectionShape{
        .path = u"rest/devices/scenes/scenecallers"_s,
        .listKey = "callers",
        .countKey = "callerCount",
        .entryKeys = {"id", "name", "url", "type", "active"},
        .elementDefaults = {{"active", false},
                            {"devices", Json::array()},
                            {"scenes", Json::array()}},
        .references = {{.bodyKey = "deviceUrl", .listKey = "devices", .queryKey = u"deviceId"_s},
                       {.bodyKey = "sceneUrl", .listKey = "scenes", .queryKey = u"sceneId"_s}},
    }));
    // Shared by two module types at different places: directly in "touchdim", and within
    // "generalParameters" in "motionsensorcontrol".
    const Json outputMode{{"mode", "LightMode"},
                          {"switchOn", "LightMode"},
                          {"switchOff", "LightMode"},
                          {"autoDefaultScene", true}};
    // The extra defaults depend on the type in the creating body; other types get the general ones
    // only. "outputs" and "outputCount" have no defaults and first appear when an output is added.
    routes.push_back(std::make_unique<CollectionRoutes>(CollectionShape{
        .path = u"rest/devices/taskmodules"_s,
        .listKey = "modules",
        .countKey = "moduleCount",
        .entryKeys = {"active", "id", "name", "type", "url"},
        .elementDefaults = {{"active", false},
                            {"isLinkable", true},
                            {"links", Json::array()},
                            {"linksCount", 0},
                            {"tags", Json::array()}},
        .typeDefaults = {{"touchdim", {{"outputMode", outputMode}}},
                         {"colortouchdim", {{"colorMode", "ColorTemperature"}}},
                         {"automaticlightcontrol",
                          {{"tooBright", false},
                           {"sceneCount", 0},
                           {"generalParameters", {{"turnOffThreshold", {{"value", 3}}}}},
                           {"specificParameters",
                            {{"speedUp", Json::object()},
                             {"speedDown", Json::object()},
                             {"slowWindow", Json::object()},
                             {"slowWindowStep", Json::object()},
                             {"fastWindow", Json::object()},
                             {"fastWindowStep", Json::object()},
                             {"minDimLevel", Json::object()}}}}},
                         {"motionsensorcontrol",
                          {{"motionDetected", false},
                           {"isMotionControlSwitchedOn", true},
                           {"generalParameters",
                            {{"shutOffDelay", 300}, {"outputMode", outputMode}}}}}},
        .references = {{.bodyKey = "outputUrl",
                        .listKey = "outputs",
                        .queryKey = u"outputId"_s,
                        .countKey = "outputCount"},
                       {.bodyKey = "linkUrl",
                        .listKey = "links",
                        .queryKey = u"linkId"_s,
                        .countKey = "linksCount"},
                       {.bodyKey = "sceneUrl",
                        .listKey = "scenes",
                        .queryKey = u"sceneId"_s,
                        .countKey = "sceneCount",
                        .entryDefaults = {{"sceneMemory", {{"active", false}}}},
                        .entryDefaultsByType = moduleSceneMemories(),
                        .updateKey = "scene"}},
    }));
    // Without this module a scene call would go to the scene callers, whose base class answers a
    // POST with a query with 200 and records nothing.
    routes.push_back(std::make_unique<SceneCallRoutes>());
    return routes;
}

} // namespace orbilume::tools
