#pragma once

#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/support/overlay_test_window.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace orbilume::presentation::test {

/// A main window for a screen under test: the responsive root at the given
/// size holding one page, with the overlay host above it.
struct ScreenWindow
{
    explicit ScreenWindow(QSize size = QSize(1280, 900))
        : root(std::make_unique<QvResponsiveWidget>())
    {
        root->resize(size);
        root->record();
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = new QvOverlayHost(root.get());
    }

    /// Puts `page` into the window (which takes it) and shows the window.
    bool show(QWidget *page)
    {
        root->layout()->addWidget(page);
        root->show();
        QApplication::setActiveWindow(root.get());
        const bool exposed = QTest::qWaitForWindowExposed(root.get());
        OverlayTestWindow::settle();
        return exposed;
    }

    template<typename W>
    W *find(const QString &name) const
    {
        return root->findChild<W *>(name);
    }

    /// Writes the window as "<scene>_<theme>_<w>x<h>.png" into `folder`.
    bool saveScreenshot(const QString &folder, const QString &scene) const
    {
        OverlayTestWindow::settle();
        const QString theme = ThemeManager::instance().mode() == ThemeMode::dark
                                  ? QStringLiteral("dark")
                                  : QStringLiteral("light");
        const QString name = QStringLiteral("%1_%2_%3x%4.png")
                                 .arg(scene, theme)
                                 .arg(root->width())
                                 .arg(root->height());
        const QDir dir(folder);
        return dir.mkpath(QStringLiteral(".")) && root->grab().save(dir.filePath(name));
    }

    std::unique_ptr<QvResponsiveWidget> root;
    QvOverlayHost *host;
};

} // namespace orbilume::presentation::test
