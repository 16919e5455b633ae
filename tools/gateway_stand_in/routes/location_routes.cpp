/*
 * Checks and stores the site location; requests other than a PUT to its path go to
 * `RouteModule::answer`.
 */
#include "location_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// Both ends count as inside: with limit 90, -90 and 90 pass and 90.5 fails. A missing key or a
// number sent as a string fails too.
bool numberWithin(const Json &body, const char *key, double limit)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) {
        return false;
    }
    const double value = it->get<double>();
    return value >= -limit && value <= limit;
}

} // namespace

LocationRoutes::LocationRoutes()
    : RouteModule({u"rest/system/location"_s})
{}

HttpAnswer LocationRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    if (request.method != "PUT" || request.path() != u"rest/system/location"_s) {
        return RouteModule::answer(request, state);
    }
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !numberWithin(body, "latitude", 90.0)
        || !numberWithin(body, "longitude", 180.0)) {
        return HttpAnswer::empty(400);
    }
    // A new document is built from the two checked members, so other members of the body are not
    // stored.
    state.tree.set(request.path(),
                   Json{{"latitude", body["latitude"]}, {"longitude", body["longitude"]}});
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
