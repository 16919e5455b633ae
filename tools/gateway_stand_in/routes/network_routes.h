#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The gateway's network configuration ("rest/system/network"): the
/// resource tree's answers, and a Wi-Fi client that joins its network. A
/// PUT of "rest/system/network/client" keeps the network and the manual
/// address (never the password: {"ssid", "password", "ip", "subnet",
/// "gateway"}, a missing "ip" meaning DHCP); a POST with the query "connect"
/// joins that network, "disconnect" leaves it.
class NetworkRoutes final : public RouteModule
{
public:
    NetworkRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
