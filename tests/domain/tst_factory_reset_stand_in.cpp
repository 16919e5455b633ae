/*
 * Runs the factory reset and the reboot through the REST management adapter against a gateway
 * fixture, then looks at the requests that arrived and the state left behind. The reset goes
 * through OrbilumeManagementService, which has to refuse a wrong password before a request leaves.
 * The reboot test calls the adapter directly and listens to the connection monitor for a crash
 * report. Each test builds its own fixture, so no state carries over between them.
 */
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "infrastructure/orbilume_connection/rest_orbilume_management_adapter.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;

class TestFactoryResetStandIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reset_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("session password") << test::kStandInPassword << QStringLiteral("none")
                                          << QStringList{QStringLiteral("PUT rest/system/reset")};
        QTest::newRow("wrong password sends nothing")
            << QStringLiteral("Stand-1n!pasS") << toString(DomainError::unknown) << QStringList();
    }
    void reset()
    {
        QFETCH(QString, password);
        test::GatewayFixture f;
        QVERIFY(f.started);
        auto connection = std::make_shared<test::FakeOrbilumeConnectionAdapter>();
        // This gateway carries the session password, which the password of the row has to match
        // for the reset to go out.
        connection->orbilume = Orbilume(f.address, Username(QStringLiteral("administrator")),
                                        Password(test::kStandInPassword, false),
                                        FirmwareVersion::invalid(), std::nullopt, {});
        OrbilumeManagementService service(
            connection, std::make_shared<infrastructure::RestOrbilumeManagementAdapter>(f.systemApi,
                                                                                        f.monitor));
        // The extra user gives the reset something to remove: the lookup further down must still
        // find it after a refusal and must not after a reset.
        f.standIn->addUser(QStringLiteral("controller"), QStringLiteral("Contr0l-pass"));

        QTEST(test::failureOf(service.resetOrbilumeToFactorySettings(Password(password, false))),
              "failure");
        QTEST(f.requests(), "requests");
        // A reset gateway is back at its factory state: the demo site's
        // devices and the added user are gone, and its administrator has the
        // factory password and must choose a new one.
        QFETCH(QStringList, requests);
        // The expected requests also select the expected state: one PUT means the gateway was
        // reset, an empty list means it must be as it was set up.
        const bool reset = !requests.isEmpty();
        QCOMPARE(f.standIn->resource(QStringLiteral("rest/devices/lights")).has_value(), !reset);
        QCOMPARE(f.standIn->user(QStringLiteral("controller")).has_value(), !reset);
        QCOMPARE(f.standIn->user(QStringLiteral("administrator"))->password,
                 reset ? QStringLiteral("pemartic") : test::kStandInPassword);
        // The fallback of true makes a missing key count as saving, so after a reset the session
        // has to hold an explicit false.
        QCOMPARE(f.standIn->resource(QStringLiteral("rest/system/session"))
                     ->value("persistentSaving", true),
                 !reset);
    }

    // The restart is expected before the request leaves, so the counter
    // that starts again afterwards is not taken for a crash.
    void rebootIsExpected()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        infrastructure::RestOrbilumeManagementAdapter adapter(f.systemApi, f.monitor);
        // Reading the system information once before the reboot gives the read after it an earlier
        // counter to be compared with.
        f.run(f.systemApi->getSystemInformation());
        QStringList errors;
        // The lambda writes to errors by reference. errors is declared before the subscription and
        // therefore destroyed after it.
        auto subscription = f.monitor->communicationError().listen(
            [&errors](const CommunicationError &error) { errors << toString(error); });

        QCOMPARE(test::failureOf(adapter.reboot()), QStringLiteral("none"));
        f.run(f.systemApi->getSystemInformation());
        // Errors are delivered through the event loop.
        QCoreApplication::processEvents();
        // A second round delivers events that handlers queued during the first.
        QCoreApplication::processEvents();

        // Index 0 holds the first information request, so the reboot is looked for at index 1.
        QCOMPARE(f.requests().mid(1, 1),
                 QStringList{QStringLiteral("POST rest/system/power?reboot")});
        QVERIFY2(!errors.contains(toString(CommunicationError::crashed)),
                 qPrintable(errors.join(u',')));
    }
};

QTEST_GUILESS_MAIN(TestFactoryResetStandIn)
#include "tst_factory_reset_stand_in.moc"
