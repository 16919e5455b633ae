#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the automation page's state holders in the session scope, each
/// a factory (one per screen, closed with it): the schedules with their
/// event editor, the site-location dialog, and the twilight switches with
/// their sensor selection.
void registerAutomationModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
