/*
 * Checks three things together: how a path becomes a chain of route names, how argument records
 * travel with a route, and how a stack of pages reacts to pushes, replacements and pops. Path
 * tests compare the whole chain that resolvePath returns. Router tests fill a RouteBuilders table
 * with plain labels, push routes into a StackRouter and read the stack back through routeNames.
 * The last two tests put OrbilumeSessionRootPage on top, where a tab has a router of its own, and
 * the very last one also fires connection states over the event bus, flushing events before it
 * looks at the stack.
 */
#include "application/session/orbilume_connection_state.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/devices_page_guard.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/route_tree.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/session_root_fixture.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

// Lets a data column hold the type. An empty optional in it stands for a path that leads nowhere.
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

// A page inside the session is four levels deep, and the third level is the same for the tabs
// tested here. For /main/dashboard/backups only the second name, DashboardTabRouter, and the last,
// BackupsRoute, are specific to the path.
const QStringList sessionTo(const QString &tab, const QString &page)
{
    return {u"OrbilumeSessionRootRoute"_s, tab, u"EmptyRouter"_s, page};
}

// Every page a test opens is a label naming its route and its arguments.
std::shared_ptr<RouteBuilders> labelPages(const QStringList &routeNames)
{
    auto builders = std::make_shared<RouteBuilders>();
    for (const QString &name : routeNames) {
        // The object name carries the route name, so a test can ask the router's current widget
        // which page it is, independently of the router's own list of names.
        builders->add(name, [](const PageRouteInfo &route) {
            auto *page = new QLabel(route.argsText());
            page->setObjectName(route.routeName());
            return page;
        });
    }
    return builders;
}

/// Whether the page of Route can be built from a record of the type Args.
template<typename Route, typename Args>
concept BuiltFrom = requires(RouteBuilders &builders, QWidget *(*build)(const Args &))
{
    // Evaluated while compiling; no builder is ever called. The negative use further down only
    // works if a wrong record type is rejected by the signature of add: an error inside its body
    // would stop the compilation instead of making the concept false.
    builders.add<Route>(build);
};

// A complete gateway record in which the features are the one part that varies; the other values
// are there because the constructor asks for them.
domain::Orbilume gateway(domain::OrbilumeFeatures features)
{
    using namespace domain;
    return Orbilume(OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
                    Password(u"Sess10n-pass!"_s, false),
                    FirmwareVersion(FirmwareEdition::premium, 1, 15, 1, 0, std::nullopt, {}),
                    std::nullopt, std::move(features));
}

} // namespace

// Each test slot sets up its own routers and builders, so slots can be run alone or in another
// order. A slot ending in _data is not a test: QTest calls it to fill the table for the slot of
// the same name.
class TestRouteTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathsOpenTheirRoutes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QStringList>>("chain");
        // The path names neither a tab nor a page, so both have to be filled in from the tree.
        QTest::newRow("session root alone opens the dashboard")
            << u"/main"_s << std::optional(sessionTo(u"DashboardTabRouter"_s, u"DashboardRoute"_s));
        QTest::newRow("a tab's page")
            << u"/main/dashboard/backups"_s
            << std::optional(sessionTo(u"DashboardTabRouter"_s, u"BackupsRoute"_s));
        // The tab is recognised and only the rest is unknown, so the chain still leads into the
        // tab. Compare /nowhere below, where the first segment already fails and there is no chain
        // at all.
        QTest::newRow("an unknown sub-path opens the tab's first page")
            << u"/main/scenes/nothing/here"_s
            << std::optional(sessionTo(u"ScenesTabRouter"_s, u"SceneOverviewRoute"_s));
        // Resolving sees the path alone and no gateway, so this row does not depend on the premium
        // feature. The guard tested in devicesTabFollowsThePremiumFeature can still send the user
        // to the details.
        QTest::newRow("devices: the overview comes before the details")
            << u"/main/devices"_s
            << std::optional(sessionTo(u"DevicesTabRouter"_s, u"DeviceInterfaceOverviewRoute"_s));
        QTest::newRow("the empty more tab")
            << u"/main/more"_s << std::optional(sessionTo(u"MoreTabRouter"_s, u"MoreRoute"_s));
        // A page outside the session has a chain of one name, without tab or inner router.
        QTest::newRow("a root route by its derived path")
            << u"/ConnectionRoute"_s << std::optional(QStringList{u"ConnectionRoute"_s});
        QTest::newRow("nothing matches") << u"/nowhere"_s << std::optional<QStringList>();
    }

    void pathsOpenTheirRoutes()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<QStringList>, chain);
        // Two empty optionals are equal; otherwise the lists must agree in length and order.
        QCOMPARE(resolvePath(path), chain);
    }

    void treeHasItsRootsAndTabs()
    {
        QStringList roots;
        for (const RouteEntry &entry : appRoutes()) {
            roots.append(entry.name);
        }
        // The comparison is ordered, so adding, removing or moving a root route means changing
        // this list as well.
        QCOMPARE(roots, (QStringList{u"SplashRoute"_s, u"ConnectionRoute"_s, u"ImprintRoute"_s,
                                     u"LicencesRoute"_s, u"ImportPreviewRoute"_s,
                                     u"OrbilumeSessionRootRoute"_s}));
        QVERIFY(appRoutes().front().initial);
        // The tab is not among the roots above, so the lookup has to descend into the tree. Its
        // path has no leading slash because it is one segment below the session root, as in
        // /main/scenes.
        const RouteEntry *tab = findRoute(u"AutomationTabRouter"_s);
        QVERIFY(tab);
        QCOMPARE(tab->metaName, u"AutomationTabRouter"_s);
        QCOMPARE(tab->effectivePath(), u"automation"_s);
    }

    void argumentRecordsHaveTheirTextForm_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("text");
        // A missing id is printed as null, while the key is a plain string and leaves nothing
        // after its colon.
        QTest::newRow("defaults of the device assignments")
            << DeviceAssignmentsRoute().argsText()
            << u"DeviceAssignmentsRouteArgs{deviceInterfaceSelected: false, deviceInterfaceId: null, key: }"_s;
        QTest::newRow("given values")
            << DeviceAssignmentsRoute({.deviceInterfaceSelected = true,
                                       .deviceInterfaceId = u"rest/dali/1"_s,
                                       .key = u"Assign"_s})
                   .argsText()
            << u"DeviceAssignmentsRouteArgs{deviceInterfaceSelected: true, deviceInterfaceId: rest/dali/1, key: Assign}"_s;
        // The printed order follows the record, and the record differs from route to route: here
        // the key leads, in the device assignments it closes.
        QTest::newRow("the key comes first in the interface details")
            << DeviceInterfaceDetailsRoute({.key = u"Details"_s}).argsText()
            << u"DeviceInterfaceDetailsRouteArgs{key: Details, selectedInterface: null, selectedPhysicalDevice: null}"_s;
        QTest::newRow("the lights in no group")
            << GroupDetailsRoute().argsText() << u"GroupDetailsRouteArgs{group: null, key: }"_s;
        QTest::newRow("a route without arguments") << MoreRoute().argsText() << QString();
    }

    void argumentRecordsHaveTheirTextForm()
    {
        QFETCH(QString, actual);
        QFETCH(QString, text);
        QCOMPARE(actual, text);
    }

    void pagesReceiveTheirRecordAndRefuseToOpenWithout()
    {
        // ImprintRoute is left out on purpose: a route without a builder has to fail too.
        StackRouter router(u"AppRouter"_s, labelPages({u"GroupDetailsRoute"_s, u"MoreRoute"_s}));
        router.push(MoreRoute());
        // Two different refusals: the first route has a builder but lacks its record, the second
        // needs no record but has no builder. Neither may leave a trace on the stack.
        QVERIFY_THROWS_EXCEPTION(RouteError, router.push(PageRouteInfo(u"GroupDetailsRoute"_s)));
        QVERIFY_THROWS_EXCEPTION(RouteError, router.push(ImprintRoute()));
        QCOMPARE(router.routeNames(), QStringList{u"MoreRoute"_s});

        router.push(GroupDetailsRoute({.key = u"k"_s}));
        const auto *args = router.topRoute()->args<GroupDetailsRouteArgs>();
        QVERIFY(args);
        // An empty group is a valid value, the lights in no group. That is why a missing record
        // must be told apart from a record whose group is empty.
        QVERIFY(!args->group);
        QCOMPARE(args->key, u"k"_s);
    }

    void typedPagesAreBuiltFromTheirOwnRecord()
    {
        static_assert(BuiltFrom<GroupDetailsRoute, GroupDetailsRouteArgs>);
        static_assert(!BuiltFrom<GroupDetailsRoute, FloorPlanGroupDetailsRouteArgs>);

        auto builders = std::make_shared<RouteBuilders>();
        QStringList keys;
        // The builder writes through a reference, so keys is declared before the router that may
        // call it.
        builders->add<DeviceAssignmentsRoute>([&keys](const DeviceAssignmentsRouteArgs &args) {
            keys << args.key;
            return new QLabel;
        });
        StackRouter router(u"AppRouter"_s, builders);
        router.push(DeviceAssignmentsRoute({.key = u"Assign"_s}));
        // As the first page of a tab, it opens without a record.
        router.push(PageRouteInfo(u"DeviceAssignmentsRoute"_s));
        // The second push brought no record, yet the builder got one with default values, hence
        // the empty second key. GroupDetailsRoute refuses the same kind of push.
        QCOMPARE(keys, (QStringList{u"Assign"_s, QString()}));
    }

    void replacedPagesCannotBeReturnedTo()
    {
        StackRouter router(u"AppRouter"_s,
                           labelPages({u"SplashRoute"_s, u"ConnectionRoute"_s, u"ImprintRoute"_s}));
        router.push(SplashRoute());
        router.replace(ConnectionRoute());
        QCOMPARE(router.routeNames(), QStringList{u"ConnectionRoute"_s});
        // The last page cannot be popped: the call returns false and the stack stays as it is.
        QVERIFY(!router.pop());
        router.push(ImprintRoute());
        // The same route may stand on the stack twice. popUntilRoot then has to take three entries
        // down to one.
        router.push(ImprintRoute());
        router.popUntilRoot();
        QCOMPARE(router.routeNames(), QStringList{u"ConnectionRoute"_s});
        QCOMPARE(router.currentWidget()->objectName(), u"ConnectionRoute"_s);
        QCOMPARE(router.count(), 1);
    }

    void devicesTabFollowsThePremiumFeature_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::addColumn<QString>("shown");
        QTest::newRow("premium gateway") << true << u"DeviceInterfaceOverviewRoute"_s;
        QTest::newRow("without premium") << false << u"DeviceInterfaceDetailsRoute"_s;
    }

    void devicesTabFollowsThePremiumFeature()
    {
        QFETCH(bool, premium);
        QFETCH(QString, shown);
        domain::OrbilumeFeatures features;
        if (premium) {
            features.insert(domain::OrbilumeFeature::premium);
        }
        core::ServiceRegistry registry;
        registry.registerSingleton<domain::Orbilume>(
            std::make_shared<domain::Orbilume>(gateway(features)));
        auto builders = labelPages({u"DashboardRoute"_s, u"DeviceInterfaceOverviewRoute"_s,
                                    u"DeviceInterfaceDetailsRoute"_s});
        // The guard sits on the overview, the tab's first page. Without premium it diverts the
        // opening to the details, which is why both pages need a builder.
        builders->addGuard(u"DeviceInterfaceOverviewRoute"_s, devicesPageGuard(registry));
        core::EventBus bus;
        presentation::test::SessionRootFixture fixture;
        OrbilumeSessionRootPage session(builders, bus, nullptr, fixture.sources(), *fixture.texts);
        session.openTab(u"DevicesTabRouter"_s);
        QCOMPARE(session.tabRouter(u"DevicesTabRouter"_s)->routeNames(), QStringList{shown});
        // On the premium row the top page is the overview, which has no such record, so the body
        // is skipped. On the other row the details must open with nothing selected.
        if (const auto *args = session.tabRouter(u"DevicesTabRouter"_s)
                                   ->topRoute()
                                   ->args<DeviceInterfaceDetailsRouteArgs>()) {
            QVERIFY(!args->selectedInterface);
            QVERIFY(!args->selectedPhysicalDevice);
        }
    }

    void tabsKeepTheirStacksAndLogoutReturnsToTheBottom()
    {
        auto builders = labelPages(
            {u"ConnectionRoute"_s, u"DashboardRoute"_s, u"BackupsRoute"_s, u"MoreRoute"_s});
        core::EventBus bus;
        presentation::test::SessionRootFixture fixture;
        // Made ahead of the push so that the test keeps a pointer to it. The builder hands out
        // this one page, so its route can be pushed only once.
        auto *session =
            new OrbilumeSessionRootPage(builders, bus, nullptr, fixture.sources(), *fixture.texts);
        builders->add(u"OrbilumeSessionRootRoute"_s,
                      [session](const PageRouteInfo &) { return session; });
        StackRouter root(u"AppRouter"_s, builders);
        root.push(ConnectionRoute());
        root.push(OrbilumeSessionRootRoute());

        QCOMPARE(session->activeTab(), u"DashboardTabRouter"_s);
        // Leaves a second page on the dashboard's stack, then goes to another tab and back. Both
        // names must still be there.
        session->tabRouter(u"DashboardTabRouter"_s)->push(BackupsRoute());
        session->openTab(u"MoreTabRouter"_s);
        session->openTab(u"DashboardTabRouter"_s);
        QCOMPARE(session->tabRouter(u"DashboardTabRouter"_s)->routeNames(),
                 (QStringList{u"DashboardRoute"_s, u"BackupsRoute"_s}));
        // A tab that was never opened has no router yet, so callers have to expect null.
        QVERIFY(!session->tabRouter(u"ScenesTabRouter"_s));

        // The counter-check: a state with a user must leave the stack alone, so the pop further
        // down is due to the loss of the session and not to just any event.
        bus.fire(application::OrbilumeConnectionState::authorized(
            domain::User(domain::Username(u"administrator"_s), std::nullopt,
                         domain::UserRole::admin),
            std::nullopt));
        orbilume::test::flushEvents();
        QCOMPARE(root.routeNames(),
                 (QStringList{u"ConnectionRoute"_s, u"OrbilumeSessionRootRoute"_s}));
        bus.fire(application::OrbilumeConnectionState::unauthorized(
            std::make_shared<domain::CredentialsValidation>(), 0));
        orbilume::test::flushEvents();
        QCOMPARE(root.routeNames(), QStringList{u"ConnectionRoute"_s});
        // The popped session page goes before the fixture it reads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestRouteTree)
#include "tst_route_tree.moc"
