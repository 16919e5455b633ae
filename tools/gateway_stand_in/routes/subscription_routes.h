#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// "rest/system/subscriptions": a POST with "unsubscribe" ends every event
/// subscription of the signing user.
class SubscriptionRoutes final : public RouteModule
{
public:
    SubscriptionRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

/// A POST of "<device>/event?subscribe" with {"id": client id,
/// "subscriptionProperties": [names]}: the client's event socket is sent the
/// named properties of the device from now on. 404 for an unknown device,
/// 400 for another body.
HttpAnswer subscribeToEvents(const RouteRequest &request, const QString &devicePath,
                             GatewayState &state);

} // namespace orbilume::tools
