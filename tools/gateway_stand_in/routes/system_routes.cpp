#include "system_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kReset = u"rest/system/reset"_s;
const QString kPower = u"rest/system/power"_s;

} // namespace

SystemRoutes::SystemRoutes()
    : RouteModule({kReset, kPower})
{}

HttpAnswer SystemRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    const QString path = request.path();
    if (path == kPower) {
        if (request.method != "POST" || !request.query.contains(u"reboot"_s)) {
            return HttpAnswer::empty(400);
        }
        if (state.reboot) {
            state.reboot();
        }
        return HttpAnswer::empty(200);
    }
    if (path == kReset && request.method == "PUT") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || body.value("fullSystemReset", Json()) != Json(true)) {
            return HttpAnswer::empty(400);
        }
        if (state.factoryReset) {
            state.factoryReset();
        }
        return HttpAnswer::empty(200);
    }
    return RouteModule::answer(request, state);
}

} // namespace orbilume::tools
