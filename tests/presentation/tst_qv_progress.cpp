/*
 * Drives the kit's shimmer, linear progress bar, loading wheel and label through real input,
 * grabbed pixels and layout queries. QtTest runs each private slot as a test of its own, and a
 * slot ending in _data feeds rows to the test of the same name. The shimmer test sends a click and
 * a key press through a live window, while the progress test reads colours from an image of the
 * bar. The label tests compare line counts and heights at chosen widths, so they hold for whatever
 * font the platform supplies. They share nothing but the theme singleton.
 */
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

class TstQvProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The number of presses sums one mouse click and one Space key, so 2 means both ways in work
    // and 0 means both are blocked. Only loading dims the child: a shimmer that merely ignores the
    // pointer stays at full opacity.
    void shimmerBlocksInputAndDimsOnlyWhileLoading_data()
    {
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("ignorePointer");
        QTest::addColumn<int>("presses");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("idle") << false << false << 2 << 1.0;
        QTest::newRow("loading") << true << false << 0 << 0.5;
        QTest::newRow("ignoring the pointer") << false << true << 0 << 1.0;
    }

    // A blocked child can be neither clicked nor reached with Tab and worked
    // with the keyboard.
    void shimmerBlocksInputAndDimsOnlyWhileLoading()
    {
        // QFETCH finds a column by the variable's name and needs the same type as addColumn, so a
        // column must be renamed or retyped in both functions.
        QFETCH(bool, isLoading);
        QFETCH(bool, ignorePointer);
        QFETCH(int, presses);
        QFETCH(qreal, opacity);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        column->addWidget(before);
        auto *button = new QPushButton(QStringLiteral("Go"));
        // Tab stops only at widgets whose policy includes tab focus. It is set here so that the
        // result does not hang on a platform's default for buttons.
        button->setFocusPolicy(Qt::StrongFocus);
        auto *shimmer = new QvShimmer(button, isLoading, ignorePointer);
        column->addWidget(shimmer);
        window.resize(200, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus exists only in the active window. Without this wait focusWidget() could
        // be null when the keys are sent below.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Clicks arrive through the window, as a person's do.
        const QPoint centre = button->mapTo(&window, button->rect().center());
        // childAt() returns null where no child takes the point, and the click then goes to the
        // window itself.
        QWidget *target = window.childAt(centre) ? window.childAt(centre) : &window;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, centre));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // If Tab reached the button, Space presses it. If the button is blocked, focus is
        // elsewhere and the key adds no click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(clicked.count(), presses);
        QCOMPARE(shimmer->childOpacity(), opacity);
        // Wrapping must not shrink the child: it fills the whole width of the shimmer.
        QCOMPARE(button->width(), shimmer->width());
        // Idle again, the child works as before.
        shimmer->setLoading(false);
        shimmer->setIgnorePointer(false);
        QVERIFY(button->isEnabled());
    }

    void linearProgressFillsItsShare()
    {
        // The colours below belong to the light theme, and the manager is a singleton, so the mode
        // is set before anything is painted.
        ThemeManager::instance().setMode(ThemeMode::light);
        QvLinearProgressIndicator bar(0.5);
        bar.setObjectName(QStringLiteral("FirmwareProgress"));
        bar.resize(200, 4);
        const QImage image = bar.grab().toImage();
        // Half of 200 is 100, so x = 50 lies in the filled part and x = 150 in the empty part. Row
        // 2 avoids the frame on row 0.
        QCOMPARE(bar.barRect().width(), 100.0);
        QCOMPARE(image.pixelColor(50, 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(150, 2), QColor(Qt::white));
        // The empty part of the track is framed, so it shows on a white dialog.
        QCOMPARE(image.pixelColor(150, 0), qvTheme().hintColor);
        // Column 199 is the last of the 200, so this pixel is the right side of the frame.
        QCOMPARE(image.pixelColor(199, 2), qvTheme().hintColor);
        // A value beyond the range is clamped, here from 2 to 1.0, and not refused.
        bar.setValue(2);
        QCOMPARE(bar.value(), 1.0);

        // The bus-scan track: the secondary container colour, unframed.
        QvLinearProgressIndicator scan(0.5, QvLinearProgressIndicator::Track::secondaryContainer);
        scan.resize(200, 4);
        const QImage scanImage = scan.grab().toImage();
        // Row 0 is where the framed track shows its hint colour. Finding the track colour there
        // proves that this one has no frame.
        QCOMPARE(scanImage.pixelColor(150, 0), qvTheme().colorScheme.secondaryContainer);
        QCOMPARE(scanImage.pixelColor(50, 0), QColor(Qt::black));
    }

    void loadingWheelTurnsOnlyWhileShown()
    {
        QvLoadingIndicator wheel;
        QVERIFY(!wheel.isSpinning());
        wheel.show();
        // There is no wait between show() and this check, so the wheel has to start within the
        // show call itself, and stop within hide() in the same way.
        QVERIFY(wheel.isSpinning());
        wheel.hide();
        QVERIFY(!wheel.isSpinning());
    }

    void labelLimitsItsLinesWithAnEllipsis()
    {
        QvLabel label(QStringLiteral("one two three four five six seven eight nine ten eleven"),
                      QvTextStyle{16, 400, 1.0, {}});
        label.setMaxLines(2);
        const QStringList lines = label.layoutLines(120);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QStringLiteral("…")));
        QVERIFY(lines.first().startsWith(QStringLiteral("one")));
        // The text needs at least two lines at either width, so the limit makes both heights
        // equal. Without it the narrower label would be taller.
        QCOMPARE(label.heightForWidth(120), label.heightForWidth(60));

        // Zero lifts the limit. More than two lines at the same width also proves that the limit
        // above really cut the text.
        label.setMaxLines(0);
        QVERIFY(label.layoutLines(120).size() > 2);
        QVERIFY(!label.layoutLines(120).last().endsWith(QStringLiteral("…")));
    }

    void lineHeightSetsTheDistanceOfLines()
    {
        const QvTextStyle tight{16, 400, 1.0, {}};
        const QvTextStyle loose{16, 400, 1.5, {}};
        // Two more lines add two line distances: 24 apart at 1.5; at 1.0 the
        // glyphs' height, more than 16, so that the lines never touch.
        const auto growth = [](const QvTextStyle &style) {
            // The line breaks are in the text and 500 is wide enough for each word, so the label
            // has exactly three lines or one.
            return QvLabel(QStringLiteral("one\ntwo\nthree"), style).heightForWidth(500)
                   - QvLabel(QStringLiteral("one"), style).heightForWidth(500);
        };
        const qreal glyphs = QFontMetricsF(tight.font()).height();
        QVERIFY(glyphs > 16);
        // The height is rounded up once for the whole text, not for each line. With glyphs 18.6
        // high, three lines take 56 and one takes 19, a growth of 37.
        QCOMPARE(growth(tight), qCeil(3 * glyphs) - qCeil(glyphs));
        // 16 * 1.5 is 24 for each line, so three lines less one make 72 - 24 = 48.
        QCOMPARE(growth(loose), 48);
    }

    void cappedCentredLabelGetsTheHeightOfAllItsLines()
    {
        // A centred text with a maximum width in a wider column, as in the
        // page notices: the column must leave room for every line it wraps to.
        const QvTextStyle style{16, 400, 1.5, {}};
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->addStretch();
        auto *text = new QvLabel(QStringLiteral("You are not currently connected to any network. "
                                                "Please connect via the system settings."),
                                 style);
        text->setMaximumWidth(200);
        // An aligned item gets its own width instead of the whole cell, so the label stays at 200
        // in a page 1200 wide.
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch();
        page.resize(1200, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(text->width(), 200);
        const int lines = static_cast<int>(text->layoutLines(text->width()).size());
        QVERIFY(lines > 1);
        QVERIFY(text->height() >= text->heightForWidth(200));
        // A layout may ask for the height at the column's width. The label has to answer for its
        // capped width, or it would be given room for too few lines.
        QCOMPARE(text->heightForWidth(1200), text->heightForWidth(200));
    }
};

QTEST_MAIN(TstQvProgress)
#include "tst_qv_progress.moc"
