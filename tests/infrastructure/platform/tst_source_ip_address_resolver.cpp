/*
 * Checks which local address a resolver picks for reaching a given host, and how a single
 * connection attempt behaves. The interface lists are handed in by the tests, so the resolver sees
 * the same candidates on any machine. Attempts go through a tester that is either a fake, which
 * records the addresses tried, or the real socket one, which stays on loopback. A lookup ends at
 * the first address that reaches the host, when the candidates run out, or when the resolver is
 * released.
 */
#include "core/lifetime.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "support/fake_clock.h"
#include "support/platform/fake_socket_connection_tester.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;

namespace {

// The lister holds its own copy of the list, so it outlives this call and gives the same answer
// each time.
SourceIpAddressResolver::InterfaceLister interfaces(QList<NetworkInterfaceAddresses> list)
{
    return [list] { return list; };
}

} // namespace

class TestSourceIpAddressResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triesAddressesInOrderUntilOneReaches()
    {
        test::FakeClock clock;
        test::FakeSocketConnectionTester tester(clock);
        tester.reachableFrom = {QStringLiteral("10.0.0.7"), QStringLiteral("10.0.1.7")};
        SourceIpAddressResolver resolver(
            tester,
            interfaces({{QStringLiteral("eth0"), {QHostAddress(QStringLiteral("192.168.5.2"))}},
                        {QStringLiteral("wlan0"),
                         {QHostAddress(QStringLiteral("10.0.0.7")),
                          QHostAddress(QStringLiteral("10.0.1.7"))}}}));

        const auto address = test::runTask(
            resolver.resolveSourceIpAddress(QStringLiteral("192.168.193.20")), &clock);

        QCOMPARE(address, std::optional<QString>(QStringLiteral("10.0.0.7")));
        QCOMPARE(tester.attempts,
                 (QStringList{QStringLiteral("192.168.5.2"), QStringLiteral("10.0.0.7")}));
    }

    // Released while an address is tried, then the try answers: the next
    // address used to be tried through the freed resolver.
    void resolverReleasedWhileAnAddressIsTried()
    {
        test::FakeClock clock;
        test::FakeSocketConnectionTester tester(clock);
        core::Completer<> answer;
        // The attempt stays pending in the tester until the test completes the answer it kept.
        tester.gate = answer;
        auto resolver = std::make_unique<SourceIpAddressResolver>(
            tester, interfaces({{QStringLiteral("eth0"),
                                 {QHostAddress(QStringLiteral("192.168.5.2")),
                                  QHostAddress(QStringLiteral("10.0.0.7"))}}}));
        auto resolving = resolver->resolveSourceIpAddress(QStringLiteral("192.168.193.20"));
        // Lets the lookup get as far as its first attempt, so that the release hits it midway.
        test::flushEvents();
        resolver.reset();
        answer.complete();
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(resolving)));
        QCOMPARE(tester.attempts, QStringList{QStringLiteral("192.168.5.2")});
    }

    void noAddressReachesGivesNothing()
    {
        test::FakeClock clock;
        test::FakeSocketConnectionTester tester(clock);
        SourceIpAddressResolver resolver(tester,
                                         interfaces({{QStringLiteral("eth0"),
                                                      {QHostAddress(QStringLiteral("192.168.5.2")),
                                                       QHostAddress(QStringLiteral("fd00::2"))}}}));

        // No address is marked reachable, and running out of candidates gives an empty optional
        // rather than an exception.
        QCOMPARE(test::runTask(resolver.resolveSourceIpAddress(QStringLiteral("192.168.193.20")),
                               &clock),
                 std::optional<QString>());
        // Both were tried, so the IPv6 address counts as a candidate like the IPv4 one.
        QCOMPARE(tester.attempts.size(), 2);
    }

    // Real sockets, loopback only: the listener stands in for the gateway's
    // REST port on 127.0.0.3.
    void probeSkipsUnbindableAddressAndReachesListener()
    {
        // An address this machine does not own: binding it fails locally,
        // so nothing is ever sent from it.
        const QString foreignAddress = QStringLiteral("192.0.2.1");
        {
            // The inner scope destroys the probe socket before the lookup starts.
            QTcpSocket probe;
            if (probe.bind(QHostAddress(foreignAddress), 0)) {
                QSKIP("this machine binds non-local addresses; the test would leave loopback");
            }
        }
        QTcpServer gateway;
        // The tester below is built without a port, so the listener has to sit on the default one.
        if (!gateway.listen(QHostAddress(QStringLiteral("127.0.0.3")),
                            SocketConnectionTester::defaultPort)) {
            QSKIP("port 8443 on 127.0.0.3 is taken");
        }

        test::FakeClock clock;
        SocketConnectionTester tester(clock);
        SourceIpAddressResolver resolver(
            tester,
            interfaces({{QStringLiteral("gone0"), {QHostAddress(foreignAddress)}},
                        {QStringLiteral("lo"), {QHostAddress(QStringLiteral("127.0.0.2"))}}}));

        // No fake clock here: the sockets answer in real time, and the
        // 3 s time-outs (virtual) never fire.
        const auto address =
            test::runTask(resolver.resolveSourceIpAddress(QStringLiteral("127.0.0.3")));

        QCOMPARE(address, std::optional<QString>(QStringLiteral("127.0.0.2")));
    }

    void connectionThatNeverAnswersTimesOut()
    {
        test::FakeClock clock;
        SocketConnectionTester tester(clock);
        // A refused connection answers at once; the time-out is for hosts that
        // stay silent, here simulated by advancing virtual time past it.
        auto task = tester.tryConnection(QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.9"));
        // The attempt has to be started before this step. Advancing first would leave its deadline
        // in the future, and runTask gets no clock here that could move the time on.
        clock.advance(SocketConnectionTester::connectTimeout);
        QCOMPARE(test::runTask(std::move(task)), false);
    }

    // Written as literals because the other tests use these constants by name and would still pass
    // if the values changed.
    void defaultsArePinned()
    {
        QCOMPARE(SocketConnectionTester::defaultPort, quint16(8443));
        QCOMPARE(SocketConnectionTester::connectTimeout, core::Milliseconds(3000));
    }
};

QTEST_GUILESS_MAIN(TestSourceIpAddressResolver)
#include "tst_source_ip_address_resolver.moc"
