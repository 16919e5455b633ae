/*
 * Runs GatewayUpdateCubit against a scripted adapter that counts its calls and switches its own
 * state. The cubit hears from three sides: the adapter's state, the adapter's progress reports and
 * finished line commands on the bus. These arrive through the event loop, so the tests flush
 * before they read the cubit. An update goes from startUpdate over progress reports to a finished
 * report or to stopUpdate, and the cubit has to be closed while adapter and bus still exist.
 */
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/utils/update_state.h"
#include "core/broadcast_channel.h"
#include "core/event_bus.h"
#include "support/domain/fake_device_interface_adapter.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using domain::DeviceInterfaceAdapterState;
using domain::DeviceInterfaceFirmwareUpdateProgress;

namespace {

/// The coupler-firmware side of the interface adapter, scripted; the line
/// commands are not used here.
class CouplerFirmware final : public test::FakeDeviceInterfaceAdapter
{
public:
    // Counts the question itself, because "not asked" and "no update" lead to the same state in
    // the cubit.
    QCoro::Task<bool> isFirmwareUpdateAvailable() override
    {
        ++availabilityReads;
        co_return available;
    }
    // Returns at once and leaves the adapter in the running state. The update ends only when a
    // test sends a finished report or stops it.
    QCoro::Task<> updateFirmwares() override
    {
        ++updates;
        setState(DeviceInterfaceAdapterState::runningGatewayUpdate);
        co_return;
    }
    void stopUpdateProgress() override { setState(DeviceInterfaceAdapterState::idle); }

    bool available = true;
    int availabilityReads = 0;
    int updates = 0;
};

struct Fixture
{
    // The flag is captured by value, since the cubit keeps the function longer than the
    // constructor parameter lives.
    explicit Fixture(bool premium)
        : holder(adapter, bus, [premium] { return premium; })
    {}
    // The body runs before the members are destroyed, so the cubit closes with its adapter and bus
    // intact.
    ~Fixture() { test::runTask(holder.close()); }

    // The order of these members matters: the cubit is initialised from the adapter and the bus,
    // so both must be declared before it.
    std::shared_ptr<CouplerFirmware> adapter = std::make_shared<CouplerFirmware>();
    core::EventBus bus;
    GatewayUpdateCubit holder;
};

} // namespace

// The coupler firmware of the devices tab: asked for on premium gateways
// only, started while the interface adapter is idle, followed to its end.
class TstGatewayUpdateCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void availabilityIsAskedOnPremiumGatewaysOnly_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::newRow("premium") << true;
        QTest::newRow("Wi-Fi edition") << false;
    }

    void availabilityIsAskedOnPremiumGatewaysOnly()
    {
        QFETCH(bool, premium);
        Fixture f(premium);
        test::runTask(f.holder.load());
        // The fake would answer true in both rows. That the second row ends with no update
        // available therefore comes from not asking at all.
        QCOMPARE(f.adapter->availabilityReads, premium ? 1 : 0);
        QVERIFY(f.holder.state().isLoaded());
        // True in both rows, so being allowed to start does not depend on an update having been
        // found.
        QVERIFY(f.holder.state().canStartUpdate);
        QCOMPARE(f.holder.state().updateState, premium
                                                   ? GatewayFirmwareUpdateState::updateAvailable
                                                   : GatewayFirmwareUpdateState::noUpdateAvailable);
        // A finished line command asks again, on premium gateways.
        f.bus.fire(UpdateFinished<domain::DeviceInterface>({}));
        test::flushEvents();
        // One read from load and one from the finished event make 2; without premium neither of
        // them asks.
        QCOMPARE(f.adapter->availabilityReads, premium ? 2 : 0);
    }

    void updateRunsFromStartToEnd()
    {
        Fixture f(true);
        // Any other job of the adapter blocks the start, here a device scan, until the adapter is
        // idle again.
        f.adapter->setState(DeviceInterfaceAdapterState::runningDeviceScan);
        test::flushEvents();
        QVERIFY(!f.holder.state().canStartUpdate);
        f.adapter->setState(DeviceInterfaceAdapterState::idle);
        test::flushEvents();
        QVERIFY(f.holder.state().canStartUpdate);

        test::runTask(f.holder.startUpdate());
        test::flushEvents();
        QCOMPARE(f.adapter->updates, 1);
        QCOMPARE(f.holder.state().updateState, GatewayFirmwareUpdateState::runningUpdate);
        QVERIFY(!f.holder.state().canStartUpdate);
        // Progress is updated couplers divided by the total: 1 / 4 = 0.25 and 2 / 4 = 0.5.
        for (const auto &[updated, expected] : {std::pair{1, 0.25}, std::pair{2, 0.5}}) {
            f.adapter->progress.add({4, updated, false});
            test::flushEvents();
            QCOMPARE(f.holder.state().updateProgress, expected);
            QCOMPARE(f.holder.state().updateState, GatewayFirmwareUpdateState::runningUpdate);
        }
        // The flag at the end, not the full count alone, marks the report as the last one.
        f.adapter->progress.add({4, 4, true});
        test::flushEvents();
        QCOMPARE(f.holder.state().updateProgress, 1.0);
        // The fake would still answer that an update is available, so this state follows from the
        // finished report and not from a new question.
        QCOMPARE(f.holder.state().updateState, GatewayFirmwareUpdateState::noUpdateAvailable);
        // Nothing more once finished.
        f.adapter->progress.add({4, 1, false});
        // Had the cubit still been listening, this late report would have set the progress back to
        // 1 / 4 = 0.25.
        test::flushEvents();
        QCOMPARE(f.holder.state().updateProgress, 1.0);
    }

    void noCouplersCountAsDone()
    {
        Fixture f(true);
        test::runTask(f.holder.startUpdate());
        // With a total of 0 the division has no usable result, so the progress is set to 1.0 even
        // though the report is not marked as finished.
        f.adapter->progress.add({0, 0, false});
        test::flushEvents();
        QCOMPARE(f.holder.state().updateProgress, 1.0);
        // That report left the update running, so it has to be stopped. The adapter goes idle, and
        // the update is offered and can be started again.
        test::runTask(f.holder.stopUpdate());
        test::flushEvents();
        QCOMPARE(f.holder.state().updateState, GatewayFirmwareUpdateState::updateAvailable);
        QVERIFY(f.holder.state().canStartUpdate);
    }
};

QTEST_GUILESS_MAIN(TstGatewayUpdateCubit)
#include "tst_gateway_update_cubit.moc"
