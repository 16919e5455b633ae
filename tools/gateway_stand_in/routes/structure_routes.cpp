/*
 * Keeps building structures as one document per project, with floors nested in the project and
 * rooms in the floors, plus a collection document that repeats the projects in a list. `answer`
 * resolves up to three ids to an element inside a working copy of the project, changes it there
 * and stores the project whole. After each change the collection has to be brought in line, by
 * `listNew` for a new project and by `relist` otherwise. New ids come from the resource tree's
 * counter through `newId`.
 */
#include "structure_routes.h"

#include "gateway_state.h"
#include "route_request.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

const QString kBase = u"rest/devices/structures"_s;
// The base path has three segments; those after it are the project, floor and room ids, in that
// order.
constexpr qsizetype kBaseDepth = 3;

} // namespace

StructureRoutes::StructureRoutes()
    : RouteModule({kBase})
{}

// Makes sure `parent[key]` is an array, replacing a missing or different value by an empty one.
// The reference points into `parent` and lasts only until that is restructured.
StructureRoutes::Json &StructureRoutes::children(Json &parent, const char *key)
{
    Json &list = parent[key];
    if (!list.is_array()) {
        list = Json::array();
    }
    return list;
}

// The pointer leads into `list`, so adding or erasing elements there can invalidate it.
StructureRoutes::Json *StructureRoutes::find(Json &list, const QString &id)
{
    for (Json &element : list) {
        if (element.value("id", std::string()) == id.toStdString()) {
            return &element;
        }
    }
    return nullptr;
}

QString StructureRoutes::newId(ResourceTree &tree)
{
    // The tree's id counter keeps every id of the stand-in unique.
    const QString id = tree.post(kBase + u"/ids"_s, Json::object());
    // Only the id was wanted; the empty document posted to obtain it goes again.
    tree.remove(kBase + u"/ids/"_s + id);
    return id;
}

// Fills in missing ids below `element`, not its own, which callers set first. Ids already present
// are kept. For a project holding a floor with one room, the loop names the floor and the
// recursion then names the room.
void StructureRoutes::giveIds(Json &element, ResourceTree &tree)
{
    for (const char *key : {"floors", "rooms"}) {
        if (!element.contains(key) || !element[key].is_array()) {
            continue;
        }
        for (Json &child : element[key]) {
            if (!child.is_object()) {
                continue;
            }
            if (child.value("id", std::string()).empty()) {
                child["id"] = newId(tree).toStdString();
            }
            giveIds(child, tree);
        }
    }
}

// Rebuilds the "projects" list from the stored project documents. The collection must exist,
// because the reads are dereferenced unchecked; `answer` makes sure of that at its start.
void StructureRoutes::relist(ResourceTree &tree)
{
    Json projects = Json::array();
    const Json below = (*tree.get(kBase, true))[kBase.toStdString()];
    for (const auto &[path, project] : below.items()) {
        projects.push_back(project);
    }
    Json collection = *tree.get(kBase);
    collection.erase(kBase.toStdString());
    collection["projects"] = std::move(projects);
    tree.set(kBase, std::move(collection));
}

void StructureRoutes::listNew(ResourceTree &tree, const Json &project)
{
    tree.edit(kBase, [&project](Json &collection) {
        Json &projects = collection["projects"];
        // In path order, as the documents below the collection are.
        const auto pathOf = [](const Json &listed) {
            return kBase + u'/' + QString::fromStdString(listed.value("id", std::string()));
        };
        const QString path = pathOf(project);
        // The search needs a list already sorted by path, and paths compare as text: with projects
        // 10 and 9 listed in that order, 11 goes between them.
        const auto place = std::upper_bound(
            projects.begin(), projects.end(), path,
            [&](const QString &wanted, const Json &listed) { return wanted < pathOf(listed); });
        projects.insert(place, project);
    });
}

HttpAnswer StructureRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    ResourceTree &tree = state.tree;
    if (!tree.contains(kBase)) {
        return HttpAnswer::empty(404);
    }
    const QStringList ids = request.segments.mid(kBaseDepth);
    if (request.method == "GET") {
        return RouteModule::answer(request, state);
    }
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (request.method == "POST" && ids.isEmpty()) {
        if (!body.is_object()) {
            return HttpAnswer::empty(400);
        }
        const QString id = newId(tree);
        Json project = body;
        project["id"] = id.toStdString();
        // The project has its own id by now, replacing one sent in the body; this names the floors
        // and rooms sent along with it.
        giveIds(project, tree);
        tree.set(kBase + u'/' + id, project);
        listNew(tree, project);
        return HttpAnswer::json(200, Json{{"resourceId", id.toStdString()}});
    }
    if (request.method == "DELETE" && ids.isEmpty()) {
        // The loop runs over a copy, so removing documents from the tree does not disturb it.
        const Json below = (*tree.get(kBase, true))[kBase.toStdString()];
        for (const auto &[path, project] : below.items()) {
            tree.remove(kBase + u'/' + QString::fromStdString(project.value("id", std::string())));
        }
        relist(tree);
        return HttpAnswer::empty(200);
    }
    if (ids.isEmpty() || ids.size() > 3) {
        return HttpAnswer::empty(404);
    }
    const QString projectPath = kBase + u'/' + ids.at(0);
    auto stored = tree.get(projectPath);
    if (!stored) {
        return HttpAnswer::empty(404);
    }
    // From here on changes are made to this copy. They reach the tree only at the final `set`, so
    // an early error return leaves the stored project as it was.
    Json project = std::move(*stored);
    // The addressed element and the list that holds it.
    Json *element = &project;
    // Stays null when the project itself is addressed, which the deletion below relies on.
    Json *holder = nullptr;
    if (ids.size() >= 2) {
        holder = &children(project, "floors");
        element = find(*holder, ids.at(1));
    }
    // An unknown floor has left `element` null, so the room lookup is skipped and the answer is
    // 404.
    if (element && ids.size() == 3) {
        holder = &children(*element, "rooms");
        element = find(*holder, ids.at(2));
    }
    if (!element) {
        return HttpAnswer::empty(404);
    }
    QString createdId;
    // A POST to a project adds a floor and one to a floor adds a room. Rooms have no children, so
    // a POST to one ends in 405.
    if (request.method == "POST" && ids.size() < 3) {
        if (!body.is_object()) {
            return HttpAnswer::empty(400);
        }
        createdId = newId(tree);
        Json created = body;
        created["id"] = createdId.toStdString();
        giveIds(created, tree);
        children(*element, ids.size() == 1 ? "floors" : "rooms").push_back(std::move(created));
    } else if (request.method == "PUT") {
        if (!body.is_object()) {
            return HttpAnswer::empty(400);
        }
        // A room's write names only the device positions that changed: the
        // others stay, a named one is replaced, a new one gets an id.
        Json update = body;
        if (update.contains("devicePositions") && update["devicePositions"].is_array()) {
            Json &positions = children(*element, "devicePositions");
            for (Json position : update["devicePositions"]) {
                const QString positionId = QString::fromStdString(position.value("id", ""));
                // A position with an id that is not listed yet is appended under that id; only one
                // without an id gets a new one.
                if (Json *same = positionId.isEmpty() ? nullptr : find(positions, positionId)) {
                    *same = std::move(position);
                } else {
                    if (positionId.isEmpty()) {
                        position["id"] = newId(tree).toStdString();
                    }
                    positions.push_back(std::move(position));
                }
            }
            // The positions are merged by now. Left in, they would make `update` overwrite the
            // whole list: with p1 and p2 stored and only p2 sent, p1 would be lost.
            update.erase("devicePositions");
        }
        element->update(update);
    } else if (request.method == "DELETE") {
        const QString positionParameter = u"devicePositionId="_s;
        const auto position =
            std::find_if(request.query.begin(), request.query.end(),
                         [&](const QString &item) { return item.startsWith(positionParameter); });
        // With this parameter only the device position goes and the element stays. An unlisted
        // position id changes nothing and still answers 200.
        if (position != request.query.end()) {
            Json &positions = children(*element, "devicePositions");
            Json kept = Json::array();
            for (const Json &entry : positions) {
                if (entry.value("id", std::string())
                    != position->mid(positionParameter.size()).toStdString()) {
                    kept.push_back(entry);
                }
            }
            positions = std::move(kept);
        } else if (!holder) {
            tree.remove(projectPath);
            // Returning right after this matters, as the `set` at the end would store the removed
            // project again.
            relist(tree);
            return HttpAnswer::empty(200);
        } else {
            // Both pointers lie in the same array, so their difference is the element's index: for
            // the third room it is 2.
            holder->erase(holder->begin() + (element - &(*holder)[0]));
        }
    } else {
        return HttpAnswer::empty(405);
    }
    tree.set(projectPath, std::move(project));
    // Has to follow the `set`, because the list is rebuilt from the stored documents.
    relist(tree);
    return createdId.isEmpty()
               ? HttpAnswer::empty(200)
               : HttpAnswer::json(200, Json{{"resourceId", createdId.toStdString()}});
}

} // namespace orbilume::tools
