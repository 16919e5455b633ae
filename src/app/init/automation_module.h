#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the automation page's state holders in the root scope, each
/// a factory that answers only while a session exists (one per screen, closed with it): the
/// schedules with their event editor, the site-location dialog, and the twilight switches with
/// their sensor selection.
void registerAutomationModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
