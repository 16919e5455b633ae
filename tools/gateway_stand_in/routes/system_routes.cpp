/*
 * Answers reboot, factory reset and renaming. Reboot and reset call hooks held in the gateway
 * state, whereas a hostname PUT updates the zero-configuration document and then goes on to the
 * base class. Requests that no branch here ends also go there.
 */
#include "system_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kReset = u"rest/system/reset"_s;
const QString kPower = u"rest/system/power"_s;
const QString kHostname = u"rest/system/hostname"_s;
const QString kZeroConf = u"rest/system/network/zeroconf"_s;

void announceHostname(Json &holder, const Json &hostname)
{
    if (!holder.is_object() || !holder.value("txtRecords", Json()).is_array()) {
        return;
    }
    for (Json &record : holder["txtRecords"]) {
        if (record.value("key", Json()) == Json("hostname")) {
            record["value"] = hostname;
        }
    }
}

// The gateway announces its new name at once, in its own records and in those
// of the services it publishes.
void renameGateway(const Json &hostname, ResourceTree &tree)
{
    // This is a copy of the document, so the edits below reach the tree only through the final
    // `set`. Without the document there is nothing to rename.
    std::optional<Json> zeroConf = tree.get(kZeroConf);
    if (!zeroConf) {
        return;
    }
    announceHostname(*zeroConf, hostname);
    if (zeroConf->value("avahiServices", Json()).is_array()) {
        for (Json &service : (*zeroConf)["avahiServices"]) {
            announceHostname(service, hostname);
        }
    }
    tree.set(kZeroConf, std::move(*zeroConf));
}

} // namespace

SystemRoutes::SystemRoutes()
    : RouteModule({kReset, kPower, kHostname})
{}

HttpAnswer SystemRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    const QString path = request.path();
    if (path == kPower) {
        if (request.method != "POST" || !request.query.contains(u"reboot"_s)) {
            return HttpAnswer::empty(400);
        }
        // The hook may be unset; the request is still answered with 200.
        if (state.reboot) {
            state.reboot();
        }
        return HttpAnswer::empty(200);
    }
    if (path == kReset && request.method == "PUT") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        // Only the JSON boolean true passes: an absent key reads as null, and 1 or "true" differ
        // in type, so each gets 400.
        if (!body.is_object() || body.value("fullSystemReset", Json()) != Json(true)) {
            return HttpAnswer::empty(400);
        }
        if (state.factoryReset) {
            state.factoryReset();
        }
        return HttpAnswer::empty(200);
    }
    if (path == kHostname && request.method == "PUT") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.value("hostname", Json()).is_string()) {
            return HttpAnswer::empty(400);
        }
        // There is no return here, because the base class still has to handle the PUT itself. A
        // body refused above leaves the announced name unchanged.
        renameGateway(body["hostname"], state.tree);
    }
    return RouteModule::answer(request, state);
}

} // namespace orbilume::tools
