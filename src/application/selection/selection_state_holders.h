#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::application {

/// The selection holders, as factories: every screen gets a fresh, empty
/// one. The group selection looks the group repository up when it is made,
/// so it can be had only during a session.
void registerSelectionStateHolders(core::ServiceRegistry &registry);

} // namespace orbilume::application
