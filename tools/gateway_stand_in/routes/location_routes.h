#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The site location ("rest/system/location"): GET answers the stored
/// {"latitude", "longitude"} or 404 while none is stored; PUT stores a body
/// with both numbers in range (latitude -90..90, longitude -180..180), also
/// when none was stored before, and answers 400 to anything else.
class LocationRoutes final : public RouteModule
{
public:
    LocationRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
