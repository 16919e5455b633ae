#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The DALI module ("rest/mods/dali") and the device-scan overview
/// ("rest/devices/devicescan"), answering as the gateway's own processes
/// would move on. Progress advances per read, never with wall-clock time, so
/// tests follow a scan or an update by polling alone:
/// - PUT {"active": true, "mode": ...} to an interface's "busscan" starts a
///   scan (500 while one runs); each read of the overview moves every running
///   scan on by `kScanStep` percent, each read of a running "busscan" moves
///   that one on; at 100 the scan ends and the bus-scan resource keeps its
///   found-device counts.
/// - The overview lists one item per DALI instance with its scan state.
/// - PUT to an interface ("rest/mods/dali/interfaces/<id>") sets its bus
///   power ({"daliBusPower": "On" | "Off" | "Auto"}); an interface whose
///   details have no bus power answers 402.
/// - POST {"ethernetDevicesToUse": [...]} to "rest/mods/dali/ethernet" takes
///   lanes into use (an unknown lane with an "ipAddress" is entered by hand)
///   and creates their interfaces; DELETE with "macAddress" and "port"
///   releases one again.
/// - POST "rest/mods/dali/ethernet/update?update" starts the firmware update
///   of the connected interfaces that have one; they go offline and come back
///   updated one after the other, each for one read of the update list. A
///   site without that list answers an empty one, as a gateway without
///   Ethernet interfaces does.
class DaliRoutes final : public RouteModule
{
public:
    static constexpr int kScanStep = 40;

    DaliRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
