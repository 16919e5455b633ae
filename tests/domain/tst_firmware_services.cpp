/*
 * Tests the firmware update, firmware download and management services against fakes of their
 * ports, so no gateway takes part. Fixture shares one set of fakes between the update and
 * management services and sets the firmware of the connected gateway, which the version checks
 * work from. The tests run the service tasks to their end, then compare the result or failure
 * name, or what the fakes recorded about calls, disconnects and deletions.
 */
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;

namespace {

const Password kSessionPassword(QStringLiteral("Secret-123"));

// An empty text yields the invalid version, so a data row can describe a missing package with a
// plain QString.
FirmwareVersion version(const QString &text, FirmwareEdition edition = FirmwareEdition::premium)
{
    return text.isEmpty() ? FirmwareVersion::invalid() : FirmwareVersion::parse(text, edition);
}

Orbilume gatewayRunning(const FirmwareVersion &firmware)
{
    return Orbilume(OrbilumeAddress(IP(QStringLiteral("10.0.0.2")), QStringLiteral("8443")),
                    Username(QStringLiteral("administrator")), kSessionPassword, firmware,
                    std::nullopt, {});
}

struct Fixture
{
    std::shared_ptr<test::FakeLocalFirmwareStorage> storage =
        std::make_shared<test::FakeLocalFirmwareStorage>();
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<test::FakeOrbilumeManagementAdapter> management =
        std::make_shared<test::FakeOrbilumeManagementAdapter>();
    // The two services must stay below the fakes: members are initialised in declaration order,
    // and both services are built from the pointers above.
    OrbilumeFirmwareUpdateService updates{storage, connection, nullptr, management};
    OrbilumeManagementService managementService{connection, management};

    // Without an argument the gateway runs the release candidate from which the rows below no
    // longer ask for a mandatory update.
    explicit Fixture(const QString &current = QStringLiteral("1.15.1-rc7"))
    {
        connection->orbilume = gatewayRunning(version(current));
    }
};

} // namespace

class TestFirmwareServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows close in on the minimum from both sides: 1.15.1-rc6 must update, while 1.15.1-rc7
    // with build 0 already satisfies it. The release candidate number counts only within the same
    // version, so 1.14.9-rc99 lies below the minimum despite its high number and 1.16.0-rc0 lies
    // above it.
    void mandatoryUpdateNeeded_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("needed");
        QTest::newRow("1.15.1-rc6") << QStringLiteral("1.15.1-rc6") << true;
        QTest::newRow("1.15.1-rc7 build 0") << QStringLiteral("1.15.1-rc7_0") << false;
        QTest::newRow("1.15.1-rc7 build 3") << QStringLiteral("1.15.1-rc7_3") << false;
        QTest::newRow("1.16.0-rc0") << QStringLiteral("1.16.0-rc0") << false;
        QTest::newRow("1.14.9-rc99") << QStringLiteral("1.14.9-rc99") << true;
    }
    void mandatoryUpdateNeeded()
    {
        QFETCH(QString, current);
        Fixture f(current);
        QTEST(test::runTask(f.updates.mandatoryUpdateNeeded()), "needed");
    }

    // The two answers are independent. The first asks whether the stored package is newer than the
    // gateway's firmware, the second whether the package reaches the minimum.
    void updateDecisions_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("mandatoryAvailable");
        const QString old = QStringLiteral("1.15.0-rc3");
        QTest::newRow("minimum exactly") << old << QStringLiteral("1.15.1-rc7_0") << true << true;
        QTest::newRow("above the minimum") << old << QStringLiteral("1.15.1-rc8") << true << true;
        // rc99 is newer than the gateway's rc3, so an update is available, but 1.15.0 is still
        // lower than 1.15.1, so installing it would not reach the minimum.
        QTest::newRow("below the minimum") << old << QStringLiteral("1.15.0-rc99") << true << false;
        // The package is older than the gateway and so is no update, yet it reaches the minimum,
        // and the second answer stays true.
        QTest::newRow("not newer than the gateway")
            << QStringLiteral("1.16.0-rc0") << QStringLiteral("1.15.1-rc8") << false << true;
        QTest::newRow("no package stored") << old << QString() << false << false;
    }
    void updateDecisions()
    {
        QFETCH(QString, current);
        QFETCH(QString, latest);
        Fixture f(current);
        // For the row without a package the storage still returns an entry, but one with an
        // invalid version, which must make both answers false.
        f.storage->premium = Firmware{version(latest), 2048, QStringLiteral("update.json")};
        QTEST(test::runTask(f.updates.updateAvailable()), "available");
        QTEST(test::runTask(f.updates.mandatoryUpdateAvailable()), "mandatoryAvailable");
    }

    // Two ways of having no usable version end in the same error: a gateway whose firmware is
    // invalid, and no gateway stored in the connection.
    void unknownEditionHasNoMinimum()
    {
        Fixture f;
        f.connection->orbilume = gatewayRunning(FirmwareVersion::invalid());
        QCOMPARE(test::failureOf(f.updates.mandatoryUpdateNeeded()),
                 toString(DomainError::unknown));
        f.connection->orbilume.reset();
        QCOMPARE(test::failureOf(f.updates.updateAvailable()), toString(DomainError::unknown));
    }

    void rebootThenDisconnect()
    {
        Fixture f;
        test::runTask(f.updates.reboot());
        QCOMPARE(f.management->calls, QStringList{QStringLiteral("reboot")});
        QCOMPARE(f.connection->disconnects, 1);
    }

    // The recorded calls tell the two failures apart: a wrong password never reaches the
    // management adapter, while a refusing gateway has been asked once. Only a successful reset
    // closes the connection, so the disconnect count is 0 in both failing rows.
    void factoryReset_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("gatewayFails");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("disconnects");
        QTest::newRow("session password")
            << kSessionPassword.text() << false << QStringLiteral("none")
            << QStringList{QStringLiteral("reset")} << 1;
        QTest::newRow("other password sends nothing")
            << QStringLiteral("Secret-124") << false << toString(DomainError::unknown)
            << QStringList() << 0;
        QTest::newRow("gateway refuses")
            << kSessionPassword.text() << true << toString(DomainError::unknown)
            << QStringList{QStringLiteral("reset")} << 0;
    }
    void factoryReset()
    {
        QFETCH(QString, password);
        QFETCH(bool, gatewayFails);
        Fixture f;
        f.management->fail = gatewayFails;
        QTEST(test::failureOf(
                  f.managementService.resetOrbilumeToFactorySettings(Password(password, false))),
              "failure");
        QTEST(f.management->calls, "calls");
        QTEST(f.connection->disconnects, "disconnects");
    }

    // The order of the deletions is part of the check: the lists differ if premium is deleted
    // before wifi.
    void deleteAllDownloadsInOrder()
    {
        auto storage = std::make_shared<test::FakeLocalFirmwareStorage>();
        OrbilumeFirmwareDownloadService downloads(storage, nullptr);
        test::runTask(downloads.deleteAllDownloads());
        QCOMPARE(storage->deletions,
                 (QStringList{QStringLiteral("wifi"), QStringLiteral("premium")}));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareServices)
#include "tst_firmware_services.moc"
