#include "route_context.h"

#include "app/session_context.h"

#include <stdexcept>

namespace orbilume::app {

const SessionContext &RouteContext::currentSession() const
{
    const std::shared_ptr<SessionContext> open = session->lock();
    if (!open) {
        // A session page outside a session is a fault of the route tree.
        throw std::logic_error("a session page was built without an open session");
    }
    // The root page keeps the session alive while its pages exist.
    return *open;
}

} // namespace orbilume::app
