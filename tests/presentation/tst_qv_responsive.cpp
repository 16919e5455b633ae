/*
 * Pins down how a window's size turns into a device class, a spacing scale, a column count and
 * page padding, and how the centre alignments place a child. The pure functions take a QSize and
 * need no window. The scale is different: it is shared state that takes its value when a root
 * widget is shown and then outlives later resizes. The tests that read it therefore show a root of
 * the wanted size first, and the state is reset after each of them.
 */
#include "presentation/kit/center_align.h"
#include "presentation/kit/qv_responsive.h"

#include <QApplication>
#include <QTest>

using namespace orbilume::presentation;

class TstQvResponsive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test and each data row. Without it the 0.8 scale of a
    // phone-sized start would still be in force for the next row.
    void cleanup() { Insets::resetForTests(); }

    // The rows stand on both sides of each limit of the shorter side: below 550 a small phone,
    // below 600 a phone, below 1050 a tablet, and a desktop from there on. A small phone counts as
    // a phone as well, so both flags are true. The 1280 x 900 window is a tablet because its
    // shorter side is 900.
    void deviceClassByShortestSide_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("smallPhone");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("549 is a small phone") << QSize(800, 549) << true << true << false << false;
        QTest::newRow("550 is a phone, not small")
            << QSize(550, 900) << false << true << false << false;
        QTest::newRow("599 is a phone") << QSize(599, 599) << false << true << false << false;
        QTest::newRow("600 is a tablet") << QSize(1000, 600) << false << false << true << false;
        QTest::newRow("1049 is a tablet") << QSize(1049, 1200) << false << false << true << false;
        QTest::newRow("1050 is a desktop") << QSize(1400, 1050) << false << false << false << true;
        QTest::newRow("1280 x 900 default window")
            << QSize(1280, 900) << false << false << true << false;
        QTest::newRow("640 x 480 minimum window")
            << QSize(640, 480) << true << true << false << false;
        QTest::newRow("1920 x 1080 desktop")
            << QSize(1920, 1080) << false << false << false << true;
    }

    void deviceClassByShortestSide()
    {
        QFETCH(QSize, window);
        QFETCH(bool, smallPhone);
        QFETCH(bool, phone);
        QFETCH(bool, tablet);
        QFETCH(bool, desktop);
        QCOMPARE(QvResponsive::isSmallPhone(window), smallPhone);
        QCOMPARE(QvResponsive::isPhone(window), phone);
        QCOMPARE(QvResponsive::isTablet(window), tablet);
        QCOMPARE(QvResponsive::isDesktop(window), desktop);
        // Mobile is the union of phone and tablet, so it is derived from the row and has no column
        // of its own.
        QCOMPARE(QvResponsive::isMobileDevice(window), phone || tablet);
    }

    // Lengths follow the scale: 135 * 0.8 gives the 108 of the smallest window. The expected
    // column counts match the whole columns that fit the width, rounded down to an even number:
    // 1280 / 135 gives 9 and so 8, 1920 / 135 gives 14, and 640 / 108 gives 5 and so 4.
    void scaleAndColumnsOfTheStartWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("minColumnWidth");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QMargins>("pagePadding");
        QTest::addColumn<QString>("info");
        QTest::newRow("1280 x 900")
            << QSize(1280, 900) << 1.0 << 135.0 << 8 << QMargins(40, 2, 40, 16)
            << QStringLiteral("Device info: Recognized tablet with width: 1280, height: 900 and "
                              "orientation: landscape");
        QTest::newRow("1920 x 1080")
            << QSize(1920, 1080) << 1.0 << 135.0 << 14 << QMargins(40, 2, 40, 16)
            << QStringLiteral("Device info: Recognized desktop with width: 1920, height: 1080 and "
                              "orientation: landscape");
        QTest::newRow("640 x 480")
            << QSize(640, 480) << 0.8 << 108.0 << 4 << QMargins(10, 2, 10, 10)
            << QStringLiteral("Device info: Recognized small phone with width: 640, height: 480 "
                              "and orientation: landscape");
    }

    void scaleAndColumnsOfTheStartWindow()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, scale);
        QFETCH(qreal, minColumnWidth);
        QFETCH(int, columns);
        QFETCH(QMargins, pagePadding);
        QFETCH(QString, info);

        QvResponsiveWidget root;
        // The size has to be set before show(), because the scale is taken from the window as it
        // starts.
        root.resize(window);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        QCOMPARE(Insets::scale(), scale);
        QCOMPARE(Insets::lg(), 16 * scale);
        QCOMPARE(QvResponsive::minColumnWidth(), minColumnWidth);
        QCOMPARE(QvResponsive::columnsInARow(window), columns);
        QCOMPARE(QvResponsive::pageContainerPadding(window), pagePadding);
        // The size is read back from the live root here, so the text also proves that windowSize()
        // sees the window as it was shown.
        QCOMPARE(QvResponsive::deviceViewportInfo(QvResponsive::windowSize(&root)), info);
    }

    void phoneSizedStartKeepsItsScaleAfterAResize()
    {
        QvResponsiveWidget root;
        root.resize(640, 480);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(Insets::scale(), 0.8);
        QCOMPARE(Sizes::wrapPadding(), 50);

        root.resize(1280, 900);
        // The resize may reach the widget only through the event loop, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(!QvResponsive::isPhone(&root));
        QCOMPARE(*root.isPhone(), false);
        // The device class follows the new size but the scale does not: lg stays at 16 * 0.8 =
        // 12.8.
        QCOMPARE(Insets::scale(), 0.8);
        QCOMPARE(Insets::lg(), 12.8);
        QCOMPARE(Sizes::wrapPadding(), 50);
    }

    void narrowWindowHoldsNoSingleTile()
    {
        // Zero is a valid answer for a narrow window, so a caller that divides by the count has to
        // handle it.
        QCOMPARE(QvResponsive::columnsInARow(QSize(250, 800)), 0);
        QCOMPARE(
            QvResponsive::columnsInARowForTileWidth(QSize(1280, 900), QvGridViewTileWidth::double_),
            4);
        // The same window holds 8 single tiles. Double tiles halve that to 4, but triple tiles
        // give 3, where cutting 8 / 3 down would give 2.
        QCOMPARE(
            QvResponsive::columnsInARowForTileWidth(QSize(1280, 900), QvGridViewTileWidth::triple),
            3);
    }

    void centerAlignmentsPlaceTheChildAtTheirEdge_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("CenterLeft") << true;
        QTest::newRow("CenterRight") << false;
    }

    void centerAlignmentsPlaceTheChildAtTheirEdge()
    {
        QFETCH(bool, left);
        auto *child = new QWidget;
        // A fixed size keeps the box from stretching the child, so only its position can differ
        // between the rows.
        child->setFixedSize(40, 20);
        // A failed check returns from the function at once, and the smart pointer still destroys
        // the box then.
        std::unique_ptr<QWidget> box;
        if (left) {
            box = std::make_unique<CenterLeft>(child);
        } else {
            box = std::make_unique<CenterRight>(child);
        }
        box->resize(300, 100);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // The geometry is relative to the box. The right edge gives x = 300 - 40 = 260, and
        // centring gives y = (100 - 20) / 2 = 40 on both sides.
        QCOMPARE(child->geometry(), QRect(left ? 0 : 260, 40, 40, 20));
    }
};

QTEST_MAIN(TstQvResponsive)
#include "tst_qv_responsive.moc"
