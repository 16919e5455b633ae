#pragma once

#include "app_state_holders.h"
#include "stack_router.h"

#include <QWidget>

#include <memory>

class QMainWindow;

namespace orbilume::presentation {

class QvOverlayHost;

/// The root view of the whole run: it fills the main window with the root
/// stack of the route tree, lays the overlay host (dialogs, sheets and the
/// global loading overlay) over the window, gives the window its snack-bar
/// queue, applies the theme that follows the system, and holds the app-wide
/// state holders.
class SetupView : public QWidget
{
    Q_OBJECT

public:
    /// Becomes the central view of `window`. The pages come from `builders`,
    /// which may be filled until `start`.
    SetupView(QMainWindow *window, core::ServiceRegistry &registry,
              std::shared_ptr<RouteBuilders> builders);
    ~SetupView() override;

    /// Opens the initial route, the splash page.
    void start();

    StackRouter &router() const { return *m_router; }
    QvOverlayHost &overlayHost() const { return *m_overlayHost; }
    AppStateHolders &holders() { return m_holders; }

private:
    // Declared first, so the pages that read them go before them.
    AppStateHolders m_holders;
    StackRouter *m_router;
    QvOverlayHost *m_overlayHost;
};

} // namespace orbilume::presentation
