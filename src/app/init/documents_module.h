#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers the session's backups and templates: the backup adapter and the
/// template service (lazy singletons over the session's REST caller and
/// repositories). Registered after the repositories it uses, so that the
/// scope releases it first.
void registerDocumentsModule(core::ServiceRegistry &registry);

/// Registers, in the root scope, the state holders of backups and templates
/// (factories, one per page or step); they answer only while a session
/// exists, since they are built over the session's adapter and service.
void registerDocumentsRootModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
