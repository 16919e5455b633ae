#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's gateway events: the WebSocket client and the
/// event manager (lazy singletons under `IQvWebSocket` and
/// `domain::IEventManager`). Registered after the device APIs and the
/// communication monitor it listens to, so that the scope releases it first.
void registerEventManagementModule(core::ServiceRegistry &registry);

/// Registers, in the root scope, the live-event state holder (a factory that
/// answers only while a session's event manager exists).
void registerEventManagementRootModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
