#pragma once

#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"
#include "support/run_task.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace orbilume::presentation::test {

/// A main window with its overlay host and one page, for overlay tests.
struct OverlayTestWindow
{
    explicit OverlayTestWindow(QSize size = QSize(1280, 900))
        : window(std::make_unique<QWidget>())
        , page(new QWidget(window.get()))
        , host(new QvOverlayHost(window.get()))
    {
        window->resize(size);
        page->setGeometry(QRect(QPoint(), size));
        page->setFocusPolicy(Qt::StrongFocus);
        window->show();
        QApplication::setActiveWindow(window.get());
        exposed = QTest::qWaitForWindowExposed(window.get());
    }

    /// Ends deferred deletions and queued deliveries.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            orbilume::test::flushEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QWidget *topPanel() const { return host->topRoute() ? host->topRoute()->panel() : nullptr; }

    /// A press on the barrier, away from the panel.
    void pressBarrier() const { QTest::mouseClick(host->topRoute(), Qt::LeftButton, {}, {3, 3}); }

    /// Esc where the focus is (inside the topmost route).
    void pressEscape() const
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : host->topRoute(), Qt::Key_Escape);
    }

    /// Enter where the focus is (inside the topmost route).
    void pressEnter() const
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : host->topRoute(), Qt::Key_Return);
    }

    template<typename W>
    W *find(const QString &name) const
    {
        return window->findChild<W *>(name);
    }

    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;
    QPointer<QvOverlayHost> host;
    bool exposed = false;
};

/// A coroutine started now whose outcome the test reads later, while it
/// drives the dialog in between.
template<typename T>
struct Started
{
    explicit Started(QCoro::Task<T> task)
        : outcome(std::make_shared<orbilume::test::detail::TaskOutcome<T>>())
        , collector(orbilume::test::detail::collect<T>(std::move(task), outcome))
    {}

    bool done() const { return outcome->done; }
    auto value() const { return outcome->value.value(); }

    std::shared_ptr<orbilume::test::detail::TaskOutcome<T>> outcome;
    QCoro::Task<> collector;
};

} // namespace orbilume::presentation::test
