/*
 * Keeps at most one session scope on top of the registry: the name of the current scope is the
 * only thing consulted, so no separate flag can drift from it.
 */
#include "scope_service.h"

#include "core/service_registry.h"

#include <stdexcept>

namespace orbilume::application {

ScopeService::ScopeService(core::ServiceRegistry &registry, Registrations registrations)
    : m_registry(registry)
    , m_registrations(std::move(registrations))
{}

void ScopeService::initializeLoggedInScope()
{
    if (hasLoggedInScope()) {
        throw std::logic_error("A session scope is already on the registry");
    }
    // The push comes first, so that the registrations land in the session scope and leave the
    // registry together with it.
    m_registry.pushScope(loggedInScopeName());
    if (m_registrations) {
        m_registrations(m_registry);
    }
}

QCoro::Task<> ScopeService::dropLoggedInScope()
{
    if (!hasLoggedInScope()) {
        co_return;
    }
    // The registry outlives this service and every session.
    core::ServiceRegistry *registry = &m_registry;
    auto dropping = registry->dropScope();
    co_await dropping;
}

bool ScopeService::hasLoggedInScope() const
{
    return m_registry.currentScopeName() == loggedInScopeName();
}

} // namespace orbilume::application
