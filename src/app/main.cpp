#include "app/environment.h"
#include "app/main_window.h"
#include "core/detach.h"
#include "core/service_registry.h"

#include "core/qv_logger.h"

#include <QApplication>

namespace {

// Start-up stops before the window is shown when the registry cannot be set up.
QCoro::Task<> start(orbilume::app::MainWindow *window)
{
    try {
        auto configuring = orbilume::app::configureEnvironment(orbilume::core::serviceRegistry());
        co_await configuring;
    } catch (const std::exception &error) {
        orbilume::core::QvLogger::instance().logData(
            QStringLiteral("start-up failed: %1").arg(QString::fromUtf8(error.what())),
            orbilume::core::LogLevel::exception);
        QCoreApplication::exit(1);
        co_return;
    }
    window->showCentred();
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
