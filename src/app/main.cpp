#include "app/app_shell.h"
#include "app/environment.h"
#include "app/main_window.h"
#include "application/platform_interfaces/platform_info.h"
#include "core/detach.h"
#include "core/event_loop.h"
#include "core/guarded_call.h"
#include "core/service_registry.h"
#include "infrastructure/platform/app_links_helper.h"

#include <QApplication>

#include <memory>

namespace {

using namespace orbilume;

// The start-up order: the toolkit (in main), the root scope of the service
// registry, the window with its options, shown and focused, then the router
// with the root view. Start-up stops before the window is shown when the
// registry cannot be set up. `window` lives in main until the event loop ends.
QCoro::Task<> start(std::unique_ptr<app::MainWindow> *window)
{
    core::ServiceRegistry &registry = core::serviceRegistry();
    try {
        auto configuring = app::configureEnvironment(registry);
        co_await configuring;
    } catch (...) {
        core::logEscapedException(QStringLiteral("start-up"), std::current_exception());
        // Configuration may fail before the event loop runs, when exit() would
        // do nothing: the exit is queued, so it ends the loop once it runs.
        core::postToEventLoop([] { QCoreApplication::exit(1); });
        co_return;
    }
    if (!registry.get<application::PlatformInfo>()->isDesktop()) {
        co_return;
    }
    // Started with a link of the program's scheme (the portal's sign-in
    // coming back): the running instance takes it and this one ends before
    // any window exists.
    auto takingOver = registry.get<infrastructure::AppLinksHelper>()->takeOverLinks(
        QCoreApplication::arguments());
    const bool first = co_await takingOver;
    if (!first) {
        core::postToEventLoop([] { QCoreApplication::exit(0); });
        co_return;
    }
    *window = std::make_unique<app::MainWindow>();
    (*window)->showCentred();
    app::createAppShell(window->get(), registry);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbilume"));
    QApplication::setOrganizationName(QStringLiteral("Orbilume"));

    std::unique_ptr<app::MainWindow> window;
    core::detach(start(&window), QStringLiteral("start-up"));
    const int result = QApplication::exec();
    // The app-wide state holders close on the event loop once the root view
    // is gone: let their closing run to its end.
    window.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return result;
}
