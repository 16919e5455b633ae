/*
 * Drives the snack-bar messenger through its public calls and compares what the window then shows.
 * Each test builds a window, a fake clock and a messenger parented to that window, so time moves
 * only when the test advances the clock. Requests take two paths: showSnackBar goes through a page
 * and takes effect only once the test settles the window, while enqueue on the messenger shows an
 * entry at once if none is up. After an ending the tests settle the window before they read the
 * messenger again.
 */
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using presentation::test::OverlayTestWindow;
using namespace std::chrono_literals;

namespace {

// The ways a snack bar can go away. The value travels through the test table, and the switch in
// everyEndingCallsBack turns it into a clock step, a click or a call.
enum class Ending
{
    timeout,
    closeButton,
    action,
    removal,
};

} // namespace

// The snack-bar queue on virtual time: order, endings and their callbacks,
// and the two layouts by window size.
class TstQvSnackBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every data row, failed ones included. The row's window is a local of
    // the test function and is already destroyed by then.
    void cleanup() { OverlayTestWindow::settle(); }

    // Two entries of 5 s each, requested together, must be shown one after the other: First from 0
    // to 5 s, Second from 5 to 10 s.
    void twoSnackBarsQueue()
    {
        OverlayTestWindow ui;
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        QStringList closed;
        // The callback takes key by value because the loop variable is gone when it runs; closed
        // outlives both snack bars and is taken by reference.
        for (const QString &key : {QStringLiteral("First"), QStringLiteral("Second")}) {
            QvSnackBar::showSnackBar(ui.page,
                                     {.title = key,
                                      .message = QStringLiteral("Message"),
                                      .duration = 5s,
                                      .key = key,
                                      .snackBarCallback = [&closed, key] { closed << key; }});
        }
        // Shown after the current frame, not at once.
        QVERIFY(messenger->current() == nullptr);
        OverlayTestWindow::settle();
        QCOMPARE(messenger->current()->objectName(), QStringLiteral("First"));
        // The count covers only what still waits. First is on screen, so two requests leave 1.
        QCOMPARE(messenger->queuedCount(), 1);

        // One millisecond short of the 5 s nothing may change; the next step of 1 ms reaches the
        // limit exactly.
        clock.advance(4999ms);
        QCOMPARE(messenger->current()->objectName(), QStringLiteral("First"));
        clock.advance(1ms);
        OverlayTestWindow::settle();
        QCOMPARE(closed, QStringList{QStringLiteral("First")});
        QCOMPARE(messenger->current()->objectName(), QStringLiteral("Second"));
        QCOMPARE(messenger->queuedCount(), 0);

        // Second's time starts when it appears, not when it was requested; otherwise it would have
        // expired together with First at 5 s.
        clock.advance(5s);
        OverlayTestWindow::settle();
        QCOMPARE(closed, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        QVERIFY(messenger->current() == nullptr);
        // With the queue empty no timer may be left, or it would fire later into a messenger that
        // has nothing to close.
        QVERIFY(!clock.hasPendingTimers());
    }

    void everyEndingCallsBack_data()
    {
        QTest::addColumn<Ending>("ending");
        // How often the button callback must run. Only a click on the action button counts, so the
        // other three endings expect 0.
        QTest::addColumn<int>("actions");
        QTest::newRow("time-out") << Ending::timeout << 0;
        QTest::newRow("close button") << Ending::closeButton << 0;
        QTest::newRow("action") << Ending::action << 1;
        QTest::newRow("removeCurrentSnackBar") << Ending::removal << 0;
    }

    void everyEndingCallsBack()
    {
        QFETCH(Ending, ending);
        OverlayTestWindow ui;
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        int callbacks = 0;
        int actions = 0;
        // The entry carries a label, a close button and both callbacks, so one set-up serves all
        // four endings. At 300 s on a clock that stands still, it cannot time out by itself during
        // the clicks.
        messenger->enqueue({.title = QStringLiteral("Title"),
                            .message = QStringLiteral("Message"),
                            .duration = 300s,
                            .key = QStringLiteral("ErrorSnackBar"),
                            .buttonLabel = QStringLiteral("Reload"),
                            .buttonCallback = [&actions] { ++actions; },
                            .showCloseButton = true,
                            .snackBarCallback = [&callbacks] { ++callbacks; }});
        // Found without a settle: enqueue shows the first entry immediately, under its key as
        // object name.
        QVERIFY(ui.find<QWidget>(QStringLiteral("ErrorSnackBar")) != nullptr);
        switch (ending) {
        case Ending::timeout: clock.advance(300s); break;
        case Ending::closeButton:
            QTest::mouseClick(ui.find<QWidget>(QStringLiteral("QvSnackBarClose")), Qt::LeftButton);
            break;
        case Ending::action:
            QTest::mouseClick(ui.find<QWidget>(QStringLiteral("QvSnackBarAction")), Qt::LeftButton);
            break;
        // Removal is asked for through the page, not the messenger, so this row also covers the
        // way from a widget to its messenger.
        case Ending::removal: QvSnackBar::removeCurrentSnackBar(ui.page); break;
        }
        OverlayTestWindow::settle();
        QVERIFY(messenger->current() == nullptr);
        // Exactly one call: an ending that reported twice, say on the click and again on removal,
        // would give 2.
        QCOMPARE(callbacks, 1);
        QTEST(actions, "actions");
        // The three early endings have to cancel the 300 s timer as well.
        QVERIFY(!clock.hasPendingTimers());
    }

    // Regression: an action that removes its own snack bar must not take the
    // next one with it.
    void actionThatRemovesItselfKeepsTheNext()
    {
        OverlayTestWindow ui;
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        QWidget *page = ui.page;
        messenger->enqueue({.title = QStringLiteral("Warning"),
                            .message = {},
                            .buttonLabel = QStringLiteral("Reload"),
                            .buttonCallback = [page] { QvSnackBar::removeCurrentSnackBar(page); }});
        messenger->enqueue(
            {.title = QStringLiteral("Next"), .message = {}, .key = QStringLiteral("Next")});
        QTest::mouseClick(ui.find<QWidget>(QStringLiteral("QvSnackBarAction")), Qt::LeftButton);
        OverlayTestWindow::settle();
        // The click closes the snack bar and its callback has already removed it. If the second
        // removal simply took whatever is current, Next would go too and current() would be null
        // here.
        QVERIFY(messenger->current() != nullptr);
        QCOMPARE(messenger->current()->objectName(), QStringLiteral("Next"));
    }

    // The label decides whether there is an action button; a callback without a label creates
    // none. The close button likewise needs its own flag.
    void noLabelNoButton()
    {
        OverlayTestWindow ui;
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        messenger->enqueue({.title = QStringLiteral("Title"),
                            .message = QStringLiteral("Message"),
                            .buttonCallback = [] {}});
        QVERIFY(ui.find<QWidget>(QStringLiteral("QvSnackBarAction")) == nullptr);
        QVERIFY(ui.find<QWidget>(QStringLiteral("QvSnackBarClose")) == nullptr);
    }

    void goneContextShowsNothing()
    {
        OverlayTestWindow ui;
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        QvSnackBar::showSnackBar(ui.page, {.title = QStringLiteral("Late"), .message = {}});
        // The page dies between the request and the settle that would have shown it, so the
        // pending request must notice that its context is gone.
        delete ui.page.data();
        OverlayTestWindow::settle();
        QVERIFY(messenger->current() == nullptr);
    }

    void layoutByWindow_data()
    {
        // Width rule and layout rule vary independently: 700x1000 keeps the side margins yet gets
        // a row. It is also narrower than 800x500, which gets a column, so width alone does not
        // choose the layout.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("widthFactor"); // 0: the window less the side margins
        QTest::addColumn<bool>("column");
        QTest::newRow("phone landscape: side margins, column") << QSize(800, 500) << 0.0 << true;
        QTest::newRow("small desktop window: side margins, column")
            << QSize(640, 480) << 0.0 << true;
        QTest::newRow("tablet landscape: 0.65, row") << QSize(1000, 700) << 0.65 << false;
        QTest::newRow("tablet portrait: side margins, row") << QSize(700, 1000) << 0.0 << false;
        QTest::newRow("desktop landscape: 0.65, row") << QSize(1280, 900) << 0.65 << false;
    }

    void layoutByWindow()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, widthFactor);
        OverlayTestWindow ui(window);
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        messenger->enqueue({.title = QStringLiteral("Title"),
                            .message = QStringLiteral("Message"),
                            .buttonLabel = QStringLiteral("Reload")});
        QvSnackBarView *view = messenger->current();
        // With a factor, 1000 wide gives 650 and 1280 gives 832. Without one, the margin is taken
        // off both sides.
        QCOMPARE(view->width(), widthFactor > 0
                                    ? qRound(window.width() * widthFactor)
                                    : window.width() - 2 * QvSnackBarView::sideMargin());
        // Always floating: centred, its whole frame inside the window, above the lower edge.
        QCOMPARE(view->geometry().center().x(), ui.window->rect().center().x());
        // QRect::bottom() is the last row inside the rectangle, hence the - 1: in a window 500
        // high the lowest row is 499, and the margin is counted up from there.
        QCOMPARE(view->geometry().bottom(), window.height() - 1 - QvSnackBarView::kFloatingMargin);
        QTEST(view->isColumnLayout(), "column");
    }

    void standsAboveTheBottomNavigation()
    {
        OverlayTestWindow ui(QSize(640, 480));
        orbilume::test::FakeClock clock;
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        auto *navigation = new QWidget(ui.window.get());
        // The bar covers rows 400 to 479, the foot of the 480 high window, so the lowest free row
        // above it is 399.
        navigation->setGeometry(0, 400, 640, 80);
        navigation->show();
        messenger->setBottomBar(navigation);
        messenger->enqueue({.title = QStringLiteral("Title"), .message = QStringLiteral("Text")});
        QvSnackBarView *view = messenger->current();
        QCOMPARE(view->geometry().bottom(), 400 - 1 - QvSnackBarView::kFloatingMargin);

        // Without the navigation the window's edge counts.
        navigation->hide();
        // Handing over the same bar again makes the messenger look at its visibility anew. The
        // view fetched earlier has to move by itself, without a new snack bar being shown.
        messenger->setBottomBar(navigation);
        QCOMPARE(view->geometry().bottom(), 480 - 1 - QvSnackBarView::kFloatingMargin);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included below,
// after the class.
QTEST_MAIN(TstQvSnackBar)
#include "tst_qv_snack_bar.moc"
