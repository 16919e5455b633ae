// Start-up time of the program: from the start of the process to the
// connection page on screen, with the program's own services (desktop
// secret store, NetworkManager, the system clock), preferences in a
// temporary folder. Each run is a fresh process; the median is reported.
//
//   startup_bench [runs]     (default 7)

#include "app/app_shell.h"
#include "app/environment.h"
#include "app/main_window.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "presentation/shell/setup_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace orbilume;

// Milliseconds since the kernel started this process.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // The fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double nowSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (nowSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

int measureOnce(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    core::ServiceRegistry registry;
    auto window = std::make_unique<app::MainWindow>();
    presentation::SetupView *view = nullptr;
    bool done = false;
    auto starting = [](core::ServiceRegistry *services, app::MainWindow *target, QString path,
                       presentation::SetupView **shell) -> QCoro::Task<> {
        app::EnvironmentOptions options;
        options.preferencesPath = path;
        auto configuring = app::configureEnvironment(*services, options);
        co_await configuring;
        *shell = app::createAppShell(target, *services);
        target->showCentred();
    };
    core::detach(
        starting(&registry, window.get(), dir.filePath(QStringLiteral("prefs.ini")), &view),
        QStringLiteral("start-up"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (done || !view) {
            return;
        }
        const QWidget *page = window->findChild<QWidget *>(QStringLiteral("ConnectionPage"));
        if (page && page->isVisible()) {
            done = true;
            std::printf("%.1f\n", sinceProcessStart());
            QApplication::quit();
        }
    });
    poll.start(1);
    const int result = QApplication::exec();
    // The app-wide holders close on the event loop once the window is gone.
    window.reset();
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--once") {
        return measureOnce(argc, argv);
    }
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--once")});
        child.waitForFinished(60000);
        bool ok = false;
        const double ms = child.readAllStandardOutput().trimmed().split('\n').last().toDouble(&ok);
        if (!ok || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to the connection page: median %.1f ms (min %.1f, max %.1f, %d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
