// The line commands against the stand-in: scans with their state, Ethernet
// lanes taken into and out of use, bus power (402 is no error), the
// broadcast light of a line, and the firmware update followed to its end.

#include "dali_gateway.h"

#include "infrastructure/device_interfaces/rest_device_interface_adapter.h"
#include "support/failure_name.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using infrastructure::RestDeviceInterfaceAdapter;
using test::runTask;
using State = DeviceInterfaceAdapterState;

namespace {

// Both periods come from the streamers themselves, so one tick of the test clock stays one poll if
// a period is changed.
constexpr core::Milliseconds kScanPeriod = infrastructure::RestDeviceScanStreamer::kPollPeriod;
constexpr core::Milliseconds kUpdatePeriod =
    infrastructure::RestGatewayUpdateProgressStreamer::kPollPeriod;

// Builds an Ethernet line that is in use and fully scanned. The id serves as the name too, and
// leaving out power gives a line without a bus power mode. The MAC is taken as written, so pass it
// in the upper-case form the requests are expected to show.
DeviceInterface lane(const QString &id, const QString &mac, DaliLane daliLane,
                     std::optional<DaliBusPower> power = std::nullopt)
{
    return DeviceInterface(
        {.id = id,
         .name = Name::withoutValidation(id),
         .type = DeviceInterfaceType::daliEthernet,
         .details = EthernetDeviceInterfaceDetails{MAC::withoutValidation(mac), IP(u"192.0.2.10"_s),
                                                   daliLane},
         .scanInformation = {.type = InterfaceScanType::full, .progress = 100},
         .isInUse = true,
         .powerSupplyMode = power});
}

// The last part of an id is the port and must agree with the lane: 9001 goes with lane1, 9002 with
// lane2. The part before it is the MAC without its colons.
const DeviceInterface kHall = lane(u"ethernet_001122aabbcc_9001"_s, u"00:11:22:AA:BB:CC"_s,
                                   DaliLane::lane1, DaliBusPower::on);
const DeviceInterface kHall2 =
    lane(u"ethernet_001122aabbcc_9002"_s, u"00:11:22:AA:BB:CC"_s, DaliLane::lane2);
const DeviceInterface kStore =
    lane(u"ethernet_001122aabbdd_9002"_s, u"00:11:22:AA:BB:DD"_s, DaliLane::lane2);
// Has no Ethernet details, hence neither MAC nor lane. Commands that need them must refuse this
// line.
const DeviceInterface kUart(DeviceInterface::Fields{
    .id = u"uart__dev_ttyAPP0"_s, .type = DeviceInterfaceType::daliUart, .isInUse = true});

// Log entries that a reload leaves behind, structures before task modules. kDrain is the entry of
// the test's own read and comes last wherever drain() has been called.
const QString kReloadStructures = u"GET rest/devices/structures"_s;
const QString kReloadModules = u"GET rest/devices/taskmodules"_s;
const QString kDrain = u"GET rest/mods/dali/interfaces"_s;

struct AdapterGateway : test::DaliGateway
{
    // The member initialisers run before this body, so the adapter exists and its states are being
    // recorded by the time the log is cleared. Each test therefore begins with an empty log.
    AdapterGateway()
        : DaliGateway(u"dali_ethernet"_s)
    {
        clearLog();
    }

    /// A request through the same caller: once it is answered, everything
    /// sent before it has been answered and handled.
    void drain() { runTask(interfaceApi->getDaliInterfaces()); }

    /// Runs the call to its end (pauses included) and names its failure.
    QString failureOf(QCoro::Task<> task)
    {
        // The task is moved into the call, so it can be run only once. A call that ends without
        // failure is reported as "none".
        return test::failureOfCall([&] { runWithPauses(std::move(task)); });
    }

    /// Lets a delayed reload run out, then lists what was sent (the last
    /// entry is the test's own read).
    QStringList afterReload(qsizetype expected)
    {
        // expected counts the entries without the final read. For "a lane" below that is 3: the
        // DELETE and two reloads. If 0 is expected the wait ends at once, and the drain still
        // gives an unwanted reload the chance to appear in the log. The outcome of the wait is not
        // checked here, because the caller compares the whole list.
        clock.advance(RestDeviceInterfaceAdapter::kReloadDelay);
        test::runUntil([&] { return log().size() >= expected; });
        drain();
        return log();
    }

    // Held by a unique_ptr so that a test can release the adapter while its work is pending.
    std::unique_ptr<RestDeviceInterfaceAdapter> adapter =
        std::make_unique<RestDeviceInterfaceAdapter>(interfaceApi, devices, groups, taskModules,
                                                     sensorGroups, scenes, scanStreamer, structures,
                                                     clock);
    // Must stay below adapter, whose stream it opens. It listens from the start, so the first
    // state change of a test is recorded too.
    test::StreamRecorder<State> states{adapter->stateStream()};
};

QStringList stateNames(const std::vector<State> &values)
{
    QStringList names;
    for (State state : values) {
        names.append(toString(state));
    }
    return names;
}

} // namespace

// Needed for the data columns of these types, and placed at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(DeviceInterface)
Q_DECLARE_METATYPE(LightParameter)

class TstRestDeviceInterfaceAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The waited column is time on the test clock in milliseconds. The requests are the complete
    // log, so the partial row also shows that no reload follows.
    void startsAScan_data()
    {
        QTest::addColumn<InterfaceScanType>("type");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<qint64>("waited");
        const QString put = u"PUT rest/mods/dali/interfaces/ethernet_001122aabbcc_9001/busscan "_s;
        QTest::newRow("partial scan: nothing dropped, no wait")
            << InterfaceScanType::partial
            << QStringList{put + uR"({"active":true,"mode":"PartialScan"})"_s} << qint64(0);
        QTest::newRow("full scan: caches dropped, reloaded after 2 s")
            << InterfaceScanType::full
            << QStringList{put + uR"({"active":true,"mode":"FullScan"})"_s, kReloadStructures,
                           kReloadModules}
            << qint64(2000);
    }

    void startsAScan()
    {
        QFETCH(InterfaceScanType, type);
        QFETCH(QStringList, requests);
        QFETCH(qint64, waited);
        AdapterGateway gateway;
        QVERIFY(gateway.started);
        // The pause runs on the gateway's own clock, which runWithPauses moves on. The wait can
        // therefore be compared exactly and costs no real time.
        const auto before = gateway.clock.monotonic();
        gateway.runWithPauses(gateway.adapter->startScan(kHall, type));
        QCOMPARE((gateway.clock.monotonic() - before).count(), waited);
        QCOMPARE(gateway.log(), requests);
        // The state stays on "running" after startScan has returned: the call only starts the
        // scan, and the end is noticed by whoever watches it.
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::runningDeviceScan));
        // Lets pending events through before the recorder is read; the list must hold one entry,
        // not a repeated state.
        test::flushEvents();
        QCOMPARE(stateNames(gateway.states.values()),
                 QStringList{u"DeviceInterfaceAdapterState.runningDeviceScan"_s});
    }

    void aScanStreamSetsIdleAtItsEnd()
    {
        AdapterGateway gateway;
        gateway.runWithPauses(gateway.adapter->startScan(kHall, InterfaceScanType::partial));
        test::StreamRecorder<DeviceInterface> first(gateway.adapter->startDeviceScan(kHall));
        test::StreamRecorder<DeviceInterface> second(gateway.adapter->startDeviceScan(kHall));
        // Each tick brings one value to the watcher. After the first and the second the scan is
        // still running, so the state must not change yet.
        for (std::size_t ticks = 1; ticks <= 2; ++ticks) {
            QVERIFY(gateway.tick(kScanPeriod, [&] { return first.values().size() == ticks; }));
            QCOMPARE(toString(gateway.adapter->currentState()), toString(State::runningDeviceScan));
        }
        // The third poll brings the last value and ends the stream for both watchers, which is why
        // each has three values.
        QVERIFY(gateway.tick(kScanPeriod, [&] { return first.isDone() && second.isDone(); }));
        QCOMPARE(first.values().size(), std::size_t(3));
        QCOMPARE(second.values().size(), std::size_t(3));
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::idle));
        // One idle per watcher: both calls watch the one stream.
        QCOMPARE(stateNames(gateway.states.values()),
                 (QStringList{u"DeviceInterfaceAdapterState.runningDeviceScan"_s,
                              u"DeviceInterfaceAdapterState.idle"_s,
                              u"DeviceInterfaceAdapterState.idle"_s}));
    }

    void addsALaneByHand()
    {
        AdapterGateway gateway;
        const auto before = gateway.clock.monotonic();
        // The MAC is given in lower case on purpose: it goes out in upper case, and lane1 becomes
        // port 9001.
        gateway.runWithPauses(gateway.adapter->addDeviceInterfaceByIpMacAndLane(
            MAC(u"00:11:22:aa:bb:ee"_s), IP(u"192.0.2.20"_s), DaliLane::lane1));
        // The call includes a pause of at least a second on the test clock. The log below has the
        // POST alone, so adding a lane triggers no reload.
        QVERIFY(gateway.clock.monotonic() - before >= core::Milliseconds(1000));
        QCOMPARE(
            gateway.log(),
            QStringList{
                uR"(POST rest/mods/dali/ethernet {"ethernetDevicesToUse":[{"macAddress":"00:11:22:AA:BB:EE","port":9001,"ipAddress":"192.0.2.20"}]})"_s});
        QVERIFY(
            gateway.standIn->resource(u"rest/mods/dali/interfaces/ethernet_001122AABBEE_9001"_s));
    }

    void takesLanesIntoUseInOneRequest()
    {
        AdapterGateway gateway;
        // Two lanes share one POST. Unlike an addition by hand, the entries carry no ipAddress.
        gateway.runWithPauses(gateway.adapter->markAsInUse({kHall, kStore}));
        QCOMPARE(
            gateway.log(),
            QStringList{
                uR"(POST rest/mods/dali/ethernet {"ethernetDevicesToUse":[{"macAddress":"00:11:22:AA:BB:CC","port":9001},{"macAddress":"00:11:22:AA:BB:DD","port":9002}]})"_s});
        QVERIFY(
            gateway.standIn->resource(u"rest/mods/dali/interfaces/ethernet_001122aabbdd_9002"_s));

        // A line without Ethernet details fails before anything is sent.
        gateway.clearLog();
        // The valid lane comes first and still nothing is sent, so the whole list must be checked
        // before the request goes out.
        QCOMPARE(gateway.failureOf(gateway.adapter->markAsInUse({kStore, kUart})),
                 u"DomainError.wrongConfiguration"_s);
        QCOMPARE(gateway.log(), QStringList());
    }

    // Each list ends with kDrain, the read that afterReload adds itself. A row with kDrain alone
    // means that the call sent nothing.
    void releasesLanes_data()
    {
        QTest::addColumn<std::vector<DeviceInterface>>("lines");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("requests");
        const QString deleteHall =
            u"DELETE rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:CC&port=9001"_s;
        QTest::newRow("a lane") << std::vector{kHall} << u"none"_s
                                << QStringList{deleteHall, kReloadStructures, kReloadModules,
                                               kDrain};
        // A UART line cannot be released: nothing is sent, nothing reloaded,
        // and the failure is reported instead of a success.
        QTest::newRow("a lane and a UART line: refused before sending")
            << std::vector{kHall, kUart} << u"DomainError.wrongConfiguration"_s
            << QStringList{kDrain};
        QTest::newRow("a UART line only: refused")
            << std::vector{kUart} << u"DomainError.wrongConfiguration"_s << QStringList{kDrain};
        // The lane that is not in use comes first. Its DELETE is sent and refused, kHall is then
        // not tried, and no reload follows. The failure is the same as for a UART line; only the
        // requests tell the two cases apart.
        QTest::newRow("a lane not in use: stops, no reload")
            << std::vector{kStore, kHall} << u"DomainError.wrongConfiguration"_s
            << QStringList{
                   u"DELETE rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:DD&port=9002"_s,
                   kDrain};
    }

    void releasesLanes()
    {
        QFETCH(std::vector<DeviceInterface>, lines);
        QFETCH(QString, failure);
        QFETCH(QStringList, requests);
        AdapterGateway gateway;
        // The call has to end before the log is read: the reload runs after it on a delay, which
        // afterReload lets pass.
        QCOMPARE(gateway.failureOf(gateway.adapter->markAsNotInUse(lines)), failure);
        QCOMPARE(gateway.afterReload(requests.size() - 1), requests);
    }

    // The mode to set is the one held by the line that is passed in, so the rows build lines with
    // the wanted mode instead of passing it separately.
    void setsTheBusPower_data()
    {
        QTest::addColumn<DeviceInterface>("line");
        QTest::addColumn<QString>("request");
        const QString put = u"PUT rest/mods/dali/interfaces/"_s;
        QTest::newRow("switchable line")
            << lane(kHall.id(), u"00:11:22:AA:BB:CC"_s, DaliLane::lane1, DaliBusPower::off)
            << put + kHall.id() + uR"( {"daliBusPower":"Off"})"_s;
        QTest::newRow("line without bus power: 402")
            << lane(kHall2.id(), u"00:11:22:AA:BB:CC"_s, DaliLane::lane2, DaliBusPower::auto_)
            << put + kHall2.id() + uR"( {"daliBusPower":"Auto"})"_s;
        // kHall2 was built without a mode, so the PUT goes out with no body at all.
        QTest::newRow("no mode: empty body, 402") << kHall2 << put + kHall2.id();
    }

    void setsTheBusPower()
    {
        QFETCH(DeviceInterface, line);
        QFETCH(QString, request);
        AdapterGateway gateway;
        // All rows expect "none", including those answered with 402: a line that has no switchable
        // bus power is not a failure to the caller.
        QCOMPARE(gateway.failureOf(gateway.adapter->updateDaliPowerSupplyMode(line)), u"none"_s);
        QCOMPARE(gateway.log(), QStringList{request});
        if (line.powerSupplyMode() && line.id() == kHall.id()) {
            QCOMPARE(gateway.standIn->resource(u"rest/mods/dali/interfaces/"_s + kHall.id())
                         ->value("daliBusPower", std::string()),
                     "Off");
        }
    }

    // Light 41 is the broadcast light of kHall, and kHall2 has none. The commands go to that light
    // and not to the line's own resource.
    void setsTheLineThroughItsBroadcastLight_data()
    {
        QTest::addColumn<DeviceInterface>("line");
        QTest::addColumn<LightParameter>("parameter");
        QTest::addColumn<QStringList>("writes");
        const QString light = u"PUT rest/devices/lights/41/"_s;
        QTest::newRow("on state first, then the level")
            << kHall << LightParameter{OnState{true}, Brightness(200), std::nullopt}
            << QStringList{light + uR"(onoff {"on":true})"_s,
                           light + uR"(levelcontrol {"level":200})"_s};
        // Without an on state there is no onoff request. The colour temperature is set here to
        // show that it is left out of the writes.
        QTest::newRow("level only; colour temperature never sent")
            << kHall
            << LightParameter{std::nullopt, Brightness(120), ColorTemperature{4000, 2700, 6500}}
            << QStringList{light + uR"(levelcontrol {"level":120})"_s};
        // With no light to address the call ends quietly: no write and no failure.
        QTest::newRow("line without broadcast light")
            << kHall2 << LightParameter{OnState{true}, Brightness(200), std::nullopt}
            << QStringList();
    }

    void setsTheLineThroughItsBroadcastLight()
    {
        QFETCH(DeviceInterface, line);
        QFETCH(LightParameter, parameter);
        QFETCH(QStringList, writes);
        AdapterGateway gateway;
        gateway.runWithPauses(gateway.adapter->broadcastLightParameter(line, parameter));
        // Only the PUTs are compared, in the order they were sent, so other requests in the log do
        // not matter here.
        QCOMPARE(gateway.logOf(u"PUT"_s), writes);
    }

    void tellsWhetherAFirmwareUpdateIsAvailable_data()
    {
        QTest::addColumn<Json>("gateways");
        QTest::addColumn<bool>("available");
        // Builds one entry of the update list, in which only the two flags vary.
        const auto coupler = [](bool connected, bool possible) {
            return Json{{"hardware", "DEG-1"},        {"ip", "192.0.2.10"},
                        {"isConnected", connected},   {"name", "A"},
                        {"updatePossible", possible}, {"version", "1.0"}};
        };
        QTest::newRow("a connected interface can update")
            << Json::array({coupler(true, false), coupler(true, true)}) << true;
        // Both flags must be true on the same entry. Here one is connected but has no update and
        // the other has an update but is not connected, so the answer is false.
        QTest::newRow("only a disconnected one could")
            << Json::array({coupler(true, false), coupler(false, true)}) << false;
    }

    void tellsWhetherAFirmwareUpdateIsAvailable()
    {
        QFETCH(Json, gateways);
        QFETCH(bool, available);
        AdapterGateway gateway;
        // The firmware list is left empty, so the answer rests on the gateway entries alone.
        gateway.standIn->setResource(u"rest/mods/dali/ethernet/update"_s,
                                     {{"gateways", gateways}, {"firmwares", Json::array()}});
        QCOMPARE(runTask(gateway.adapter->isFirmwareUpdateAvailable()), available);
    }

    void followsTheFirmwareUpdateToItsEnd()
    {
        AdapterGateway gateway;
        // Before an update has been started there is no progress to follow: listening gives a
        // subscription that is not active.
        QVERIFY(!gateway.adapter->updateProgress().listen([](const auto &) {}).isActive());
        runTask(gateway.adapter->updateFirmwares());
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::runningGatewayUpdate));
        test::StreamRecorder<DeviceInterfaceFirmwareUpdateProgress> progress(
            gateway.adapter->updateProgress());
        // One poll at a time, each answered before the next: polls that
        // overlap may be answered out of order.
        for (int poll = 0; poll < 12 && !progress.isDone(); ++poll) {
            const std::size_t heard = progress.values().size();
            // Waits for one more value or for the end. The count is taken before the tick, since
            // otherwise the new value could be missed.
            QVERIFY(gateway.tick(kUpdatePeriod, [&] {
                return progress.isDone() || progress.values().size() > heard;
            }));
        }
        // The loop gives up after 12 polls, so an update that never finishes fails here instead of
        // hanging the test.
        QVERIFY(progress.isDone());
        // Six values are expected, and the last of them is the one marked as finished.
        QCOMPARE(progress.values().size(), std::size_t(6));
        QVERIFY(progress.values().back().isFinished);
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::idle));
        QCOMPARE(stateNames(gateway.states.values()),
                 (QStringList{u"DeviceInterfaceAdapterState.runningGatewayUpdate"_s,
                              u"DeviceInterfaceAdapterState.idle"_s}));
        // The polls follow in the log, so only the first entry is compared: the POST that started
        // the update.
        QCOMPARE(gateway.log().first(), u"POST rest/mods/dali/ethernet/update?update"_s);
        // Once the update has ended, the adapter is back where it began and has no active progress
        // to offer.
        QVERIFY(!gateway.adapter->updateProgress().listen([](const auto &) {}).isActive());
    }

    void stoppingTheUpdateProgressSetsIdle()
    {
        AdapterGateway gateway;
        runTask(gateway.adapter->updateFirmwares());
        test::StreamRecorder<DeviceInterfaceFirmwareUpdateProgress> progress(
            gateway.adapter->updateProgress());
        // Stopping must end the stream for a listener that is already there as well as set the
        // state to idle.
        gateway.adapter->stopUpdateProgress();
        test::flushEvents();
        QVERIFY(progress.isDone());
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::idle));
        gateway.clearLog();
        // Two poll periods pass on the clock. A poller that was still alive would send its request
        // in this time, and the drain makes sure it would be in the log.
        gateway.clock.advance(kUpdatePeriod * 2);
        gateway.drain();
        QCOMPARE(gateway.log(), QStringList{kDrain});
    }

    void aFailedStartKeepsItsState()
    {
        AdapterGateway gateway;
        // The override covers the scan command of kHall alone.
        gateway.standIn->setStatusOverride(
            u"rest/mods/dali/interfaces/"_s + kHall.id() + u"/busscan"_s, 500);
        QCOMPARE(gateway.failureOf(gateway.adapter->startScan(kHall, InterfaceScanType::full)),
                 u"DomainError.technicalError"_s);
        // The state was set before the answer arrived, and a failed start does not take it back.
        QCOMPARE(toString(gateway.adapter->currentState()), toString(State::runningDeviceScan));
    }

    void releasedWhileItsWorkIsPending()
    {
        AdapterGateway gateway;
        auto scanning = gateway.adapter->startScan(kHall, InterfaceScanType::full);
        // Runs until a timer is due within the reload delay. By then the scan command has been
        // answered and the call is in its pause, which is the moment the test needs. The clock
        // itself has not been moved.
        QVERIFY(test::runUntil([&] {
            const auto next = gateway.clock.timeToNextTimer();
            return next && *next <= RestDeviceInterfaceAdapter::kReloadDelay;
        }));
        // Opened only after the wait above, since the timer of its poller might otherwise be the
        // one the wait finds.
        test::StreamRecorder<DeviceInterface> scan(gateway.adapter->startDeviceScan(kHall));
        gateway.adapter.reset();
        // The clock is handed over so that the pause can run out. The call then finds its adapter
        // gone and ends with this failure.
        QCOMPARE(test::failureOf(std::move(scanning), &gateway.clock), u"ObjectReleasedError"_s);
        // The pollers it watched go on for their own users.
        QVERIFY(gateway.tick(kScanPeriod * 3, [&] { return scan.isDone(); }));
        // The full scan would have reloaded after its pause; with the adapter released that
        // request is not sent.
        QVERIFY(gateway.logOf(kReloadStructures).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRestDeviceInterfaceAdapter)
#include "tst_rest_device_interface_adapter.moc"
