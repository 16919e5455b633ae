#include "setup_view.h"

#include "app_routes.h"

#include "core/clock.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/theme_manager.h"

#include <QMainWindow>
#include <QVBoxLayout>

namespace orbilume::presentation {

SetupView::SetupView(QMainWindow *window, core::ServiceRegistry &registry,
                     std::shared_ptr<RouteBuilders> builders)
    : QWidget(window)
    , m_holders(registry)
    , m_router(new StackRouter(QStringLiteral("AppRouter"), std::move(builders), this))
{
    setObjectName(QStringLiteral("SetupView"));
    // The theme follows the system's brightness from the first frame on.
    ThemeManager::instance().setMode(ThemeMode::system);
    // From then on the system's switches of brightness fade.
    ThemeManager::instance().setAnimationClock(registry.get<core::Clock>().get());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router);
    window->setCentralWidget(this);
    m_overlayHost = new QvOverlayHost(window);
    // The window's snack-bar queue: every screen's notices show through it,
    // also the failure of a control's callback.
    auto *messenger = new QvScaffoldMessenger(window, *registry.get<core::Clock>());
    const auto texts = registry.get<l10n::AppLocalizations>();
    messenger->setFailureNotice(QvSnackBarRequest{
        .title = texts->simple_text_constant_error(),
        .message = texts->simple_text_constant_error_occurred(),
        .key = QStringLiteral("ControlFailureSnackBar"),
        .showCloseButton = true,
    });
}

SetupView::~SetupView()
{
    ThemeManager::instance().setAnimationClock(nullptr);
    // The pages go before the holders they read.
    delete m_router;
}

void SetupView::start()
{
    m_router->push(SplashRoute());
}

} // namespace orbilume::presentation
