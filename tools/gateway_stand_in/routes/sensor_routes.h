#pragma once

#include "device_routes.h"
#include "route_module.h"

namespace orbilume::tools {

/// The sensors: a POST of a JSON object to a sensor (such as its "tags")
/// merges the object into the sensor and its entry of the sensor list,
/// instead of creating a child; everything else is the device family's.
class SensorRoutes : public RouteModule
{
public:
    SensorRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    DeviceRoutes m_devices;
};

} // namespace orbilume::tools
