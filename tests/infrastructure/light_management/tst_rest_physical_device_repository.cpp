// The physical-device repository against the stand-in: logical devices that
// share a technology URL (sensors: an extended device id) form one device,
// named after and carrying the DALI state of the member with the smallest id.

#include "device_gateway.h"

#include "infrastructure/devices/rest_physical_device_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::AnyPhysicalDevice;
using test::runTask;
using Json = nlohmann::ordered_json;
using Devices = core::OrderedSet<AnyPhysicalDevice>;

namespace {

// These paths have no leading slash because the tests join them straight into expected log lines,
// such as "GET " + kSensors + "/21".
const QString kLights = u"rest/devices/lights"_s;
const QString kSensors = u"rest/devices/controls/sensors"_s;
const QString kSwitches = u"rest/devices/controls/switches"_s;
// Button 31 has this URL but no interfaceId. The expected kButton line still names the interface
// uart__dev_ttyAPP0, so the repository has to take it from the path segment before "/button".
const QString kButtonUrl = u"rest/mods/dali/interfaces/uart__dev_ttyAPP0/button"_s;

// Builds one logical device as it appears in the gateway's lists. The default argument is a JSON
// null, and the check below then leaves technologyInfo out altogether instead of writing a null.
// Devices 13, 24 and 34 use this to test a missing key.
Json device(const char *id, const char *name, Json technology = Json())
{
    Json result{{"id", id}, {"type", "dali"}, {"name", name}};
    if (!technology.is_null()) {
        result["technologyInfo"] = std::move(technology);
    }
    return result;
}

// Product data for deviceInformation. Three of the four values show up in the expected lines as
// gtin/manufacturer/productName; the serial number is not part of the description.
Json product()
{
    return Json{{"gtin", "0x0000000000aa"},
                {"manufacturerName", "Maker"},
                {"serialNumber", "1"},
                {"productName", "Eye"}};
}

// One entry of the DALI interface tree. The key names the property that links back to the logical
// device: publicUrl for the lights, publicMovementSensorUrl for the sensor. The GTIN here must not
// end up as the device's product data: light 11 has an entry with GTIN "1" and is still expected
// with "-/-/-".
Json daliInformation(const char *key, const char *url, int address, bool reachable,
                     bool lampFailure)
{
    return Json{{key, url},
                {"daliAddress", {{"address", address}, {"is24bit", false}}},
                {"deviceIsReachable", reachable},
                {"serialNumber", "1"},
                {"GTIN", "1"},
                {"lampFailure", lampFailure}};
}

/// Lights 12 and 11 of one luminaire (greater id listed first), 13 without
/// technology info, the virtual 14, 16 alone; sensors 21 and 22 of one
/// extended id, 23, 24 without technology info; the built-in button 31,
/// pushbuttons 32 and 33 of one coupler, 34 without technology info.
struct PhysicalGateway : test::DeviceGateway
{
    PhysicalGateway()
    {
        // The listed names cover the naming rule. " QvName--First " becomes "First", with prefix
        // and surrounding blanks removed, while "Other" has no prefix and gives an empty name.
        // Location "bus" on light 16 is read as unknown.
        setDevices(
            kLights,
            Json::array(
                {device("12", "QvName--Second",
                        {{"type", "dali"},
                         {"location", "Internal"},
                         {"url", "U-A"},
                         {"interfaceId", "1"}}),
                 device("11", " QvName--First ",
                        {{"type", "dali"},
                         {"location", "Internal"},
                         {"url", "U-A"},
                         {"interfaceId", "1"}}),
                 device("13", "Loose"),
                 device("14", "Virtual",
                        {{"type", "ClusterDevice"}, {"location", "External"}, {"url", "U-V"}}),
                 device("16", "Other", {{"type", "dali"}, {"location", "bus"}, {"url", "U-B"}})}));
        // Sensors 21 and 22 have different URLs, S-1 and S-2, so only the shared extended id X-1
        // can join them. Sensor 23 has no extended id and falls back to its URL S-3 as the device
        // id.
        Json sensor21 = device("21", "QvName--Eye",
                               {{"url", "S-1"},
                                {"extendedDeviceId", "X-1"},
                                {"interfaceId", "2"},
                                {"location", "External"}});
        sensor21["deviceInformation"] = product();
        sensor21["tags"] = Json::array({"UserDescription=door"});
        setDevices(
            kSensors,
            Json::array({sensor21,
                         device("22", "Eye 2", {{"url", "S-2"}, {"extendedDeviceId", "X-1"}}),
                         device("23", "Lux", {{"url", "S-3"}}), device("24", "Loose")}));
        Json button =
            device("31", "button", {{"location", "Internal"}, {"url", kButtonUrl.toStdString()}});
        button["deviceInformation"] = product();
        // Only 32 states a location. The coupler W-1 is external as long as 32 is its smallest
        // member, and unknown when it is built from 33 alone.
        setDevices(
            kSwitches,
            Json::array({button,
                         device("32", "Left",
                                {{"location", "External"}, {"url", "W-1"}, {"interfaceId", "1"}}),
                         device("33", "Right", {{"url", "W-1"}, {"interfaceId", "1"}}),
                         device("34", "Loose")}));
        standIn->setResource(u"rest/mods/dali/interfaces/1/devices/a"_s,
                             daliInformation("publicUrl", "rest/devices/lights/11", 5, true, true));
        // This entry sits under interface 1, yet light 16 is expected with an empty interface id:
        // that id comes from the device's technologyInfo and not from where the DALI entry is
        // found. It is both unreachable and has a lamp failure, to show which of the two wins.
        standIn->setResource(
            u"rest/mods/dali/interfaces/1/devices/b"_s,
            daliInformation("publicUrl", "rest/devices/lights/16", 7, false, true));
        standIn->setResource(u"rest/mods/dali/interfaces/2/devices/c"_s,
                             daliInformation("publicMovementSensorUrl",
                                             "rest/devices/controls/sensors/21", 9, true, false));
        // The tests compare the whole request log, so it has to start out empty once the devices
        // are in place.
        clearLog();
    }

    // The initialiser runs after the base class has set up api and before the constructor body
    // adds the devices, so building the repository must not read anything yet. The unique_ptr lets
    // a test destroy the repository while a request is running.
    std::unique_ptr<RestPhysicalDeviceRepository> repository =
        std::make_unique<RestPhysicalDeviceRepository>(api);
};

QStringList listOf(const core::OrderedSet<QString> &ids)
{
    return QStringList(ids.begin(), ids.end());
}

// A dash marks an absent value. An empty string stays empty and shows up as two blanks in a row,
// so the two cases remain distinguishable in a line.
QString text(const std::optional<QString> &value)
{
    return value.value_or(u"-"_s);
}

/// "id name type ids interface location status address product description".
QStringList describe(const Devices &devices)
{
    QStringList lines;
    for (const AnyPhysicalDevice &device : devices) {
        const QStringList ids = listOf(device->logicalDeviceIds());
        // The enum texts look like "Type.value", and section(u'.', 1) keeps what follows the first
        // dot. Blank name and interface fields are kept when joining, which is why light 16 reads
        // "U-B  light 16  unknown unreachable 7".
        lines.append(QStringList{
            device->id(), device->name().text(), domain::toString(device->type()).section(u'.', 1),
            ids.join(u','), device->deviceInterfaceId(),
            domain::toString(device->location()).section(u'.', 1),
            domain::toString(device->status()).section(u'.', 1), text(device->daliAddress()),
            text(device->gtin()) + u'/' + text(device->manufacturer()) + u'/'
                + text(device->productName()),
            text(device->userDescription())}
                         .join(u' '));
    }
    return lines;
}

// Name, status and address come from light 11 although 12 is listed first. Lights 13 and 14 have
// no expected line at all, since a device without technology info and a ClusterDevice form no
// physical device.
const QString kLuminaire = u"U-A First light 11,12 1 internal lampFailure 5 -/-/- -"_s;
// Unreachable takes precedence over the lamp failure that the same DALI entry reports.
const QString kOtherLight = u"U-B  light 16  unknown unreachable 7 -/-/- -"_s;
const QString kEye = u"X-1 Eye basicSensor 21,22 2 external ok 9 0x0000000000aa/Maker/Eye door"_s;
// With no DALI entry for sensor 23 the status is ok and the address is absent.
const QString kLux = u"S-3  basicSensor 23  unknown ok - -/-/- -"_s;
const QString kButton = u"rest/mods/dali/interfaces/uart__dev_ttyAPP0/button  basicSwitch 31 "
                        u"uart__dev_ttyAPP0 internal ok - 0x0000000000aa/Maker/Eye -"_s;
const QString kCoupler = u"W-1  basicSwitch 32,33 1 external ok - -/-/- -"_s;

} // namespace

// The slots build their own gateway and repository, so cached reads, deletions and status
// overrides in one test or data row do not reach the next. Slots ending in _data supply the rows
// for the slot of the same name.
class TstRestPhysicalDeviceRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findAllGroupsByTechnologyUrl()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        const Devices devices = runTask(gateway.repository->findAll());
        QCOMPARE(describe(devices),
                 (QStringList{kLuminaire, kOtherLight, kEye, kLux, kButton, kCoupler}));
        // The DALI tree is read once and first. Lights need just their list, while every sensor
        // and switch is also read one by one, even 24 and 34, which end up in no physical device.
        // The order is part of the check.
        QStringList expected{u"GET rest/mods/dali/interfaces?showChildren"_s,
                             u"GET rest/devices/lights"_s, u"GET "_s + kSensors};
        for (const char *id : {"21", "22", "23", "24"}) {
            expected.append(u"GET "_s + kSensors + u'/' + QLatin1StringView(id));
        }
        expected.append(u"GET "_s + kSwitches);
        for (const char *id : {"31", "32", "33", "34"}) {
            expected.append(u"GET "_s + kSwitches + u'/' + QLatin1StringView(id));
        }
        QCOMPARE(gateway.log(), expected);
        // A second read within the caches' lifetime asks nothing.
        gateway.clearLog();
        QCOMPARE(describe(runTask(gateway.repository->findAll())), describe(devices));
        QCOMPARE(gateway.log(), QStringList());
    }

    void aSwitchWhoseDetailsDoNotDecodeIsLeftOut()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        // Changes a copy of the stored details and puts it back, leaving the entry for 33 in the
        // switch list. The failure therefore arises when the details are decoded and must cost no
        // more than this one switch: 32 still forms W-1.
        Json right = *gateway.standIn->resource(kSwitches + u"/33"_s);
        right["buttonState"] = "Wobbling";
        gateway.standIn->setResource(kSwitches + u"/33"_s, right);

        QCOMPARE(describe(runTask(gateway.repository->findAll())),
                 (QStringList{kLuminaire, kOtherLight, kEye, kLux, kButton,
                              u"W-1  basicSwitch 32 1 external ok - -/-/- -"_s}));
    }

    void findByIdsBuildsFromTheGivenDevicesOnly()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        const Devices devices =
            runTask(gateway.repository->findByIds({u"12"_s, u"22"_s, u"33"_s, u"14"_s, u"13"_s}));
        // The groups hold just the requested members, so their smallest id changes. U-A is now
        // named after 12 and loses the lamp failure and address that belong to 11, X-1 lacks the
        // product data of 21, and 13 and 14 are dropped as in a full read.
        QCOMPARE(describe(devices), (QStringList{u"U-A Second light 12 1 internal ok - -/-/- -"_s,
                                                 u"X-1  basicSensor 22  unknown ok - -/-/- -"_s,
                                                 u"W-1  basicSwitch 33 1 unknown ok - -/-/- -"_s}));
        // The sensors of the last full read are not touched.
        QCOMPARE(gateway.repository->getAllLogicalIdsFromPhysicalSensorByLogicalIds(u"22"_s),
                 core::OrderedSet<QString>{u"22"_s});
    }

    void countReadsTheListsOnly()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        // Logical devices are counted, not merged ones: sensors 21 and 22 count as two, and 24
        // counts without technology info. One of the five listed lights and one of the four
        // switches are not counted.
        const domain::PhysicalDeviceCount count = runTask(gateway.repository->count());
        QCOMPARE(count.lights, 4);
        QCOMPARE(count.sensors, 4);
        QCOMPARE(count.switches, 3);
        QCOMPARE(gateway.log(), (QStringList{u"GET rest/devices/lights"_s, u"GET "_s + kSensors,
                                             u"GET "_s + kSwitches}));
    }

    void anUnauthorisedDaliReadGivesNoDaliState()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        gateway.standIn->setStatusOverride(u"rest/mods/dali/interfaces"_s, 401);
        // Both recorders must exist before the read begins, or they would miss what it reports.
        test::StreamRecorder errors(gateway.monitor->communicationError());
        test::LogRecorder logged;
        const QStringList lines = describe(runTask(gateway.repository->findAll()));
        // Grouping, names and interfaces survive the refused DALI read. What is lost is the DALI
        // state: light 11 goes from lampFailure to ok, light 16 from unreachable to ok, and both
        // lose their address.
        QCOMPARE(lines.first(), u"U-A First light 11,12 1 internal ok - -/-/- -"_s);
        QCOMPARE(lines.at(1), u"U-B  light 16  unknown ok - -/-/- -"_s);
        // Gives queued notifications a chance to arrive, since otherwise an empty recorder would
        // prove nothing.
        test::flushEvents();
        QCOMPARE(errors.values().size(), std::size_t(0));
        QCOMPARE(logged.lines.filter(u"thrown in RestPhysicalDeviceRepository"_s).size(), 1);
        // Reading by id lets the failure through.
        QCOMPARE(test::failureOf(gateway.repository->findByIds({u"11"_s})),
                 u"DomainError.insufficientRights"_s);
    }

    void anEntryWithoutReachabilityCountsAsReachable()
    {
        // One DALI entry lacking "deviceIsReachable" must not fail the whole
        // list, which would show every device as ok without an address.
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        Json entry = daliInformation("publicUrl", "rest/devices/lights/11", 5, true, true);
        entry.erase("deviceIsReachable");
        gateway.standIn->setResource(u"rest/mods/dali/interfaces/1/devices/a"_s, entry);
        // The altered entry still supplies its address 5 and its lamp failure, and the other
        // entries keep theirs, so the result equals that of the complete data.
        QCOMPARE(describe(runTask(gateway.repository->findAll())),
                 (QStringList{kLuminaire, kOtherLight, kEye, kLux, kButton, kCoupler}));
    }

    void logicalIdsOfAPhysicalSensorComeFromTheLastFullRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Before a full read an id is answered with itself alone. Afterwards 22 yields its whole
        // X-1 group. An unknown id such as 99 comes back as itself too, never as an empty set.
        QTest::newRow("one of two")
            << u"22"_s << QStringList{u"22"_s} << QStringList{u"21"_s, u"22"_s};
        QTest::newRow("alone") << u"23"_s << QStringList{u"23"_s} << QStringList{u"23"_s};
        QTest::newRow("unknown") << u"99"_s << QStringList{u"99"_s} << QStringList{u"99"_s};
    }

    void logicalIdsOfAPhysicalSensorComeFromTheLastFullRead()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        QCOMPARE(listOf(gateway.repository->getAllLogicalIdsFromPhysicalSensorByLogicalIds(id)),
                 before);
        runTask(gateway.repository->findAll());
        QCOMPARE(listOf(gateway.repository->getAllLogicalIdsFromPhysicalSensorByLogicalIds(id)),
                 after);
    }

    void findByLogicalDeviceIdsKeepsDevicesWithOneOfThem()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        // Unlike findByIds, this keeps whole devices: asking for 12 returns U-A with both 11 and
        // 12, named after 11.
        QCOMPARE(describe(runTask(gateway.repository->findByLogicalDeviceIds({u"12"_s, u"33"_s}))),
                 (QStringList{kLuminaire, kCoupler}));
    }

    void deleteSendsTheFirstLogicalId_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QStringList>("remaining");
        // The index is the position in the findAll result: 0 is the luminaire, 2 the X-1 sensor, 5
        // the coupler W-1. Reordering the fixture's devices shifts these numbers.
        QTest::newRow("light") << 0 << u"DELETE rest/devices/lights?deviceId=11"_s
                               << QStringList{u"12"_s};
        QTest::newRow("sensor") << 2 << u"DELETE rest/devices/controls/sensors?deviceId=21"_s
                                << QStringList{u"22"_s};
        QTest::newRow("pushbutton")
            << 5 << u"DELETE rest/devices/controls/switches?deviceId=32"_s << QStringList{u"33"_s};
    }

    void deleteSendsTheFirstLogicalId()
    {
        QFETCH(int, index);
        QFETCH(QString, request);
        QFETCH(QStringList, remaining);
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        const Devices devices = runTask(gateway.repository->findAll());
        const AnyPhysicalDevice doomed = devices.toVector().at(std::size_t(index));
        gateway.clearLog();
        runTask(gateway.repository->delete_(doomed));
        // A single request goes out, for the smallest logical id; the other members of the group
        // are not deleted.
        QCOMPARE(gateway.log(), QStringList{request});
        // The caller re-reads: the list and the deleted member come anew.
        const Devices after = runTask(gateway.repository->findAll());
        // The remaining member keeps the group alive, so the number of devices and the position of
        // this one stay the same.
        QCOMPARE(after.size(), devices.size());
        QCOMPARE(listOf(after.toVector().at(std::size_t(index))->logicalDeviceIds()), remaining);
    }

    void reloadReadsEverythingAgain()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        runTask(gateway.repository->findAll());
        const QStringList first = gateway.log();
        gateway.clearLog();
        runTask(gateway.repository->reload());
        // The log matches the first read request for request, so reload has to bypass what findAll
        // cached.
        QCOMPARE(gateway.log(), first);
    }

    // The demo site has lights, two light-sensor devices and two pushbutton couplers.
    void theDemoSiteAnswersWithItsLights()
    {
        test::GatewayFixture gateway;
        QVERIFY(gateway.started);
        RestPhysicalDeviceRepository repository(std::make_shared<CachedDeviceRestApi>(
            std::make_shared<DeviceRestApi>(gateway.caller, gateway.apiUtils)));
        // The number of lights is left open, while the sensors and switches are pinned to exact
        // counts below.
        QVERIFY(!runTask(repository.findAll()).isEmpty());
        const domain::PhysicalDeviceCount count = runTask(repository.count());
        QVERIFY(count.lights > 0);
        QCOMPARE(count.sensors, 2);
        QCOMPARE(count.switches, 2);
    }

    void releasedMidRequestIsSafe()
    {
        PhysicalGateway gateway;
        QVERIFY(gateway.started);
        auto reading = gateway.repository->findAll();
        // Destroying the repository must end the pending task with an error of its own instead of
        // letting it resume on a dead object. The single logged request shows that none of the
        // following reads was sent.
        gateway.repository.reset();
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
        QCOMPARE(gateway.log().size(), 1);
    }
};

// Runs the tests with a core application and no GUI, which still provides the event loop the
// requests need. The .moc include below is required because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TstRestPhysicalDeviceRepository)
#include "tst_rest_physical_device_repository.moc"
