#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/support/overlay_test_window.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;

namespace {

enum class Ending
{
    value,
    barrier,
    pageDisposed,
};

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
    void cleanup() { OverlayTestWindow::settle(); }

    void sideSheetWidthAndSlide_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("tablet: half the width") << QSize(1000, 700) << 500;
        QTest::newRow("desktop: 0.8, wider than a tablet's") << QSize(1600, 1100) << 1280;
        QTest::newRow("phone: 0.8") << QSize(800, 500) << 640;
    }

    void sideSheetWidthAndSlide()
    {
        QFETCH(QSize, window);
        QFETCH(int, width);
        OverlayTestWindow ui(window);
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, new QWidget));
        auto *route = qobject_cast<QvSideSheetRoute *>(ui.host->topRoute());
        QVERIFY(route != nullptr);
        QVERIFY(route->isSliding());
        // It starts outside the right edge and slides in.
        QVERIFY(route->panel()->x() > window.width() - width);
        route->finishTransition();
        QCOMPARE(route->panel()->geometry(),
                 QRect(window.width() - width, 0, width, window.height()));
        ui.host->pop();
    }

    void sideSheetHeader_data()
    {
        QTest::addColumn<bool>("titleHeader");
        QTest::newRow("a title spans the sheet") << true;
        QTest::newRow("any other header stands right") << false;
    }

    void sideSheetHeader()
    {
        QFETCH(bool, titleHeader);
        OverlayTestWindow ui(QSize(1000, 700));
        QWidget *header = titleHeader ? static_cast<QWidget *>(new QvSideSheetHeader(u"Sensors"_s))
                                      : new QvTonalButton(u"Close"_s);
        auto *content = new QWidget;
        Started<std::optional<int>> shown(QvSideSheet::right<int>(ui.page, content, header));
        qobject_cast<QvSideSheetRoute *>(ui.host->topRoute())->finishTransition();
        QCOMPARE(header->geometry().right(), content->geometry().right());
        QCOMPARE(header->x() == content->x(), titleHeader);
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
        content->setOnPressed([content] { QvSideSheet::closeWithResult(7, content); });
        Started<void> opened(SideSheetHandler::openSideSheet<int>(
            ui.page, content, [&received](int value) { return record(&received, value); }));
        switch (ending) {
        case Ending::value: QTest::mouseClick(content, Qt::LeftButton); break;
        case Ending::barrier: ui.pressBarrier(); break;
        case Ending::pageDisposed:
            delete ui.page.data();
            QTest::mouseClick(content, Qt::LeftButton);
            break;
        }
        OverlayTestWindow::settle();
        QVERIFY(opened.done());
        QCOMPARE(ui.host->depth(), 0);
        QTEST(received, "received");
    }

    void bottomSheetForMenu_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("barHeight");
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
        sheet->setGeometry(0, window.height() - sheet->height(), window.width(), sheet->height());
        sheet->show();
        QTEST(sheet->height(), "height");
        auto *indicator =
            sheet->findChild<QvDragIndicator *>(QStringLiteral("BottomSheetDragIndicator"));
        QTEST(qRound(indicator->barRect().height()), "barHeight");
        QTest::mouseClick(sheet->findChild<QWidget *>(QStringLiteral("BottomSheetCancelButton")),
                          Qt::LeftButton);
        QCOMPARE(cancels, 1);
    }
};

QTEST_MAIN(TstQvSheets)
#include "tst_qv_sheets.moc"
