/*
 * Checks the app bar, its title widget and the tab bar inside real windows of chosen sizes,
 * because labels, title size and padding depend on the window. Each test builds widgets, hands
 * them to a window helper that takes ownership through Qt's parent chain, and then finds the parts
 * by object name. The back arrow test adds a router with two routes, so that a click can be judged
 * by what remains on the stack. Later tests read geometry and pixels from the shown result.
 */
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/stack_router.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

namespace {

/// A window of `size` holding `content` at the top.
std::unique_ptr<QWidget> windowWith(QSize size, QWidget *content)
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    auto *layout = new QVBoxLayout(window.get());
    // Without margins the content gets the full window width, which the tab strip test relies on
    // when it works out positions from the window's size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Takes up the spare height, so the content stays at the top and isn't stretched.
    layout->addStretch();
    window->show();
    return window;
}

} // namespace

// The app bar's keyed actions, back arrow, responsive labels and renamed
// title, and the tab label with its error badge.
class TstQvAppBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionKeysAndOrder()
    {
        std::vector<QWidget *> actions;
        for (int i = 0; i < 5; ++i) {
            actions.push_back(new QvTonalButton(QString::number(i)));
        }
        auto *bar = new QvAppBar({.title = QStringLiteral("Groups"), .actions = actions});
        auto window = windowWith({1280, 900}, bar);
        QCOMPARE(bar->height(), QvAppBar::kHeight);

        const QStringList keys{
            QStringLiteral("AppBarActionButton"), QStringLiteral("AppBarSecondActionButton"),
            QStringLiteral("AppBarThirdActionButton"), QStringLiteral("AppBarFourthActionButton"),
            QStringLiteral("AppBarDefaultButton")};
        // Starts at the bar's full width, so the first action only has to end inside the bar;
        // after that, each wrapper has to end left of the one before.
        int previousLeft = bar->width();
        for (int i = 0; i < 5; ++i) {
            // The key sits on a wrapper the bar puts around each action, not on the action itself,
            // hence the step up to the parent.
            QWidget *wrapper = actions[i]->parentWidget();
            QCOMPARE(wrapper->objectName(), keys[i]);
            // The first action stands outermost right; each next one left of it.
            QVERIFY(wrapper->geometry().right() < previousLeft);
            previousLeft = wrapper->geometry().left();
        }
        QVERIFY(bar->findChild<QWidget *>(QStringLiteral("AppBarBackButton")) == nullptr);
        QCOMPARE(bar->findChild<QvLabel *>(QStringLiteral("QvAppBarTitle"))->text(),
                 QStringLiteral("Groups"));
    }

    void backArrow_data()
    {
        QTest::addColumn<bool>("withOnBack");
        QTest::newRow("onBack runs") << true;
        QTest::newRow("without onBack the router is asked") << false;
    }

    void backArrow()
    {
        QFETCH(bool, withOnBack);
        int backs = 0;
        auto builders = std::make_shared<RouteBuilders>();
        builders->add(QStringLiteral("ListRoute"),
                      [](const PageRouteInfo &) { return new QWidget; });
        // Captures locals by reference, which holds because the router pushes and builds its pages
        // within this function.
        builders->add(QStringLiteral("DetailsRoute"), [&](const PageRouteInfo &) {
            QvAppBarOptions options{.showBackButton = true, .title = QStringLiteral("Details")};
            // Otherwise `onBack` stays empty, the case in which the bar turns to its router.
            if (withOnBack) {
                options.onBack = [&backs] { ++backs; };
            }
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new QvAppBar(options));
            return page;
        });
        auto *router = new StackRouter(QStringLiteral("TabRouter"), builders);
        router->push(PageRouteInfo(QStringLiteral("ListRoute")));
        router->push(PageRouteInfo(QStringLiteral("DetailsRoute")));
        auto window = windowWith({1280, 900}, router);
        // Only the details page has an app bar, so the search from the router finds one back
        // button.
        QTest::mouseClick(router->findChild<QWidget *>(QStringLiteral("AppBarBackButton")),
                          Qt::LeftButton);
        QCOMPARE(backs, withOnBack ? 1 : 0);
        // With onBack the callback merely counts and both routes stay, giving 2; without it the
        // router drops DetailsRoute, giving 1.
        QCOMPARE(router->routeNames().size(), withOnBack ? 2 : 1);
    }

    void responsiveLabels_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("labelsShown");
        QTest::addColumn<qreal>("titleSize");
        // The title size doesn't simply grow with the window: it is 20 on the phone, 30 on the
        // tablet and 20 again on the desktop.
        QTest::newRow("phone: icons only, small title") << QSize(500, 800) << false << 20.0;
        QTest::newRow("tablet: labels, large title") << QSize(1000, 700) << true << 30.0;
        QTest::newRow("desktop: labels, small title") << QSize(1600, 1100) << true << 20.0;
    }

    void responsiveLabels()
    {
        QFETCH(QSize, window);
        QFETCH(bool, labelsShown);
        auto *action = new QvAppBarActionButton(QStringLiteral("Add"), AppIcons::addCircle, [] {});
        auto *bar = new QvAppBar({.title = QStringLiteral("Rooms"), .actions = {action}});
        // This tab has an icon and may lose its label on a phone. The plain tab has none to fall
        // back on, so its label has to show at every size tested.
        auto *tab = new QvTab(AppIcons::groups, QStringLiteral("Groups"), true, true);
        auto *plainTab = new QvTab(std::nullopt, QStringLiteral("Scenes"));
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addWidget(bar);
        column->addWidget(new QvTabBar({tab, plainTab}));
        auto shown = windowWith(window, page);

        // isVisibleTo() asks whether the label would show if its ancestor did, so the answer
        // reflects the label's own hiding and not the state of the window.
        QCOMPARE(action->button()->title()->isVisibleTo(action), labelsShown);
        QCOMPARE(tab->textLabel()->isVisibleTo(tab), labelsShown);
        QVERIFY(plainTab->textLabel()->isVisibleTo(plainTab));
        const auto *title = bar->findChild<QvLabel *>(QStringLiteral("QvAppBarTitle"));
        QTEST(title->style().size, "titleSize");
    }

    void titleFollowsRenames()
    {
        auto *title = new QvAppBarTitle(QStringLiteral("Office hours"));
        auto window = windowWith({1280, 900}, title);
        // Looks the label up afresh on each call, because the subtitle label doesn't exist until a
        // subtitle is first set.
        auto label = [&](const char *key) {
            return title->findChild<QvLabel *>(QString::fromLatin1(key));
        };
        QVERIFY(label("QvAppBarSubTitle") == nullptr);

        title->setTitle(QStringLiteral("Night shift"));
        title->setSubtitle(QStringLiteral("3 events"));
        QCOMPARE(label("QvAppBarTitle")->text(), QStringLiteral("Night shift"));
        QCOMPARE(label("QvAppBarSubTitle")->text(), QStringLiteral("3 events"));
        // A subtitle added later still stands below the title.
        QTRY_VERIFY(label("QvAppBarSubTitle")->y() > label("QvAppBarTitle")->y());

        // Clearing the subtitle hides its label but keeps the widget, so the lookup below must
        // still find it.
        title->setSubtitle({});
        QVERIFY(!label("QvAppBarSubTitle")->isVisibleTo(title));
    }

    void tabErrorBadge()
    {
        // The fourth argument asks for the error badge; the other tab leaves it out and has to
        // report a null badge.
        auto *withBadge = new QvTab(std::nullopt, QStringLiteral("Inputs"), false, true);
        auto *without = new QvTab(std::nullopt, QStringLiteral("Outputs"));
        auto *bar = new QvTabBar({withBadge, without});
        QSignalSpy changed(bar, &QvTabBar::currentChanged);
        auto window = windowWith({1280, 900}, bar);
        QWidget *badge = withBadge->findChild<QWidget *>(QStringLiteral("QvTabErrorBadge"));
        QVERIFY(badge != nullptr);
        // Anchored 3 left of and 8 above the top-left corner of the tab's row.
        QCOMPARE(withBadge->layout()->contentsRect().topLeft() - badge->pos(), QPoint(3, 8));
        QCOMPARE(badge->height(), 16);
        QVERIFY(without->errorBadge() == nullptr);

        // The click goes to the bar, not to the tab, so the bar has to work out from the position
        // which tab was hit.
        QTest::mouseClick(bar, Qt::LeftButton, {}, without->geometry().center());
        QCOMPARE(bar->currentIndex(), 1);
        // The spy was attached before the click, and one change of tab must give exactly one
        // signal.
        QCOMPARE(changed.count(), 1);
    }

    void tabStripStartAndRule_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("centredWidth");
        QTest::newRow("desktop") << QSize(1280, 900) << 0;
        QTest::newRow("phone") << QSize(640, 480) << 0;
        QTest::newRow("centred strip, desktop") << QSize(1280, 900) << 650;
        QTest::newRow("centred strip, phone") << QSize(640, 480) << 650;
    }

    // Every tab bar starts its tabs where the page's content starts (in its
    // centred strip when it has one) and lays its rule under the whole width.
    void tabStripStartAndRule()
    {
        QFETCH(QSize, window);
        QFETCH(int, centredWidth);
        auto *first = new QvTab(std::nullopt, QStringLiteral("Scenes"));
        auto *second = new QvTab(std::nullopt, QStringLiteral("Scene groups"));
        auto *bar = new QvTabBar({first, second});
        if (centredWidth > 0) {
            bar->setCentredWidth(centredWidth);
        }
        auto shown = windowWith(window, bar);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // The strip is centred, so half the spare width lies on each side: (1280 - 650) / 2 = 315
        // on the desktop. On the phone 640 - 650 is negative, and qMax turns it into 0, so the
        // tabs start at the page padding alone.
        const int side = centredWidth > 0 ? qMax(0, (window.width() - centredWidth) / 2) : 0;
        QCOMPARE(first->x(), side + QvResponsive::pageContainerPadding(window).left());

        const QImage picture = bar->grab().toImage();
        // The rule is the bottom pixel row. Taking the indices from the picture itself keeps them
        // in range whatever the screen's scale factor.
        const int rule = picture.height() - 1;
        // Sampling both edges and the middle shows that the rule spans the whole bar, even when
        // the tabs sit in a narrower centred strip.
        for (const int x : {0, picture.width() / 2, picture.width() - 1}) {
            QCOMPARE(picture.pixelColor(x, rule), qvTheme().secondaryHeaderColor);
        }
        // A click on the second tab's text makes it current.
        QTest::mouseClick(bar, Qt::LeftButton, {}, second->geometry().center());
        QCOMPARE(bar->currentIndex(), 1);
    }
};

QTEST_MAIN(TstQvAppBar)
#include "tst_qv_app_bar.moc"
