#pragma once

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class SetupView;
}

namespace orbilume::app {

class SessionContext;

/// What the page builders of every area share: the root registry, the root
/// view and the session whose pages are being built. Each area adds its
/// routes in its own `<area>_routes.cpp`.
struct RouteContext
{
    core::ServiceRegistry *registry = nullptr;
    presentation::SetupView *view = nullptr;
    /// Set when the session root page opens; the root page owns the session.
    std::shared_ptr<std::weak_ptr<SessionContext>> session;

    /// The open session. Only session pages are built while one is open.
    const SessionContext &currentSession() const;
};

} // namespace orbilume::app
