/*
 * Checks the kit's buttons by how they look and what a click does. The main test walks a table of
 * variant, action, active, loading and theme, grabs the drawn button and compares its pixels, then
 * clicks it and counts the presses. The others cover label dimming and scaling, muted text
 * buttons, select-all, the window-dependent status text and the autoplay controls. The theme is
 * shared by the whole process, so it is put back to light after each test.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_autoplay_buttons.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_select_all_button.h"
#include "presentation/kit/qv_status_action_button.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

namespace {

enum class Variant
{
    filled,
    tonal,
    outline
};

// The caller owns the returned button, which has no parent yet. The action keeps `presses`, so the
// counter must live as long as the button can be clicked.
QvButton *makeButton(Variant variant, bool withAction, bool isActive, bool isLoading, int *presses)
{
    QvButton::Action action;
    // Otherwise the action stays an empty function, which is how a button is told that it has
    // nothing to do.
    if (withAction) {
        action = [presses] { ++*presses; };
    }
    const QString text = QStringLiteral("Save all");
    switch (variant) {
    case Variant::filled: return new QvFilledButton(text, action, isLoading, isActive);
    case Variant::tonal: return new QvTonalButton(text, action, isLoading, isActive);
    case Variant::outline: return new QvOutlineButton(text, action, isLoading, isActive);
    }
    // Reached only by a value outside the three enumerators, as each of them returns above.
    return nullptr;
}

bool near(QColor a, QColor b)
{
    // Allows each channel to differ by up to 8, so 0xCF (207) matches 199 to 215. Alpha isn't
    // compared.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8
           && qAbs(a.blue() - b.blue()) <= 8;
}

// Whether some pixel inside the label's area has (nearly) the colour.
bool labelShows(const QImage &image, const QRect &area, QColor color)
{
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), color)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TstQvButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Without it a dark row would
    // leak into later tests, such as the one that expects black text.
    void cleanup() { ThemeManager::instance().setMode(ThemeMode::light); }

    void coloursByVariantStateAndTheme_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<QRgb>("background");
        // A value of 0 means that the text colour isn't checked in that row.
        QTest::addColumn<QRgb>("text");

        const auto light = ThemeMode::light;
        const auto dark = ThemeMode::dark;
        // clang-format off
        QTest::newRow("light filled") << light << Variant::filled << true << false << false << 0xFF000000u << 0xFFFFFFFFu;
        QTest::newRow("light filled without action") << light << Variant::filled << false << false << false << 0xFF888888u << 0xFFFFFFFFu;
        // Loading gives the grey of a button without an action even though this one has an action.
        QTest::newRow("light filled loading") << light << Variant::filled << true << false << true << 0xFF888888u << 0u;
        QTest::newRow("light filled active") << light << Variant::filled << true << true << false << 0xFFCF0000u << 0xFF000000u;
        // The missing action outweighs the active state: the colours equal those of the inactive
        // row without an action, not the red of the row above.
        QTest::newRow("light filled active without action") << light << Variant::filled << false << true << false << 0xFF888888u << 0xFFFFFFFFu;
        QTest::newRow("light tonal") << light << Variant::tonal << true << false << false << 0xFF000000u << 0xFFFFFFFFu;
        QTest::newRow("light tonal active") << light << Variant::tonal << true << true << false << 0xFFCF0000u << 0xFFFFFFFFu;
        QTest::newRow("light tonal active without action") << light << Variant::tonal << false << true << false << 0xFF888888u << 0xFFFFFFFFu;
        QTest::newRow("light outline") << light << Variant::outline << true << false << false << 0xFFFFFFFFu << 0xFF000000u;
        QTest::newRow("light outline active") << light << Variant::outline << true << true << false << 0xFFFFFFFFu << 0xFF000000u;
        // An outline button keeps its background in each state; only the text fades when there is
        // no action.
        QTest::newRow("light outline without action") << light << Variant::outline << false << false << false << 0xFFFFFFFFu << 0xFFE5E5E5u;
        QTest::newRow("dark filled") << dark << Variant::filled << true << false << false << 0xFFFFFFFFu << 0xFF2C2C2Cu;
        QTest::newRow("dark filled without action") << dark << Variant::filled << false << false << false << 0xFF1B1B1Bu << 0xFF888888u;
        QTest::newRow("dark filled active") << dark << Variant::filled << true << true << false << 0xFFCF0000u << 0xFFFFFFFFu;
        QTest::newRow("dark tonal active") << dark << Variant::tonal << true << true << false << 0xFFCF0000u << 0xFFFFFFFFu;
        QTest::newRow("dark tonal active without action") << dark << Variant::tonal << false << true << false << 0xFF1B1B1Bu << 0xFF888888u;
        QTest::newRow("dark outline") << dark << Variant::outline << true << false << false << 0xFF121212u << 0xFFFFFFFFu;
        QTest::newRow("dark outline without action") << dark << Variant::outline << false << false << false << 0xFF121212u << 0xFF888888u;
        // clang-format on
    }

    void coloursByVariantStateAndTheme()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(Variant, variant);
        QFETCH(bool, withAction);
        QFETCH(bool, isActive);
        QFETCH(bool, isLoading);
        QFETCH(QRgb, background);
        QFETCH(QRgb, text);
        // Set before the button is built, so it is created under the theme its row expects.
        ThemeManager::instance().setMode(mode);

        int presses = 0;
        QWidget host;
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        QvButton *button = makeButton(variant, withAction, isActive, isLoading, &presses);
        layout->addWidget(button);
        host.resize(300, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const QImage image = button->grab().toImage();
        // One pixel near the left edge at half height stands for the whole background.
        const QColor sampled = image.pixelColor(10, image.height() / 2);
        // rgb() gives an opaque value on both sides, so only red, green and blue are compared.
        QCOMPARE(sampled.rgb(), QColor::fromRgba(background).rgb());
        auto *label = button->findChild<QvLabel *>(QStringLiteral("QvButtonText"));
        QVERIFY(label);
        if (text != 0) {
            // Maps the label's corner into the button's coordinates, since the image shows the
            // button. Searching only this area keeps a border of the same colour from passing as
            // text.
            const QRect area(label->mapTo(button, QPoint()), label->size());
            QVERIFY(labelShows(image, area, QColor::fromRgba(text)));
        }

        QTest::mouseClick(button, Qt::LeftButton);
        // A press counts only with an action and no loading; a loading button with an action gives
        // 0.
        QCOMPARE(presses, withAction && !isLoading ? 1 : 0);
    }

    void loadingDimsTheLabel()
    {
        int presses = 0;
        std::unique_ptr<QvButton> button(makeButton(Variant::filled, true, false, true, &presses));
        auto *label = button->findChild<QvLabel *>(QStringLiteral("QvButtonText"));
        QVERIFY(label);
        // Loading dims the label through a graphics effect. When loading ends, the effect object
        // stays in place and is only switched off, which is why it can be read again below.
        QVERIFY(label->graphicsEffect() && label->graphicsEffect()->isEnabled());
        button->setLoading(false);
        QVERIFY(!label->graphicsEffect()->isEnabled());
        QVERIFY(button->isEnabled());
    }

    void labelScalesDownToTheSpaceGiven()
    {
        QvFilledButton button(QStringLiteral("A rather long label for a small button"), [] {});
        // Keeps the preferred height and cuts only the width, so any shrinking of the label comes
        // from the lack of width.
        button.resize(160, button.sizeHint().height());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        auto *label = button.findChild<QvLabel *>(QStringLiteral("QvButtonText"));
        QVERIFY(label->effectiveSize(label->width()) < 16);
        button.resize(button.sizeHint());
        // Given its preferred size, the label must return to the full 16. The check is retried, as
        // the new layout may arrive with a later event.
        QTRY_COMPARE(label->effectiveSize(label->width()), 16.0);
    }

    void textIconButtonWithoutTapIsMuted()
    {
        int taps = 0;
        QvTextIconButton enabled(QStringLiteral("Filter"), AppIcons::filter, [&taps] { ++taps; });
        // Leaving out the tap callback is what disables and mutes the button.
        QvTextIconButton disabled(QStringLiteral("Filter"), AppIcons::filter);
        QCOMPARE(disabled.title()->color(), qvTheme().colors.muted);
        QCOMPARE(disabled.title()->objectName(), QStringLiteral("QvTextIconButtonTitle"));
        QVERIFY(!disabled.isEnabled());
        QCOMPARE(enabled.title()->color(), QColor(Qt::black));
        QTest::mouseClick(&enabled, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void selectAllButtonFollowsItsParentsValue()
    {
        QList<bool> changes;
        QvSelectAllButton button(
            QStringLiteral("Select all"), false, [&changes](bool v) { changes.append(v); }, [] {},
            QStringLiteral("SelectAll"));
        QTest::mouseClick(button.checkBox(), Qt::LeftButton);
        QCOMPARE(changes, QList<bool>{true});
        QVERIFY(button.checkBox()->isChecked());
        // The parent can overrule what the user has just ticked: the click set the box to true,
        // and setValue() has to clear it again.
        button.setValue(false);
        QVERIFY(!button.checkBox()->isChecked());
    }

    void statusButtonShowsTextOnlyOnTabletWindows_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("text");
        // The rows stand on both sides of each limit: 600 is already a tablet and 1050 already a
        // desktop. In each row the height is the shorter side and crosses the limit, while the
        // width stays well above it.
        QTest::newRow("phone 599") << QSize(800, 599) << false;
        QTest::newRow("tablet 600") << QSize(800, 600) << true;
        QTest::newRow("tablet 1049") << QSize(1400, 1049) << true;
        QTest::newRow("desktop 1050") << QSize(1400, 1050) << false;
    }

    void statusButtonShowsTextOnlyOnTabletWindows()
    {
        QFETCH(QSize, window);
        QFETCH(bool, text);
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QWidget host;
        // Built before the host has its size, so the text shown at the end has to follow from the
        // later resize and show.
        auto *button = new QvStatusActionButton(
            *texts, [] {}, &host);
        host.resize(window);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(button->showsText(), text);
    }

    void autoplayButtonsSwitchBetweenStartAndControls()
    {
        int starts = 0, pauses = 0;
        // Declared ahead of the callbacks, which capture it by reference. It is null until the
        // assignment further down, so they mustn't run before then.
        QvAutoplayButtons *buttons = nullptr;
        QvAutoplayButtons::Actions actions;
        actions.onStart = [&] {
            ++starts;
            // The callback itself switches the widget to its controls, as an owner would on
            // hearing of the start.
            buttons->setActive(true);
        };
        actions.onPause = [&] {
            ++pauses;
            buttons->setActive(false);
        };
        buttons = new QvAutoplayButtons(false, actions);
        // The widget has no parent, so this pointer deletes it at the end, even if a check returns
        // early.
        std::unique_ptr<QvAutoplayButtons> owner(buttons);
        buttons->resize(400, 300);
        buttons->show();
        QVERIFY(QTest::qWaitForWindowExposed(buttons));
        QTest::mouseClick(buttons->findChild<QWidget *>(QStringLiteral("AutoplayButton")),
                          Qt::LeftButton);
        QCOMPARE(starts, 1);
        // The pause button may turn up only after the switch, so its presence and then its
        // visibility are awaited before the click.
        QTRY_VERIFY(buttons->findChild<QWidget *>(QStringLiteral("AutoplayPauseButton")));
        auto *pause = buttons->findChild<QWidget *>(QStringLiteral("AutoplayPauseButton"));
        QTRY_VERIFY(pause->isVisible());
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pauses, 1);
    }
};

QTEST_MAIN(TstQvButtons)
#include "tst_qv_buttons.moc"
