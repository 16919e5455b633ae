/*
 * Checks that ConnectedOrbilumeInfoCubit fills its state from the Orbilume found in the service
 * registry when asked to, and that reset() returns it to the default state.
 */
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "domain/orbilume_system/orbilume.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::runTask;

namespace {

// The serial number SN-42 comes with the advertisement alone, so without one the cubit has no
// serial number to show. Address, user and firmware version are the same in both cases.
Orbilume gateway(bool withAdvertisement)
{
    std::optional<OrbilumeAdvertisement> advertisement;
    if (withAdvertisement) {
        advertisement =
            OrbilumeAdvertisement(u"127.0.0.1"_s, u"SN-42"_s, u"OrbiLume"_s, u"id"_s, u"orbilume"_s,
                                  Mode::automatic, ConfigStep::configFinished);
    }
    return Orbilume(OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
                    Password(u"Sess10n-pass!"_s, false),
                    FirmwareVersion(FirmwareEdition::wifi, 1, 15, 1, 0, std::nullopt, {}),
                    advertisement, {});
}

} // namespace

class TstConnectedOrbilumeInfoCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRegisteredGateway_data()
    {
        QTest::addColumn<bool>("withAdvertisement");
        QTest::addColumn<std::optional<QString>>("serialNumber");
        QTest::newRow("super user") << true << std::optional<QString>(u"SN-42"_s);
        QTest::newRow("user without advertisement") << false << std::optional<QString>();
    }
    void showsTheRegisteredGateway()
    {
        QFETCH(bool, withAdvertisement);
        QFETCH(std::optional<QString>, serialNumber);
        ServiceRegistry registry;
        const Orbilume orbilume = gateway(withAdvertisement);
        // Registers a copy before the cubit is asked to show anything; the local object stays for
        // the comparison of the firmware version.
        registry.registerSingleton(std::make_shared<Orbilume>(orbilume));
        ConnectedOrbilumeInfoCubit cubit(registry);

        cubit.showConnectedOrbilumeInfo();
        QVERIFY(cubit.state().hasInfo);
        // The address is shown as the bare IP, without the port 8443.
        QCOMPARE(cubit.state().connectedAddress, u"127.0.0.1"_s);
        QVERIFY(cubit.state().serialNumber == serialNumber);
        QCOMPARE(cubit.state().firmwareVersion, orbilume.firmwareVersion().toString());

        cubit.reset();
        QCOMPARE(cubit.state(), ConnectedOrbilumeInfoState{});
        // close() returns a task, which has to finish while the cubit still exists.
        runTask(cubit.close());
    }
};

QTEST_GUILESS_MAIN(TstConnectedOrbilumeInfoCubit)
#include "tst_connected_orbilume_info_cubit.moc"
