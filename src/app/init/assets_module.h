#pragma once

#include <QString>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Registers what reads the program's assets: the asset files themselves
/// (a singleton; from `assetsFolder`, or the program's own resources when it
/// is empty), the release notes and their state holder, and the licence
/// archive, written to `documentsFolder` (empty: the user's documents
/// folder), with its state holder.
void registerAssetsModule(core::ServiceRegistry &registry, const QString &assetsFolder,
                          const QString &documentsFolder);

} // namespace orbilume::app
