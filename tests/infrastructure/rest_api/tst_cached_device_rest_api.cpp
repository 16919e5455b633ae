// The caching device API in front of the raw one, against the stand-in:
// how many requests reach the gateway.

#include "lighting_gateway.h"

#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "support/failure_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>
#include <map>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using test::runTask;

namespace {

// The cache starts empty. Its raw API uses the fixture's caller, so each request the cache lets
// through shows up in the gateway's log.
std::shared_ptr<CachedDeviceRestApi> cachedApi(test::LightingGateway &gateway)
{
    return std::make_shared<CachedDeviceRestApi>(
        std::make_shared<DeviceRestApi>(gateway.caller, gateway.apiUtils));
}

// Loads the configuration with a separate API object and hands the map to the cache. The load
// itself is logged, so a test that counts later requests clears the log after this call.
// Exceptions from the load or from taking the map in pass through to the test.
void fill(test::LightingGateway &gateway, CachedDeviceRestApi &api)
{
    RestShowChildrenApi showChildren(gateway.caller);
    const ShowChildrenMap map = runTask(showChildren.getShowChildren());
    api.fillWithShowChildren(map);
}

/// Starts one read; completes with its result as short text.
using Read = std::function<QCoro::Task<QString>(CachedDeviceRestApi &)>;

// Turns a read of any result type into one that yields text, so that all reads fit in one table.
// Both parameters are taken by value because the coroutine can suspend and must then own them; a
// reference to a temporary would dangle once the caller has returned.
template<typename T, typename Describe>
QCoro::Task<QString> described(QCoro::Task<T> reading, Describe describe)
{
    const T value = co_await reading;
    co_return describe(value);
}

QString nameOf(const auto &device)
{
    return device.name().value_or(u"-"_s);
}

const std::map<QString, Read> &reads()
{
    // Built once and shared by all tests. The keys serve as row names and as lookup keys, so
    // `reads().at(name)` throws if a row and the table disagree. The ids used here, light 11,
    // sensor 21 and switch 31, have to exist in the lighting site.
    static const std::map<QString, Read> all{
        {u"light list"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getLightList(), [](const dto::LightList &list) {
                 return QString::number(list.devices().size());
             });
         }},
        {u"light details"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getLightDetails(u"11"_s),
                              [](const dto::Light &light) { return nameOf(light); });
         }},
        {u"light on/off"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getLightOnOffState(u"11"_s),
                              [](const auto &onOff) { return onOff.state() ? u"on"_s : u"off"_s; });
         }},
        {u"light level"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getLightLevelControlState(u"11"_s),
                              [](const auto &level) { return QString::number(level.level()); });
         }},
        {u"sensor list"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSensorList(), [](const dto::SensorList &list) {
                 return QString::number(list.devices().size());
             });
         }},
        {u"sensor details"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSensorDetails(u"21"_s),
                              [](const dto::Sensor &sensor) { return nameOf(sensor); });
         }},
        {u"motion"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSensorMotionDetection(u"21"_s),
                              [](bool motion) { return motion ? u"motion"_s : u"still"_s; });
         }},
        {u"sensor technology"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSensorExtendedTechnologyInfo(
                                  u"rest/devices/controls/sensors/21/technology"_s, {}),
                              [](const auto &info) { return info.productName().value_or(u"-"_s); });
         }},
        {u"switch list"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSwitchList(), [](const dto::SwitchList &list) {
                 return QString::number(list.devices().size());
             });
         }},
        {u"switch details"_s,
         [](CachedDeviceRestApi &api) {
             return described(api.getSwitchDetails(u"31"_s),
                              [](const dto::Switch &pushbutton) { return nameOf(pushbutton); });
         }},
    };
    return all;
}

} // namespace

// Each test creates its own gateway and cache, so cached results and logged requests do not carry
// over from one data row to the next.
class TstCachedDeviceRestApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsShareOneRequest_data()
    {
        QTest::addColumn<QString>("read");
        for (const auto &[name, read] : reads()) {
            QTest::newRow(name.toUtf8().constData()) << name;
        }
    }
    void readsShareOneRequest()
    {
        QFETCH(QString, read);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        const auto api = cachedApi(gateway);

        // Both reads are started before either is waited for, so the second begins while the first
        // has not been driven to its end. The third read, further down, starts after both are
        // complete and covers the stored result.
        QCoro::Task<QString> first = reads().at(read)(*api);
        QCoro::Task<QString> second = reads().at(read)(*api);
        const QString result = runTask(std::move(first));
        QCOMPARE(runTask(std::move(second)), result);
        QCOMPARE(runTask(reads().at(read)(*api)), result);

        // Three reads, one request: the second joined the first and the third came from the cache.
        QCOMPARE(gateway.log().size(), 1);
    }

    void afterTheFillOnlyAnAbsentMotionFlagIsRead()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        const auto api = cachedApi(gateway);
        fill(gateway, *api);
        // The fill's own requests are dropped here, so anything logged from now on comes from a
        // read.
        gateway.clearLog();

        for (const auto &[name, read] : reads()) {
            // The on/off and level reads are left out, as this test makes no claim that the fill
            // provides them.
            if (name != u"light on/off" && name != u"light level") {
                runTask(read(*api));
            }
        }
        QVERIFY(gateway.log().isEmpty());
        // Sensor 22's answer has no "motionDetected": its flag is read once.
        QCOMPARE(test::failureOf(api->getSensorMotionDetection(u"22"_s)), u"JsonTypeError"_s);
        // Exactly one request is expected since the log was cleared, although the flag could not
        // be decoded from the answer.
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/controls/sensors/22"_s});
    }

    void aFailingReadTakesNothingIn_data()
    {
        // An empty `brokenJson` means that the resource at `brokenPath` is removed; any other text
        // is parsed and replaces the document there.
        QTest::addColumn<QString>("brokenPath");
        QTest::addColumn<QString>("brokenJson");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a listed light without details")
            << u"rest/devices/lights/11"_s << QString() << u"JsonTypeError"_s;
        // This url stops after two segments, "rest" and "devices", and the fill is expected to end
        // in `out_of_range`.
        QTest::newRow("a bus device with a short url")
            << u"rest/mods/dali/interfaces/1/devices/7"_s << uR"({"publicUrl":"rest/devices"})"_s
            << u"out_of_range"_s;
    }
    void aFailingReadTakesNothingIn()
    {
        QFETCH(QString, brokenPath);
        QFETCH(QString, brokenJson);
        QFETCH(QString, failure);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        if (brokenJson.isEmpty()) {
            gateway.standIn->removeResource(brokenPath);
        } else {
            gateway.standIn->setResource(brokenPath, Json::parse(brokenJson.toStdString()));
        }
        const auto api = cachedApi(gateway);

        // `fill` is an ordinary call that waits inside, not a task, so its exception is caught
        // with `failureOfCall` rather than `failureOf`.
        QCOMPARE(test::failureOfCall([&] { fill(gateway, *api); }), failure);

        gateway.clearLog();
        // The light list has to be fetched now. If the failed fill had stored the parts that
        // decoded before the error, this read would send nothing and the cache would hold half a
        // configuration.
        runTask(api->getLightList());
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/lights"_s});
    }

    void aSwitchThatDoesNotDecodeIsLeftOutOfTheFill_data()
    {
        QTest::addColumn<bool>("inTheList");
        QTest::addColumn<int>("listed");
        // `listed` is the number of switches expected in the list afterwards. With the bad state
        // in the list entry only switch 31 remains, giving 1. With the bad state only in the
        // details, the list entry itself decodes and both stay, giving 2.
        QTest::newRow("in the list and its details") << true << 1;
        QTest::newRow("in its details only") << false << 2;
    }
    void aSwitchThatDoesNotDecodeIsLeftOutOfTheFill()
    {
        QFETCH(bool, inTheList);
        QFETCH(int, listed);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        // The good switch is copied from the seeded site, since the list document is replaced
        // below and must still contain it.
        const Json door = *gateway.standIn->resource(u"rest/devices/controls/switches/31"_s);
        const Json wobbling{{"id", "32"},
                            {"type", "pushbutton"},
                            {"url", "rest/devices/controls/switches/32"},
                            {"buttonState", "Wobbling"}};
        Json entry = wobbling;
        if (!inTheList) {
            // Without `buttonState` the list entry can be decoded, and only the details document
            // stays broken.
            entry.erase("buttonState");
        }
        gateway.standIn->setResource(u"rest/devices/controls/switches"_s,
                                     Json{{"deviceCount", 2}, {"devices", {door, entry}}});
        gateway.standIn->setResource(u"rest/devices/controls/switches/32"_s, wobbling);
        const auto api = cachedApi(gateway);
        // The capture has to exist before the fill, because the warning is logged during it.
        test::LogCapture log;

        fill(gateway, *api);

        const QStringList warnings = log.lines.filter(u"\"32\""_s);
        // One warning is expected even in the row where both the list entry and the details are
        // broken. The filter looks for the id in quotes, and the line must also name the value
        // that did not decode.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(u"Wobbling"_s), qPrintable(warnings.first()));
        gateway.clearLog();
        for (const auto &[name, read] : reads()) {
            if (name != u"light on/off" && name != u"light level") {
                runTask(read(*api));
            }
        }
        QCOMPARE(runTask(api->getSwitchList()).devices().size(), listed);
        // Leaving one switch out must not cost the others their cached data, so neither the reads
        // in the loop nor the switch list may reach the gateway.
        QVERIFY(gateway.log().isEmpty());
        // The skipped switch is not remembered as a result or as a failure: asking for it sends a
        // request, and the decoding error then reaches the caller.
        QCOMPARE(test::failureOf(api->getSwitchDetails(u"32"_s)), u"JsonArgumentError"_s);
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/controls/switches/32"_s});
    }

    void aFailedReadStaysUntilInvalidated()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        const auto api = cachedApi(gateway);
        gateway.standIn->setStatusOverride(u"rest/devices/controls/sensors/21"_s, 500);

        QCOMPARE(test::failureOf(api->getSensorDetails(u"21"_s)), u"DomainError.technicalError"_s);
        gateway.standIn->clearStatusOverrides();
        // The gateway would answer properly by now, yet the read still fails, because the cache
        // keeps the failed result as it would a good one. The log stays at one request.
        QCOMPARE(test::failureOf(api->getSensorDetails(u"21"_s)), u"DomainError.technicalError"_s);
        QCOMPARE(gateway.log().size(), 1);
        // Invalidating the sensor drops the stored failure, so the next read sends the second
        // request and gets the name.
        api->invalidateSensor(u"21"_s);
        QCOMPARE(runTask(api->getSensorDetails(u"21"_s)).name(), u"Hall PIR"_s);
        QCOMPARE(gateway.log().size(), 2);
    }

    void aFailedWriteKeepsTheCachedState()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        const auto api = cachedApi(gateway);
        // This read puts the "off" state into the cache, which the failed write below must leave
        // alone.
        QVERIFY(!runTask(api->getLightOnOffState(u"11"_s)).state());
        gateway.standIn->setStatusOverride(u"rest/devices/lights/11/onoff"_s, 500);

        QCOMPARE(test::failureOf(api->putLightOnState(u"11"_s, true)),
                 u"DomainError.technicalError"_s);
        QVERIFY(!runTask(api->getLightOnOffState(u"11"_s)).state());
        gateway.standIn->clearStatusOverrides();
        runTask(api->putLightOnState(u"11"_s, true));
        QVERIFY(runTask(api->getLightOnOffState(u"11"_s)).state());
        // The four requests are the first read, the failed write, the successful write and the
        // read after it. The read between the two writes is answered from the cache; the last one
        // goes out because a successful write forgets the old state.
        QCOMPARE(gateway.log().size(), 4);
    }

    void forgettingAnInterfaceKeepsTheOtherInterfacesDevices()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        const auto api = cachedApi(gateway);
        fill(gateway, *api);
        gateway.clearLog();

        api->invalidateByDeviceInterfaceId(u"1"_s);
        // Pending events are processed first, so that work the invalidation may have queued is
        // done before the reads start.
        test::flushEvents();
        runTask(api->getLightDetails(u"12"_s));
        runTask(api->getSwitchDetails(u"31"_s));
        runTask(api->getLightDetails(u"11"_s));
        runTask(api->getSensorDetails(u"21"_s));

        // Light 11 and sensor 21 are fetched again, in the order they were read. Light 12 and
        // switch 31 are missing from the log because their cached details survived.
        QCOMPARE(gateway.requests(), (QStringList{u"GET rest/devices/lights/11"_s,
                                                  u"GET rest/devices/controls/sensors/21"_s}));
    }
};

// This main provides a QCoreApplication without any GUI, which the network calls need for their
// event loop.
QTEST_GUILESS_MAIN(TstCachedDeviceRestApi)
#include "tst_cached_device_rest_api.moc"
