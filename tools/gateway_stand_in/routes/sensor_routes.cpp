/*
 * Merges a JSON object posted to an existing sensor into the sensor's document and its list entry,
 * so that both reads agree. Other requests go to the device family held in `m_devices`.
 */
#include "sensor_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kSensors = u"rest/devices/controls/sensors"_s;

} // namespace

SensorRoutes::SensorRoutes()
    : RouteModule({kSensors})
{}

HttpAnswer SensorRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    ResourceTree &tree = state.tree;
    // The sensors path has 4 segments, so 5 address one sensor. An unknown sensor or a query such
    // as "subscribe" leaves the request to the device family.
    const bool sensorWrite = request.method == "POST" && request.query.isEmpty()
                             && request.segments.size() == kSensors.count(u'/') + 2
                             && tree.contains(request.path());
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!sensorWrite || !body.is_object()) {
        return m_devices.answer(request, state);
    }
    tree.put(request.path(), body);
    if (auto list = tree.get(kSensors);
        list && list->is_object() && list->contains("devices") && (*list)["devices"].is_array()) {
        for (Json &entry : (*list)["devices"]) {
            if (entry.is_object()
                && entry.value("id", std::string()) == request.segments.last().toStdString()) {
                // Top-level members are replaced whole: posted "tags" ["b"] over ["a"] leave
                // ["b"], while members not posted stay.
                entry.update(body);
            }
        }
        tree.set(kSensors, std::move(*list));
    }
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
