#pragma once

#include "presentation/automation/event_configuration_page.h"
#include "presentation/automation/sensor_selection_sources.h"

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class RouteBuilders;
}

namespace orbilume::app {

struct RouteContext;
class SessionContext;

/// The event editor's holders from the session, for the schedule and the
/// entry (none: a new event).
presentation::EventConfigurationSources
eventConfigurationSources(core::ServiceRegistry &registry, const SessionContext &session,
                          domain::Schedule schedule, std::optional<domain::ScheduleEntry> entry);

/// The light-sensor selection of a twilight switch's page, with the
/// session's device, group and filter holders; the group list is the
/// caller's own, to close with its page.
presentation::SensorSelectionSources
sensorSelectionSources(core::ServiceRegistry &registry, const SessionContext &session,
                       std::shared_ptr<application::ThresholdSwitchDetailsCubit> details);

/// The automation tab: the automation page, a schedule's details and event
/// editor, a twilight switch's details and its floor-plan sensor selection.
void addAutomationRoutes(presentation::RouteBuilders &builders, const RouteContext &context);

} // namespace orbilume::app
