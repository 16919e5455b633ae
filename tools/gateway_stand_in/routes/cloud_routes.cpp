/*
 * Serves one settings document in the resource tree, with built-in defaults standing in until the
 * first PUT. Reading does not store the defaults; a PUT merges its body into the current settings,
 * stored or default, and writes the whole result back.
 */
#include "cloud_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kCloud = u"rest/system/cloud"_s;

} // namespace

CloudRoutes::CloudRoutes()
    : RouteModule({kCloud})
{}

Json CloudRoutes::unregistered()
{
    return Json{
        {"eventSupport", {{"active", false}}},
        {"networkSettings",
         {{"address", "127.0.0.1"},
          {"auth", {{"active", false}, {"password", ""}, {"user", ""}}},
          {"lastErrorCode", ""},
          {"mode", "NoSupportedMode"},
          {"port", 0},
          {"protocol", "None"}}},
        {"pushMode",
         {{"active", false},
          {"compressionLevel", 0},
          {"differenceMode", false},
          {"interval", {{"maximum", 3600}, {"minimum", 60}, {"value", 300}}},
          {"lastPushSuccessTime", ""},
          {"lastPushSuccessful", false}}},
    };
}

HttpAnswer CloudRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    // The module's prefix also brings in paths below the settings, and there is nothing to serve
    // there.
    if (request.path() != kCloud) {
        return HttpAnswer::empty(404);
    }
    Json settings = state.tree.get(kCloud).value_or(unregistered());
    if (request.method == "GET") {
        return HttpAnswer::json(200, settings);
    }
    if (request.method == "POST" && request.query.contains(u"checkConnectionState"_s)) {
        return HttpAnswer::empty(200);
    }
    if (request.method != "PUT") {
        return HttpAnswer::empty(400);
    }
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return HttpAnswer::empty(400);
    }
    // A merge patch goes into nested objects: {"pushMode":{"interval":{"value":60}}} changes the
    // 300 to 60 and keeps the maximum of 3600 and the minimum of 60. A null removes its member,
    // and an array is replaced whole.
    settings.merge_patch(body);
    state.tree.set(kCloud, settings);
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
