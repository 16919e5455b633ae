/*
 * Plays the Wi-Fi client's configuration and connection on one document of the resource tree. A
 * PUT records the wanted network in "configuredSsid", and a later connect copies it to "ssid" and
 * marks the client connected, so configuring has to come first. Reads, other paths and a site
 * without the client document get the plain tree answers.
 */
#include "network_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kClient = u"rest/system/network/client"_s;

// `client` is a copy of the stored document, so members not named here survive the rewrite.
HttpAnswer configureClient(const RouteRequest &request, Json client, ResourceTree &tree)
{
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.value("ssid", Json()).is_string()
        || !body.value("password", Json()).is_string()) {
        return HttpAnswer::empty(400);
    }
    client["configuredSsid"] = body["ssid"];
    // The mere presence of "ip" selects static mode, even when its value is empty.
    const bool manual = body.contains("ip");
    client["ipMode"] = manual ? "static" : "dhcp";
    for (const char *key : {"ip", "subnet", "gateway"}) {
        // Missing address members become empty strings, so a change from static to DHCP clears the
        // old address.
        client[key] = body.value(key, Json(""));
    }
    client["configIsActive"] = true;
    tree.set(kClient, std::move(client));
    return HttpAnswer::empty(200);
}

} // namespace

NetworkRoutes::NetworkRoutes()
    : RouteModule({u"rest/system/network"_s})
{}

HttpAnswer NetworkRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    std::optional<Json> client = state.tree.get(kClient);
    if (request.path() != kClient || !client || request.method == "GET") {
        return RouteModule::answer(request, state);
    }
    if (request.method == "PUT") {
        return configureClient(request, std::move(*client), state.tree);
    }
    if (request.method == "POST" && request.query.contains(u"connect"_s)) {
        // A client without a configured network yields null here and is answered with 400.
        const Json ssid = client->value("configuredSsid", Json());
        if (!ssid.is_string()) {
            return HttpAnswer::empty(400);
        }
        (*client)["ssid"] = ssid;
        (*client)["connected"] = true;
        (*client)["wpaState"] = "COMPLETED";
        state.tree.set(kClient, std::move(*client));
        return HttpAnswer::empty(200);
    }
    if (request.method == "POST" && request.query.contains(u"disconnect"_s)) {
        (*client)["connected"] = false;
        (*client)["wpaState"] = "DISCONNECTED";
        // Both network names stay, so a later connect can join the same network without a new PUT.
        state.tree.set(kClient, std::move(*client));
        return HttpAnswer::empty(200);
    }
    return RouteModule::answer(request, state);
}

} // namespace orbilume::tools
