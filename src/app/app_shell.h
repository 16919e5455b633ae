#pragma once

#include <memory>

class QMainWindow;

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class SetupView;
}

namespace orbilume::app {

/// Makes the root view in `window` with the pages of every route the
/// program has, and opens the splash page.
presentation::SetupView *createAppShell(QMainWindow *window, core::ServiceRegistry &registry);

} // namespace orbilume::app
