#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The gateway's power and reset actions: a POST of "rest/system/power" with
/// the query "reboot" restarts the gateway, a PUT of "rest/system/reset" with
/// {"fullSystemReset": true} returns it to the factory (its variant's system
/// resources only, the administrator alone with the factory password, and
/// persistent saving off, so the next login must choose a new password). A
/// PUT of "rest/system/hostname" also renames the gateway in its
/// zero-configuration records, as the gateway announces its new name.
/// What the actions do to the whole stand-in comes from `GatewayState`.
class SystemRoutes final : public RouteModule
{
public:
    SystemRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
