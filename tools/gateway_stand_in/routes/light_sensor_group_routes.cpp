/*
 * Adds a live measured value to reads of light-sensor groups. Each request first goes to the
 * wrapped sensor-group collection; only a successful read of a single group is then inspected and
 * completed from its first member's sensor document in the tree.
 */
#include "light_sensor_group_routes.h"

#include "gateway_state.h"
#include "route_request.h"
#include "task_module_routes.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kSensorGroups = u"rest/devices/controls/sensors/groups"_s;

} // namespace

LightSensorGroupRoutes::LightSensorGroupRoutes()
    : RouteModule({kSensorGroups})
    , m_collection(collectionRoute(kSensorGroups))
{}

HttpAnswer LightSensorGroupRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    HttpAnswer answer = m_collection->answer(request, state);
    // The groups path has 4 slashes and thus 5 segments; 6 segments mean one group, not the list
    // or something deeper.
    const bool elementRead = request.method == "GET" && request.query.isEmpty()
                             && request.segments.size() == kSensorGroups.count(u'/') + 2;
    if (!elementRead || !answer.succeeded()) {
        return answer;
    }
    Json group = Json::parse(answer.body.toStdString(), nullptr, false);
    if (!group.is_object() || group.value("type", std::string()) != "lightsensorgroup") {
        return answer;
    }
    const Json devices = group.value("devices", Json::array());
    if (!devices.is_array() || devices.empty() || !devices[0].is_object()) {
        return answer;
    }
    const QString sensorPath = u"rest/devices/controls/sensors/"_s
                               + QString::fromStdString(devices[0].value("id", std::string()));
    const auto sensor = state.tree.get(sensorPath);
    if (sensor && sensor->is_object() && sensor->contains("measureValue")) {
        // The value goes into the answer only. The stored group stays as it is, so the next read
        // takes the sensor's value afresh.
        group["measureValue"] = (*sensor)["measureValue"];
    }
    return HttpAnswer::json(answer.status, group);
}

} // namespace orbilume::tools
