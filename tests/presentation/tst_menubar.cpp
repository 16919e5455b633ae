/*
 * Checks the menu bar, the navigation cubit behind it and the session root page that holds both,
 * with labels in place of the real pages. A tap or a request to the cubit makes the bar call its
 * page callback, and the cubit reports the finished switch after a delay on the fixture's clock.
 * Requests, session errors and login states arrive through streams or the event bus, so tests
 * flush events after sending them and before they compare. The later tests fire login states on
 * the bus and watch whether the root page leaves the router, or stays and opens its session again.
 */
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/session/orbilume_connection_state.h"
#include "core/event_bus.h"
#include "domain/orbilume_system/user.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/menubar/menubar.h"
#include "presentation/shell/menubar/menubar_tile.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/route_tree.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/session_root_fixture.h"
#include "support/stream_recorder.h"

#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QVariantAnimation>

#include <array>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace std::chrono_literals;
using application::MenubarNavigationState;
using application::MenubarPageId;
using presentation::test::SessionRootFixture;

namespace {

// Lists every MenubarTile under the bar, whether hidden or not, so the comparison is about which
// tiles exist. The names come in the order of the object tree, and that order is compared as well.
QStringList visibleTiles(const QWidget &bar)
{
    QStringList keys;
    for (const auto *tile : bar.findChildren<MenubarTile *>()) {
        keys << tile->objectName();
    }
    return keys;
}

// Builds a label for each route, named after it, so that tests can find the page with findChild.
std::shared_ptr<RouteBuilders> labelPages(const QStringList &routes)
{
    auto builders = std::make_shared<RouteBuilders>();
    for (const QString &route : routes) {
        // The route is captured by value, because the function runs long after the loop variable
        // is gone. The label is created without a parent and handed to the caller.
        builders->add(route, [route](const PageRouteInfo &) {
            auto *label = new QLabel(route);
            label->setObjectName(route + QStringLiteral("Page"));
            return label;
        });
    }
    return builders;
}

/// Label pages for the first page of every tab and for `more`, named
/// "<route name>Page".
std::shared_ptr<RouteBuilders> tabPages(QStringList more = {})
{
    QStringList routes = std::move(more);
    // A redirect entry has no page of its own and is skipped. For the others, the last name in the
    // resolved path is the page on which the tab opens. The resolved path is dereferenced
    // directly, so every such tab has to resolve.
    for (const RouteEntry &tab : findRoute(OrbilumeSessionRootRoute::name())->children) {
        if (!tab.isRedirect()) {
            routes << resolvePath(QStringLiteral("/main/") + tab.effectivePath())->last();
        }
    }
    return labelPages(routes);
}

/// The session root on its dashboard, shown in a window of `size`.
std::unique_ptr<OrbilumeSessionRootPage>
shownRoot(SessionRootFixture &fixture, const core::EventBus &bus, QSize size = QSize(1280, 900))
{
    // The null pointer means that there are no shared session objects. The root gets references to
    // the bus and the fixture's texts, so callers declare both before the root and they are
    // destroyed after it. The default size is that of the landscape desktop row in rootLayouts.
    auto root = std::make_unique<OrbilumeSessionRootPage>(tabPages(), bus, nullptr,
                                                          fixture.sources(), *fixture.texts);
    root->resize(size);
    root->show();
    return root;
}

} // namespace

// The menu bar's tiles for each role, its badge, the switching of pages by
// tile and by request, the status indicator, and the session root's layouts,
// tabs and back action.
class TstMenubar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navigationStates()
    {
        application::MenubarNavigationCubit cubit;
        // The second argument is the data of the state. false stands for no data, both at the
        // start and after clearData().
        QCOMPARE(cubit.state(),
                 MenubarNavigationState::didNavigate(MenubarPageId::dashboard, false));
        // A request only announces the page as willNavigate. The state becomes didNavigate when
        // setCurrentPageId() confirms the switch.
        cubit.navigateToPage(MenubarPageId::devices, QStringLiteral("device 7"));
        QCOMPARE(cubit.state().toString(),
                 QStringLiteral("MenubarNavigationState.willNavigate(pageId: "
                                "MenubarPageId.devices, data: device 7)"));
        // The switch keeps the request's data until the page has taken it.
        cubit.setCurrentPageId(MenubarPageId::devices);
        QCOMPARE(cubit.state(), MenubarNavigationState::didNavigate(MenubarPageId::devices,
                                                                    QStringLiteral("device 7")));
        cubit.clearData();
        QCOMPARE(cubit.state(), MenubarNavigationState::didNavigate(MenubarPageId::devices, false));
    }

    void tilesByRole_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("tiles");
        // The lists are compared element by element, so they fix the order of the tiles too.
        QTest::newRow("administrator: every page")
            << true
            << QStringList{
                   QStringLiteral("DashboardPageIcon"), QStringLiteral("StructurePageIcon"),
                   QStringLiteral("DevicesPageIcon"),   QStringLiteral("InputsPageIcon"),
                   QStringLiteral("ScenePageIcon"),     QStringLiteral("AutomationPageIcon")};
        QTest::newRow("controller: the overview only")
            << false << QStringList{QStringLiteral("DashboardPageIcon")};
    }

    void tilesByRole()
    {
        QFETCH(bool, administrator);
        QFETCH(QStringList, tiles);
        SessionRootFixture fixture;
        // The callback does nothing because no page is switched in this test.
        Menubar bar(fixture.menubarSources(), *fixture.texts, [](MenubarPageId) {});
        bar.configure(MenubarOrientation::left, administrator, false);
        QCOMPARE(visibleTiles(bar), tiles);
        QVERIFY(bar.findChild<QWidget *>(QStringLiteral("StatusIndicator")));
        // The same bar is configured a second time, now as on a phone. The indicator from the
        // first layout has to be removed and not just hidden, because findChild also finds hidden
        // widgets.
        bar.configure(MenubarOrientation::bottom, administrator, true);
        QVERIFY2(!bar.findChild<QWidget *>(QStringLiteral("StatusIndicator")),
                 "phones show no status indicator");
    }

    void devicesBadge_data()
    {
        QTest::addColumn<int>("faulty");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("badge");
        QTest::newRow("nothing known") << -1 << false << QString();
        QTest::newRow("no fault, no update") << 0 << false << QString();
        QTest::newRow("update available") << 0 << true << QStringLiteral("!");
        QTest::newRow("three faulty devices") << 3 << false << QStringLiteral("3");
        // The count takes precedence over the update mark: 3 faults with an update show 3, while 0
        // faults with an update show the exclamation mark.
        QTest::newRow("faults and an update") << 3 << true << QStringLiteral("3");
    }

    void devicesBadge()
    {
        QFETCH(int, faulty);
        QFETCH(bool, update);
        QFETCH(QString, badge);
        SessionRootFixture fixture;
        Menubar bar(fixture.menubarSources(), *fixture.texts, [](MenubarPageId) {});
        // The administrator role comes first, because a controller has no devices tile to carry a
        // badge.
        bar.configure(MenubarOrientation::left, true, false);
        bar.setDevicesBadge(faulty, update);
        const auto *devices = bar.findChild<QWidget *>(QStringLiteral("DevicesPageIcon"));
        const auto *shown = devices->findChild<QvLabel *>(QStringLiteral("MenuTileBadge"));
        // A hidden badge counts as empty text. The bar is never shown here, so isVisible() would
        // be false in every row; isVisibleTo() tells whether the badge would show if its tile did.
        QCOMPARE(shown->isVisibleTo(devices) ? shown->text() : QString(), badge);
    }

    void tileAndRequestSwitchPages()
    {
        SessionRootFixture fixture;
        QList<MenubarPageId> switched;
        Menubar bar(fixture.menubarSources(), *fixture.texts,
                    [&](MenubarPageId page) { switched << page; });
        bar.configure(MenubarOrientation::left, true, false);
        // Sized and shown so that the tiles have their places before one is clicked.
        bar.resize(70, 800);
        bar.show();

        QTest::mouseClick(bar.findChild<QWidget *>(QStringLiteral("DevicesPageIcon")),
                          Qt::LeftButton);
        // The callback and the selected tile follow the click at once, without any advance of the
        // clock; only the cubit's report is delayed.
        QCOMPARE(switched, QList<MenubarPageId>{MenubarPageId::devices});
        QVERIFY(bar.findChild<MenubarTile *>(QStringLiteral("DevicesPageIcon"))->isSelected());
        // The switch is reported once the tab has had its time to change.
        fixture.clock.advance(199ms);
        // After 199 ms the cubit still reports the dashboard, and 1 ms later, at 200, the devices
        // page. The two steps together pin the delay down exactly.
        QCOMPARE(fixture.navigation->state().kind, MenubarNavigationState::Kind::didNavigate);
        QCOMPARE(fixture.navigation->state().pageId, MenubarPageId::dashboard);
        fixture.clock.advance(1ms);
        QCOMPARE(fixture.navigation->state().pageId, MenubarPageId::devices);

        // A request from elsewhere switches; one for the page shown changes nothing.
        fixture.navigation->navigateToPage(MenubarPageId::dashboard);
        // The bar learns of a request through the cubit's stream. Flushing delivers it before the
        // clock is advanced, so that its delay counts from here.
        orbilume::test::flushEvents();
        fixture.navigation->navigateToPage(MenubarPageId::dashboard);
        orbilume::test::flushEvents();
        fixture.clock.advance(200ms);
        // Three switches were asked for and two are listed: the second request for the dashboard
        // adds none.
        QCOMPARE(switched,
                 (QList<MenubarPageId>{MenubarPageId::devices, MenubarPageId::dashboard}));
        // The data is an empty QVariant because the requests for the dashboard came without any.
        QCOMPARE(fixture.navigation->state(),
                 MenubarNavigationState::didNavigate(MenubarPageId::dashboard, QVariant()));
    }

    void aSecondRequestWithinTheDelayKeepsTheFirstOnesData()
    {
        SessionRootFixture fixture;
        Menubar bar(fixture.menubarSources(), *fixture.texts, [](MenubarPageId) {});
        bar.configure(MenubarOrientation::left, true, false);
        // Recording starts before the first request, so no state is missed.
        orbilume::test::StreamRecorder<MenubarNavigationState> states(fixture.navigation->stream());

        fixture.navigation->navigateToPage(MenubarPageId::devices, QStringLiteral("device 7"));
        orbilume::test::flushEvents();
        fixture.clock.advance(50ms);
        // Sent 50 ms into the first delay of 200 ms. The first switch is due at 200 and the second
        // at 50 + 200 = 250, which is just what the two advances add up to.
        fixture.navigation->navigateToPage(MenubarPageId::scenes, QStringLiteral("scene 2"));
        orbilume::test::flushEvents();
        fixture.clock.advance(200ms);

        std::vector<MenubarNavigationState> reported;
        for (const auto &state : states.values()) {
            // The announcing willNavigate states are left out, which leaves the finished switches
            // in their order. Each has to carry the data of its own request, although the second
            // came before the first was done.
            if (state.kind == MenubarNavigationState::Kind::didNavigate) {
                reported.push_back(state);
            }
        }
        QCOMPARE(reported, (std::vector<MenubarNavigationState>{
                               MenubarNavigationState::didNavigate(MenubarPageId::devices,
                                                                   QStringLiteral("device 7")),
                               MenubarNavigationState::didNavigate(MenubarPageId::scenes,
                                                                   QStringLiteral("scene 2"))}));
    }

    void everyTapOnTheInputsPageAsksBeforeLeaving()
    {
        SessionRootFixture fixture;
        int asked = 0;
        MenubarSources sources = fixture.menubarSources();
        // Counts the questions and refuses each one. The coroutine never suspends, so its answer
        // is there as soon as it is called.
        sources.mayLeaveInputs = [&asked](QPointer<QWidget>) -> QCoro::Task<bool> {
            ++asked;
            co_return false;
        };
        QList<MenubarPageId> switched;
        Menubar bar(std::move(sources), *fixture.texts,
                    [&](MenubarPageId page) { switched << page; });
        bar.configure(MenubarOrientation::left, true, false);
        bar.resize(70, 800);
        bar.show();
        // The question is answered by a task, so events are flushed after each click to let the
        // answer take effect.
        const auto tap = [&bar](const char *tile) {
            QTest::mouseClick(bar.findChild<QWidget *>(QString::fromLatin1(tile)), Qt::LeftButton);
            orbilume::test::flushEvents();
        };

        tap("InputsPageIcon");
        // Going to the inputs page asks nothing. A second tap on its tile does ask, although the
        // page is already shown, and so does the tap on another tile, which makes 0, 1 and 2.
        QCOMPARE(asked, 0);
        tap("InputsPageIcon");
        QCOMPARE(asked, 1);
        tap("DevicesPageIcon");
        QCOMPARE(asked, 2);
        // The configuration may not be left: no tab changed.
        QCOMPARE(switched, QList<MenubarPageId>{MenubarPageId::inputs});
        // The bar itself has to stay on the inputs page too, not just the callback's list.
        QCOMPARE(bar.currentPage(), MenubarPageId::inputs);
    }

    void statusIndicatorFollowsTheSession()
    {
        SessionRootFixture fixture;
        Menubar bar(fixture.menubarSources(), *fixture.texts, [](MenubarPageId) {});
        bar.configure(MenubarOrientation::left, true, false);
        // The label is looked up on each call, so the test keeps no pointer to one that may have
        // been replaced.
        const auto text = [&] {
            return bar.findChild<QvLabel *>(QStringLiteral("StatusIndicatorText"))->text();
        };
        QCOMPARE(text(), QStringLiteral("Connected"));
        // Two sources feed the indicator: the activity for saving and the session for errors.
        fixture.activity.add(application::CommunicationActivity::saving);
        orbilume::test::flushEvents();
        QCOMPARE(text(), QStringLiteral("Saving"));
        fixture.session->emitError(domain::ErrorLevel::critical, domain::ErrorGroup::communication,
                                   std::nullopt);
        orbilume::test::flushEvents();
        // The clock has not moved since saving began, so that indication is still due; the error
        // takes precedence over it.
        QCOMPARE(text(), QStringLiteral("Error"));

        QTest::mouseClick(bar.findChild<QWidget *>(QStringLiteral("StatusIndicator")),
                          Qt::LeftButton);
        QCOMPARE(fixture.infoRequests, 1);
        // The saving indication ends after its time.
        fixture.clock.advance(application::CommunicationBusyIdleCubit::kSavingShown);
    }

    void rootLayouts_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("menubarAtLeft");
        QTest::addColumn<bool>("indicator");
        QTest::newRow("landscape desktop") << QSize(1280, 900) << true << true;
        QTest::newRow("portrait tablet") << QSize(800, 1100) << false << true;
        // Wider than high, yet the bar is at the bottom: at this size the phone layout applies,
        // whatever the orientation.
        QTest::newRow("phone") << QSize(640, 480) << false << false;
    }

    void rootLayouts()
    {
        QFETCH(QSize, window);
        QFETCH(bool, menubarAtLeft);
        QFETCH(bool, indicator);
        SessionRootFixture fixture;
        core::EventBus bus;
        const auto root = shownRoot(fixture, bus, window);
        const QRect bar = root->menubar()->geometry();
        // At the left the bar starts in the top corner and fills the height. The result is
        // compared with the expectation, so a bar in the wrong place fails in either direction.
        QCOMPARE(bar.left() == 0 && bar.top() == 0 && bar.height() == window.height(),
                 menubarAtLeft);
        // QRect::bottom() is top + height - 1, so in the tablet row, 1100 high, a bar that reaches
        // the lower edge ends at 1099.
        QCOMPARE(bar.bottom() == window.height() - 1 && bar.width() == window.width(),
                 !menubarAtLeft);
        QCOMPARE(bool(root->menubar()->findChild<QWidget *>(QStringLiteral("StatusIndicator"))),
                 indicator);
        QVERIFY(root->findChild<QWidget *>(QStringLiteral("DashboardRoutePage"))->isVisible());
    }

    void aTabOpensOnItsFirstPage()
    {
        SessionRootFixture fixture;
        core::EventBus bus;
        const auto root = shownRoot(fixture, bus);
        // The root changes its tab on the click itself, so the clock is not advanced before the
        // checks.
        QTest::mouseClick(root->findChild<QWidget *>(QStringLiteral("ScenePageIcon")),
                          Qt::LeftButton);
        QCOMPARE(root->activeTab(), QStringLiteral("ScenesTabRouter"));
        // The tab's stack holds its first page alone, the one that tabPages() worked out from the
        // route tree.
        QCOMPARE(root->tabRouter(QStringLiteral("ScenesTabRouter"))->routeNames(),
                 QStringList{QStringLiteral("SceneOverviewRoute")});
        QVERIFY(root->tabRouter(QStringLiteral("ScenesTabRouter"))
                    ->findChild<QWidget *>(QStringLiteral("SceneOverviewRoutePage"))
                    ->isVisible());
    }

    void aTabChangeFadesTheOldTabOutOverTheNewOne()
    {
        SessionRootFixture fixture;
        core::EventBus bus;
        const auto root = shownRoot(fixture, bus);
        // The fade shows a picture of the old tab, so the window has to be on screen before the
        // tab is changed.
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        auto *fade = root->findChild<QWidget *>(QStringLiteral("SessionTabFade"));
        // The fade widget exists before the first change and is merely hidden.
        QVERIFY(fade && !fade->isVisible());

        QTest::mouseClick(root->findChild<QWidget *>(QStringLiteral("ScenePageIcon")),
                          Qt::LeftButton);
        QCOMPARE(root->activeTab(), QStringLiteral("ScenesTabRouter"));
        QVERIFY2(fade->isVisible(), "the dashboard's picture lies over the scenes tab");
        QWidget *tabs = root->tabRouter(QStringLiteral("ScenesTabRouter"))->parentWidget();
        // The fade covers the area of the tabs and nothing beyond it.
        QCOMPARE(fade->geometry(), tabs->geometry());
        QVERIFY2(fade->testAttribute(Qt::WA_TransparentForMouseEvents), "the new tab takes input");
        auto *animation = fade->findChild<QVariantAnimation *>();
        QVERIFY(animation && animation->state() == QAbstractAnimation::Running);
        QCOMPARE(animation->duration(), 400);
        // Jumps to the end instead of waiting 400 ms. An animation set to its full duration stops,
        // and that has to hide the fade.
        animation->setCurrentTime(animation->duration());
        QVERIFY2(!fade->isVisible(), "the fade ends with its duration");
    }

    // Every login state but the authorized one leaves the session (a
    // reconnect too, where the session cannot be opened again): the visible
    // notice ends (the next one follows, as after any removal) and the root
    // stack is back on its bottom page.
    void leavingTheAuthorizedStateEndsTheSession_data()
    {
        using State = application::OrbilumeConnectionState;
        // The column holds an index. The states are kept in m_states, which outlives this
        // function, while the local array does not.
        QTest::addColumn<int>("row");
        const std::array<std::pair<const char *, State>, 3> states{{
            {"reconnect", State::checking()},
            {"logout", State::unauthorized(nullptr, 0)},
            {"connection error", State::error(domain::ConnectionError::unknown)},
        }};
        m_states.clear();
        for (const auto &[name, state] : states) {
            // The size is read before the state is added, so the rows get 0, 1 and 2, matching
            // their places in m_states.
            QTest::newRow(name) << int(m_states.size());
            m_states.push_back(state);
        }
    }

    void leavingTheAuthorizedStateEndsTheSession()
    {
        QFETCH(int, row);
        SessionRootFixture fixture;
        core::EventBus bus;
        QWidget window;
        window.resize(1280, 900);
        QvScaffoldMessenger messenger(&window, fixture.clock);
        auto builders = labelPages({QStringLiteral("ConnectionRoute")});
        // The function captures the bus and the fixture by reference. Both are declared before the
        // window, so they outlive the session page inside it.
        builders->add(QStringLiteral("SessionRoute"), [&](const PageRouteInfo &) {
            return new OrbilumeSessionRootPage(tabPages(), bus, nullptr, fixture.sources(),
                                               *fixture.texts);
        });
        auto *root = new StackRouter(QStringLiteral("Root"), builders, &window);
        root->resize(window.size());
        // The connection page lies at the bottom and the session above it, so leaving the session
        // has a page to come back to.
        root->push(PageRouteInfo(QStringLiteral("ConnectionRoute")));
        root->push(PageRouteInfo(QStringLiteral("SessionRoute")));
        window.show();
        QStringList ended;
        // Two notices are queued: the first is shown while the second waits. Each adds its title
        // to the list when it ends, which tells the two apart.
        for (const QString &title :
             {QStringLiteral("Configuration changed"), QStringLiteral("Password changed")}) {
            messenger.enqueue({.title = title, .message = {}, .snackBarCallback = [&ended, title] {
                                   ended << title;
                               }});
        }
        orbilume::test::flushEvents();
        QVERIFY(messenger.current() != nullptr);

        // Another authorized state, here even for a user with a different role, must neither leave
        // the session nor end a notice.
        bus.fire(application::OrbilumeConnectionState::authorized(
            domain::User(domain::Username(QStringLiteral("controller")), std::nullopt,
                         domain::UserRole::controller),
            std::nullopt));
        orbilume::test::flushEvents();
        QCOMPARE(root->routeNames().size(), 2);
        QVERIFY(ended.isEmpty());

        // The checking row leaves the session here, whereas aReloadReopensTheSessionWithItsTabs()
        // sets a reopen function and the root stays.
        bus.fire(m_states.at(row));
        orbilume::test::flushEvents();
        QCOMPARE(root->routeNames(), QStringList{QStringLiteral("ConnectionRoute")});
        // The first notice alone has ended; the waiting one has not been ended with it.
        QCOMPARE(ended, QStringList{QStringLiteral("Configuration changed")});
    }

    // A reload keeps the root: while the login checks, the pages, the menu
    // bar and the session's objects go; once authorized, the session is
    // opened again and the open tabs come back with their stacks up to the
    // first page with arguments, the active one shown.
    void aReloadReopensTheSessionWithItsTabs()
    {
        SessionRootFixture fixture;
        core::EventBus bus;
        QWidget window;
        window.resize(1280, 900);
        auto builders = labelPages({QStringLiteral("ConnectionRoute")});
        // A shared number plays the part of the session's objects. The weak pointer tells when the
        // last owner has let go of it.
        auto shared = std::make_shared<int>(1);
        const std::weak_ptr<int> firstSession = shared;
        int reopened = 0;
        SessionRootSources sources = fixture.sources();
        // Called by the root when it needs the session again. It returns new shared objects and
        // new sources and counts its calls.
        sources.reopen = [&] {
            ++reopened;
            return SessionRootSession{
                .shared = std::make_shared<int>(2),
                .sources = std::make_shared<const SessionRootSources>(fixture.sources()),
            };
        };
        builders->add(QStringLiteral("SessionRoute"), [&](const PageRouteInfo &) {
            // The pointer is moved into the page, since a copy left here would keep the first
            // session alive and the weak pointer would never expire. For that reason the function
            // can pass on the session only once. The group details page is added because the test
            // pushes it later.
            return new OrbilumeSessionRootPage(tabPages({QStringLiteral("GroupDetailsRoute")}), bus,
                                               std::move(shared), sources, *fixture.texts);
        });
        auto *root = new StackRouter(QStringLiteral("Root"), builders, &window);
        root->resize(window.size());
        root->push(PageRouteInfo(QStringLiteral("ConnectionRoute")));
        root->push(PageRouteInfo(QStringLiteral("SessionRoute")));
        window.show();
        auto *session = window.findChild<OrbilumeSessionRootPage *>();
        QVERIFY(session);
        QTest::mouseClick(session->findChild<QWidget *>(QStringLiteral("AutomationPageIcon")),
                          Qt::LeftButton);
        orbilume::test::flushEvents();
        QCOMPARE(session->activeTab(), QStringLiteral("AutomationTabRouter"));
        // The dashboard page serves here as any page without arguments; it gives the tab a stack
        // of two.
        session->tabRouter(QStringLiteral("AutomationTabRouter"))
            ->push(PageRouteInfo(QStringLiteral("DashboardRoute")));
        // Taken before the page with arguments is pushed, because this is the part of the stack
        // that has to come back.
        const QStringList automation =
            session->tabRouter(QStringLiteral("AutomationTabRouter"))->routeNames();
        QCOMPARE(automation.size(), 2);
        // A page with an argument record (it may hold the old session's
        // holders) and what stands on it do not come back.
        session->tabRouter(QStringLiteral("AutomationTabRouter"))->push(GroupDetailsRoute());
        session->tabRouter(QStringLiteral("AutomationTabRouter"))
            ->push(PageRouteInfo(QStringLiteral("DashboardRoute")));
        // A QPointer turns null when its widget is deleted, which shows below that the page on top
        // is really gone.
        const QPointer<QWidget> page =
            session->tabRouter(QStringLiteral("AutomationTabRouter"))->currentWidget();

        // The root keeps its place in the router, so there are still two routes, but its content
        // and the first session are released. Nothing is reopened yet: that waits for the
        // authorized state.
        bus.fire(application::OrbilumeConnectionState::checking());
        orbilume::test::flushEvents();
        QCOMPARE(root->routeNames().size(), 2);
        QVERIFY(!page);
        QVERIFY(!session->menubar());
        QVERIFY(firstSession.expired());
        QCOMPARE(reopened, 0);

        bus.fire(application::OrbilumeConnectionState::authorized(
            domain::User(domain::Username(QStringLiteral("admin")), std::nullopt,
                         domain::UserRole::admin),
            std::nullopt));
        orbilume::test::flushEvents();
        // One authorized state opens the session once. The root is the same object as before, so
        // the pointer to it is still valid.
        QCOMPARE(reopened, 1);
        QCOMPARE(root->routeNames().size(), 2);
        QCOMPARE(session->activeTab(), QStringLiteral("AutomationTabRouter"));
        QCOMPARE(session->tabRouter(QStringLiteral("AutomationTabRouter"))->routeNames(),
                 automation);
        QVERIFY(session->menubar());
        // The new menu bar has to start on the restored tab and not on the dashboard.
        QCOMPARE(session->menubar()->currentPage(), MenubarPageId::automation);
        // The dashboard tab comes back at its next visit.
        QVERIFY(!session->tabRouter(QStringLiteral("DashboardTabRouter")));
        // The visit is what creates the tab's router again, and it opens with its first page
        // alone.
        QTest::mouseClick(session->findChild<QWidget *>(QStringLiteral("DashboardPageIcon")),
                          Qt::LeftButton);
        orbilume::test::flushEvents();
        QCOMPARE(session->tabRouter(QStringLiteral("DashboardTabRouter"))->routeNames(),
                 QStringList{QStringLiteral("DashboardRoute")});

        // A logout after it still leaves for the connection page.
        bus.fire(application::OrbilumeConnectionState::checking());
        // Fired without a flush in between, so the logout follows while the reload is still under
        // way. The root must then not wait for an authorized state.
        bus.fire(application::OrbilumeConnectionState::unauthorized(nullptr, 0));
        orbilume::test::flushEvents();
        QCOMPARE(root->routeNames(), QStringList{QStringLiteral("ConnectionRoute")});
    }

    void backAction()
    {
        SessionRootFixture fixture;
        core::EventBus bus;
        const auto root = shownRoot(fixture, bus);
        auto *back = root->findChild<QShortcut *>();
        // Compared with the platform's standard key for going back, so the test does not depend on
        // one fixed key.
        QCOMPARE(back->key(), QKeySequence(QKeySequence::Back));
        root->openTab(QStringLiteral("AutomationTabRouter"));
        // The signal is emitted directly, which needs neither a key event nor the keyboard focus.
        Q_EMIT back->activated();
        orbilume::test::flushEvents();
        // From another tab, back leads to the dashboard and does not disconnect.
        QCOMPARE(root->activeTab(), QStringLiteral("DashboardTabRouter"));
        QCOMPARE(fixture.disconnects, 0);
        // On the dashboard there is no tab to go back to, so the same action now asks to
        // disconnect, and the count goes from 0 to 1.
        Q_EMIT back->activated();
        QCOMPARE(fixture.disconnects, 1);
    }

private:
    // Filled by leavingTheAuthorizedStateEndsTheSession_data() and read by its test through the
    // index in each row.
    std::vector<application::OrbilumeConnectionState> m_states;
};

QTEST_MAIN(TstMenubar)
#include "tst_menubar.moc"
