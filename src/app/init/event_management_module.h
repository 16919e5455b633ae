#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's gateway events: the WebSocket client and the
/// event manager (lazy singletons under `IQvWebSocket` and
/// `domain::IEventManager`) and the live-event state holder (a factory).
/// Registered after the device APIs and the communication monitor it
/// listens to, so that the scope releases it first.
void registerEventManagementModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
