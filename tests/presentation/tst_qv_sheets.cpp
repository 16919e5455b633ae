/*
 * Opens side sheets on the overlay host of a test window and checks their width, slide, header,
 * close control and result, and then the frame of the bottom sheet for menus. Opening a sheet
 * starts a coroutine that stays suspended until the sheet ends, and Started holds it so that a
 * test can act in the meantime. A test ends the sheet by a click, the barrier or pop(), and lets
 * the pending work settle before it reads the result. A sheet that ends without a value of the
 * awaited type gives an empty optional, and the handler's callback is then not run.
 */
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/support/overlay_test_window.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;

namespace {

// The ways a sheet can end in the callback test: with a value, by a press on the barrier, or with
// a value after the page that opened it is gone.
enum class Ending
{
    value,
    barrier,
    pageDisposed,
};

// Where the heading comes from: the sheet's header slot, the top of its content, or a context
// menu's own list header.
enum class Heading
{
    header,
    firstInContent,
    contextMenu,
};

/// The first heading's text.
QvLabel *headingText(QWidget *sheet)
{
    // The side-sheet header is looked for first and the context menu's header second. The sheet
    // has to hold one of them, because the result is used unchecked.
    QWidget *heading = sheet->findChild<QvSideSheetHeader *>();
    if (heading == nullptr) {
        heading = sheet->findChild<QvContextMenuListHeader *>();
    }
    return heading->findChild<QvLabel *>();
}

// A coroutine's parameters are copied into its frame, but a lambda's captures are not. The tests'
// lambdas therefore call this function instead of being coroutines themselves. The optional behind
// the pointer has to outlive the task.
QCoro::Task<> record(std::optional<int> *received, int value)
{
    *received = value;
    co_return;
}

} // namespace

// Side sheets on the overlay host (width, slide, header, results and the
// handler's callback rule) and the bottom-sheet frames.
class TstQvSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test and each data row, also when a check failed and returned
    // early.
    void cleanup() { OverlayTestWindow::settle(); }

    void sideSheetWidthAndSlide_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        // 1000 wide and 700 high is a tablet by its shorter side, so the sheet takes half, 500.
        // The other two windows take 0.8: 1600 gives 1280 and 800 gives 640.
        QTest::newRow("tablet: half the width") << QSize(1000, 700) << 500;
        QTest::newRow("desktop: 0.8, wider than a tablet's") << QSize(1600, 1100) << 1280;
        QTest::newRow("phone: 0.8") << QSize(800, 500) << 640;
    }

    void sideSheetWidthAndSlide()
    {
        QFETCH(QSize, window);
        QFETCH(int, width);
        OverlayTestWindow ui(window);
        // The task stays suspended while the sheet is open, so the code below sees the route in
        // the middle of its slide.
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, new QWidget));
        // The cast gives null if the top route is of another kind, which the next check catches.
        auto *route = qobject_cast<QvSideSheetRoute *>(ui.host->topRoute());
        QVERIFY(route != nullptr);
        QVERIFY(route->isSliding());
        // It starts outside the right edge and slides in.
        QVERIFY(route->panel()->x() > window.width() - width);
        // Jumps to the end of the slide, so the final geometry can be compared without waiting for
        // the animation.
        route->finishTransition();
        QCOMPARE(route->panel()->geometry(),
                 QRect(window.width() - width, 0, width, window.height()));
        // Ends the sheet this test opened before the window goes out of scope.
        ui.host->pop();
    }

    void sideSheetHeader_data()
    {
        QTest::addColumn<bool>("titleHeader");
        QTest::newRow("a title spans the sheet") << true;
        QTest::newRow("any other header stands right, beside the close control") << false;
    }

    void sideSheetHeader()
    {
        QFETCH(bool, titleHeader);
        OverlayTestWindow ui(QSize(1000, 700));
        // The two branches create different types, so one is cast to QWidget to give the
        // conditional a common type.
        QWidget *header = titleHeader ? static_cast<QWidget *>(new QvSideSheetHeader(u"Sensors"_s))
                                      : new QvTonalButton(u"Close"_s);
        auto *content = new QWidget;
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, content, header));
        qobject_cast<QvSideSheetRoute *>(ui.host->topRoute())->finishTransition();
        // A title spans the sheet; any other header ends before the close control.
        const int reach = titleHeader ? 0 : QvSideSheet::closeControlReach();
        // right() is the last pixel inside a rectangle, one less than x + width. Both sides of the
        // comparison use it, so the difference cancels out.
        QCOMPARE(header->geometry().right(), content->geometry().right() - reach);
        // Only a title also starts at the content's left edge. Another header keeps its own width
        // and starts further right.
        QCOMPARE(header->x() == content->x(), titleHeader);
        ui.host->pop();
    }

    // The close control closes the sheet without a value, so the handler
    // calls no callback; content under it does not show through.
    void closeControlClosesWithoutAValue()
    {
        OverlayTestWindow ui(QSize(1000, 700));
        std::optional<int> received;
        // Content in a loud colour all over, as when a list scrolls under
        // the close control.
        auto *content = new QWidget;
        // A plain child widget paints no background of its own. Without this the red would not be
        // drawn and the pixel check below would prove nothing.
        content->setAutoFillBackground(true);
        QPalette loud = content->palette();
        loud.setColor(QPalette::Window, Qt::red);
        content->setPalette(loud);
        // The callback writes to a local variable by reference. That variable is declared before
        // the task, so it is destroyed after it.
        Started<void> opened(SideSheetHandler::openSideSheet<int>(
            ui.page, content, [&received](int value) { return record(&received, value); }));
        qobject_cast<QvSideSheetRoute *>(ui.host->topRoute())->finishTransition();
        auto *close = ui.find<QWidget>(u"SideSheetCloseButton"_s);
        QVERIFY(close != nullptr && close->isVisible());
        // The control stays legible: opaque in the sheet's colour.
        const QImage sheet = close->parentWidget()->grab().toImage();
        // The control's geometry is relative to its parent, which is also what was grabbed, so its
        // corner can be used as the pixel position. Red there would mean that the content shows
        // through.
        QCOMPARE(sheet.pixelColor(close->geometry().topLeft()), qvTheme().scaffoldBackgroundColor);
        QTest::mouseClick(close, Qt::LeftButton);
        OverlayTestWindow::settle();
        QVERIFY(opened.done());
        QCOMPARE(ui.host->depth(), 0);
        // Still empty, so the callback was not run at all.
        QCOMPARE(received, std::nullopt);
    }

    // The rows cover each source of a heading and all three device classes, since spacing and text
    // size may differ between them.
    void headingsShareOneLineWithTheCloseControl_data()
    {
        QTest::addColumn<Heading>("heading");
        QTest::addColumn<QSize>("window");
        QTest::newRow("header, tablet") << Heading::header << QSize(1000, 700);
        QTest::newRow("heading in the content, phone")
            << Heading::firstInContent << QSize(640, 480);
        QTest::newRow("context menu, tablet") << Heading::contextMenu << QSize(1000, 700);
        QTest::newRow("context menu, desktop") << Heading::contextMenu << QSize(1600, 1100);
    }

    void headingsShareOneLineWithTheCloseControl()
    {
        QFETCH(Heading, heading);
        QFETCH(QSize, window);
        OverlayTestWindow ui(window);
        // A long title, so that it wraps.
        const QString title = QString(u"Select structural element for filtering "_s).repeated(4);
        QWidget *content = nullptr;
        QWidget *header = nullptr;
        switch (heading) {
        case Heading::header:
            content = new QWidget;
            header = new QvSideSheetHeader(title);
            break;
        case Heading::firstInContent: {
            content = new QWidget;
            auto *column = new QVBoxLayout(content);
            // Without margins of its own the column adds nothing to the sheet's, so a heading
            // inside the content can line up with one in the header slot.
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new QvSideSheetHeader(title));
            column->addStretch();
            break;
        }
        case Heading::contextMenu:
            content = QvContextMenu::withMenuList(
                {{.title = u"Settings"_s, .entries = {{.key = u"a"_s, .label = u"A"_s}}}});
            break;
        }
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, content, header));
        qobject_cast<QvSideSheetRoute *>(ui.host->topRoute())->finishTransition();
        QWidget *sheet = ui.topPanel()->findChild<QvSideSheet *>();
        // findChild() searches only below the object it is called on, so the case where the panel
        // is itself the sheet needs its own cast.
        if (sheet == nullptr) {
            sheet = qobject_cast<QvSideSheet *>(ui.topPanel());
        }
        QVERIFY(sheet != nullptr);
        auto *close = sheet->findChild<QWidget *>(u"SideSheetCloseButton"_s);
        QvLabel *label = headingText(sheet);
        // The label sits inside the header, so its corner is mapped into the sheet's coordinates
        // before it is compared with the close control.
        const QRect text(label->mapTo(sheet, QPoint()), label->size());
        // The long title has to wrap, or the check against running under the control would be
        // empty. The context menu's short title need not, so any line will do.
        QVERIFY(label->layoutLines(label->width()).size()
                > (heading == Heading::contextMenu ? 0 : 1));
        const int margin = Insets::px(Insets::xxl());
        // Every heading starts 24 (scaled) into the sheet's content ...
        QCOMPARE(text.top(), margin + Insets::px(Insets::xl()));
        QCOMPARE(text.left(), margin);
        // ... the close control stands on its first line, at the content's
        // right edge, and the text never runs under it.
        const QvTextStyle style = label->style();
        // A line is as high as the larger of the style's spacing and the glyphs, and half of that
        // below the top is its centre. With a spacing of 24 and lower glyphs that is 12.
        const int lineCentre =
            text.top()
            + qRound(qMax(style.lineSpacing(), QFontMetricsF(style.font()).height()) / 2);
        // Two pixels of tolerance absorb the rounding of both centres.
        QVERIFY2(
            qAbs(close->geometry().center().y() - lineCentre) <= 2,
            qPrintable(
                u"close at %1, line at %2"_s.arg(close->geometry().center().y()).arg(lineCentre)));
        // The extra 1 is there because right() names the last pixel inside: in a sheet 500 wide
        // with no margin it would be 499.
        QCOMPARE(close->geometry().right(), sheet->width() - margin - 1);
        QVERIFY(text.right() < close->geometry().left());

        ui.host->pop();
    }

    void handlerCallback_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<std::optional<int>>("received");
        QTest::newRow("a value reaches the callback") << Ending::value << std::optional<int>(7);
        QTest::newRow("barrier: no value, no callback") << Ending::barrier << std::optional<int>();
        QTest::newRow("disposed page: no callback") << Ending::pageDisposed << std::optional<int>();
    }

    void handlerCallback()
    {
        QFETCH(Ending, ending);
        OverlayTestWindow ui;
        std::optional<int> received;
        auto *content = new QvFilledButton(QStringLiteral("Seven"));
        // The button passes itself along, as closeWithResult() is given no route and has only this
        // widget to start from.
        content->setOnPressed([content] { QvSideSheet::closeWithResult(7, content); });
        Started<void> opened(SideSheetHandler::openSideSheet<int>(
            ui.page, content, [&received](int value) { return record(&received, value); }));
        switch (ending) {
        case Ending::value: QTest::mouseClick(content, Qt::LeftButton); break;
        case Ending::barrier: ui.pressBarrier(); break;
        case Ending::pageDisposed:
            // The sheet stays usable after its page is deleted, because it belongs to the host.
            // The click still ends it with 7, but the handler no longer calls back.
            delete ui.page.data();
            QTest::mouseClick(content, Qt::LeftButton);
            break;
        }
        OverlayTestWindow::settle();
        QVERIFY(opened.done());
        // However the sheet ended, the host must be empty and the handler's task finished. Only
        // the callback differs between the rows.
        QCOMPARE(ui.host->depth(), 0);
        // QTEST reads the expected value from the named column. QFETCH would need a variable of
        // that same name, which is already taken here.
        QTEST(received, "received");
    }

    void aValueOfAnotherTypeIsNoResult()
    {
        // A control that ends the sheet with another type than its opener
        // awaits: the opener gets none, and the log names the mismatch.
        QStringList written;
        // setSink() hands back the sink it replaces, and that one is kept so that it can be
        // restored.
        auto previous = core::QvLogger::instance().setSink(
            [&written](const QString &line) { written << line; });
        OverlayTestWindow ui;
        auto *content = new QvFilledButton(QStringLiteral("Seven"));
        // The sheet is closed with a string while its opener awaits an int. The text "7" is not
        // converted to a number.
        content->setOnPressed(
            [content] { QvSideSheet::closeWithResult(QStringLiteral("7"), content); });
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, content));
        QTest::mouseClick(content, Qt::LeftButton);
        OverlayTestWindow::settle();
        // The sink refers to a local list, so it is put back before the checks: a failed check
        // returns at once and would leave the logger writing to a list that is gone.
        core::QvLogger::instance().setSink(previous);
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), std::optional<int>());
        QCOMPARE(ui.host->depth(), 0);
        // Exactly one line, so the mismatch is logged but not repeated.
        QCOMPARE(written.filter(QStringLiteral("that its opener does not await")).size(), 1);
    }

    void bottomSheetForMenu_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("barHeight");
        // The height is that of the whole frame with one action and the cancel button. The phone's
        // frame is taller, but its drag bar is thinner.
        QTest::newRow("phone") << QSize(500, 800) << 150 << 4;
        QTest::newRow("desktop") << QSize(1280, 900) << 115 << 5;
    }

    void bottomSheetForMenu()
    {
        QFETCH(QSize, window);
        OverlayTestWindow ui(window);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        int cancels = 0;
        auto *sheet = new QvBottomSheetForMenu(
            *texts, {new QvTonalButton(QStringLiteral("Copy"))}, window, [&cancels] { ++cancels; },
            ui.page);
        // The frame is placed by hand and not by the host. It brings its own height, so in the
        // phone window its top is at 800 - 150 = 650.
        sheet->setGeometry(0, window.height() - sheet->height(), window.width(), sheet->height());
        sheet->show();
        QTEST(sheet->height(), "height");
        auto *indicator =
            sheet->findChild<QvDragIndicator *>(QStringLiteral("BottomSheetDragIndicator"));
        // The bar's rectangle has fractional sides, so its height is rounded before it is compared
        // with the whole number in the row.
        QTEST(qRound(indicator->barRect().height()), "barHeight");
        QTest::mouseClick(sheet->findChild<QWidget *>(QStringLiteral("BottomSheetCancelButton")),
                          Qt::LeftButton);
        // One click gives exactly one call, so cancelling is not reported twice.
        QCOMPARE(cancels, 1);
    }
};

QTEST_MAIN(TstQvSheets)
#include "tst_qv_sheets.moc"
