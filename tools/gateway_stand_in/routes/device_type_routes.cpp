/*
 * Merges posted device types into the stored type table and leaves other requests to
 * `RouteModule::answer`. The table is read from the tree, rebuilt in a local copy and written back
 * whole, so a refused request changes nothing.
 */
#include "device_type_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

const QString kTypes = u"rest/devices/types"_s;

} // namespace

DeviceTypeRoutes::DeviceTypeRoutes()
    : RouteModule({kTypes})
{}

HttpAnswer DeviceTypeRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    using Json = ResourceTree::Json;
    if (request.method != "POST" || request.path() != kTypes) {
        return RouteModule::answer(request, state);
    }
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    const auto stored = state.tree.get(kTypes);
    if (!stored) {
        return HttpAnswer::empty(404);
    }
    if (!body.is_object() || !body.value("types", Json()).is_array()) {
        return HttpAnswer::empty(400);
    }
    // Working on a copy keeps the table's other members beside "types".
    Json table = *stored;
    Json types = Json::array();
    for (const Json &type : table.value("types", Json::array())) {
        // Stored types whose id is posted again are dropped here and the posted ones appended
        // below, so a replaced type moves to the end: stored A, B with posted B, C gives A, B, C
        // with the new B.
        const bool replaced =
            std::any_of(body["types"].begin(), body["types"].end(), [&](const Json &added) {
                return added.value("id", Json()) == type.value("id", Json());
            });
        if (!replaced) {
            types.push_back(type);
        }
    }
    for (const Json &added : body["types"]) {
        types.push_back(added);
    }
    table["types"] = std::move(types);
    state.tree.set(kTypes, std::move(table));
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
