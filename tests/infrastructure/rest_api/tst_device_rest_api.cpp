#include "gateway_fixture.h"

#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::CommunicationError;
using domain::DomainErrorException;
using infrastructure::DeviceRestApi;
using infrastructure::Json;
using infrastructure::QvResponse;
using infrastructure::RequestOptions;
using infrastructure::RequestType;

namespace {

// Builds the set in which expected statuses are passed to the API and also found in the recorded
// options, so both sides of a comparison can use it.
core::OrderedSet<int> statuses(std::initializer_list<int> codes)
{
    core::OrderedSet<int> set;
    for (int code : codes) {
        set.insert(code);
    }
    return set;
}

// Joins the ids in list order, so a text such as "L1,L2" checks order and content at once. An
// empty list gives an empty string. The parameter is generic, so lights, sensors and switches can
// share it as long as the items have id().
QString ids(const auto &devices)
{
    QStringList result;
    for (const auto &device : devices) {
        result.append(device.id());
    }
    return result.join(u',');
}

/// Runs one named operation of the API and describes its result in a short
/// text ("done" for operations without a result).
QString runOperation(infrastructure::IDeviceRestApi &api, const QString &operation,
                     const QString &id)
{
    using test::runTask;
    // The lambdas hold api and id by reference and run no later than the return below. List
    // operations ignore id. Values such as brightness 254 or the 30 seconds are fixed here, and
    // the expected bodies in the tables depend on them, so the two have to change together.
    const std::map<QString, std::function<QString()>> operations{
        {u"getLightList"_s, [&] { return ids(runTask(api.getLightList()).devices()); }},
        {u"getLightDetails"_s,
         [&] {
             const auto light = runTask(api.getLightDetails(id));
             // A light without a name reads as "-", which keeps a missing name apart from an empty
             // one.
             return light.id() + u' ' + light.name().value_or(u"-"_s);
         }},
        {u"getLightOnOffState"_s,
         [&] { return runTask(api.getLightOnOffState(id)).state() ? u"on"_s : u"off"_s; }},
        {u"getLightLevelControlState"_s,
         [&] { return QString::number(runTask(api.getLightLevelControlState(id)).level()); }},
        {u"putLightOnState"_s,
         [&] {
             runTask(api.putLightOnState(id, true));
             return u"done"_s;
         }},
        {u"putLightBrightness"_s,
         [&] {
             runTask(api.putLightBrightness(id, 254));
             return u"done"_s;
         }},
        {u"putLightIdentify"_s,
         [&] {
             runTask(api.putLightIdentify(id, true, std::chrono::seconds(30)));
             return u"done"_s;
         }},
        {u"deleteLight"_s,
         [&] {
             runTask(api.deleteLight(id));
             return u"done"_s;
         }},
        {u"getSensorList"_s, [&] { return ids(runTask(api.getSensorList()).devices()); }},
        {u"getSensorDetails"_s, [&] { return runTask(api.getSensorDetails(id)).id(); }},
        {u"getSensorMotionDetection"_s,
         [&] { return runTask(api.getSensorMotionDetection(id)) ? u"motion"_s : u"still"_s; }},
        {u"putBasicSensorIdentify"_s,
         [&] {
             // Unlike for a light, no duration is passed for a sensor, yet the expected body holds
             // identifyTime 30. The API adds that number itself, even when the flag is false.
             runTask(api.putBasicSensorIdentify(id, false));
             return u"done"_s;
         }},
        {u"setSensorTags"_s,
         [&] {
             // A tag is written as key, separator and value, so these two become
             // "UserDescription=hall" and "icon: 3". Their separators differ, which shows that the
             // API uses the one of the tag and not a fixed sign.
             core::OrderedSet<infrastructure::dto::Tag> tags;
             tags.insert(infrastructure::dto::Tag(
                 {.key = u"UserDescription"_s, .value = u"hall"_s, .separator = u"="_s}));
             tags.insert(infrastructure::dto::Tag(
                 {.key = u"icon"_s, .value = u"3"_s, .separator = u": "_s}));
             runTask(api.setSensorTags(id, tags));
             return u"done"_s;
         }},
        {u"getSensorExtendedTechnologyInfo"_s,
         [&] {
             // Here id is a full resource path and not a device id. It is sent as given, with its
             // slashes kept, where the other operations would encode them. The empty second
             // argument means that no statuses are expected.
             return runTask(api.getSensorExtendedTechnologyInfo(id, {}))
                 .productName()
                 .value_or(u"-"_s);
         }},
        {u"deleteSensor"_s,
         [&] {
             runTask(api.deleteSensor(id));
             return u"done"_s;
         }},
        {u"getSwitchList"_s, [&] { return ids(runTask(api.getSwitchList()).devices()); }},
        {u"getSwitchDetails"_s,
         [&] {
             const auto button = runTask(api.getSwitchDetails(id));
             return button.id() + u' ' + infrastructure::dto::enumText(button.buttonState());
         }},
        {u"deleteSwitch"_s,
         [&] {
             runTask(api.deleteSwitch(id));
             return u"done"_s;
         }},
        {u"getDaliDeviceInformationList"_s,
         [&] {
             const auto list = runTask(api.getDaliDeviceInformationList());
             QStringList result;
             // An entry is written as id@address. The id is the last part of the device's public
             // url, so a light at rest/devices/lights/L1 with address 3 reads "L1@3".
             for (const auto &[device, information] : list.deviceInformations()) {
                 result.append(device + u'@'
                               + QString::number(information.daliAddress().address()));
             }
             return result.join(u',');
         }},
    };
    return operations.at(operation)();
}

/// A DALI device resource as the interfaces' tree holds it.
Json daliDevice(const char *publicUrl, int address)
{
    // The serial number is derived from the address, 5 giving "S-5", so a test can tell from it
    // which device an answer describes. Pairs in braces with a text in front become JSON objects.
    return Json{{"daliAddress", {{"address", address}, {"is24bit", false}}},
                {"deviceIsReachable", true},
                {"serialNumber", "S-" + std::to_string(address)},
                {"GTIN", "4000"},
                {"publicUrl", publicUrl}};
}

Json lightList()
{
    // deviceCount has to be kept in step with the entries by hand. actionResend needs
    // Json::array(), because empty braces would give null and not an empty list.
    return Json{{"actionResend", Json::array()},
                {"deviceCount", 2},
                {"devices",
                 {{{"id", "L1"}, {"type", "dimmable"}, {"url", "rest/devices/lights/L1"}},
                  {{"id", "L2"}, {"type", "onoff"}, {"url", "rest/devices/lights/L2"}}}}};
}

} // namespace

class TstDeviceRestApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- every operation against a scripted caller ----------------------

    void operations_data()
    {
        // request holds method and path with a space between them, and result is the text that
        // runOperation returns. body is compared as text, so key order, spacing and number format
        // count: 254.0 would not match 254.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");

        const QString lights = QString::fromStdString(lightList().dump());
        QTest::newRow("light list") << u"getLightList"_s << QString() << lights
                                    << u"GET rest/devices/lights"_s << QString() << u"L1,L2"_s;
        QTest::newRow("light details")
            << u"getLightDetails"_s << u"L1"_s
            << uR"({"id":"L1","type":"dimmable","name":"Desk","virtual":false})"_s
            << u"GET rest/devices/lights/L1"_s << QString() << u"L1 Desk"_s;
        QTest::newRow("light on/off state")
            << u"getLightOnOffState"_s << u"L1"_s << uR"({"on":true})"_s
            << u"GET rest/devices/lights/L1/onoff"_s << QString() << u"on"_s;
        // The level 170 differs from both limits, so a mix-up with maxLevel or minLevel would show
        // in the result.
        QTest::newRow("light level state")
            << u"getLightLevelControlState"_s << u"L1"_s
            << uR"({"level":170,"maxLevel":254,"minLevel":85})"_s
            << u"GET rest/devices/lights/L1/levelcontrol"_s << QString() << u"170"_s;
        QTest::newRow("switch a light on")
            << u"putLightOnState"_s << u"L1"_s << QString() << u"PUT rest/devices/lights/L1/onoff"_s
            << uR"({"on":true})"_s << u"done"_s;
        QTest::newRow("brightness 254 is an integer arc level")
            << u"putLightBrightness"_s << u"L1"_s << QString()
            << u"PUT rest/devices/lights/L1/levelcontrol"_s << uR"({"level":254})"_s << u"done"_s;
        QTest::newRow("identify a light for 30 s")
            << u"putLightIdentify"_s << u"L1"_s << QString()
            << u"PUT rest/devices/lights/L1/identify"_s
            << uR"({"identify":true,"identifyTime":30})"_s << u"done"_s;
        // A deletion names the device in a deviceId query on the path of the list, whereas reading
        // one light puts the id into the path itself.
        QTest::newRow("delete a light by device id")
            << u"deleteLight"_s << u"D7"_s << QString()
            << u"DELETE rest/devices/lights?deviceId=D7"_s << QString() << u"done"_s;
        // The gateway reports two sensors and the result has one: S0, the broadcast sensor, is
        // dropped from the list. That the answer still says deviceCount 2 must not lead to an
        // error.
        QTest::newRow("sensor list without the broadcast sensor")
            << u"getSensorList"_s << QString()
            << uR"({"deviceCount":2,"devices":[{"id":"S1","type":"motion"},)"
               uR"({"id":"S0","type":"light","name":"DALI broadcast sensor"}]})"_s
            << u"GET rest/devices/controls/sensors"_s << QString() << u"S1"_s;
        QTest::newRow("sensor details")
            << u"getSensorDetails"_s << u"S1"_s << uR"({"id":"S1","type":"motion","tags":[]})"_s
            << u"GET rest/devices/controls/sensors/S1"_s << QString() << u"S1"_s;
        QTest::newRow("motion detected")
            << u"getSensorMotionDetection"_s << u"S1"_s << uR"({"id":"S1","motionDetected":true})"_s
            << u"GET rest/devices/controls/sensors/S1"_s << QString() << u"motion"_s;
        // This answer has no id, unlike the one above, so the flag alone has to be enough for the
        // operation.
        QTest::newRow("no motion")
            << u"getSensorMotionDetection"_s << u"S1"_s << uR"({"motionDetected":false})"_s
            << u"GET rest/devices/controls/sensors/S1"_s << QString() << u"still"_s;
        QTest::newRow("stop identifying a sensor")
            << u"putBasicSensorIdentify"_s << u"S1"_s << QString()
            << u"PUT rest/devices/controls/sensors/S1/identify"_s
            << uR"({"identify":false,"identifyTime":30})"_s << u"done"_s;
        QTest::newRow("sensor tags are posted as tag strings")
            << u"setSensorTags"_s << u"S1"_s << QString()
            << u"POST rest/devices/controls/sensors/S1"_s
            << uR"({"tags":["UserDescription=hall","icon: 3"]})"_s << u"done"_s;
        QTest::newRow("extended technology info at the given path")
            << u"getSensorExtendedTechnologyInfo"_s << u"rest/mods/dali/interfaces/i1/devices/4"_s
            << uR"({"GTIN":"4000","productName":"PIR 360","deviceIsReachable":true})"_s
            << u"GET rest/mods/dali/interfaces/i1/devices/4"_s << QString() << u"PIR 360"_s;
        QTest::newRow("delete a sensor by device id")
            << u"deleteSensor"_s << u"D8"_s << QString()
            << u"DELETE rest/devices/controls/sensors?deviceId=D8"_s << QString() << u"done"_s;
        QTest::newRow("switch list")
            << u"getSwitchList"_s << QString()
            << uR"({"deviceCount":1,"devices":[{"id":"B1","type":"pushbutton"}]})"_s
            << u"GET rest/devices/controls/switches"_s << QString() << u"B1"_s;
        QTest::newRow("switch details")
            << u"getSwitchDetails"_s << u"B1"_s
            << uR"({"id":"B1","type":"pushbutton","buttonState":"Pressed"})"_s
            << u"GET rest/devices/controls/switches/B1"_s << QString()
            << u"B1 ButtonState.pressed"_s;
        QTest::newRow("delete a switch by device id")
            << u"deleteSwitch"_s << u"D9"_s << QString()
            << u"DELETE rest/devices/controls/switches?deviceId=D9"_s << QString() << u"done"_s;
        // The entry of a sensor names its device in publicMovementSensorUrl. The empty publicUrl
        // that comes from the helper is erased, so the id S1 can come from nowhere but the new
        // key.
        Json sensorDevice = daliDevice("", 64);
        sensorDevice.erase("publicUrl");
        sensorDevice["publicMovementSensorUrl"] = "rest/devices/controls/sensors/S1";
        // The tree has three entries and the result two, "L1@3,S1@64", because the entry for i1
        // describes the interface itself and not a device. The keys are the resource paths.
        const Json tree{
            {"daliInstancesCount", 1},
            {"rest/mods/dali/interfaces",
             {{"rest/mods/dali/interfaces/i1", {{"name", "line 1"}}},
              {"rest/mods/dali/interfaces/i1/devices/3", daliDevice("rest/devices/lights/L1", 3)},
              {"rest/mods/dali/interfaces/i1/devices/64", sensorDevice}}}};
        QTest::newRow("DALI information of the interfaces' devices")
            << u"getDaliDeviceInformationList"_s << QString() << QString::fromStdString(tree.dump())
            << u"GET rest/mods/dali/interfaces?showChildren"_s << QString() << u"L1@3,S1@64"_s;
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, id);
        QFETCH(QString, answer);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, result);
        auto caller = std::make_shared<test::FakeRestCaller>();
        // The fallback is not used up by a call, so a superfluous request would be answered as
        // well. The check for exactly one recorded call below is what catches it.
        caller->fallback = QvResponse{answer, 200};
        DeviceRestApi api(caller, std::make_shared<infrastructure::ApiUtils>(nullptr));

        QCOMPARE(runOperation(api, operation, id), result);
        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(caller->calls[0].type) + u' ' + caller->calls.at(0).path, request);
        QCOMPARE(caller->calls[0].options.body, body);
        // No expected statuses and the standard time-outs.
        QVERIFY(caller->calls[0].options.codesIgnoredByMonitoring.isEmpty());
        QVERIFY(!caller->calls[0].options.requestTimeout);
        QCOMPARE(caller->calls[0].options.secondRequestTimeout.count(), 5000);
    }

    // --- failures ---------------------------------------------------------

    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("unknown light")
            << u"getLightDetails"_s << 404 << u"{}"_s << u"DomainError.wrongConfiguration"_s;
        QTest::newRow("write refused")
            << u"putLightBrightness"_s << 400 << u"{}"_s << u"DomainError.wrongConfiguration"_s;
        QTest::newRow("delete without rights")
            << u"deleteSwitch"_s << 403 << QString() << u"DomainError.insufficientRights"_s;
        QTest::newRow("no answer")
            << u"getSwitchList"_s << 408 << QString() << u"DomainError.technicalError"_s;
        // A status without a mapping of its own ends as unknown and is not taken for success,
        // although 302 is no error status in HTTP.
        QTest::newRow("status outside the table")
            << u"setSensorTags"_s << 302 << QString() << u"DomainError.unknown"_s;
        QTest::newRow("light list without its required count")
            << u"getLightList"_s << 200 << uR"({"actionResend":[]})"_s
            << u"DomainError.wrongObjectType"_s;
        QTest::newRow("sensor list of the wrong shape")
            << u"getSensorList"_s << 200 << u"[]"_s << u"DomainError.wrongObjectType"_s;
        QTest::newRow("level of the wrong type")
            << u"getLightLevelControlState"_s << 200 << uR"({"level":"high"})"_s
            << u"DomainError.wrongObjectType"_s;
        QTest::newRow("motion of a missing sensor")
            << u"getSensorMotionDetection"_s << 404 << u"{}"_s
            << u"DomainError.wrongConfiguration"_s;
        // A missing flag, or one that is no boolean in the next row, surfaces as JsonTypeError and
        // not as a DomainError like the other malformed answers here. A refused status on the same
        // request is still mapped, as the row above shows.
        QTest::newRow("motion answer without the flag")
            << u"getSensorMotionDetection"_s << 200 << uR"({"id":"S1"})"_s << u"JsonTypeError"_s;
        QTest::newRow("motion flag that is no boolean")
            << u"getSensorMotionDetection"_s << 200 << uR"({"motionDetected":"yes"})"_s
            << u"JsonTypeError"_s;
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->fallback = QvResponse{answer, status};
        DeviceRestApi api(caller, std::make_shared<infrastructure::ApiUtils>(nullptr));
        QString actual;
        const QString failure =
            test::failureOfCall([&] { actual = runOperation(api, operation, u"X1"_s); });
        // "none" means that nothing was thrown, and then the decoded text takes part in the
        // comparison. An operation that succeeds against expectation thus shows its result in the
        // message.
        QCOMPARE(failure == u"none"_s ? actual : failure, outcome);
    }

    // --- paths and expected statuses --------------------------------------

    void idsStayOneSegmentOrValue_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");
        // The id a/b?c holds two characters that would change the request: the slash would open a
        // new segment and the question mark would start the query. Encoded as a%2Fb%3Fc it stays
        // one path segment, or one query value in the deletion.
        QTest::newRow("light level of an awkward id")
            << u"putLightBrightness"_s << u"PUT rest/devices/lights/a%2Fb%3Fc/levelcontrol"_s;
        QTest::newRow("sensor of an awkward id")
            << u"getSensorDetails"_s << u"GET rest/devices/controls/sensors/a%2Fb%3Fc"_s;
        QTest::newRow("switch deletion of an awkward id")
            << u"deleteSwitch"_s << u"DELETE rest/devices/controls/switches?deviceId=a%2Fb%3Fc"_s;
    }
    void idsStayOneSegmentOrValue()
    {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        auto caller = std::make_shared<test::FakeRestCaller>();
        // The id and type are there for getSensorDetails, which has to decode the answer. The
        // other two operations return nothing.
        caller->fallback = QvResponse{uR"({"id":"a/b?c","type":"t"})"_s, 200};
        DeviceRestApi api(caller, std::make_shared<infrastructure::ApiUtils>(nullptr));
        runOperation(api, operation, u"a/b?c"_s);
        QCOMPARE(test::methodOf(caller->calls.at(0).type) + u' ' + caller->calls.at(0).path,
                 request);
    }

    void expectedStatusesReachTheCaller()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->fallback = QvResponse{u"{}"_s, 200};
        DeviceRestApi api(caller, std::make_shared<infrastructure::ApiUtils>(nullptr));
        test::runTask(api.getSensorExtendedTechnologyInfo(u"rest/x"_s, statuses({404, 500})));
        // The second operation reads the interfaces' tree, so the fallback is swapped for an empty
        // tree between the calls. The first call has ended by then, as runTask waits for it.
        caller->fallback = QvResponse{uR"({"rest/mods/dali/interfaces":{}})"_s, 200};
        test::runTask(api.getDaliDeviceInformationList(statuses({404})));
        QCOMPARE(caller->calls.size(), size_t(2));
        QCOMPARE(caller->calls[0].options.codesIgnoredByMonitoring, statuses({404, 500}));
        QCOMPARE(caller->calls[1].options.codesIgnoredByMonitoring, statuses({404}));
    }

    void cacheHooksSendNothing()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        DeviceRestApi api(caller, std::make_shared<infrastructure::ApiUtils>(nullptr));
        // The hooks are called through the interface, and the caller has no answer prepared, since
        // none of them may send a request.
        infrastructure::IDeviceRestApi &device = api;
        device.invalidateLight(u"L1"_s);
        device.invalidateSensor(u"S1"_s);
        device.invalidateSwitch(u"B1"_s);
        device.invalidateSensorMotionDetectionCache(u"S1"_s);
        QVERIFY(caller->calls.empty());
    }

    // --- against the stand-in gateway -----------------------------------

    void readsAndWritesOnTheGateway()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setResource(u"rest/devices/lights"_s, lightList());
        f.standIn->setResource(u"rest/devices/lights/L1"_s,
                               Json{{"id", "L1"}, {"type", "dimmable"}, {"name", "Desk"}});
        f.standIn->setResource(u"rest/devices/lights/L1/levelcontrol"_s,
                               Json{{"level", 100}, {"maxLevel", 254}, {"minLevel", 85}});
        f.standIn->setResource(u"rest/devices/controls/sensors/S1"_s,
                               Json{{"id", "S1"}, {"type", "motion"}, {"motionDetected", true}});
        // A switch is deleted through the path of the list with ?deviceId=B1, so the list is what
        // gets seeded. It is empty, and the deletion succeeds without B1 being listed.
        f.standIn->setResource(u"rest/devices/controls/switches"_s,
                               Json{{"deviceCount", 0}, {"devices", Json::array()}});
        DeviceRestApi api(f.caller, f.apiUtils);

        QCOMPARE(ids(f.run(api.getLightList()).devices()), u"L1,L2"_s);
        QCOMPARE(f.run(api.getLightDetails(u"L1"_s)).name(), std::optional(u"Desk"_s));
        f.run(api.putLightBrightness(u"L1"_s, 254));
        QCOMPARE(f.run(api.getLightLevelControlState(u"L1"_s)).level(), 254);
        QCOMPARE(
            f.standIn->resource(u"rest/devices/lights/L1/levelcontrol"_s)->at("level").get<int>(),
            254);
        QVERIFY(f.run(api.getSensorMotionDetection(u"S1"_s)));
        f.run(api.deleteSwitch(u"B1"_s));

        // The whole list is compared, so order and number count: six operations make six requests,
        // with no extra read around the write. These lines lack the signing parameters, which the
        // raw log checked below still has.
        QCOMPARE(f.requests(),
                 QStringList({u"GET rest/devices/lights"_s, u"GET rest/devices/lights/L1"_s,
                              u"PUT rest/devices/lights/L1/levelcontrol"_s,
                              u"GET rest/devices/lights/L1/levelcontrol"_s,
                              u"GET rest/devices/controls/sensors/S1"_s,
                              u"DELETE rest/devices/controls/switches?deviceId=B1"_s}));
        const auto log = f.standIn->requestLog();
        // Index 2 is the PUT, the third request in the list above.
        QCOMPARE(log.at(2).body, QByteArray(R"({"level":254})"));
        // The signing parameters follow the device id after "&".
        QVERIFY(log.back().target.startsWith(
            "/rest/devices/controls/switches?deviceId=B1&username=administrator&hmac="));
    }

    // The stand-in's built-in demo site answers in the gateway's shapes.
    void demoSiteLightListDecodes()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        DeviceRestApi api(f.caller, f.apiUtils);
        // Nothing is seeded here, so the answer is the demo site's own. deviceCount is a field of
        // the answer and is checked next to the real length of the list, as the two could
        // disagree.
        const auto lights = f.run(api.getLightList());
        // The ten lights of the demo's groups and the two on its DALI line.
        QCOMPARE(lights.deviceCount(), 12);
        QCOMPARE(lights.devices().size(), 12);
    }

    void daliInformationFromTheInterfacesTree()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        // The three resources are seeded one by one, and the API reads them as one tree. The root
        // and the interface add no entry, so the size is 1. The key L5 is the end of the device's
        // public url, and "S-5" follows from address 5.
        f.standIn->setResource(u"rest/mods/dali/interfaces"_s, Json{{"daliInstancesCount", 1}});
        f.standIn->setResource(u"rest/mods/dali/interfaces/i1"_s, Json{{"name", "line 1"}});
        f.standIn->setResource(u"rest/mods/dali/interfaces/i1/devices/5"_s,
                               daliDevice("rest/devices/lights/L5", 5));
        DeviceRestApi api(f.caller, f.apiUtils);
        const auto list = f.run(api.getDaliDeviceInformationList());
        QCOMPARE(list.deviceInformations().size(), 1);
        QCOMPARE(list.deviceInformations().value(u"L5"_s).value().serialNumber(), u"S-5"_s);
    }

    void ignoredStatusesStillThrowButRaiseNoSessionError_data()
    {
        QTest::addColumn<bool>("ignore404");
        QTest::addColumn<bool>("reported");
        QTest::newRow("without expected statuses") << false << true;
        QTest::newRow("404 expected") << true << false;
    }
    void ignoredStatusesStillThrowButRaiseNoSessionError()
    {
        QFETCH(bool, ignore404);
        QFETCH(bool, reported);
        test::GatewayFixture f;
        QVERIFY(f.started);
        // The gateway has no DALI interfaces resource: GET answers 404.
        f.standIn->removeResource(u"rest/mods/dali/interfaces"_s);
        DeviceRestApi api(f.caller, f.apiUtils);
        // The recorder has to exist before the request starts, so that an error reported while it
        // runs is not missed.
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        // Just the chosen branch of the conditional is evaluated, so a row sends one request and
        // not two.
        const QString outcome =
            test::failureOf(ignore404 ? api.getDaliDeviceInformationList(statuses({404}))
                                      : api.getDaliDeviceInformationList());
        test::flushEvents();
        // The operation fails in both rows. Expecting the 404 changes whether the monitor reports
        // a communication error, not what the caller of the API gets.
        QCOMPARE(outcome, u"DomainError.wrongConfiguration"_s);
        QCOMPARE(!errors.values().empty(), reported);
    }
};

// Runs with a core application and no GUI. The moc file follows because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstDeviceRestApi)
#include "tst_device_rest_api.moc"
