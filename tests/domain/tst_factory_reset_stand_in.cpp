#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/orbilume_management_service.h"

#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;

namespace {

/// Forwards to the gateway's system API, as the program's management
/// adapter does.
class SystemApiManagementAdapter : public OrbilumeManagementAdapter
{
public:
    explicit SystemApiManagementAdapter(std::shared_ptr<infrastructure::SystemRestApi> api)
        : m_api(std::move(api))
    {}
    QCoro::Task<> reboot() override { return m_api->rebootOrbilume(); }
    QCoro::Task<> resetOrbilumeToFactorySettings() override
    {
        return m_api->resetOrbilumeToFactorySettings();
    }

private:
    std::shared_ptr<infrastructure::SystemRestApi> m_api;
};

} // namespace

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
        connection->orbilume = Orbilume(f.address, Username(QStringLiteral("administrator")),
                                        Password(test::kStandInPassword, false),
                                        FirmwareVersion::invalid(), std::nullopt, {});
        OrbilumeManagementService service(
            connection, std::make_shared<SystemApiManagementAdapter>(f.systemApi));

        QTEST(test::failureOf(service.resetOrbilumeToFactorySettings(Password(password, false))),
              "failure");
        QTEST(f.requests(), "requests");
    }
};

QTEST_GUILESS_MAIN(TestFactoryResetStandIn)
#include "tst_factory_reset_stand_in.moc"
