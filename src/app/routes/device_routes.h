#pragma once

class QWidget;

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class RouteBuilders;
struct DeviceAssignmentsRouteArgs;
} // namespace orbilume::presentation

namespace orbilume::app {

struct RouteContext;
class SessionContext;

/// The pages of the devices tab: the DALI line overview, a line's details
/// and the device assignment (also in the structures tab).
void addDeviceRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

/// The device assignment page: its own holders from the registry, the
/// session's shared ones, and factories for its sheets.
QWidget *buildDeviceAssignmentsPage(core::ServiceRegistry &registry, const SessionContext &session,
                                    const presentation::DeviceAssignmentsRouteArgs &args);

} // namespace orbilume::app
