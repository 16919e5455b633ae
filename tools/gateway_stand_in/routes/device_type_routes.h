#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The device-type table ("rest/devices/types", {"types": [...]}): a POST
/// of {"types": [...]} adds the given types, replacing those of the same
/// "id".
class DeviceTypeRoutes final : public RouteModule
{
public:
    DeviceTypeRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
