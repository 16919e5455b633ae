/*
 * Answers deletions, identify requests and event subscriptions for the three device lists from the
 * shared resource tree. A list is one document with a "devices" array, while a device's own
 * documents sit at paths below the list, so a deletion has to touch both. `answer` tries each list
 * in turn by method, path ending and segment count and passes the device path to a helper; a
 * request that fits none of these goes to `RouteModule::answer`.
 */
#include "device_routes.h"

#include "gateway_state.h"
#include "route_request.h"
#include "subscription_routes.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = ResourceTree::Json;

const QString kLights = u"rest/devices/lights"_s;
const QString kSensors = u"rest/devices/controls/sensors"_s;
const QString kSwitches = u"rest/devices/controls/switches"_s;

/// The value of the query parameter `name`, or nothing.
std::optional<QString> parameter(const RouteRequest &request, const QString &name)
{
    // The "=" belongs to the prefix, so "deviceIdX=1" does not match "deviceId". The first match
    // wins, and "deviceId=" gives an empty string, not nothing.
    const QString prefix = name + u'=';
    for (const QString &entry : request.query) {
        if (entry.startsWith(prefix)) {
            return entry.mid(prefix.size());
        }
    }
    return std::nullopt;
}

HttpAnswer deleteDevice(const QString &list, const QString &id, ResourceTree &tree)
{
    std::optional<Json> document = tree.get(list);
    if (!document || !document->value("devices", Json()).is_array()) {
        return HttpAnswer::empty(404);
    }
    // This refers into the local copy; the tree sees the shorter list only at `tree.set` below.
    Json &devices = (*document)["devices"];
    const auto found = std::find_if(devices.begin(), devices.end(), [&id](const Json &device) {
        // Compared as JSON values, so a numeric id 5 in the list does not equal the parameter "5".
        return device.value("id", Json()) == Json(id.toStdString());
    });
    if (found == devices.end()) {
        // Already gone: deleting is idempotent.
        return HttpAnswer::empty(200);
    }
    devices.erase(found);
    if (document->contains("deviceCount")) {
        (*document)["deviceCount"] = devices.size();
    }
    tree.set(list, std::move(*document));
    const QString path = list + u'/' + id;
    // The subtree read nests the documents below the device under its path, keyed by their own
    // full paths; they go before the device itself.
    if (const std::optional<Json> below = tree.get(path, true)) {
        const Json children = below->value(path.toStdString(), Json::object());
        for (const auto &[child, ignored] : children.items()) {
            Q_UNUSED(ignored);
            tree.remove(QString::fromStdString(child));
        }
    }
    tree.remove(path);
    return HttpAnswer::empty(200);
}

HttpAnswer identify(const QString &devicePath, const QByteArray &body, ResourceTree &tree)
{
    if (!tree.contains(devicePath)) {
        return HttpAnswer::empty(404);
    }
    // Parsing without exceptions turns malformed text into a discarded value, which is no object
    // and so ends in 400.
    const Json request = Json::parse(body.toStdString(), nullptr, false);
    if (!request.is_object() || !request.value("identify", Json()).is_boolean()
        || !request.value("identifyTime", Json()).is_number_integer()) {
        return HttpAnswer::empty(400);
    }
    tree.set(devicePath + u"/identify"_s, request);
    return HttpAnswer::empty(200);
}

} // namespace

DeviceRoutes::DeviceRoutes()
    : RouteModule({kLights, kSensors, kSwitches})
{}

HttpAnswer DeviceRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    const QString path = request.path();
    for (const QString &list : {kLights, kSensors, kSwitches}) {
        if (request.method == "DELETE" && path == list) {
            if (const std::optional<QString> id = parameter(request, u"deviceId"_s)) {
                return deleteDevice(list, *id, state.tree);
            }
        }
        // "rest/devices/lights" has 2 slashes, so 5 segments are needed: three of the list, the id
        // and "identify". Deeper paths with the same ending do not match.
        const bool identifies = list != kSwitches && request.method == "PUT"
                                && path.startsWith(list + u'/') && path.endsWith(u"/identify"_s)
                                && request.segments.size() == list.count(u'/') + 3;
        if (identifies) {
            return identify(path.chopped(QStringLiteral("/identify").size()), request.body,
                            state.tree);
        }
        const bool subscribes = request.method == "POST" && path.startsWith(list + u'/')
                                && path.endsWith(u"/event"_s)
                                && request.segments.size() == list.count(u'/') + 3
                                && request.query.contains(u"subscribe"_s);
        if (subscribes) {
            return subscribeToEvents(request, path.chopped(QStringLiteral("/event").size()), state);
        }
    }
    return RouteModule::answer(request, state);
}

} // namespace orbilume::tools
