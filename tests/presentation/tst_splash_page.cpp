/*
 * Checks when the splash page gives way to the connection page: at the first Wi-Fi state that is
 * known, or after half a second. Fixture pushes the page into a real StackRouter over a fake clock
 * and a fake repository; the tests then advance the clock or publish a status and read the route
 * names. No real time passes, so the limit can be tested to the millisecond.
 */
#include "application/connectivity/wifi_connection_cubit.h"
#include "core/broadcast_channel.h"
#include "core/event_bus.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/splash_page.h"
#include "presentation/shell/stack_router.h"
#include "support/fake_clock.h"
#include "support/platform/fake_wifi_connection_repository.h"

#include <QLabel>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Nothing writes to the channel, so the Wi-Fi holder never sees the application change its state.
class ForegroundLifecycle final : public application::IAppLifecycle
{
public:
    core::Stream<application::AppLifecycleState> changes() const override
    {
        return m_channel.stream();
    }

private:
    core::BroadcastChannel<application::AppLifecycleState> m_channel;
};

struct Fixture
{
    // Members are initialised from top to bottom, and wifi is built from the four above it, so it
    // has to stay below them.
    test::FakeClock clock;
    core::EventBus bus;
    ForegroundLifecycle lifecycle;
    std::shared_ptr<test::FakeWifiConnectionRepository> repository =
        std::make_shared<test::FakeWifiConnectionRepository>();
    application::WifiConnectionCubit wifi{repository, bus, lifecycle, clock};
    std::unique_ptr<StackRouter> router;

    Fixture()
    {
        auto builders = std::make_shared<RouteBuilders>();
        builders->add(SplashRoute::name(),
                      [this](const PageRouteInfo &) { return new SplashPage(wifi, clock); });
        builders->add(ConnectionRoute::name(), [](const PageRouteInfo &) { return new QLabel; });
        router = std::make_unique<StackRouter>(u"AppRouter"_s, builders);
        router->push(SplashRoute());
        test::flushEvents();
    }
    ~Fixture()
    {
        // The splash page works with wifi and clock. The router goes first, and the flush lets
        // pending events run while both still exist.
        router.reset();
        test::flushEvents();
    }
};

const QStringList splashOnly{u"SplashRoute"_s};
const QStringList connectionOnly{u"ConnectionRoute"_s};

} // namespace

class TestSplashPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavesAtTheLatestAfterHalfASecond()
    {
        Fixture f;
        QCOMPARE(f.repository->subscribeCalls, 1);
        // One millisecond short of the limit nothing may happen; the next one makes 500 and must
        // be enough.
        f.clock.advance(499ms);
        QCOMPARE(f.router->routeNames(), splashOnly);
        f.clock.advance(1ms);
        QCOMPARE(f.router->routeNames(), connectionOnly);
    }

    void leavesAtTheFirstKnownWifiState_data()
    {
        QTest::addColumn<application::WifiConnectivityStatus>("status");
        QTest::newRow("connected") << application::WifiConnectivityStatus::connectedWithoutName();
        QTest::newRow("not connected") << application::WifiConnectivityStatus::notConnected();
    }

    void leavesAtTheFirstKnownWifiState()
    {
        QFETCH(application::WifiConnectivityStatus, status);
        Fixture f;
        f.clock.advance(100ms);
        f.repository->publish(status);
        // The Wi-Fi holder reports a loss only after its own quiet period.
        f.clock.advance(application::WifiConnectionCubit::kNotConnectedDelay);
        QCOMPARE(f.router->routeNames(), connectionOnly);
        // The timer is gone with the page: the connection page is not opened twice.
        f.clock.advance(1s);
        QCOMPARE(f.router->routeNames(), connectionOnly);
        QCOMPARE(f.router->count(), 1);
    }
};

QTEST_MAIN(TestSplashPage)
#include "tst_splash_page.moc"
