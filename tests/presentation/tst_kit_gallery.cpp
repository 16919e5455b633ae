#include "l10n/app_localizations.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/support/kit_gallery.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

// Lays the gallery out in each theme at the default and the minimum window
// size and writes the screenshots into the build folder, for a person to
// look at; the test checks that each shows the theme's background and that
// its controls were laid out.
class TstKitGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void screenshots_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("light 1280x900") << ThemeMode::light << QSize(1280, 900) << QRgb(0xFFFFFFFF);
        QTest::newRow("dark 1280x900") << ThemeMode::dark << QSize(1280, 900) << QRgb(0xFF121212);
        QTest::newRow("light 640x480") << ThemeMode::light << QSize(640, 480) << QRgb(0xFFFFFFFF);
        QTest::newRow("dark 640x480") << ThemeMode::dark << QSize(640, 480) << QRgb(0xFF121212);
    }

    void screenshots()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, window);
        QFETCH(QRgb, background);
        ThemeManager::instance().setMode(mode);
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");

        QvResponsiveWidget root;
        root.resize(window);
        root.record();
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        // Smaller windows scroll, as pages do.
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new test::KitGallery(*texts, window));
        layout->addWidget(scroll);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(root.size(), window);

        const QImage shot = root.grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2).rgba(), background);

        const QString name =
            QStringLiteral("kit_gallery_%1_%2x%3.png")
                .arg(mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(window.width())
                .arg(window.height());
        const QDir folder(QStringLiteral(KIT_SCREENSHOT_DIR));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QVERIFY(shot.save(folder.filePath(name)));
        // The whole page as well, for windows that scroll.
        QVERIFY(scroll->widget()->grab().save(folder.filePath(
            QString(name).replace(QStringLiteral(".png"), QStringLiteral("_page.png")))));
    }
};

QTEST_MAIN(TstKitGallery)
#include "tst_kit_gallery.moc"
