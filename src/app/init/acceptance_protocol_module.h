#pragma once

#include <QString>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// The acceptance protocol's state holder, data collector and report writer:
/// factories of the root scope, each request a new object. The collector
/// takes the session's services when it is made, so it is asked for within
/// a session. `documentsFolder` empty means the user's documents folder.
void registerAcceptanceProtocolModule(core::ServiceRegistry &registry, QString documentsFolder);

} // namespace orbilume::app
