#pragma once

#include "route_module.h"

#include <memory>

namespace orbilume::tools {

/// The sensor groups, whose light-sensor groups measure: a GET of a
/// "lightsensorgroup" with members answers, as "measureValue", the
/// "measureValue" of its first member's sensor document (when that has one).
/// Everything else goes to the sensor-group collection.
class LightSensorGroupRoutes : public RouteModule
{
public:
    LightSensorGroupRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    std::unique_ptr<RouteModule> m_collection;
};

} // namespace orbilume::tools
