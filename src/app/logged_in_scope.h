#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

inline constexpr auto loggedInScopeName = "loggedIn";

/// Pushes the session scope "loggedIn" and registers every session object
/// into it: the session's REST APIs with their caching decorators (the
/// seven singletons exist when it returns), the mappings, the stores of
/// task modules, structures and device types, the error-dialog session and
/// the session's state holders.
void initLoggedInScope(core::ServiceRegistry &registry);

/// Drops the session scope; completes when every release has finished.
/// Fails when no session scope exists.
QCoro::Task<> dropLoggedInScope(core::ServiceRegistry &registry);

} // namespace orbilume::app
