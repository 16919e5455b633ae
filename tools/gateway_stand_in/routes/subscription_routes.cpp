/*
 * Changes the gateway state's event subscriptions in answer to POST requests. The route module
 * ends all subscriptions of the signing user and passes other requests on to its base class, while
 * the free function checks a device path and body from its caller before it subscribes the client.
 */
#include "subscription_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kSubscriptions = u"rest/system/subscriptions"_s;

} // namespace

SubscriptionRoutes::SubscriptionRoutes()
    : RouteModule({kSubscriptions})
{}

HttpAnswer SubscriptionRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    if (request.method == "POST" && request.path() == kSubscriptions
        && request.query.contains(u"unsubscribe"_s)) {
        state.subscriptions.unsubscribeAll(request.user);
        return HttpAnswer::empty(200);
    }
    return RouteModule::answer(request, state);
}

HttpAnswer subscribeToEvents(const RouteRequest &request, const QString &devicePath,
                             GatewayState &state)
{
    if (!state.tree.contains(devicePath)) {
        return HttpAnswer::empty(404);
    }
    // With exceptions turned off, malformed text parses to a discarded value, which is no object
    // and so ends in 400.
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.value("id", Json()).is_string()
        || !body.value("subscriptionProperties", Json()).is_array()) {
        return HttpAnswer::empty(400);
    }
    // The names are gathered before subscribing, so one entry that is no string refuses the whole
    // request and leaves the subscriptions as they were.
    QStringList properties;
    for (const Json &property : body.at("subscriptionProperties")) {
        if (!property.is_string()) {
            return HttpAnswer::empty(400);
        }
        properties.append(QString::fromStdString(property.get<std::string>()));
    }
    state.subscriptions.subscribe(QString::fromStdString(body.at("id").get<std::string>()),
                                  request.user, devicePath, properties, state.tree);
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
