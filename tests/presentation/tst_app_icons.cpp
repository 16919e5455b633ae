/*
 * Renders the kit's icons and judges them by their pixels, then checks how icons map to asset
 * paths, names and scene tags. The `coverage` helper turns an image into two counts, painted
 * pixels and pixels off the tint, and the rendering tests compare those instead of reference
 * images. The remaining tests work on the mapping functions alone and draw nothing. Renderer and
 * theme are process-wide instances, so the theme test sets its mode before it creates the icon.
 */
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/scene_icon.h"
#include "presentation/kit/theme_manager.h"

#include <QApplication>
#include <QTest>

using namespace orbilume::presentation;

namespace {

// Counts painted pixels and checks that every one of them has the tint's colour.
struct Coverage
{
    int painted = 0;
    int offColour = 0;
};

Coverage coverage(const QImage &image, QColor tint)
{
    Coverage result;
    // Converts to a format without premultiplied alpha, so that a half-transparent pixel can be
    // compared with the tint directly.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() == 0) {
                continue;
            }
            ++result.painted;
            // Edge pixels lose precision when un-premultiplied; judge the solid ones.
            const auto off = [](int a, int b) { return qAbs(a - b) > 2; };
            // Up to 2 steps of difference per channel are rounding. With a tint red of 207, values
            // from 205 to 209 pass and 210 counts as off. Pixels below half opacity still count as
            // painted but are not judged by colour.
            if (c.alpha() >= 128
                && (off(c.red(), tint.red()) || off(c.green(), tint.green())
                    || off(c.blue(), tint.blue()))) {
                ++result.offColour;
            }
        }
    }
    return result;
}

} // namespace

class TstAppIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyIconRendersInOneColour()
    {
        // A strong red, so an icon that kept black or white from its source drawing would be
        // noticed.
        const QColor tint(0xCF, 0x00, 0x00);
        for (const AppIcons icon : allAppIcons()) {
            const QPixmap pixmap = QvIconRenderer::instance().pixmap(icon, 24, tint);
            QVERIFY2(!pixmap.isNull(), qPrintable(toString(icon)));
            const Coverage c = coverage(pixmap.toImage(), tint);
            // Guards against a drawing that loads but comes out blank; a blank image would pass
            // the colour check with zero faults.
            QVERIFY2(c.painted > 20, qPrintable(toString(icon)));
            QVERIFY2(c.offColour == 0, qPrintable(toString(icon)));
        }
    }

    void everyStandardIconRenders()
    {
        // Walks the enum by number, which relies on values without gaps from 0 and on infoOutline
        // being the last. An enumerator added behind it would not be drawn here.
        for (int i = 0; i <= static_cast<int>(QvStandardIcon::infoOutline); ++i) {
            const QPixmap pixmap =
                QvIconRenderer::instance().pixmap(static_cast<QvStandardIcon>(i), 20, Qt::black);
            QVERIFY(coverage(pixmap.toImage(), Qt::black).painted > 10);
        }
    }

    void pathsAndNames()
    {
        QCOMPARE(AppIconsPath::path(AppIcons::sceneIconMeeting2),
                 QStringLiteral("assets/images/icons/sceneIconMeeting2.svg"));
        QCOMPARE(toString(AppIcons::arrowDown2), QStringLiteral("AppIcons.arrowDown2"));
        QCOMPARE(QvImages::productImagePath(QStringLiteral("dali_sensor")),
                 QStringLiteral("assets/images/product_images/dali_sensor.png"));
    }

    void appIconDrawsInThePrimaryColourOfTheTheme_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("light") << ThemeMode::light << QColor(Qt::black);
        QTest::newRow("dark") << ThemeMode::dark << QColor(Qt::white);
    }

    void appIconDrawsInThePrimaryColourOfTheTheme()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QColor, expected);
        ThemeManager::instance().setMode(mode);
        QvAppIcon icon(AppIcons::cog);
        QCOMPARE(icon.size(), QSize(20, 20));
        QCOMPARE(icon.effectiveColor(), expected);
        // Keeps the grabbed background transparent. Otherwise its pixels would count as painted
        // and the check below would pass without an icon.
        icon.setAttribute(Qt::WA_TranslucentBackground);
        const QImage grabbed = icon.grab().toImage();
        QVERIFY(coverage(grabbed, expected).painted > 0);
    }

    // The rows fix the fallbacks: no tag and an unknown tag such as "sauna" give the default icon,
    // while "icon" and an empty tag give the automatic one. "SHOW" is found although it is written
    // in capitals.
    void sceneIconFromTag_data()
    {
        QTest::addColumn<std::optional<QString>>("tag");
        QTest::addColumn<AppIcons>("icon");
        QTest::newRow("no tag") << std::optional<QString>() << AppIcons::sceneIconDefaultIcon;
        QTest::newRow("defaultIcon") << std::optional<QString>(QStringLiteral("defaultIcon"))
                                     << AppIcons::sceneIconDefaultIcon;
        QTest::newRow("SHOW") << std::optional<QString>(QStringLiteral("SHOW"))
                              << AppIcons::sceneIconShow;
        // Scenes stored by other clients carry "meeting2".
        QTest::newRow("meeting2") << std::optional<QString>(QStringLiteral("meeting2"))
                                  << AppIcons::sceneIconMeeting2;
        QTest::newRow("sauna") << std::optional<QString>(QStringLiteral("sauna"))
                               << AppIcons::sceneIconDefaultIcon;
        QTest::newRow("icon") << std::optional<QString>(QStringLiteral("icon"))
                              << AppIcons::sceneIconAutomatic;
        QTest::newRow("empty") << std::optional<QString>(QString()) << AppIcons::sceneIconAutomatic;
    }

    void sceneIconFromTag()
    {
        QFETCH(std::optional<QString>, tag);
        QFETCH(AppIcons, icon);
        // Compares names rather than enum values, so that a failure prints readable text.
        QCOMPARE(name(SceneIcon::fromTag(tag).icon()), name(icon));
    }

    void everySceneIconFindsItselfByItsTag()
    {
        // The count and the first entry are fixed; adding a scene icon means raising the number
        // here.
        QCOMPARE(SceneIcon::sceneIconsList().size(), 15);
        QVERIFY(SceneIcon::sceneIconsList().first() == AppIcons::sceneIconAutomatic);
        QCOMPARE(SceneIcon(AppIcons::sceneIconMeeting2).tag(), QStringLiteral("meeting2"));
        // A tag is the icon's name without the "sceneIcon" prefix, in lower case:
        // sceneIconDefaultIcon becomes "defaulticon". An icon without the prefix, such as cog,
        // keeps its name.
        QCOMPARE(SceneIcon(AppIcons::sceneIconDefaultIcon).tag(), QStringLiteral("defaulticon"));
        QCOMPARE(SceneIcon(AppIcons::cog).tag(), QStringLiteral("cog"));
        for (const AppIcons icon : SceneIcon::sceneIconsList()) {
            QCOMPARE(name(SceneIcon::fromAppIcon(icon).icon()), name(icon));
        }
    }
};

QTEST_MAIN(TstAppIcons)
#include "tst_app_icons.moc"
