// The context menu's list: what separates its items, the ink of a tap, and
// entries that are disabled.

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QVariantAnimation>

using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

/// The menu's list, an item a line: "header", "entry", "divider", "other",
/// or a gap as "gap <height>"; the trailing stretch is left out.
QStringList items(QvContextMenu &menu)
{
    // The entries are laid out in the widget inside the scroll area, not in the menu's own layout.
    QLayout *list = menu.findChild<QvScrollArea *>()->widget()->layout();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        QLayoutItem *item = list->itemAt(i);
        // A layout item holds either a widget or a spacer. Widgets are told apart by type, except
        // for the divider, which is known by its object name.
        if (QWidget *widget = item->widget()) {
            shown << (qobject_cast<QvContextMenuListHeader *>(widget)     ? u"header"_s
                      : qobject_cast<QvContextMenuEntry *>(widget)        ? u"entry"_s
                      : widget->objectName() == u"QvContextMenuDivider"_s ? u"divider"_s
                                                                          : u"other"_s);
        } else if (item->spacerItem() && item->spacerItem()->sizeHint().height() > 0) {
            // Reached only for spacers with some height; a stretch has a size hint of 0 and so
            // drops out.
            shown << u"gap %1"_s.arg(item->spacerItem()->sizeHint().height());
        }
    }
    return shown;
}

} // namespace

class TstQvContextMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separatorsStandBetweenItemsOnly_data()
    {
        QTest::addColumn<bool>("withOthers");
        QTest::newRow("two lists") << false;
        QTest::newRow("two lists and other widgets") << true;
    }
    void separatorsStandBetweenItemsOnly()
    {
        QFETCH(bool, withOthers);
        // Stays empty in the first row, so the menu is built from the two lists alone.
        std::vector<QWidget *> others;
        if (withOthers) {
            others = {new QLabel(u"a"_s), new QLabel(u"b"_s)};
        }
        std::unique_ptr<QvContextMenu> menu(QvContextMenu::withMenuList(
            {{.title = u"One"_s, .entries = {{.key = u"a"_s, .label = u"A"_s}}},
             {.title = u"Two"_s,
              .entries = {{.key = u"b"_s, .label = u"B"_s}, {.key = u"c"_s, .label = u"C"_s}}}},
            {}, others));
        const QString gap = u"gap %1"_s.arg(Insets::px(Insets::med()));
        const QString small = u"gap %1"_s.arg(Insets::px(Insets::xxs()));
        // The first header starts on the line of a side sheet's heading.
        const QString top = u"gap %1"_s.arg(Insets::px(Insets::xl() - Insets::xs()));
        // Each list gives its header, a divider, its entries with a divider after each, and a
        // closing gap. The first list is preceded by the larger top gap, the second by the small
        // one.
        QStringList expected{top,          u"header"_s, u"divider"_s, u"entry"_s,   u"divider"_s,
                             gap,          small,       u"header"_s,  u"divider"_s, u"entry"_s,
                             u"divider"_s, u"entry"_s,  u"divider"_s, gap};
        if (withOthers) {
            // The other widgets follow as a group of their own after another small gap. A divider
            // stands between the two but none after the last.
            expected << small << u"other"_s << u"divider"_s << u"other"_s;
        }
        QCOMPARE(items(*menu), expected);
    }

    void aDisabledEntryIsDimmedAndIgnoresClicks()
    {
        int taps = 0;
        QvContextMenuEntry enabled({.key = u"on"_s, .label = u"On"_s, .onTap = [&] { ++taps; }});
        // Adds 10 where the enabled entry adds 1, so the total tells which callbacks ran: 1 means
        // only the enabled entry, 11 both.
        QvContextMenuEntry disabled(
            {.key = u"off"_s, .label = u"Off"_s, .onTap = [&] { taps += 10; }, .enabled = false});
        for (QvContextMenuEntry *entry : {&enabled, &disabled}) {
            entry->resize(200, 40);
            entry->show();
            QVERIFY(QTest::qWaitForWindowExposed(entry));
            QTest::mouseClick(entry, Qt::LeftButton);
        }
        QCOMPARE(taps, 1);
        QVERIFY(!enabled.graphicsEffect());
        // Dimming is a graphics effect that the enabled entry doesn't have at all.
        QVERIFY(disabled.graphicsEffect() && disabled.graphicsEffect()->isEnabled());
        // A missing animation and a stopped one both count as no ink.
        const auto inking = [](QvContextMenuEntry &entry) {
            auto *ink = entry.findChild<QVariantAnimation *>(u"QvContextMenuEntryInk"_s);
            return ink && ink->state() == QAbstractAnimation::Running;
        };
        QVERIFY2(!inking(disabled), "a disabled entry shows no ink");
    }

    void aPressSpreadsAnInkFromWhereItLands()
    {
        QvContextMenuEntry entry({.key = u"on"_s, .label = u"On"_s});
        entry.resize(200, 40);
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry));
        const QPoint press(30, 20);
        const QPoint far(190, 20);
        // The colour at rest, taken once and used for both points, which assumes that the
        // background is the same at each.
        const QColor before = entry.grab().toImage().pixelColor(press);

        QTest::mousePress(&entry, Qt::LeftButton, {}, press);
        auto *ink = entry.findChild<QVariantAnimation *>(u"QvContextMenuEntryInk"_s);
        QVERIFY(ink && ink->state() == QAbstractAnimation::Running);
        QCOMPARE(ink->duration(), 200);
        // Moves the animation to a quarter of its 200 ms by hand, so the result doesn't depend on
        // how fast the test runs. By then the ink covers the press at x = 30 but not yet x = 190.
        ink->setCurrentTime(50);
        const QImage early = entry.grab().toImage();
        QVERIFY2(early.pixelColor(press) != before, "the ink starts where the press landed");
        QCOMPARE(early.pixelColor(far), before);
        // Close to the end but still short of 200, so the ink is examined while the animation is
        // running.
        ink->setCurrentTime(190);
        QVERIFY2(entry.grab().toImage().pixelColor(far) != before, "and reaches the far end");
        QTest::mouseRelease(&entry, Qt::LeftButton, {}, press);
    }

    // An entry that removes something stands apart in the error colour,
    // its icon too; a click on it still acts.
    void aDestructiveEntryIsDrawnInTheErrorColour()
    {
        int taps = 0;
        QvContextMenuEntry entry({.key = u"delete"_s,
                                  .label = u"Delete"_s,
                                  .icon = AppIcons::deleteBin,
                                  .onTap = [&] { ++taps; },
                                  .destructive = true});
        // An ordinary entry for comparison: its label must not have the error colour, so the
        // colour above comes from the destructive flag.
        QvContextMenuEntry plain({.key = u"rename"_s, .label = u"Rename"_s});
        QCOMPARE(entry.findChild<QvLabel *>()->color(), qvTheme().colorScheme.error);
        QCOMPARE(entry.findChild<QvAppIcon *>()->effectiveColor(), qvTheme().colorScheme.error);
        QVERIFY(plain.findChild<QvLabel *>()->color() != qvTheme().colorScheme.error);
        entry.resize(200, 40);
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry));
        QTest::mouseClick(&entry, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }
};

QTEST_MAIN(TstQvContextMenu)
#include "tst_qv_context_menu.moc"
