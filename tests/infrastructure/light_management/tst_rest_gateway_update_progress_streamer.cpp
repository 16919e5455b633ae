// The firmware-update poller against the stand-in: the interfaces that had an
// update pending go offline and come back updated one after the other, and
// the 2 s ticks report how many are done; scripted update lists pin the
// counting rules.

#include "dali_gateway.h"

#include "infrastructure/device_interfaces/rest_gateway_update_progress_streamer.h"
#include "support/failure_name.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using domain::DeviceInterfaceFirmwareUpdateProgress;
using infrastructure::RestGatewayUpdateProgressStreamer;
using test::runTask;

namespace {

// The tests override this one path, so the interface list that drain() asks for is still answered
// normally.
const QString kUpdateList = u"rest/mods/dali/ethernet/update"_s;
constexpr core::Milliseconds kPeriod = RestGatewayUpdateProgressStreamer::kPollPeriod;

// Written as (total, updated, finished), so that a failed comparison shows the whole value.
QString text(const DeviceInterfaceFirmwareUpdateProgress &progress)
{
    return u"(%1, %2, %3)"_s.arg(progress.total)
        .arg(progress.updated)
        .arg(progress.isFinished ? u"true"_s : u"false"_s);
}

QStringList texts(const std::vector<DeviceInterfaceFirmwareUpdateProgress> &values)
{
    QStringList result;
    for (const auto &value : values) {
        result.append(text(value));
    }
    return result;
}

/// One interface of an update list.
Json coupler(const char *name, bool connected, bool possible, bool successful = false)
{
    return {{"hardware", "DEG-1"},
            {"ip", "192.0.2.10"},
            {"isConnected", connected},
            {"name", name},
            {"updatePossible", possible},
            {"version", "1.0.0"},
            {"updateSuccessfull", successful},
            {"progress", -1}};
}

QByteArray updateList(const Json &gateways)
{
    return QByteArray::fromStdString(
        Json{{"gateways", gateways}, {"firmwares", Json::array()}}.dump());
}

// The base class is built first and destroyed last, so its api and clock outlive the streamer that
// uses them.
struct UpdateGateway : test::DaliGateway
{
    UpdateGateway()
        : DaliGateway(u"dali_ethernet"_s)
    {}

    // Waits for an answer from the same api, which gives earlier requests time to be handled. It
    // leaves one "GET rest/mods/dali/interfaces" in the log, and that is the single request the
    // tests expect when polling has stopped.
    void drain() { runTask(interfaceApi->getDaliInterfaces()); }

    RestGatewayUpdateProgressStreamer streamer{interfaceApi, clock};
};

} // namespace

class TstRestGatewayUpdateProgressStreamer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsEachInterfaceOnceItCameBackUpdated()
    {
        UpdateGateway gateway;
        QVERIFY(gateway.started);
        // Before start() the stream takes no listeners, which is why the recorder below is
        // attached after it.
        QVERIFY(!gateway.streamer.stream().listen([](const auto &) {}).isActive());
        // The update is posted before start(), which reads the list once to learn which interfaces
        // to follow.
        runTask(gateway.interfaceApi->postDaliEthernetInterfaceUpdate());
        runTask(gateway.streamer.start());
        test::StreamRecorder<DeviceInterfaceFirmwareUpdateProgress> recorder(
            gateway.streamer.stream());
        // Each tick adds exactly one value. Waiting for the count before moving the clock on keeps
        // a tick from overlapping the read of the one before.
        for (std::size_t ticks = 1; ticks <= 5; ++ticks) {
            QVERIFY(gateway.tick(kPeriod, [&] { return recorder.values().size() == ticks; }));
        }
        QVERIFY(gateway.tick(kPeriod, [&] { return recorder.isDone(); }));
        // The Hall coupler went offline for two reads and came back; the
        // Store coupler had not gone yet; then it went too, and came back;
        // the Attic coupler was offline at the start and never counted.
        QCOMPARE(texts(recorder.values()),
                 (QStringList{u"(2, 0, false)"_s, u"(2, 0, false)"_s, u"(2, 1, false)"_s,
                              u"(2, 1, false)"_s, u"(2, 1, false)"_s, u"(2, 2, true)"_s}));
        QVERIFY(!gateway.streamer.isRunning());
        QVERIFY(!gateway.streamer.stream().listen([](const auto &) {}).isActive());
        gateway.clearLog();
        // Three periods pass without a poll, so reaching the total has stopped the timer and not
        // merely closed the stream.
        gateway.clock.advance(kPeriod * 3);
        gateway.drain();
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/mods/dali/interfaces"_s});
    }

    void countsOnlyInterfacesSeenOfflineAndBack_data()
    {
        QTest::addColumn<Json>("atStart");
        QTest::addColumn<QList<Json>>("reads");
        QTest::addColumn<QStringList>("progress");
        // An interface is followed if it is connected and has an update possible at the start. A
        // lacks the update and B the connection, so the total is 0 and the first read already
        // finishes.
        QTest::newRow("nothing to update: finished at once")
            << Json::array({coupler("A", true, false), coupler("B", false, true)})
            << QList<Json>{Json::array({coupler("A", true, false)})}
            << QStringList{u"(0, 0, true)"_s};
        // B is absent from both reads. Absence counts neither as an update nor as a reason to
        // lower the total, so A's return gives 1 of 2.
        QTest::newRow("a tracked interface missing keeps it unfinished")
            << Json::array({coupler("A", true, true), coupler("B", true, true)})
            << QList<Json>{Json::array({coupler("A", false, true)}),
                           Json::array({coupler("A", true, false, true)})}
            << QStringList{u"(2, 0, false)"_s, u"(2, 1, false)"_s};
        // A was not seen offline in any read, so its success flag may stem from an earlier update
        // and leaves the count at 0.
        QTest::newRow("success without going offline does not count")
            << Json::array({coupler("A", true, true)})
            << QList<Json>{Json::array({coupler("A", true, false, true)})}
            << QStringList{u"(1, 0, false)"_s};
    }

    void countsOnlyInterfacesSeenOfflineAndBack()
    {
        QFETCH(Json, atStart);
        QFETCH(QList<Json>, reads);
        QFETCH(QStringList, progress);
        UpdateGateway gateway;
        // Set before start(), because the total is fixed by that first read; the lists set in the
        // loop can change just the updated count.
        gateway.standIn->setStatusOverride(kUpdateList, 200, updateList(atStart));
        runTask(gateway.streamer.start());
        test::StreamRecorder<DeviceInterfaceFirmwareUpdateProgress> recorder(
            gateway.streamer.stream());
        for (const Json &read : reads) {
            // The number of values is taken before the tick, so the wait ends with the value that
            // belongs to this list and each list yields one value.
            const std::size_t before = recorder.values().size();
            gateway.standIn->setStatusOverride(kUpdateList, 200, updateList(read));
            QVERIFY(gateway.tick(kPeriod, [&] { return recorder.values().size() == before + 1; }));
        }
        QCOMPARE(texts(recorder.values()), progress);
        // The last progress must also be readable without listening to the stream, and must agree
        // with the last value sent.
        QCOMPARE(text(gateway.streamer.lastProgress()), progress.last());
    }

    // The caller of start() gets the error itself. The two periods that follow show that a failed
    // start leaves no timer running.
    void aFailedFirstReadReachesTheCallerAndNothingPolls()
    {
        UpdateGateway gateway;
        gateway.standIn->setStatusOverride(kUpdateList, 500);
        QCOMPARE(test::failureOf(gateway.streamer.start()), u"DomainError.technicalError"_s);
        gateway.clearLog();
        gateway.clock.advance(kPeriod * 2);
        gateway.drain();
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/mods/dali/interfaces"_s});
    }

    void aReleasedPollerTouchesNothing_data()
    {
        QTest::addColumn<bool>("whileStarting");
        QTest::newRow("while reading the interfaces to update") << true;
        QTest::newRow("while a tick reads the update list") << false;
    }

    void aReleasedPollerTouchesNothing()
    {
        QFETCH(bool, whileStarting);
        UpdateGateway gateway;
        // A separate poller on the heap can be destroyed at a chosen moment. The gateway's own
        // streamer is not started here and so adds no requests.
        auto streamer = std::make_unique<RestGatewayUpdateProgressStreamer>(gateway.interfaceApi,
                                                                            gateway.clock);
        auto starting = streamer->start();
        if (!whileStarting) {
            // Finishing the start first means that advancing the clock triggers a tick, whose read
            // is still unanswered when the poller goes.
            runTask(std::move(starting));
            gateway.clock.advance(kPeriod);
        }
        streamer.reset();
        if (whileStarting) {
            // A caller still waiting for start() must get an error instead of waiting forever. In
            // the other case the task was already used up above and must not be awaited again.
            QCOMPARE(test::failureOf(std::move(starting)), u"ObjectReleasedError"_s);
        }
        // Lets the outstanding answer arrive after the release, the moment at which a callback
        // could still reach the destroyed poller. Clearing the log afterwards leaves just what the
        // next two periods cause.
        gateway.drain();
        gateway.clearLog();
        gateway.clock.advance(kPeriod * 2);
        gateway.drain();
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/mods/dali/interfaces"_s});
    }
};

QTEST_GUILESS_MAIN(TstRestGatewayUpdateProgressStreamer)
#include "tst_rest_gateway_update_progress_streamer.moc"
