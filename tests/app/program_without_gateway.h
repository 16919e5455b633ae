#pragma once

// The program's own window on the connection page, without any gateway,
// driven as a person works it.

#include "app_test_environment.h"

#include "app/app_shell.h"
#include "app/main_window.h"
#include "application/platform_interfaces/file_picker.h"
#include "core/service_registry.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/shell/setup_view.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace orbilume::test {

/// The whole program over the test environment, shown, on a network.
struct ProgramWithoutGateway
{
    explicit ProgramWithoutGateway(FakeClock &clock,
                                   std::shared_ptr<application::FilePicker> picker = nullptr)
    {
        auto wifi = std::make_shared<FakeWifiConnectionRepository>();
        app::EnvironmentOptions environment =
            testEnvironment(dir.filePath(QStringLiteral("prefs.ini")), &clock, wifi);
        if (picker) {
            environment.filePicker = std::move(picker);
        }
        runTask(app::configureEnvironment(registry, std::move(environment)));
        window = std::make_unique<app::MainWindow>();
        view = app::createAppShell(window.get(), registry);
        window->showCentred();
        exposed = QTest::qWaitForWindowExposed(window.get());
        wifi->publish(application::WifiConnectivityStatus::connectedWithoutName());
        clock.advance(std::chrono::milliseconds(500));
    }

    ~ProgramWithoutGateway()
    {
        window.reset();
        presentation::test::OverlayTestWindow::settle();
    }

    /// The visible widget of that name, or none.
    QWidget *shown(const QString &name) const
    {
        for (QWidget *widget : window->findChildren<QWidget *>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    /// Waits for the control, then clicks where a person's click lands: the
    /// innermost widget at its centre.
    void click(const QString &name) const
    {
        QVERIFY2(runUntil([&] { return shown(name) != nullptr; }), qPrintable(name));
        for (auto *sheet : window->findChildren<presentation::QvSideSheetRoute *>()) {
            sheet->finishTransition();
        }
        QWidget *target = shown(name);
        const QPoint centre = target->rect().center();
        QWidget *inner = target->childAt(centre);
        QWidget *hit = inner ? inner : target;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(target, centre));
    }

    QTemporaryDir dir;
    core::ServiceRegistry registry;
    std::unique_ptr<app::MainWindow> window;
    presentation::SetupView *view = nullptr;
    bool exposed = false;
};

} // namespace orbilume::test
