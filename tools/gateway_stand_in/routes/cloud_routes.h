#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The gateway's monitoring-cloud settings ("rest/system/cloud"). GET answers
/// the stored settings, or those of a gateway never registered (address
/// "127.0.0.1", mode "NoSupportedMode") while none are stored; PUT merges a
/// JSON object into them member by member, at every depth (400 for anything
/// else); POST with the query "checkConnectionState" answers 200, the cloud
/// being reachable.
class CloudRoutes final : public RouteModule
{
public:
    CloudRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

    /// The settings of a gateway that was never registered.
    static nlohmann::ordered_json unregistered();
};

} // namespace orbilume::tools
