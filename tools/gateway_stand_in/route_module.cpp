/*
 * Answers GET, PUT, POST and DELETE straight from the resource tree, as the base behaviour for a
 * family of paths. The request's joined segments are the key into the tree, and a key without a
 * document becomes a 404 for GET, PUT and DELETE.
 */
#include "route_module.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

RouteModule::RouteModule(QStringList prefixes)
{
    for (const QString &prefix : prefixes) {
        // Kept as segments because isUnder compares whole segments: "rest/devices" then does not
        // match "rest/devices2".
        m_prefixes.append(prefix.split(u'/'));
    }
}

HttpAnswer RouteModule::answer(const RouteRequest &request, GatewayState &state) const
{
    using Json = ResourceTree::Json;
    ResourceTree &tree = state.tree;
    const QString path = request.path();
    if (request.method == "GET") {
        if (request.query.contains(u"showChildren"_s)) {
            const auto text = tree.showChildrenText(path);
            return text ? HttpAnswer{200, *text} : HttpAnswer::empty(404);
        }
        const auto document = tree.get(path);
        return document ? HttpAnswer::json(200, *document) : HttpAnswer::empty(404);
    }
    if (request.method == "PUT") {
        // With exceptions turned off, bad JSON gives a discarded value. It is tested after the
        // path, so a missing document yields 404 whatever the body holds.
        const Json update = Json::parse(request.body.toStdString(), nullptr, false);
        if (!tree.contains(path)) {
            return HttpAnswer::empty(404);
        }
        if (update.is_discarded()) {
            return HttpAnswer::empty(400);
        }
        tree.put(path, update);
        return HttpAnswer::empty(200);
    }
    if (request.method == "POST") {
        Json created = Json::parse(request.body.toStdString(), nullptr, false);
        // When any of these conditions fails, bad JSON included, the answer is the plain 200 below
        // and nothing is stored.
        if (tree.contains(path) && request.query.isEmpty() && created.is_object()
            && !created.empty()) {
            const QString id = tree.post(path, std::move(created));
            return HttpAnswer::json(200, Json{{"resourceId", id.toStdString()}});
        }
        return HttpAnswer::empty(200);
    }
    if (request.method == "DELETE") {
        return HttpAnswer::empty(tree.remove(path) ? 200 : 404);
    }
    return HttpAnswer::empty(405);
}

} // namespace orbilume::tools
