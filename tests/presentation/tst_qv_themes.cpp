/*
 * Checks theme colours by measured contrast, the manager's light, dark and system modes with the
 * fade between them, the fonts and line spacing of text styles, and the colours given to groups.
 * The contrast tests read theme data and pass it through the luminance helpers below. The mode
 * tests work on the one ThemeManager instance and the application palette, which outlive each
 * test, so a test that depends on the mode sets it first. The fade runs on a fake clock that must
 * be taken out of the manager again before the test returns.
 */
#include "application/utils/qv_group_colors.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_themes.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "support/fake_clock.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

using namespace orbilume::presentation;

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then the three are
// weighted. Black gives 0 and white 1. Alpha is ignored, so a translucent colour has to go through
// composed() first.
qreal luminance(QColor colour)
{
    const auto channel = [](qreal c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

/// The contrast ratio of two opaque colours, 1 to 21.
qreal contrast(QColor a, QColor b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21, and equal colours
    // give 1.
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// `over` laid on the opaque `under`.
QColor composed(QColor over, QColor under)
{
    // Plain alpha blending per channel: alpha 0 returns under, alpha 1 returns over, and black at
    // 0.5 on white gives a grey of 0.5. fromRgbF sets full alpha by default, so the result is
    // opaque, as contrast() needs it.
    const qreal a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
                            over.greenF() * a + under.greenF() * (1 - a),
                            over.blueF() * a + under.blueF() * (1 - a));
}

} // namespace

class TstQvThemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The colours the theme values leave open stood barely apart from what
    // lies under them in the dark theme: the avatar had the card's colour, a
    // dialog #121212 on its dimmed page, a plan sheet the plan's black.
    void openColoursStandApart_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void openColoursStandApart()
    {
        QFETCH(bool, dark);
        // The theme comes straight from QvThemes, so this test neither reads nor changes the
        // manager's mode.
        const QvThemeData &theme = dark ? QvThemes::darkTheme() : QvThemes::lightTheme();
        const QColor card = *BoxDecorations::qvInfoTile(theme).fill;
        // The limits are those of WCAG: 3 for shapes that must be told from their surroundings,
        // 4.5 for text of normal size, here white on the avatar.
        QVERIFY(contrast(theme.colors.avatarFill, card) >= 3);
        QVERIFY(contrast(Qt::white, theme.colors.avatarFill) >= 4.5);

        const QColor page = theme.scaffoldBackgroundColor;
        // The barrier is translucent, so what really lies under a dialog is its colour blended
        // with the page.
        const QColor dimmed = composed(QvRoute::Options().barrierColor, page);
        const QColor plan = dark ? QColor(Qt::black) : QColor(Qt::white);
        const QColor surface = theme.colorScheme.surface;
        // The edge is optional. In the loop a missing one counts as 0, and since a contrast is at
        // least 1, the surface's own colour then has to reach 3 alone.
        const BoxDecoration edged = BoxDecorations::surface(theme, 0);
        for (const QColor &under : {dimmed, plan}) {
            // The surface stands apart by its edge or by its own colour.
            const qreal apart = std::max(edged.border ? contrast(*edged.border, under) : 0,
                                         contrast(surface, under));
            QVERIFY2(apart >= 3, qPrintable(under.name()));
        }
        // An edge must also differ from the surface it encloses, or it would merely look like a
        // slightly larger surface.
        if (edged.border) {
            QVERIFY(contrast(*edged.border, surface) >= 3);
        }
    }

    // The grey body text of the information tiles (backups, empty lists)
    // stood at about 3:1 on the tile's own grey.
    void infoTileTextsAreReadableOnTheTile_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::light;
        QTest::newRow("dark") << ThemeMode::dark;
    }

    void infoTileTextsAreReadableOnTheTile()
    {
        QFETCH(ThemeMode, mode);
        // The mode goes first: the card colour below is read from the current theme, and the
        // tile's labels must belong to the same one.
        ThemeManager::instance().setMode(mode);
        const QColor card = *BoxDecorations::qvInfoTile(qvTheme()).fill;
        QvInfoTile tile({.title = QStringLiteral("Create backup"),
                         .text = QStringLiteral("Saves the configuration of the gateway.")});
        const QColor title =
            tile.findChild<QvLabel *>(QStringLiteral("QvInfoTileTitle"))->style().color;
        const QColor text =
            tile.findChild<QvLabel *>(QStringLiteral("QvInfoTileText"))->style().color;
        // Put back before the checks, because a failing QVERIFY2 returns from the function and
        // would leave the dark mode to later tests. The colours are already copied into locals.
        ThemeManager::instance().setMode(ThemeMode::light);
        QVERIFY2(contrast(title, card) >= 4.5, qPrintable(QString::number(contrast(title, card))));
        QVERIFY2(contrast(text, card) >= 4.5, qPrintable(QString::number(contrast(text, card))));
    }

    void explicitChoiceSetsTheApplicationPalette_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        // Colours as 0xAARRGGBB; the comparison by rgba() includes the alpha byte.
        QTest::addColumn<QRgb>("window");
        QTest::addColumn<QRgb>("text");
        QTest::newRow("light") << ThemeMode::light << QRgb(0xFFFFFFFF) << QRgb(0xFF000000);
        QTest::newRow("dark") << ThemeMode::dark << QRgb(0xFF121212) << QRgb(0xFFFFFFFF);
    }

    void explicitChoiceSetsTheApplicationPalette()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QRgb, window);
        QFETCH(QRgb, text);
        ThemeManager::instance().setMode(mode);
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), window);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText).rgba(), text);
        QCOMPARE(qvTheme().isDark(), mode == ThemeMode::dark);
        // A label created after the switch must start with the new window colour, which shows that
        // the palette reaches widgets and not just the application object.
        QLabel label;
        QCOMPARE(label.palette().color(QPalette::Window).rgba(), window);
    }

    void systemModeFollowsThePlatformPalette()
    {
        // Dark is judged from the palette handed in, here a near-black window with white text,
        // without touching the manager's mode.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        QVERIFY(ThemeManager::isDarkPalette(dark));
        QVERIFY(!ThemeManager::isDarkPalette(QvThemes::lightTheme().palette()));
    }

    void systemModeFollowsAPlatformThemeChange()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        ThemeManager &manager = ThemeManager::instance();
        manager.setMode(ThemeMode::light);
        // The platform turns dark while light is chosen explicitly. The theme stays light, yet the
        // palette is remembered: switching to system mode below gives dark without a second
        // notification.
        manager.platformPaletteChanged(dark);
        QVERIFY2(!qvTheme().isDark(), "an explicit choice outlives the platform's change");

        manager.setMode(ThemeMode::system);
        QVERIFY(qvTheme().isDark());
        // The platform's window was (30, 30, 30), that is 0x1E, but the application gets 0x121212.
        // The platform only decides between light and dark; the colours are the theme's own.
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), QRgb(0xFF121212));

        // The platform's own notification reads its palette again (offscreen: light).
        QWidget window;
        // The native window exists only once the widget is shown; before that windowHandle()
        // returns null and there would be nothing to send the event to.
        window.show();
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.windowHandle(), &change);
        QVERIFY(!qvTheme().isDark());
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), QRgb(0xFFFFFFFF));
    }

    void aSwitchOfTheSystemFadesOverItsDuration()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        const QPalette light = QvThemes::lightTheme().palette();
        ThemeManager &manager = ThemeManager::instance();
        // System mode and a light palette are set before the fake clock goes in, so the fade under
        // test starts from a settled light theme.
        manager.setMode(ThemeMode::system);
        manager.platformPaletteChanged(light);
        orbilume::test::FakeClock clock;
        manager.setAnimationClock(&clock);
        int changes = 0;
        // The slot writes to a local, so the connection has to be cut before this function
        // returns.
        const auto counting =
            connect(&manager, &ThemeManager::themeChanged, this, [&changes] { ++changes; });
        const auto window = [] { return QApplication::palette().color(QPalette::Window); };

        // Target and picture part here: isDarkMode() answers with the goal immediately, while the
        // palette still shows the white it fades from.
        manager.platformPaletteChanged(dark);
        QVERIFY2(manager.isDarkMode(), "the target is the system's at once");
        QCOMPARE(window(), QColor(0xFFFFFFFF));

        clock.advance(ThemeManager::kFadeDuration / 2);
        const QColor halfway = window();
        // Strictly between the two ends, 0xFF for the light window and 0x12 for the dark one. More
        // than one themeChanged shows that the colour moves in steps.
        QVERIFY2(halfway.lightness() < 0xFF && halfway.lightness() > 0x12,
                 qPrintable(halfway.name()));
        QVERIFY(changes > 1);

        // Half the duration has passed, so a whole one more overshoots the end by half. The colour
        // must stop at the target, and the timer with it.
        clock.advance(ThemeManager::kFadeDuration);
        QCOMPARE(window(), QColor(0xFF121212));
        QVERIFY(qvTheme().isDark());
        QVERIFY2(!clock.hasPendingTimers(), "the fade ends");

        // Back to light and, halfway, an explicit choice: it holds at once.
        manager.platformPaletteChanged(light);
        clock.advance(ThemeManager::kFadeDuration / 2);
        // The running fade heads for white. Its timer has to be dropped here, or its next step
        // would paint over the explicit dark.
        manager.setMode(ThemeMode::dark);
        QCOMPARE(window(), QColor(0xFF121212));
        QVERIFY(!clock.hasPendingTimers());

        disconnect(counting);
        // The clock is a local and the manager is not, so it is taken out before it goes out of
        // scope.
        manager.setAnimationClock(nullptr);
        manager.setMode(ThemeMode::system);
    }

    void textStylesUseInterInTheirWeights_data()
    {
        QTest::addColumn<int>("weight");
        QTest::newRow("regular") << 400;
        QTest::newRow("medium") << 500;
        QTest::newRow("semi-bold") << 600;
    }

    void textStylesUseInterInTheirWeights()
    {
        QFETCH(int, weight);
        const QvTextStyle style{16, weight, 1.0, {}};
        QLabel label(QStringLiteral("Orbilume"));
        label.setFont(style.font());
        // QFontInfo reports the font really used after matching, where QFont would only repeat the
        // request. A missing Inter or a missing weight shows up here as a substitute.
        const QFontInfo used(label.font());
        QCOMPARE(used.family(), QStringLiteral("Inter"));
        QCOMPARE(used.weight(), weight);
        QCOMPARE(used.pixelSize(), 16);
    }

    void wrappedLinesNeverTouch_data()
    {
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("the styles' plain line height") << 1.0;
        QTest::newRow("a loose line height") << 1.5;
    }

    // The lines of a wrapped text keep a blank pixel row between them, and
    // a loose line height stays as loose as it is given.
    void wrappedLinesNeverTouch()
    {
        QFETCH(qreal, lineHeight);
        const QvTextStyle style{14, 400, lineHeight, QColor(Qt::black)};
        // The line break is fixed, so there are two lines whatever the width. The descenders of
        // gjpqy above the tall T and h make the tightest case.
        QvLabel label(QStringLiteral("Typography gjpqy\nTypography gjpqy"), style);
        // The label gets just the height it asks for, so a size hint that is too small would
        // squeeze the lines here as well.
        label.resize(300, label.sizeHint().height());
        QImage picture(label.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the white ground stray values could count
        // as ink.
        picture.fill(Qt::white);
        label.render(&picture);
        QList<int> inked;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // A row counts as inked from its first pixel darker than 160; paler pixels at the
                // edges of letters are passed over. The break records each row once, which keeps
                // the list ascending.
                if (qGray(picture.pixel(x, y)) < 160) {
                    inked.append(y);
                    break;
                }
            }
        }
        QVERIFY(!inked.isEmpty());
        int runs = 1;
        for (int i = 1; i < inked.size(); ++i) {
            // A new run starts wherever at least one row is skipped: rows 3, 4, 5, 9, 10 give 2
            // runs because of the step from 5 to 9. Touching lines would leave a single run.
            runs += inked[i] > inked[i - 1] + 1 ? 1 : 0;
        }
        QCOMPARE(runs, 2);
        QVERIFY(label.sizeHint().height() >= qCeil(2 * style.lineSpacing()));
    }

    void extensionsInterpolateOnlyWithTheirOwnKind()
    {
        const QvColorExtension light = QvColorExtension::light();
        const QvColorExtension dark = QvColorExtension::dark();
        const QvColorExtension halfway = light.lerp(dark, 0.5);
        QCOMPARE(halfway.buttonFill, QColor(128, 128, 128));
        QCOMPARE(light.lerp(dark, 1.0).onButtonFill, dark.onButtonFill);

        // lerp() takes any extension, so it can meet one of another kind. It must then return its
        // own values unchanged, whatever the fraction: at 0.5 here, and even at 1.0 for the text
        // extension below.
        const QvColorExtension unchanged = light.lerp(QvTextExtension::dark(), 0.5);
        QCOMPARE(unchanged.buttonFill, light.buttonFill);
        const QvTextExtension texts = QvTextExtension::light().lerp(dark, 1.0);
        QCOMPARE(texts.body.color, QColor(Qt::black));
    }

    void groupColourById_data()
    {
        // Only the piece after the last hyphen counts: a-b-1c gets the same colour as g-1c in the
        // test below. An id that is not hexadecimal still gets a fixed colour.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("hexadecimal piece ff")
            << QStringLiteral("group-0000000000ff") << QRgb(0xFF19C758);
        QTest::newRow("not hexadecimal") << QStringLiteral("kitchen") << QRgb(0xFFFD3B31);
        QTest::newRow("piece 1c") << QStringLiteral("a-b-1c") << QRgb(0xFF52AAF2);
    }

    void groupColourById()
    {
        QFETCH(QString, id);
        QFETCH(QRgb, color);
        QCOMPARE(orbilume::application::QvGroupColors::getColorById(id).rgba(), color);
    }

    // -1 stands for no stored colour and falls back to the id. Anything else is taken as an ARGB
    // value, even 0, which comes out as fully transparent black and not as unset.
    void storedGroupColourWins()
    {
        QCOMPARE(
            orbilume::application::QvGroupColors::paletteColor(-1, QStringLiteral("g-1c")).rgba(),
            QRgb(0xFF52AAF2));
        QCOMPARE(
            orbilume::application::QvGroupColors::paletteColor(0xFF123456, QStringLiteral("g-1c"))
                .rgba(),
            QRgb(0xFF123456));
        QCOMPARE(
            orbilume::application::QvGroupColors::paletteColor(0, QStringLiteral("g-1c")).rgba(),
            QRgb(0x00000000));
    }
};

QTEST_MAIN(TstQvThemes)
#include "tst_qv_themes.moc"
