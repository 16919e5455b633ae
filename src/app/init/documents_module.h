#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's backups and templates: the backup adapter and the
/// template service (lazy singletons over the session's REST caller and
/// repositories) and their state holders (factories, one per page or step).
/// Registered after the repositories it uses, so that the scope releases it first.
void registerDocumentsModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
