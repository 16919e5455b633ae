#include "app/environment.h"
#include "app/main_window.h"
#include "core/detach.h"
#include "core/event_loop.h"
#include "core/service_registry.h"

#include "core/qv_logger.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

namespace {

// Start-up stops before the window is shown when the registry cannot be set up.
QCoro::Task<> start(QPointer<orbilume::app::MainWindow> window)
{
    try {
        auto configuring = orbilume::app::configureEnvironment(orbilume::core::serviceRegistry());
        co_await configuring;
    } catch (...) {
        QString reason;
        try {
            throw;
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        } catch (...) {
            reason = QStringLiteral("unknown error");
        }
        orbilume::core::QvLogger::instance().logData(
            QStringLiteral("start-up failed: %1").arg(reason), orbilume::core::LogLevel::exception);
        // Configuration may fail before the event loop runs, when exit() would
        // do nothing: the exit is queued, so it ends the loop once it runs.
        orbilume::core::postToEventLoop([] { QCoreApplication::exit(1); });
        co_return;
    }
    if (window) {
        window->showCentred();
    }
    // The start-up benchmark sets this: once the shown window has been
    // processed, the program says so and ends.
    if (qEnvironmentVariableIsSet("ORBILUME_EXIT_WHEN_SHOWN")) {
        orbilume::core::postToEventLoop([] {
            std::puts("first window shown");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbilume"));
    QApplication::setOrganizationName(QStringLiteral("Orbilume"));

    orbilume::app::MainWindow window;
    orbilume::core::detach(start(&window), QStringLiteral("start-up"));
    return QApplication::exec();
}
