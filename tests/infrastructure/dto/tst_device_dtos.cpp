/*
 * Checks how the device data objects decode from JSON and encode back, mostly through data tables
 * whose rows give a class name, an input text and the outcome. The two generic tables are run by
 * shared helpers that receive reencoderOf, so a class has to be entered there before a row can
 * name it. The other tests call the classes directly for what a round trip doesn't show: hidden
 * list entries, tag edits, enumeration parsing and the ids collected from a resource map. Encoded
 * results are compared as whole strings, so key order and number format count as much as content.
 * The tests share constant data alone and don't depend on the order they run in.
 */
#include "dto_json_helpers.h"

#include "infrastructure/rest_api/dto/dali_ethernet_dto.h"
#include "infrastructure/rest_api/dto/dali_interface_dto.h"
#include "infrastructure/rest_api/dto/device_scan_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/sensor_group_dto.h"
#include "infrastructure/rest_api/dto/switch_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;

namespace {

/// The decoding and re-encoding of each device data object, by class name.
Reencode reencoderOf(const QString &className)
{
    // Built on the first call and kept for the rest of the run. Every entry points to an
    // instantiation of the same template, which hides the concrete class behind one type; that
    // lets a single test body serve rows of different classes.
    static const QHash<QString, Reencode> table{
        {QStringLiteral("Light"), &reencoded<Light>},
        {QStringLiteral("LightList"), &reencoded<LightList>},
        {QStringLiteral("EventSupport"), &reencoded<EventSupport>},
        {QStringLiteral("Sensor"), &reencoded<Sensor>},
        {QStringLiteral("SensorList"), &reencoded<SensorList>},
        {QStringLiteral("SensorDevice"), &reencoded<SensorDevice>},
        {QStringLiteral("SensorGroup"), &reencoded<SensorGroup>},
        {QStringLiteral("SensorGroupList"), &reencoded<SensorGroupList>},
        {QStringLiteral("Switch"), &reencoded<Switch>},
        {QStringLiteral("SwitchList"), &reencoded<SwitchList>},
        {QStringLiteral("SwitchTechnologyInfo"), &reencoded<SwitchTechnologyInfo>},
        {QStringLiteral("DaliInterfaces"), &reencoded<DaliInterfaces>},
        {QStringLiteral("DaliInstanceDetails"), &reencoded<DaliInstanceDetails>},
        {QStringLiteral("DaliDeviceInformation"), &reencoded<DaliDeviceInformation>},
        {QStringLiteral("DaliEthernetInterfaceDetails"), &reencoded<DaliEthernetInterfaceDetails>},
        {QStringLiteral("DaliEthernetInterfaceDetailsList"),
         &reencoded<DaliEthernetInterfaceDetailsList>},
        {QStringLiteral("DaliEthernetInterfaceUpdateList"),
         &reencoded<DaliEthernetInterfaceUpdateList>},
        {QStringLiteral("DaliEthernetInterfaceUpdateGateway"),
         &reencoded<DaliEthernetInterfaceUpdateGateway>},
        {QStringLiteral("InterfaceDeviceScan"), &reencoded<InterfaceDeviceScan>},
        {QStringLiteral("DeviceScan"), &reencoded<DeviceScan>},
        {QStringLiteral("Item"), &reencoded<Item>},
    };
    // A name without an entry gives a default-constructed Reencode and no error at this point. The
    // className column of a row therefore has to match a key exactly, including case.
    return table.value(className);
}

// The inside of a JSON object without its braces, so that a test can paste it before further keys
// of a device entry. It holds the keys a device needs to decode, and leaves out lampFailure, which
// then reads as null. One test replaces the text "address": 5 in a copy, so the number and the
// spacing here must stay in step with that test.
const char *deviceKeys = R"("daliAddress": {"address": 5, "is24bit": false},
    "deviceIsReachable": true, "serialNumber": "S", "GTIN": "G")";
} // namespace

// Qt Test calls the private slots one by one and pairs a slot with the table of the same name plus
// _data, running it once per row. Renaming one of the two without the other separates the test
// from its rows.
class TestDeviceDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row gives only part of an object's keys, or gives null for one. The output shows what
    // happens to the rest: some keys are left out, others are written with a default such as "",
    // false, -1 or []. Which of the two applies is decided per field, so the expected text is the
    // record of that choice.
    void sparseObjectsEncodeTheirDefaults_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Name and url have no value here and are left out, not written as null. Switch, further
        // down, writes an absent url as an empty text instead.
        QTest::newRow("light summary with id and type")
            << QStringLiteral("Light") << QStringLiteral(R"({"id": "1", "type": "t"})")
            << QStringLiteral(R"({"id":"1","type":"t"})");
        // An empty object is valid input because active falls back to false, and the default is
        // then written out.
        QTest::newRow("empty event support")
            << QStringLiteral("EventSupport") << QStringLiteral("{}")
            << QStringLiteral(R"({"active":false})");
        // Three rules meet here: the keys are put in the object's own order, the absent devices
        // become an empty list, and the empty nested object is decoded by its own rules and gains
        // active.
        QTest::newRow("light list with empty event support")
            << QStringLiteral("LightList")
            << QStringLiteral(R"({"eventSupport": {}, "deviceCount": 1, "actionResend": []})")
            << QStringLiteral(R"({"actionResend":[],"deviceCount":1,"devices":[],)"
                              R"("eventSupport":{"active":false}})");
        // An absent tag list is written as [], while the absent name is dropped.
        QTest::newRow("sensor without tags")
            << QStringLiteral("Sensor") << QStringLiteral(R"({"type": "t", "id": "s"})")
            << QStringLiteral(R"({"id":"s","type":"t","tags":[]})");
        // The default count is -1 and not 0, which keeps "no count given" apart from a list that
        // states it is empty.
        QTest::newRow("empty sensor list") << QStringLiteral("SensorList") << QStringLiteral("{}")
                                           << QStringLiteral(R"({"deviceCount":-1,"devices":[]})");
        // A null list is handled like an absent one and becomes [].
        QTest::newRow("empty sensor group list")
            << QStringLiteral("SensorGroupList") << QStringLiteral(R"({"groups": null})")
            << QStringLiteral(R"({"groupCount":-1,"groups":[]})");
        // The type text selects the motion variant, which brings its own keys motionDetected and
        // motionOperation with their defaults. The order is that of the variant, so devices comes
        // last although deviceCount comes first.
        QTest::newRow("motion sensor group")
            << QStringLiteral("SensorGroup")
            << QStringLiteral(R"({"type": "motionsensorgroup", "deviceCount": 0, "id": "m",
                                  "name": "M"})")
            << QStringLiteral(R"({"deviceCount":0,"id":"m","name":"M","type":"motionsensorgroup",)"
                              R"("url":"","motionDetected":false,"motionOperation":"Single",)"
                              R"("devices":[]})");
        // The default button state is written with its JSON spelling "Released", not with the name
        // of the enumeration member.
        QTest::newRow("switch with id and type")
            << QStringLiteral("Switch") << QStringLiteral(R"({"id": "b", "type": "t"})")
            << QStringLiteral(R"({"id":"b","type":"t","url":"","broadcastConnectionEnabled":false,)"
                              R"("buttonState":"Released"})");
        // The count is required for this list, unlike for SensorList; the failure table holds the
        // same class without it.
        QTest::newRow("switch list without devices")
            << QStringLiteral("SwitchList") << QStringLiteral(R"({"deviceCount": 0})")
            << QStringLiteral(R"({"deviceCount":0,"devices":[]})");
        QTest::newRow("empty switch technology info")
            << QStringLiteral("SwitchTechnologyInfo") << QStringLiteral("{}")
            << QStringLiteral(R"({"location":"","type":"","url":""})");
        // The real number 1.0 is accepted for an integer field and written back as 1. Both lists
        // are absent and come out empty, independent of the counts.
        QTest::newRow("interfaces without lists")
            << QStringLiteral("DaliInterfaces")
            << QStringLiteral(R"({"daliInstancesFoundCount": 0, "daliInstancesCount": 1.0})")
            << QStringLiteral(R"({"daliInstancesCount":1,"daliInstancesFoundCount":0,)"
                              R"("daliInstances":[],"daliInstancesFound":[]})");
        // The blanks around N survive, so texts are not trimmed. The keys arrive in reverse order
        // and are still written in the declared one.
        QTest::newRow("instance details without bus power")
            << QStringLiteral("DaliInstanceDetails")
            << QStringLiteral(R"({"port": 2, "name": " N ", "manualEntry": false,
                                  "macAddress": "m", "ipAddress": "i", "currentlyInUseBy": "u",
                                  "currentlyInUse": true, "daliBusState": "s", "busscanUrl": "b"})")
            << QStringLiteral(R"({"busscanUrl":"b","daliBusState":"s","currentlyInUse":true,)"
                              R"("currentlyInUseBy":"u","ipAddress":"i","macAddress":"m",)"
                              R"("manualEntry":false,"name":" N ","port":2})");
        // This row and the next leave out one of two optional flags in turn. The missing flag
        // stays out of the output and does not turn into false, so "not known" remains distinct
        // from "no".
        QTest::newRow("device information without lamp failure")
            << QStringLiteral("DaliDeviceInformation")
            << QStringLiteral(R"({"GTIN": "G", "serialNumber": "S", "deviceIsReachable": false,
                                  "daliAddress": {"is24bit": true, "address": 3}})")
            << QStringLiteral(R"({"daliAddress":{"address":3,"is24bit":true},)"
                              R"("deviceIsReachable":false,"serialNumber":"S","GTIN":"G"})");
        QTest::newRow("device information without reachability")
            << QStringLiteral("DaliDeviceInformation")
            << QStringLiteral(R"({"GTIN": "G", "serialNumber": "S", "lampFailure": true,
                                  "daliAddress": {"is24bit": true, "address": 3}})")
            << QStringLiteral(R"({"daliAddress":{"address":3,"is24bit":true},)"
                              R"("serialNumber":"S","GTIN":"G","lampFailure":true})");
        // Both missing texts are written as "". The empty currentlyInUseBy given in the input is a
        // value like any other and is kept.
        QTest::newRow("ethernet details without url and host name")
            << QStringLiteral("DaliEthernetInterfaceDetails")
            << QStringLiteral(R"({"name": "n", "currentlyInUse": false, "currentlyInUseBy": "",
                                  "ipAddress": "i", "port": 1, "macAddress": "m",
                                  "manualEntry": true})")
            << QStringLiteral(R"({"name":"n","currentlyInUse":false,"currentlyInUseBy":"",)"
                              R"("ipAddress":"i","port":1,"macAddress":"m","manualEntry":true,)"
                              R"("baseTechUrl":"","hostname":""})");
        // Null is allowed for firmwares alone; a missing gateways list makes decoding fail, as a
        // row of the other table shows.
        QTest::newRow("update list with null firmwares")
            << QStringLiteral("DaliEthernetInterfaceUpdateList")
            << QStringLiteral(R"({"gateways": [], "firmwares": null})")
            << QStringLiteral(R"({"gateways":[],"firmwares":[]})");
        // The key that is read and written ends in a double l. The single-l key counts as unknown
        // and is dropped, so its true is lost and the output shows the default false. Correcting
        // the spelling in the data object would change the JSON format.
        QTest::newRow("update entry with the key spelt with a single l")
            << QStringLiteral("DaliEthernetInterfaceUpdateGateway")
            << QStringLiteral(R"({"hardware": "h", "ip": "i", "isConnected": true, "name": "n",
                                  "updatePossible": true, "version": "v",
                                  "updateSuccessful": true})")
            << QStringLiteral(R"({"hardware":"h","ip":"i","isConnected":true,"name":"n",)"
                              R"("updatePossible":true,"version":"v","updateSuccessfull":false,)"
                              R"("progress":-1})");
        // The count 7.0 becomes 7. The nested device counts move ahead of the two double
        // addressing flags, as the order of the input has no influence.
        QTest::newRow("bus scan with real count")
            << QStringLiteral("InterfaceDeviceScan")
            << QStringLiteral(R"({"active": true, "foundDevices": 7.0, "mode": "partialscan",
                                  "progress": 40, "doubleAddressingDetected": false,
                                  "doubleAddressingDetection": true,
                                  "specificDeviceCount": {"lights": 5, "sensors": 1,
                                                          "switches": 1}})")
            << QStringLiteral(R"({"active":true,"foundDevices":7,"mode":"partialscan",)"
                              R"("progress":40,"specificDeviceCount":{"lights":5,"sensors":1,)"
                              R"("switches":1},"doubleAddressingDetected":false,)"
                              R"("doubleAddressingDetection":true})");
        // Zero counts and an empty item list are real values and are written. Optional keys
        // without a value leave no trace.
        QTest::newRow("device scan without optional keys")
            << QStringLiteral("DeviceScan")
            << QStringLiteral(R"({"active": false, "itemCount": 0, "items": [], "mode": "m",
                                  "order": "o", "specificDeviceCount": {"lights": 0,
                                  "sensors": 0, "switches": 0}})")
            << QStringLiteral(R"({"active":false,"itemCount":0,"items":[],"mode":"m",)"
                              R"("order":"o","specificDeviceCount":{"lights":0,"sensors":0,)"
                              R"("switches":0}})");
        // The absent scan time is written as the number 0, unlike the optional keys of the scan
        // that contains such items.
        QTest::newRow("scan item without scan time")
            << QStringLiteral("Item")
            << QStringLiteral(R"({"id": "i", "isStarted": true, "progress": 5,
                                  "url": "rest/mods/dali/interfaces/if1/busscan"})")
            << QStringLiteral(R"({"id":"i","isStarted":true,"progress":5,)"
                              R"("url":"rest/mods/dali/interfaces/if1/busscan","busScanTime":0})");
    }
    void sparseObjectsEncodeTheirDefaults() { checkReencoding(&reencoderOf); }

    // The inputs are well-formed JSON that does not fit the class. The kind column names the sort
    // of failure expected, so a row does not pass merely because something was thrown: "type"
    // stands for a missing or wrongly typed value, "union" for a discriminator that selects no
    // variant.
    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        // Channels as a whole may be absent, but once given it needs both colours. The missing
        // inner key fails the entire Light; the channels are not silently dropped.
        QTest::newRow("channels without warm white")
            << QStringLiteral("Light") << QStringLiteral(R"({"id": "1", "type": "t",
                                  "channels": {"coldwhite": {"id": "c", "type": "t"}}})")
            << QStringLiteral("type");
        // The count alone is not enough, since actionResend has no default. An empty list is
        // accepted for it, as the table above shows.
        QTest::newRow("light list without action resend")
            << QStringLiteral("LightList") << QStringLiteral(R"({"deviceCount": 1})")
            << QStringLiteral("type");
        // The url is required for this class, whereas a Sensor with the same two keys decodes.
        QTest::newRow("sensor device without url")
            << QStringLiteral("SensorDevice") << QStringLiteral(R"({"id": "s", "type": "t"})")
            << QStringLiteral("type");
        // The first group is valid and still no list results: one failing element fails the whole,
        // and the error of that element comes through with its own kind. "heat" selects no
        // variant, hence "union".
        QTest::newRow("group list with one failing group")
            << QStringLiteral("SensorGroupList")
            << QStringLiteral(R"({"groups": [{"type": "lightsensorgroup", "deviceCount": 0,
                                  "id": "g", "name": "N"}, {"type": "heat", "deviceCount": 0,
                                  "id": "h", "name": "H"}]})")
            << QStringLiteral("union");
        // An empty device list does not stand in for the count, which is not derived from the
        // list.
        QTest::newRow("switch list without count")
            << QStringLiteral("SwitchList") << QStringLiteral(R"({"devices": []})")
            << QStringLiteral("type");
        QTest::newRow("interfaces without count")
            << QStringLiteral("DaliInterfaces")
            << QStringLiteral(R"({"daliInstancesFoundCount": 0})") << QStringLiteral("type");
        // Keys are matched by exact case. The lower-case key is ignored as unknown, which leaves
        // the required "GTIN" without a value.
        QTest::newRow("device information with lower-case gtin")
            << QStringLiteral("DaliDeviceInformation")
            << QStringLiteral(R"({"gtin": "G", "serialNumber": "S", "deviceIsReachable": false,
                                  "daliAddress": {"is24bit": true, "address": 3}})")
            << QStringLiteral("type");
        QTest::newRow("ethernet list without interfaces in use")
            << QStringLiteral("DaliEthernetInterfaceDetailsList")
            << QStringLiteral(R"({"availableInstances": []})") << QStringLiteral("type");
        QTest::newRow("update list without gateways")
            << QStringLiteral("DaliEthernetInterfaceUpdateList")
            << QStringLiteral(R"({"firmwares": []})") << QStringLiteral("type");
        // Only one of the two similarly named flags is given. They are separate required fields,
        // and the first does not cover the second.
        QTest::newRow("bus scan without double addressing detection")
            << QStringLiteral("InterfaceDeviceScan")
            << QStringLiteral(R"({"active": true, "foundDevices": 7, "mode": "m", "progress": 4,
                                  "doubleAddressingDetected": false,
                                  "specificDeviceCount": {"lights": 5, "sensors": 1,
                                                          "switches": 1}})")
            << QStringLiteral("type");
        // Digits inside a text are not converted. The number 7.0 passes in the other table, the
        // text "7" does not, so the leniency covers number formats and not types.
        QTest::newRow("bus scan count as text")
            << QStringLiteral("InterfaceDeviceScan")
            << QStringLiteral(R"({"active": true, "foundDevices": "7", "mode": "m", "progress": 4,
                                  "doubleAddressingDetected": false,
                                  "doubleAddressingDetection": false,
                                  "specificDeviceCount": {"lights": 5, "sensors": 1,
                                                          "switches": 1}})")
            << QStringLiteral("type");
        QTest::newRow("device scan without items")
            << QStringLiteral("DeviceScan")
            << QStringLiteral(R"({"active": false, "itemCount": 0, "mode": "m", "order": "o",
                                  "specificDeviceCount": {"lights": 0, "sensors": 0,
                                  "switches": 0}})")
            << QStringLiteral("type");
    }
    void decodingFails() { checkDecodingFailure(&reencoderOf); }

    // Covers an object that is built in code and sent, so there is no decoding to compare against
    // and the JSON is checked directly.
    void requestBodyOfInterfacesToUse()
    {
        // The first interface leaves out the address and the second sets it, which shows both
        // forms in one body. The member interfaces appears in the JSON under the different key
        // ethernetDevicesToUse.
        const PostDeviceInterfaces body(
            {.interfaces = {PostDeviceInterface({.macAddress = QStringLiteral("AA:BB"), .port = 1}),
                            PostDeviceInterface({.macAddress = QStringLiteral("CC:DD"),
                                                 .port = 2,
                                                 .ipAddress = QStringLiteral("10.0.0.5")})}});
        QCOMPARE(dumped(body.toJson()),
                 QStringLiteral(R"({"ethernetDevicesToUse":[{"macAddress":"AA:BB","port":1},)"
                                R"({"macAddress":"CC:DD","port":2,"ipAddress":"10.0.0.5"}]})"));
        // The start is enough here, because it shows that the text form uses the member name
        // interfaces and not the JSON key.
        QVERIFY(body.toString().startsWith(
            QStringLiteral("PostDeviceInterfaces(interfaces: [PostDeviceInterface(macAddress: ")));
    }

    // Filtering applies to what devices() returns, not to what the object stores.
    void sensorListHidesTheBroadcastSensor()
    {
        // Of the four sensors just number 2 carries the exact name that is hidden. Number 3 has no
        // name and must not be mistaken for it, and number 4 differs in case alone, so the
        // comparison is case-sensitive.
        const SensorList list = SensorList::fromJson(parse(QStringLiteral(
            R"({"devices": [{"id": "1", "type": "t", "name": "Hall"},
                            {"id": "2", "type": "t", "name": "DALI broadcast sensor"},
                            {"id": "3", "type": "t"},
                            {"id": "4", "type": "t", "name": "dali broadcast sensor"}]})")));
        QStringList visible;
        for (const Sensor &sensor : list.devices()) {
            visible.append(sensor.id());
        }
        QCOMPARE(visible,
                 (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
        // deviceList() still holds all four, and encoding writes all four, so decoding and
        // re-encoding loses nothing. The count stays at its default -1 because the input has none;
        // it is not calculated from either list.
        QCOMPARE(list.deviceList().size(), 4);
        QCOMPARE(list.deviceCount(), -1);
        QCOMPARE(list.toJson()["devices"].size(), 4U);
    }

    // The user description is kept as a tag of the form UserDescription=text within the tag list.
    // The rows cover an existing tag, a missing one, a missing description and entries that are
    // not tags.
    void setUserDescription_data()
    {
        QTest::addColumn<QStringList>("tags");
        // QFETCH checks the type against the column at run time, so the test has to fetch exactly
        // std::optional<QString> and not a plain QString.
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<QStringList>("expected");
        // The tag keeps its position in the middle; removing it and appending the new one would
        // give a different order and fail.
        QTest::newRow("replaces in place")
            << QStringList{QStringLiteral("type=foo"), QStringLiteral("UserDescription=Old"),
                           QStringLiteral("icon=x")}
            << std::optional<QString>(QStringLiteral("New"))
            << QStringList{QStringLiteral("type=foo"), QStringLiteral("UserDescription=New"),
                           QStringLiteral("icon=x")};
        QTest::newRow("appends") << QStringList{QStringLiteral("type=foo")}
                                 << std::optional<QString>(QStringLiteral("New"))
                                 << QStringList{QStringLiteral("type=foo"),
                                                QStringLiteral("UserDescription=New")};
        // A missing description does not remove or skip the tag. The result holds the tag with
        // nothing after the equals sign, even when the list was empty before.
        QTest::newRow("null description") << QStringList{} << std::optional<QString>()
                                          << QStringList{QStringLiteral("UserDescription=")};
        // An edit rebuilds the list from entries that can be read as tags. "garbage" is lost,
        // while "a: b" is kept with its original spelling, so changing the description can also
        // shorten the list.
        QTest::newRow("drops texts that are no tags")
            << QStringList{QStringLiteral("garbage"), QStringLiteral("a: b")}
            << std::optional<QString>(QStringLiteral("Hall"))
            << QStringList{QStringLiteral("a: b"), QStringLiteral("UserDescription=Hall")};
    }
    void setUserDescription()
    {
        QFETCH(QStringList, tags);
        QFETCH(std::optional<QString>, description);
        QFETCH(QStringList, expected);
        const Sensor sensor(
            {.id = QStringLiteral("s"), .type = QStringLiteral("t"), .tagList = tags});
        // The call returns a changed copy. The last comparison makes sure that the original still
        // has its old tags.
        const Sensor changed = sensor.setUserDescription(description);
        QCOMPARE(changed.tagList(), expected);
        // QString treats null and empty as equal in comparisons, so the row without a description
        // passes whichever of the two is read back.
        QCOMPARE(changed.userDescription(), description.value_or(QString()));
        QCOMPARE(sensor.tagList(), tags);
    }

    // This static function takes raw text, so it has to deal with parsing as well as with the
    // shape of the result. Each failure leaves it as an exception; false is not used to mean
    // "unknown".
    void motionDetected()
    {
        QCOMPARE(Sensor::motionDetected(QStringLiteral(R"({"id": "1", "motionDetected": true})")),
                 true);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 Sensor::motionDetected(QStringLiteral(R"({"id": "1"})")));
        // The text is valid JSON, but its root is a list, which has no key to look up. It fails
        // with the same type as a missing key.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Sensor::motionDetected(QStringLiteral("[true]")));
        // Text that is not JSON fails earlier, in the parser, and its exception passes through
        // unchanged. A caller that catches JsonTypeError alone would miss it.
        QVERIFY_THROWS_EXCEPTION(Json::parse_error,
                                 Sensor::motionDetected(QStringLiteral("no json")));
    }

    // Decoding is strict about the button state where buttonStateFromString, tested next, is
    // lenient.
    void switchDefaultsAndButtonState()
    {
        const Switch button =
            Switch::fromJson(parse(QStringLiteral(R"({"id": "b", "type": "t"})")));
        QCOMPARE(
            dumped(button.toJson()),
            QStringLiteral(R"({"id":"b","type":"t","url":"","broadcastConnectionEnabled":false,)"
                           R"("buttonState":"Released"})"));
        // The text form differs from the JSON in two ways: the absent name appears as null, and
        // the state is given by its member name released.
        QVERIFY(button.toString().startsWith(QStringLiteral(
            "Switch(id: b, type: t, name: null, url: , broadcastConnectionEnabled: false, "
            "buttonState: ButtonState.released")));
        QCOMPARE(Switch::fromJson(parse(QStringLiteral(
                                      R"({"id": "b", "type": "t", "buttonState": "LongPressed"})")))
                     .buttonState(),
                 ButtonState::longPressed);
        // The lower-case spelling is refused during decoding. Only an absent state falls back to
        // released; a wrong one is an error.
        QVERIFY_THROWS_EXCEPTION(
            JsonArgumentError, Switch::fromJson(parse(QStringLiteral(
                                   R"({"id": "b", "type": "t", "buttonState": "longpressed"})"))));
    }

    // The function ignores case and answers released for whatever it does not recognise, so it has
    // no way of reporting a failure.
    void buttonStateFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ButtonState>("expected");
        QTest::newRow("wire text") << QStringLiteral("LongPressed") << ButtonState::longPressed;
        QTest::newRow("lower case") << QStringLiteral("longpressed") << ButtonState::longPressed;
        QTest::newRow("upper case") << QStringLiteral("LONGPRESSED") << ButtonState::longPressed;
        QTest::newRow("mixed case")
            << QStringLiteral("dOUBLEcLICKED") << ButtonState::doubleClicked;
        // The long s is already lower case; only case folding would read it as "s".
        QTest::newRow("long s is no s")
            << QString::fromUtf8("pre\u017f\u017fed") << ButtonState::released;
        // An empty text takes the same fallback as an unknown one and is no special error.
        QTest::newRow("empty") << QString() << ButtonState::released;
        QTest::newRow("unknown") << QStringLiteral("held") << ButtonState::released;
    }
    void buttonStateFromString()
    {
        QFETCH(QString, text);
        QFETCH(ButtonState, expected);
        // The full qualification is needed because this slot has the same name. Inside the class
        // the short name would find the slot, which takes no arguments.
        QCOMPARE(orbilume::infrastructure::dto::buttonStateFromString(text), expected);
    }

    // The id is what follows the last slash. Without a slash that is the whole text, and after a
    // trailing slash it is empty, which a caller has to expect.
    void idFromTechUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("path") << QStringLiteral("rest/mods/dali/interfaces/uart__dev_ttyAPP0")
                              << QStringLiteral("uart__dev_ttyAPP0");
        QTest::newRow("no slash") << QStringLiteral("eth0") << QStringLiteral("eth0");
        QTest::newRow("trailing slash") << QStringLiteral("rest/x/") << QString();
    }
    void idFromTechUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(DaliInstance::idFromTechUrl(url), id);
    }

    // The short circuit state is a text field, although its content looks like a flag.
    void daliInstanceStatesAreTexts()
    {
        // The placeholder has no quotes around it, so the argument decides the JSON type: "true"
        // with its own quotes gives a text, the bare word gives a boolean.
        const QString base = QStringLiteral(
            R"({"baseTechUrl": "u", "busShortCircuit": %1, "connectionState": "connected",
                "daliInstanceType": "uart", "setupInformation": ""})");
        QCOMPARE(
            DaliInstance::fromJson(parse(base.arg(QStringLiteral("\"true\"")))).busShortCircuit(),
            QStringLiteral("true"));
        // A real boolean is refused and not turned into the text "true".
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 DaliInstance::fromJson(parse(base.arg(QStringLiteral("true")))));
    }

    // Runs in two stages: the full map fails because of a single device, and the same map without
    // that device gives the ids. Device d1 is given address 5 and d3 address 6, so the result
    // shows which of them supplied an entry.
    void deviceInformationListFromResourceMap()
    {
        // Device resources beside the interfaces entry: light, two sensors and
        // a five-piece instance url give four ids; interface and bus-scan
        // resources and malformed instance urls add nothing; a later resource
        // naming the same id replaces the value in its place.
        const QString map =
            QStringLiteral(R"({
            "rest/mods/dali/interfaces": {"daliInstancesCount": 1},
            "rest/mods/dali/interfaces/if1": {"publicUrl": "rest/devices/lights/ignored"},
            "rest/mods/dali/interfaces/if1/busscan": {"publicUrl": "rest/devices/lights/ignored2"},
            "rest/mods/dali/interfaces/if1/devices/d1": {%1,
                "publicUrl": "rest/devices/lights/L1",
                "publicBrightnessSensorUrl": "rest/devices/controls/sensors/S1",
                "publicMovementSensorUrl": "rest/devices/controls/sensors/S2",
                "instances": [{"instanceUrl": "rest/devices/controls/inputs/I1"},
                              {"instanceUrl": "rest/devices/controls/I2"},
                              {"instanceUrl": "rest/devices/controls/inputs/I3/x"}]},
            "rest/devices/lights": {},
            "rest/mods/dali/interfaces/if2/devices/d2": {"publicUrl": "rest/devices/lights/L9"},
            "rest/mods/dali/interfaces/if1/devices/d3": {%2, "publicUrl": "rest/devices/lights/S1",
                "buttonParameters": [{"publicUrl": "rest/devices/controls/switches/B1"}, {}]}
        })")
                .arg(QLatin1StringView(deviceKeys), QString::fromLatin1(deviceKeys)
                                                        .replace(QStringLiteral("\"address\": 5"),
                                                                 QStringLiteral("\"address\": 6")));
        // The entry d2 has a usable light url but none of the required device keys. An incomplete
        // device is not skipped; it fails the whole list.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, DaliDeviceInformationList::fromJson(parse(map)));

        // The search text has to match the line in the map character for character, including the
        // final comma. If they drift apart, nothing is replaced and the next decoding throws.
        const QString sound = QString(map).replace(
            QStringLiteral(
                R"("rest/mods/dali/interfaces/if2/devices/d2": {"publicUrl": "rest/devices/lights/L9"},)"),
            QString());
        const DaliDeviceInformationList list = DaliDeviceInformationList::fromJson(parse(sound));
        QStringList ids;
        for (const auto &[id, information] : list.deviceInformations()) {
            // Joining id and address lets a single list comparison check the order and the values
            // together.
            ids.append(id + QLatin1Char('=')
                       + QString::number(information.daliAddress().address()));
        }
        // Device d1 yields L1, S1, S2 and I1 with address 5. Of its instance urls just the one for
        // I1 has five pieces; the others have four and six. Then d3 names S1 again, which changes
        // its value to 6 but leaves it in second place, and adds B1 from its button parameters.
        // The empty button entry adds nothing.
        QCOMPARE(ids, (QStringList{QStringLiteral("L1=5"), QStringLiteral("S1=6"),
                                   QStringLiteral("S2=5"), QStringLiteral("I1=5"),
                                   QStringLiteral("B1=6")}));
        // The text form lists the entries in the same order. Stopping after S1 is enough to show
        // one complete device and its successor.
        QVERIFY(list.toString().startsWith(QStringLiteral(
            "DaliDeviceInformationList(deviceInformations: {L1: DaliDeviceInformation(daliAddress: "
            "DaliAddress(address: 5, is24bit: false), deviceIsReachable: true, serialNumber: S, "
            "gtin: G, lampFailure: null), S1: ")));
    }

    // The interfaces entry decides where devices are looked for. Device entries inside it are used
    // alone; if it has none, as in the later cases with {}, the entries beside it are read.
    void deviceInformationListSources()
    {
        // Nested inside the interfaces entry; resources beside it are then ignored.
        const QString nested = QStringLiteral(R"({"rest/mods/dali/interfaces": {
            "rest/mods/dali/interfaces/if1/devices/d1": {%1, "publicUrl": "rest/devices/lights/L1"}},
            "rest/mods/dali/interfaces/if1/devices/d2": {%1, "publicUrl": "rest/devices/lights/L2"}})")
                                   .arg(QLatin1StringView(deviceKeys));
        const auto list = DaliDeviceInformationList::fromJson(parse(nested));
        QCOMPARE(list.deviceInformations().keys().toVector(),
                 std::vector<QString>{QStringLiteral("L1")});

        // A map without the interfaces entry is an error and does not give an empty list.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, DaliDeviceInformationList::fromJson(
                                                    parse(QStringLiteral(R"({"rest": {}})"))));
        // The url "rest/devices" has two pieces, too few to hold an id. The device also lacks its
        // required keys, yet the error is std::out_of_range and not JsonTypeError, so the url is
        // taken apart before the device is decoded.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 DaliDeviceInformationList::fromJson(parse(QStringLiteral(
                                     R"({"rest/mods/dali/interfaces": {},
                    "rest/mods/dali/interfaces/if1/devices/d1": {"publicUrl": "rest/devices"}})"))));
        // A device lacking "GTIN" fails once an id is taken from it.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 DaliDeviceInformationList::fromJson(parse(QStringLiteral(
                                     R"({"rest/mods/dali/interfaces": {},
                    "rest/mods/dali/interfaces/if1/devices/d1": {"publicUrl": "rest/devices/lights/L",
                    "daliAddress": {"address": 1, "is24bit": true}, "deviceIsReachable": true,
                    "serialNumber": "S", "gtin": "G"}})"))));
    }

    // Entries keep the order in which they were found, as the ids above show, but that order is no
    // part of the value. Both maps hold the same devices A and B, once in each order.
    void deviceInformationListEqualityIgnoresOrder()
    {
        const QString a = QStringLiteral(R"({"rest/mods/dali/interfaces": {},
            "rest/mods/dali/interfaces/i/devices/1": {%1, "publicUrl": "rest/devices/lights/A"},
            "rest/mods/dali/interfaces/i/devices/2": {%1, "publicUrl": "rest/devices/lights/B"}})")
                              .arg(QLatin1StringView(deviceKeys));
        const QString b = QStringLiteral(R"({"rest/mods/dali/interfaces": {},
            "rest/mods/dali/interfaces/i/devices/2": {%1, "publicUrl": "rest/devices/lights/B"},
            "rest/mods/dali/interfaces/i/devices/1": {%1, "publicUrl": "rest/devices/lights/A"}})")
                              .arg(QLatin1StringView(deviceKeys));
        const auto first = DaliDeviceInformationList::fromJson(parse(a));
        const auto second = DaliDeviceInformationList::fromJson(parse(b));
        QCOMPARE(first, second);
        // Equal objects must have equal hashes, or a QHash or QSet could hold the same list twice.
        // The hash therefore must not depend on the order of the entries either.
        QCOMPARE(qHash(first), qHash(second));
    }
};

// The generated main function creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDeviceDtos)
#include "tst_device_dtos.moc"
