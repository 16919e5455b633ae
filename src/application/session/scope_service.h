#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// Pushes and drops the service-registry scope "loggedIn", in which every
/// object of a session lives. What the scope holds is the program's
/// composition (`registrations`, given by the app); this class only makes
/// sure the registry never holds two session scopes.
class ScopeService
{
public:
    static QString loggedInScopeName() { return QStringLiteral("loggedIn"); }

    using Registrations = std::function<void(core::ServiceRegistry &)>;

    /// `registry` outlives the service.
    ScopeService(core::ServiceRegistry &registry, Registrations registrations);

    /// Pushes the scope and registers the session's objects in it; fails
    /// with `std::logic_error` while a session scope is on top.
    void initializeLoggedInScope();
    /// Drops the session scope and waits until every object in it is
    /// released; nothing happens when no session scope is on top.
    QCoro::Task<> dropLoggedInScope();
    bool hasLoggedInScope() const;

private:
    core::ServiceRegistry &m_registry;
    Registrations m_registrations;
};

} // namespace orbilume::application
