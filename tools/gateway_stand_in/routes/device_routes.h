#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The device lists: lights ("rest/devices/lights"), sensors
/// ("rest/devices/controls/sensors") and pushbuttons
/// ("rest/devices/controls/switches"). Beside the resource tree's answers:
/// - DELETE of a list with "deviceId=ID" removes the device from the list
///   (and its count) together with its own documents; an unlisted id
///   changes nothing.
/// - PUT of "<list>/ID/identify" (lights and sensors) with
///   {"identify": bool, "identifyTime": seconds} keeps the request as the
///   device's identify document; 404 for an unknown device, 400 for another
///   body.
/// - POST of "<list>/ID/event?subscribe": an event subscription
///   (`subscribeToEvents`).
class DeviceRoutes final : public RouteModule
{
public:
    DeviceRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
