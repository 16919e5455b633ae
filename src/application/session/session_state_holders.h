#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// Registers the session's state holders in the scope "loggedIn" (the top
/// scope of `registry`): `ConfigurationMigrationCubit` as lazy singleton
/// (one per session, shared by the migration steps of the startup) and
/// `GetOrbilumeCubit` as factory. The ports they use
/// (`GatewaySessionReader`, `StructureDatabaseMigration`,
/// `ConfigurationMigrationAdapter`) and the `EventBus` are looked up when a
/// holder is made; the app registers them.
void registerSessionStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
