#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

// Tiles, the tile icon, the information tiles, the grid's columns and the
// separated sections.
class TstQvTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Insets::resetForTests(); }

    void gridColumns_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QvGridViewTileWidth>("tileWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("desktop, single") << QSize(1280, 900) << QvGridViewTileWidth::single << 8;
        QTest::newRow("desktop, double") << QSize(1280, 900) << QvGridViewTileWidth::double_ << 4;
        QTest::newRow("desktop, triple") << QSize(1280, 900) << QvGridViewTileWidth::triple << 3;
        QTest::newRow("small window, single")
            << QSize(640, 480) << QvGridViewTileWidth::single << 4;
        QTest::newRow("narrower than two columns: still one")
            << QSize(250, 480) << QvGridViewTileWidth::single << 1;
    }

    void gridColumns()
    {
        QFETCH(QSize, window);
        QFETCH(QvGridViewTileWidth, tileWidth);
        QFETCH(int, columns);
        QWidget root;
        root.resize(window);
        auto *grid = new QvGridView([](int) { return new QWidget; }, 10, 100,
                                    {.tileWidth = tileWidth}, &root);
        grid->setGeometry(0, 0, window.width(), grid->heightForWidth(window.width()));
        QCOMPARE(grid->columns(), columns);

        // Cells of one row share a top; the next row starts one cell height and a gap lower.
        const QRect first = grid->cellRect(0);
        const qreal gap = 15 * Insets::scale();
        if (columns > 1) {
            QCOMPARE(grid->cellRect(1).top(), first.top());
            QVERIFY(qAbs(grid->cellRect(1).left() - first.right() - 1 - gap) <= 1);
        }
        QVERIFY(qAbs(grid->cellRect(columns).top() - first.bottom() - 1 - gap) <= 1);
        // The default aspect ratio is the window's width per column over the tile height.
        const qreal ratio = window.width() / qreal(columns) / 100;
        QVERIFY(qAbs(first.height() - first.width() / ratio) <= 1);
    }

    void separatedSections_data()
    {
        QTest::addColumn<int>("flexFactor");
        QTest::addColumn<int>("topShare");
        QTest::newRow("70 gives 70/30") << 70 << 70;
        QTest::newRow("150 gives 50/50") << 150 << 50;
        QTest::newRow("negative gives 50/50") << -5 << 50;
    }

    void separatedSections()
    {
        QFETCH(int, flexFactor);
        QFETCH(int, topShare);
        auto *top = new QWidget;
        auto *middle = new QWidget;
        middle->setFixedHeight(100);
        auto *bottom = new QWidget;
        QvSeparatedSections sections(top, middle, bottom, flexFactor);
        sections.resize(400, 1100);
        sections.show();
        QCOMPARE(QvSeparatedSections::effectiveFlex(flexFactor), topShare);
        QVERIFY(qAbs(top->height() - topShare * 10) <= 1);
        QVERIFY(qAbs(bottom->height() - (100 - topShare) * 10) <= 1);
    }

    void tileIcon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("long text: two characters")
            << QStringLiteral("Emergency") << QStringLiteral("Em");
        QTest::newRow("one character") << QStringLiteral("E") << QStringLiteral("E");
        QTest::newRow("empty") << QString() << QString();
    }

    void tileIcon()
    {
        QFETCH(QString, text);
        QTEST(QvTileIcon::shownText(text), "shown");
    }

    void tileIconColours_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("light inverted: black") << ThemeMode::light << false << QRgb(0xFF000000);
        QTest::newRow("dark inverted: dark grey") << ThemeMode::dark << false << QRgb(0xFF2C2C2C);
        QTest::newRow("highlighted: success") << ThemeMode::light << true << QRgb(0xFF73BC0A);
    }

    void tileIconColours()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, highlighted);
        ThemeManager::instance().setMode(mode);
        QvTileIcon icon(std::nullopt, QStringLiteral("Em"), highlighted);
        QTEST(icon.backgroundColor().rgba(), "background");
        QCOMPARE(icon.foregroundColor(), QColor(Qt::white));
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void infoTiles()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QvInfoTile row({.title = QStringLiteral("Title"),
                        .text = QStringLiteral("Text"),
                        .icon = AppIcons::groups,
                        .isRowLayout = true});
        QVERIFY(row.findChild<QvAppIcon *>() == nullptr);

        std::unique_ptr<QvInfoTile> plain(QvEmptyListTiles::noGroups(*texts, false));
        QVERIFY(plain->findChild<QWidget *>(QStringLiteral("GroupOverviewCreateGroupButton"))
                == nullptr);
        QVERIFY(plain->findChild<QvAppIcon *>() != nullptr);
        int creates = 0;
        std::unique_ptr<QvInfoTile> withButton(
            QvEmptyListTiles::noGroups(*texts, true, [&creates] { ++creates; }));
        withButton->resize(600, 300);
        withButton->show();
        QTest::mouseClick(
            withButton->findChild<QWidget *>(QStringLiteral("GroupOverviewCreateGroupButton")),
            Qt::LeftButton);
        QCOMPARE(creates, 1);
    }
};

QTEST_MAIN(TstQvTiles)
#include "tst_qv_tiles.moc"
