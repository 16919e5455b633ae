// The scan pollers against the stand-in, whose scans move on by 40 % with
// every read: a followed line's stream shows the progress of each 3 s tick,
// then the final bus-scan values, then closes and the caches are read again;
// the detailed poller reads the line's own bus scan. Released pollers send
// nothing more.

#include "dali_gateway.h"

#include "infrastructure/device_interfaces/rest_device_scan_streamer.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using infrastructure::RestDeviceScanStreamer;
using test::runTask;

namespace {

const QString kLine0 = u"uart__dev_ttyAPP0"_s;
const QString kLine1 = u"uart__dev_ttyAPP1"_s;
constexpr core::Milliseconds kPeriod = RestDeviceScanStreamer::kPollPeriod;

DeviceInterface line(const QString &id, const QString &name = {})
{
    return DeviceInterface({.id = id,
                            .name = Name::withoutValidation(name.isEmpty() ? id : name),
                            .type = DeviceInterfaceType::daliUart,
                            .scanInformation = {.type = InterfaceScanType::full, .progress = 100},
                            .isInUse = true});
}

/// "name: progress active" of each value.
QStringList progressOf(const std::vector<DeviceInterface> &values)
{
    QStringList texts;
    for (const DeviceInterface &value : values) {
        texts.append(value.name().text() + u": "_s
                     + QString::number(value.scanInformation().progress)
                     + (value.scanInformation().active ? u" active"_s : u" done"_s));
    }
    return texts;
}

struct ScanGateway : test::DaliGateway
{
    ScanGateway()
        : DaliGateway(u"dali_uart"_s)
    {}

    void startScan(const QString &id) { runTask(interfaceApi->startDeviceScan(id, true)); }

    /// A request through the same caller: once it is answered, everything
    /// sent before it has been answered and handled.
    void drain() { runTask(interfaceApi->getDaliInterfaces()); }
};

} // namespace

class TstRestDeviceScanStreamer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsAScanToItsEndThenRefreshesTheCaches()
    {
        ScanGateway gateway;
        QVERIFY(gateway.started);
        gateway.startScan(kLine0);
        // A scan on a line nobody follows changes nothing.
        gateway.startScan(kLine1);
        auto &streamer = *gateway.scanStreamer;
        test::StreamRecorder<DeviceInterface> first(streamer.startDeviceScanStream(line(kLine0)));
        // A line already followed keeps its stream and its first description.
        test::StreamRecorder<DeviceInterface> second(
            streamer.startDeviceScanStream(line(kLine0, u"Renamed"_s)));
        QVERIFY(!streamer.isStreamDone(kLine0));
        QVERIFY(streamer.isStreamDone(kLine1));
        gateway.clearLog();

        for (std::size_t ticks = 1; ticks <= 2; ++ticks) {
            QVERIFY(gateway.tick(kPeriod, [&] { return first.values().size() == ticks; }));
        }
        // Closed once the final values are out; the caches are read after
        // that, once for the line and once more as the last line went.
        QVERIFY(gateway.tick(kPeriod,
                             [&] { return first.isDone() && gateway.requests().size() == 6; }));
        const QStringList progress{kLine0 + u": 40 active"_s, kLine0 + u": 80 active"_s,
                                   kLine0 + u": 100 done"_s};
        QCOMPARE(progressOf(first.values()), progress);
        QCOMPARE(progressOf(second.values()), progress);
        QVERIFY(second.isDone());
        QVERIFY(streamer.isStreamDone(kLine0));
        // The last value carries the bus scan's final counts.
        QCOMPARE(first.values().back().scanInformation(),
                 (InterfaceScanInformation{InterfaceScanType::full, false, 100, 3, 2, 1, 0}));
        const QStringList poll{u"GET rest/devices/devicescan"_s};
        const QStringList end{u"GET rest/devices/devicescan"_s,
                              u"GET rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan"_s,
                              u"GET rest/devices/taskmodules"_s, u"GET rest/devices/taskmodules"_s};
        QCOMPARE(gateway.requests(), poll + poll + end);

        // Nothing is followed any more: polling has stopped (once the last
        // answer has been handled).
        gateway.drain();
        gateway.clearLog();
        gateway.clock.advance(kPeriod * 3);
        gateway.drain();
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/mods/dali/interfaces"_s});
    }

    void aMalformedScanItemFailsTheWholeTick()
    {
        ScanGateway gateway;
        gateway.startScan(kLine0);
        test::StreamRecorder<DeviceInterface> recorder(
            gateway.scanStreamer->startDeviceScanStream(line(kLine0)));
        const QByteArray body =
            R"({"active":true,"itemCount":2,"mode":"FullScan","order":"parallel",)"
            R"("specificDeviceCount":{"lights":0,"sensors":0,"switches":0},"items":[)"
            R"({"id":"1","isStarted":true,"progress":50,"url":"rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan"},)"
            R"({"id":"2","isStarted":true,"progress":50,"url":"rest/mods/dali"}]})";
        gateway.standIn->setStatusOverride(u"rest/devices/devicescan"_s, 200, body);
        gateway.clock.advance(kPeriod);
        gateway.drain();
        QVERIFY(recorder.values().empty());

        // Polling goes on after the failed tick.
        gateway.standIn->clearStatusOverrides();
        QVERIFY(gateway.tick(kPeriod, [&] { return recorder.values().size() == 1; }));
        QCOMPARE(progressOf(recorder.values()), QStringList{kLine0 + u": 40 active"_s});
    }

    void stoppingALineClosesItsStreamAndRefreshes()
    {
        ScanGateway gateway;
        gateway.startScan(kLine0);
        auto &streamer = *gateway.scanStreamer;
        test::StreamRecorder<DeviceInterface> recorder(
            streamer.startDeviceScanStream(line(kLine0)));
        gateway.clearLog();
        runTask(streamer.stopPollingDeviceInterfaces({line(kLine0)}));
        QVERIFY(recorder.isDone());
        QVERIFY(streamer.isStreamDone(kLine0));
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/taskmodules"_s});
    }

    void theDetailedPollerFollowsOneLineThroughItsBusScan()
    {
        ScanGateway gateway;
        gateway.startScan(kLine0);
        auto &streamer = *gateway.scanStreamer;
        test::StreamRecorder<DeviceInterface> replaced(
            streamer.startDetailedDeviceScanStream(line(kLine1)));
        test::StreamRecorder<DeviceInterface> detailed(
            streamer.startDetailedDeviceScanStream(line(kLine0)));
        test::flushEvents();
        // Following another line in detail ends the earlier stream.
        QVERIFY(replaced.isDone());
        gateway.clearLog();

        for (std::size_t ticks = 1; ticks <= 2; ++ticks) {
            QVERIFY(gateway.tick(kPeriod, [&] { return detailed.values().size() == ticks; }));
        }
        QVERIFY(gateway.tick(kPeriod, [&] { return detailed.isDone(); }));
        QCOMPARE(progressOf(detailed.values()),
                 (QStringList{kLine0 + u": 40 active"_s, kLine0 + u": 80 active"_s,
                              kLine0 + u": 100 done"_s}));
        QCOMPARE(gateway.requests(),
                 QStringList(3, u"GET rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan"_s));
        gateway.clearLog();
        gateway.clock.advance(kPeriod * 2);
        gateway.drain();
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/mods/dali/interfaces"_s});
    }

    void aReleasedPollerSendsNothingMore_data()
    {
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<int>("ticksBefore");
        QTest::newRow("waiting for the device scan") << false << 0;
        QTest::newRow("waiting for the final bus scan") << false << 2;
        QTest::newRow("waiting for the detailed bus scan") << true << 0;
    }

    void aReleasedPollerSendsNothingMore()
    {
        QFETCH(bool, detailed);
        QFETCH(int, ticksBefore);
        ScanGateway gateway;
        gateway.startScan(kLine0);
        auto &streamer = *gateway.scanStreamer;
        test::StreamRecorder<DeviceInterface> recorder(
            detailed ? streamer.startDetailedDeviceScanStream(line(kLine0))
                     : streamer.startDeviceScanStream(line(kLine0)));
        for (int tick = 1; tick <= ticksBefore; ++tick) {
            QVERIFY(
                gateway.tick(kPeriod, [&] { return recorder.values().size() == size_t(tick); }));
        }
        gateway.clearLog();
        // The tick's read goes out; the poller goes before the answer comes.
        gateway.clock.advance(kPeriod);
        gateway.scanStreamer.reset();
        gateway.drain();
        gateway.clock.advance(kPeriod * 2);
        gateway.drain();
        // Only the read that was out, and the two reads of the test itself.
        const QStringList sent = gateway.requests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.count(u"GET rest/mods/dali/interfaces"_s), 2);
        QVERIFY(sent.filter(u"taskmodules"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRestDeviceScanStreamer)
#include "tst_rest_device_scan_streamer.moc"
