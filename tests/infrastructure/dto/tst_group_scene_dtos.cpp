/*
 * Checks how group, scene, light parameter, caller and tag objects are read from JSON and written
 * back. Most rows name a class as text, and a lookup finds its decode-and-encode function, which
 * the shared checks run on the row's input. Together the rows pin down which keys are required,
 * which get a default and which are simply left out when absent. Callers get extra tests because
 * their "type" key decides which of two variants is created. Tags are tested from the single text
 * up to the map, in which a later tag replaces an earlier one with the same key.
 */
#include "dto_json_helpers.h"

#include "infrastructure/rest_api/dto/group_dto.h"
#include "infrastructure/rest_api/dto/light_parameter_dto.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/dto/tag.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;

namespace {

// Resolves the className column for both table-driven JSON tests. An unlisted name gives a
// default-constructed Reencode, so a new class has to be added here before a row can use it. The
// unnamed namespace lets other test sources have a function of the same name.
Reencode reencoderOf(const QString &className)
{
    static const QHash<QString, Reencode> table{
        {QStringLiteral("GroupList"), &reencoded<GroupList>},
        {QStringLiteral("GroupInformation"), &reencoded<GroupInformation>},
        {QStringLiteral("GroupInformationSceneMemory"), &reencoded<GroupInformationSceneMemory>},
        {QStringLiteral("LightParameterOnOff"), &reencoded<LightParameterOnOff>},
        {QStringLiteral("LightParameterLevelControl"), &reencoded<LightParameterLevelControl>},
        {QStringLiteral("LightParameterColorControl"), &reencoded<LightParameterColorControl>},
        {QStringLiteral("IdentifySceneMemory"), &reencoded<IdentifySceneMemory>},
        {QStringLiteral("SceneList"), &reencoded<SceneList>},
        {QStringLiteral("Scene"), &reencoded<Scene>},
        {QStringLiteral("SceneCaller"), &reencoded<SceneCaller>},
        {QStringLiteral("SwitchCaller"), &reencoded<SwitchCaller>},
        {QStringLiteral("SceneCallerList"), &reencoded<SceneCallerList>},
    };
    return table.value(className);
}

// Shared by the encoding, equality and tag tests, so a change here affects all three. The keys are
// in reverse order, one device has no name, and the scene memory parts omit some fields, to
// exercise sorting and defaults together.
const char *groupDetails = R"({
    "tags": ["color: -16711936", "note=x"],
    "scenes": [{"sceneMemory": {"identify": {"identifyTime": 5, "identify": true},
                                "levelcontrol": {"perceivedBrightness": 40, "level": 200,
                                                 "levelMin": 85},
                                "colorcontrol": {"colorTemperature": 3000},
                                "onoff": {"on": true}},
                "url": "rest/devices/scenes/s1", "name": "Work", "id": "s1"}],
    "actions": [{"url": "rest/devices/lights/groups/g1/onoff", "type": "onoff"}],
    "devices": [{"type": "emergencylight", "id": "l2"}, {"name": "Desk", "type": "light",
                                                         "id": "l1"}],
    "deviceComponent": {"active": true},
    "eventSupport": {"active": true},
    "sceneCount": 1, "deviceCount": 2, "actionCount": 1,
    "type": "dimmablegroup", "name": "Office", "id": "g1"})";

// Expected encoding of the text above. Keys are reordered but list elements are not, so l2 stays
// before l1. Absent numbers in colorcontrol and identify become -1 and lastColorSetBy becomes
// empty, whereas the nameless device gets no name key.
const char *groupDetailsEncoded =
    R"({"id":"g1","name":"Office","type":"dimmablegroup","actionCount":1,"deviceCount":2,)"
    R"("sceneCount":1,"eventSupport":{"active":true},"deviceComponent":{"active":true},)"
    R"("devices":[{"id":"l2","type":"emergencylight"},{"id":"l1","type":"light","name":"Desk"}],)"
    R"("actions":[{"type":"onoff","url":"rest/devices/lights/groups/g1/onoff"}],)"
    R"("scenes":[{"id":"s1","name":"Work","url":"rest/devices/scenes/s1","sceneMemory":{)"
    R"("onoff":{"on":true},)"
    R"("colorcontrol":{"saturation":-1,"hue":-1,"colorTemperature":3000,"lastColorSetBy":""},)"
    R"("levelcontrol":{"levelMin":85,"level":200,"perceivedBrightness":40},)"
    R"("identify":{"identify":true,"identifyTime":5,"remainingTime":-1}}}],)"
    R"("tags":["color: -16711936","note=x"]})";

// Builds a caller with optional JSON fragments before and after the fixed fields. The commas
// belong to the fragments: type must end with one and extra must begin with one. An empty type
// gives a caller without a "type" key.
QString caller(const char *type, const char *extra = "")
{
    // Passing both fragments in one arg() call replaces the two markers in a single pass, so a
    // percent marker inside the first fragment would not be taken for a place to insert the
    // second.
    return QStringLiteral(R"({%1"name": "C", "id": "c1", "active": true%2})")
        .arg(QString::fromUtf8(type), QString::fromUtf8(extra));
}

} // namespace

// Slots ending in _data supply the rows for the slot with the same name before it; the others run
// once. Column names must agree with those fetched in the test.
class TestGroupSceneDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodingFollowsDeclarationOrder_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("group details with every part")
            << QStringLiteral("GroupInformation") << QString::fromUtf8(groupDetails)
            << QString::fromUtf8(groupDetailsEncoded);
        // Absent texts become empty and absent counts become -1, but the absent optional lists
        // such as devices and scenes are not written at all.
        QTest::newRow("group details with only tags")
            << QStringLiteral("GroupInformation") << QStringLiteral(R"({"tags": []})")
            << QStringLiteral(R"({"id":"","name":"","type":"","actionCount":-1,)"
                              R"("deviceCount":-1,"sceneCount":-1,"tags":[]})");
        // An empty device list is kept as [], which distinguishes it from an absent one. Tags
        // behave differently: they are absent here and are still written as [].
        QTest::newRow("group details with empty device list")
            << QStringLiteral("GroupInformation") << QStringLiteral(R"({"devices": []})")
            << QStringLiteral(R"({"id":"","name":"","type":"","actionCount":-1,)"
                              R"("deviceCount":-1,"sceneCount":-1,"devices":[],"tags":[]})");
        // An empty eventSupport object counts as present and is written with active false. In the
        // next row the key is absent and stays absent.
        QTest::newRow("group list without groups and count")
            << QStringLiteral("GroupList") << QStringLiteral(R"({"eventSupport": {}})")
            << QStringLiteral(R"({"groupCount":-1,"groups":[],"eventSupport":{"active":false}})");
        // The group entry has all five required keys, in reverse order. 3.0 is accepted as a count
        // and written as the integer 3.
        QTest::newRow("group list entry in reverse key order")
            << QStringLiteral("GroupList")
            << QStringLiteral(R"({"groups": [{"deviceCount": 3.0, "type": "colorgroup",
                                  "url": "/g", "name": "N", "id": "g"}], "groupCount": 1})")
            << QStringLiteral(R"({"groupCount":1,"groups":[{"id":"g","name":"N","url":"/g",)"
                              R"("type":"colorgroup","deviceCount":3}]})");
        QTest::newRow("scene memory with nulls")
            << QStringLiteral("GroupInformationSceneMemory")
            << QStringLiteral(R"({"onoff": null, "colorcontrol": null, "extra": 1})")
            << QStringLiteral("{}");
        // The two parts treat missing fields differently: colorcontrol fills in -1 and an empty
        // text, while levelcontrol stays an empty object.
        QTest::newRow("scene memory with empty parts")
            << QStringLiteral("GroupInformationSceneMemory")
            << QStringLiteral(R"({"levelcontrol": {}, "colorcontrol": {}})")
            << QStringLiteral(R"({"colorcontrol":{"saturation":-1,"hue":-1,)"
                              R"("colorTemperature":-1,"lastColorSetBy":""},"levelcontrol":{}})");
        // A null state is read as false here. The on/off part of a scene memory is stricter and
        // fails when "on" is missing.
        QTest::newRow("on/off with null state")
            << QStringLiteral("LightParameterOnOff") << QStringLiteral(R"({"on": null})")
            << QStringLiteral(R"({"on":false})");
        // The three missing levels become -1, while the read-only flag has no default and is left
        // out; the next row shows it being written last when given.
        QTest::newRow("level with only level")
            << QStringLiteral("LightParameterLevelControl") << QStringLiteral(R"({"level": 120})")
            << QStringLiteral(R"({"level":120,"maxLevel":-1,"minLevel":-1,)"
                              R"("perceivedBrightness":-1})");
        QTest::newRow("level with read-only flag")
            << QStringLiteral("LightParameterLevelControl")
            << QStringLiteral(R"({"readOnly": true, "level": 120})")
            << QStringLiteral(R"({"level":120,"maxLevel":-1,"minLevel":-1,)"
                              R"("perceivedBrightness":-1,"readOnly":true})");
        // The missing colour temperature is written as an object full of -1, not dropped.
        // Lightness is there because the input has it, and the false readOnly flag is kept, since
        // false is not the same as absent.
        QTest::newRow("colour without colour temperature")
            << QStringLiteral("LightParameterColorControl")
            << QStringLiteral(R"({"readOnly": false, "lightness": {"value": 3, "maximum": 9,
                                  "minimum": 1}, "hsActive": true})")
            << QStringLiteral(R"({"colorTemperature":{"minimum":-1,"maximum":-1,"value":-1},)"
                              R"("hsActive":true,"lightness":{"minimum":1,"maximum":9,"value":3},)"
                              R"("readOnly":false})");
        QTest::newRow("identify without remaining time")
            << QStringLiteral("IdentifySceneMemory")
            << QStringLiteral(R"({"identifyTime": 10, "identify": false})")
            << QStringLiteral(R"({"identify":false,"identifyTime":10,"remainingTime":-1})");
        // Even without input, lastScene is written as an object with two empty texts, so its key
        // is always part of the encoding.
        QTest::newRow("empty scene list")
            << QStringLiteral("SceneList") << QStringLiteral("{}")
            << QStringLiteral(R"({"scenes":[],"lastScene":{"id":"","datetime":""},)"
                              R"("sceneCount":-1,"defaultScenesList":[]})");
        // The date is carried as plain text and must come back unchanged. Tags also stay in the
        // form in which they were received.
        QTest::newRow("scene list in reverse key order")
            << QStringLiteral("SceneList")
            << QStringLiteral(R"({"defaultScenesList": ["s1"], "sceneCount": 1,
                                  "lastScene": {"datetime": "2024-01-01 08:00", "id": "s1"},
                                  "scenes": [{"subScenes": ["s2"], "tags": ["type=scenegroup"],
                                              "name": "All", "id": "s1"}]})")
            << QStringLiteral(R"({"scenes":[{"id":"s1","name":"All","tags":["type=scenegroup"],)"
                              R"("subScenes":["s2"]}],"lastScene":{"id":"s1",)"
                              R"("datetime":"2024-01-01 08:00"},"sceneCount":1,)"
                              R"("defaultScenesList":["s1"]})");
        QTest::newRow("scene without tags and sub-scenes")
            << QStringLiteral("Scene") << QStringLiteral(R"({"name": "N", "id": "s"})")
            << QStringLiteral(R"({"id":"s","name":"N","tags":[],"subScenes":[]})");
        // The type "switchcaller" selects the variant with devices and scenes, which writes both
        // lists even when the input has neither.
        QTest::newRow("switch caller without devices and scenes")
            << QStringLiteral("SceneCaller") << caller(R"("type": "switchcaller", )")
            << QStringLiteral(R"({"active":true,"id":"c1","name":"C","type":"switchcaller",)"
                              R"("url":"","devices":[],"scenes":[]})");
        // A sensor caller has no device list, so the "devices" key in the input is ignored and
        // does not reappear in the output.
        QTest::newRow("sensor caller is the plain caller")
            << QStringLiteral("SceneCaller")
            << caller(R"("type": "sensorcaller", "devices": [], )", R"(, "url": "u")")
            << QStringLiteral(
                   R"({"active":true,"id":"c1","name":"C","type":"sensorcaller","url":"u"})");
        // Without a type the plain variant is used, and the substitute value unknownType is
        // written out. The null type in the next row leads to the same result.
        QTest::newRow("caller without type")
            << QStringLiteral("SceneCaller") << caller("")
            << QStringLiteral(
                   R"({"active":true,"id":"c1","name":"C","type":"unknownType","url":""})");
        QTest::newRow("caller with null type")
            << QStringLiteral("SceneCaller") << caller(R"("type": null, )")
            << QStringLiteral(
                   R"({"active":true,"id":"c1","name":"C","type":"unknownType","url":""})");
        // Reading a SwitchCaller directly does not look at the type to choose a variant:
        // "appcaller" is kept as it is, and devices and scenes are still read. The choice by type
        // belongs to SceneCaller.
        QTest::newRow("switch caller read directly whatever its type")
            << QStringLiteral("SwitchCaller")
            << caller(R"("type": "appcaller", "scenes": [{"url": "u", "name": "S", "id": "s"}],
                         "devices": [{"url": "d", "name": "B", "type": "switch", "id": "b"}], )")
            << QStringLiteral(R"({"active":true,"id":"c1","name":"C","type":"appcaller","url":"",)"
                              R"("devices":[{"id":"b","type":"switch","name":"B","url":"d"}],)"
                              R"("scenes":[{"id":"s","name":"S","url":"u"}]})");
        // The map must keep the order of the input, "b" before "a"; a sorted container would swap
        // them. Each entry, in the list and in the map, is written with the keys of its own
        // variant, so only switch callers have devices and scenes.
        QTest::newRow("caller list keeps each variant's keys")
            << QStringLiteral("SceneCallerList")
            << QStringLiteral(R"({"rest/devices/scenes/scenecallers": {
                                      "b": {"type": "appcaller", "name": "A", "id": "a",
                                            "active": false},
                                      "a": {"type": "switchcaller", "name": "S", "id": "s",
                                            "active": true}},
                                  "callers": [{"type": "switchcaller", "name": "S", "id": "s",
                                               "active": true}],
                                  "callerCount": 2})")
            << QStringLiteral(R"({"callerCount":2,"callers":[{"active":true,"id":"s","name":"S",)"
                              R"("type":"switchcaller","url":"","devices":[],"scenes":[]}],)"
                              R"("rest/devices/scenes/scenecallers":{)"
                              R"("b":{"active":false,"id":"a","name":"A","type":"appcaller",)"
                              R"("url":""},"a":{"active":true,"id":"s","name":"S",)"
                              R"("type":"switchcaller","url":"","devices":[],"scenes":[]}}})");
        QTest::newRow("caller list without callers")
            << QStringLiteral("SceneCallerList") << QStringLiteral(R"({"callerCount": 0})")
            << QStringLiteral(R"({"callerCount":0,"callers":[],)"
                              R"("rest/devices/scenes/scenecallers":{}})");
    }
    void encodingFollowsDeclarationOrder() { checkReencoding(&reencoderOf); }

    // Two kinds of failure are told apart: "type" for missing keys and values of the wrong JSON
    // type, and "argument" for a caller type that cannot be matched to a known one.
    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        // A complete group stands before the placeholder, so the faulty entry is second. The list
        // must fail as a whole and may not return just the good first entry.
        const QString entry = QStringLiteral(
            R"({"groups": [{"id": "g", "name": "N", "url": "/g", "type": "t", "deviceCount": 1},
                           %1]})");
        const QString complete =
            QStringLiteral(R"("id": "h", "name": "N", "url": "/h", "type": "t", "deviceCount": 1)");
        // Each required key is set to null by appending it a second time, for example "id": "h"
        // followed at the end by "id": null. The row depends on the parser keeping the last value
        // of a repeated key.
        for (const char *key : {"id", "name", "url", "type", "deviceCount"}) {
            const QString withoutKey = QStringLiteral("{") + complete + QStringLiteral(", \"")
                                       + QString::fromUtf8(key) + QStringLiteral("\": null}");
            // addRow formats the name like printf, so every key gets a distinct row name that
            // shows up in the test log.
            QTest::addRow("group entry with null %s", key)
                << QStringLiteral("GroupList") << entry.arg(withoutKey) << QStringLiteral("type");
        }
        QTest::newRow("group entry without device count")
            << QStringLiteral("GroupList")
            << entry.arg(QStringLiteral(R"({"id": "h", "name": "N", "url": "/h", "type": "t"})"))
            << QStringLiteral("type");
        // The text "1" is not converted to a number, although 3.0 is accepted as a count in the
        // encoding table.
        QTest::newRow("group entry with count as text")
            << QStringLiteral("GroupList")
            << entry.arg(QStringLiteral(
                   R"({"id": "h", "name": "N", "url": "/h", "type": "t", "deviceCount": "1"})"))
            << QStringLiteral("type");
        // The sceneMemory object itself is required for a scene within a group, even though its
        // four parts may be missing.
        QTest::newRow("group scene without scene memory")
            << QStringLiteral("GroupInformation")
            << QStringLiteral(R"({"scenes": [{"id": "s", "name": "S", "url": "u"}]})")
            << QStringLiteral("type");
        // A group's device needs id and type; the name is optional, as the emergency light in the
        // shared input shows.
        QTest::newRow("group device without type")
            << QStringLiteral("GroupInformation") << QStringLiteral(R"({"devices": [{"id": "l"}]})")
            << QStringLiteral("type");
        QTest::newRow("scene on/off memory without on")
            << QStringLiteral("GroupInformationSceneMemory") << QStringLiteral(R"({"onoff": {}})")
            << QStringLiteral("type");
        QTest::newRow("identify without identify time")
            << QStringLiteral("IdentifySceneMemory") << QStringLiteral(R"({"identify": true})")
            << QStringLiteral("type");
        // Lightness is optional as a whole, but partial limits are an error. This differs from
        // colour temperature, where a missing object is replaced by default values.
        QTest::newRow("lightness without value")
            << QStringLiteral("LightParameterColorControl")
            << QStringLiteral(R"({"lightness": {"minimum": 1, "maximum": 9}})")
            << QStringLiteral("type");
        QTest::newRow("scene without name in a list")
            << QStringLiteral("SceneList") << QStringLiteral(R"({"scenes": [{"id": "s"}]})")
            << QStringLiteral("type");
        // callerCount is required, unlike groupCount and sceneCount, which become -1 when they are
        // missing.
        QTest::newRow("caller list without count")
            << QStringLiteral("SceneCallerList") << QStringLiteral(R"({"callers": []})")
            << QStringLiteral("type");
        // A type that is present but not known is an error, whereas a missing one becomes
        // unknownType. The error also has to pass from the list element to the caller list.
        QTest::newRow("caller list with unknown caller type")
            << QStringLiteral("SceneCallerList")
            << QStringLiteral(R"({"callerCount": 1, "callers": [%1]})")
                   .arg(caller(R"("type": "timecaller", )"))
            << QStringLiteral("argument");
        // Type names must match exactly; "SwitchCaller" is not accepted for "switchcaller".
        QTest::newRow("caller type differing in case")
            << QStringLiteral("SceneCaller") << caller(R"("type": "SwitchCaller", )")
            << QStringLiteral("argument");
        // A number in place of the type name fails as an unknown name does, with "argument" and
        // not with "type".
        QTest::newRow("caller type as number")
            << QStringLiteral("SceneCaller") << caller(R"("type": 1, )")
            << QStringLiteral("argument");
        QTest::newRow("caller map value that is no object")
            << QStringLiteral("SceneCallerList")
            << QStringLiteral(R"({"callerCount": 0, "rest/devices/scenes/scenecallers": {"a": 1}})")
            << QStringLiteral("type");
        // The caller's own url may be missing and becomes empty, but the url of a device in its
        // list is required.
        QTest::newRow("switch caller device without url")
            << QStringLiteral("SceneCaller")
            << caller(R"("type": "switchcaller", "devices": [{"id": "b", "type": "t",
                                                               "name": "B"}], )")
            << QStringLiteral("type");
    }
    void decodingFails() { checkDecodingFailure(&reencoderOf); }

    // Decoding picks the variant from the type, as<>() gives access to it, and type() and id() can
    // be read from the SceneCaller without knowing which variant it holds.
    void callerVariants()
    {
        const SceneCaller switchCaller =
            SceneCaller::fromJson(parse(caller(R"("type": "switchcaller", )")));
        QVERIFY(switchCaller.as<SwitchCaller>());
        QCOMPARE(switchCaller.type(), SceneCallerType::switchcaller);
        QCOMPARE(switchCaller.id(), QStringLiteral("c1"));
        // An app caller has a known type but no variant of its own, so it is held as a
        // DefaultSceneCaller and still reports appcaller.
        const SceneCaller plain = SceneCaller::fromJson(parse(caller(R"("type": "appcaller", )")));
        QVERIFY(plain.as<DefaultSceneCaller>());
        QCOMPARE(plain.type(), SceneCallerType::appcaller);

        // The same five fields in the two variants are still different objects.
        const SceneCaller asPlain(DefaultSceneCaller({.active = true,
                                                      .id = QStringLiteral("c1"),
                                                      .name = QStringLiteral("C"),
                                                      .type = SceneCallerType::switchcaller}));
        // Built directly, a plain caller can carry the type switchcaller, which decoding would
        // turn into the other variant. Equality therefore has to compare the variant held and not
        // just the common fields.
        QVERIFY(!(asPlain == switchCaller));
    }

    void textForms()
    {
        // The variant is visible in the prefix, "SceneCaller.switchcaller(" against plain
        // "SceneCaller(" below. An empty url leaves nothing between the colon and the comma.
        QCOMPARE(SceneCaller::fromJson(parse(caller(R"("type": "switchcaller", )"))).toString(),
                 QStringLiteral("SceneCaller.switchcaller(active: true, id: c1, name: C, "
                                "type: SceneCallerType.switchcaller, url: , devices: [], "
                                "scenes: [])"));
        QCOMPARE(SceneCaller::fromJson(parse(caller(""))).toString(),
                 QStringLiteral("SceneCaller(active: true, id: c1, name: C, "
                                "type: SceneCallerType.unknownType, url: )"));
        // The labels in the text form are not the JSON keys: callerCount is shown as moduleCount,
        // and the long path key as sceneCallers.
        QCOMPARE(
            SceneCallerList::fromJson(parse(QStringLiteral(R"({"callerCount": 0})"))).toString(),
            QStringLiteral("SceneCallerList(moduleCount: 0, callers: [], sceneCallers: {})"));
        // Tags are printed as the received texts, each with its own separator, under the label
        // tagList.
        QCOMPARE(
            Scene::fromJson(
                parse(QStringLiteral(R"({"id": "s", "name": "N", "tags": ["icon=x", "type: y"]})")))
                .toString(),
            QStringLiteral("Scene(id: s, name: N, tagList: [icon=x, type: y], subScenes: [])"));
        QCOMPARE(LightParameterOnOff::fromJson(parse(QStringLiteral(R"({"on": true})"))).toString(),
                 QStringLiteral("LightParameterOnOff(state: true, eventSupport: null)"));
        // Absent parts are shown as null, although the encoding of the same object would leave
        // them out.
        QCOMPARE(GroupInformationSceneMemory::fromJson(
                     parse(QStringLiteral(R"({"onoff": {"on": false}})")))
                     .toString(),
                 QStringLiteral("GroupInformationSceneMemory(onOffSceneMemory: "
                                "OnOffSceneMemory(on: false), colorControlSceneMemory: null, "
                                "levelControlSceneMemory: null, identifySceneMemory: null)"));
    }

    void equalObjectsHashEqually()
    {
        // Both objects are decoded separately from the shared input, so equal hashes have to come
        // from equal contents in all nested parts.
        const GroupInformation a =
            GroupInformation::fromJson(parse(QString::fromUtf8(groupDetails)));
        const GroupInformation b =
            GroupInformation::fromJson(parse(QString::fromUtf8(groupDetails)));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The copy differs from the original in one field, where an empty list replaces the two
        // devices. Everything else is equal, so the device list must take part in the comparison.
        GroupInformation::Init other = a.init();
        other.devices = QList<Device>{};
        QVERIFY(!(GroupInformation(other) == a));

        // Callers keyed in another order: the maps are equal and hash equally.
        const char *first = R"({"callerCount": 2, "rest/devices/scenes/scenecallers": {
            "x": {"id": "1", "name": "A", "active": true},
            "y": {"id": "2", "name": "B", "active": true, "type": "switchcaller"}}})";
        const char *second = R"({"callerCount": 2, "rest/devices/scenes/scenecallers": {
            "y": {"id": "2", "name": "B", "active": true, "type": "switchcaller"},
            "x": {"id": "1", "name": "A", "active": true}}})";
        const SceneCallerList one = SceneCallerList::fromJson(parse(QString::fromUtf8(first)));
        const SceneCallerList two = SceneCallerList::fromJson(parse(QString::fromUtf8(second)));
        QCOMPARE(one, two);
        // The hash of the map may not depend on the order of its entries, because "x, y" and "y,
        // x" compare equal. The encoding does keep that order, so two equal lists can still give
        // different JSON text.
        QCOMPARE(qHash(one), qHash(two));
    }

    void tagsOfGroupsAndScenes()
    {
        const GroupInformation group =
            GroupInformation::fromJson(parse(QString::fromUtf8(groupDetails)));
        // Both separators are recognised in one list: "color: -16711936" and "note=x" give two
        // entries.
        const TagMap groupTags = group.tags();
        QCOMPARE(groupTags.size(), 2);
        QCOMPARE(groupTags.find(QStringLiteral("color"))->intValue(),
                 std::optional<qint64>(-16711936));
        const Scene scene = Scene::fromJson(parse(QStringLiteral(
            R"({"id": "s", "name": "N", "tags": ["type=schedule", "junk", "type=scenegroup"]})")));
        // Of the three texts, "junk" has no separator and is dropped, and the second type tag
        // replaces the first, which leaves one entry with the value "scenegroup".
        QCOMPARE(scene.tags().size(), 1);
        QCOMPARE(scene.tags().find(QStringLiteral("type"))->value(), QStringLiteral("scenegroup"));
    }

    // For rows that are no tag the last three columns are never compared, so they are left empty.
    void parseTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isTag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("separator");
        QTest::newRow("description with blanks")
            << QStringLiteral("UserDescription=Hall north side") << true
            << QStringLiteral("UserDescription") << QStringLiteral("Hall north side")
            << QStringLiteral("=");
        // The separator that occurs first in the text wins. Here ": " comes before "=", so the
        // value is "b=c"; the next row has them the other way round.
        QTest::newRow("colon first keeps the equals sign")
            << QStringLiteral("a: b=c") << true << QStringLiteral("a") << QStringLiteral("b=c")
            << QStringLiteral(": ");
        QTest::newRow("equals first keeps the colon")
            << QStringLiteral("a=b: c") << true << QStringLiteral("a") << QStringLiteral("b: c")
            << QStringLiteral("=");
        // The value ends at the second occurrence of the same separator: "a=b=c" gives the value
        // "b", and "c" is lost.
        QTest::newRow("second separator cuts the value")
            << QStringLiteral("a=b=c") << true << QStringLiteral("a") << QStringLiteral("b")
            << QStringLiteral("=");
        QTest::newRow("separator at the end")
            << QStringLiteral("a: ") << true << QStringLiteral("a") << QString()
            << QStringLiteral(": ");
        // An empty key is allowed, just as an empty value is in the row before. What makes a text
        // a tag is the separator alone.
        QTest::newRow("separator at the start") << QStringLiteral("=v") << true << QString()
                                                << QStringLiteral("v") << QStringLiteral("=");
        QTest::newRow("no separator")
            << QStringLiteral("plain") << false << QString() << QString() << QString();
        // The colon counts as a separator only together with the blank that follows it.
        QTest::newRow("colon without blank")
            << QStringLiteral("a:b") << false << QString() << QString() << QString();
        QTest::newRow("empty text") << QString() << false << QString() << QString() << QString();
    }
    void parseTag()
    {
        QFETCH(QString, text);
        QFETCH(bool, isTag);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, separator);
        const std::optional<Tag> tag = Tag::parseTag(text);
        QCOMPARE(tag.has_value(), isTag);
        if (tag) {
            QCOMPARE(tag->key(), key);
            QCOMPARE(tag->value(), value);
            QCOMPARE(tag->separator(), separator);
            // The expected text is put together from the parts and not taken from the input,
            // because the two can differ: "a=b=c" is written back as "a=b".
            QCOMPARE(tag->toTagString(), key + separator + value);
        }
    }

    void intValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        // Six hex digits get FF placed in front, so #FF0000 becomes 0xFFFF0000, which is
        // 4294901760. That is too large for a signed 32-bit integer, hence qint64.
        QTest::newRow("hash colour")
            << QStringLiteral("#FF0000") << std::optional<qint64>(4294901760LL);
        QTest::newRow("hash colour in lower case")
            << QStringLiteral("#00ff00") << std::optional<qint64>(0xFF00FF00LL);
        QTest::newRow("decimal") << QStringLiteral("255") << std::optional<qint64>(255);
        // A negative colour keeps its sign. Its lower 32 bits are FF00FF00, the same as in the row
        // for #00ff00, yet the two results are different numbers.
        QTest::newRow("negative decimal")
            << QStringLiteral("-16711936") << std::optional<qint64>(-16711936);
        QTest::newRow("blanks around") << QStringLiteral(" 42 ") << std::optional<qint64>(42);
        // From here on, text that is not a whole number gives an empty optional, not 0, so callers
        // can tell it from a real zero.
        QTest::newRow("word") << QStringLiteral("red") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
        QTest::newRow("blank after sign") << QStringLiteral("- 5") << std::optional<qint64>();
        QTest::newRow("two prefixes") << QStringLiteral("0x0x10") << std::optional<qint64>();
        QTest::newRow("hash not in front") << QStringLiteral("1#2") << std::optional<qint64>();
        // A fraction is rejected here and not cut to 1, unlike the numbers read from JSON.
        QTest::newRow("decimal with fraction") << QStringLiteral("1.5") << std::optional<qint64>();
    }
    void intValue()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<qint64>, expected);
        const Tag tag(
            {.key = QStringLiteral("color"), .value = value, .separator = QStringLiteral(": ")});
        QCOMPARE(tag.intValue(), expected);
    }

    void colorTagAndBodies()
    {
        // color() writes the number in decimal and uses ": " as separator. -1 is an ordinary value
        // here, so it must be read back as -1 and not as an empty result.
        const Tag none = Tag::color(-1);
        QCOMPARE(none.toTagString(), QStringLiteral("color: -1"));
        QCOMPARE(none.intValue(), std::optional<qint64>(-1));
        // The double colon is correct: the first belongs to the label, and the second is the
        // separator ": " itself.
        QCOMPARE(none.toString(), QStringLiteral("Tag(key: color, value: -1, separator: : )"));
        QCOMPARE(dumped(none.toJson()),
                 QStringLiteral(R"({"key":"color","value":"-1","separator":": "})"));

        const Tag equals({.key = QStringLiteral("color"),
                          .value = QStringLiteral("-1"),
                          .separator = QStringLiteral("=")});
        // Key and value are the same in both tags, so the inequality must come from the separator.
        QVERIFY(!(equals == none));

        QCOMPARE(dumped(tagsToMap({})), QStringLiteral(R"({"tags":[]})"));
        const Tag icon({.key = QStringLiteral("icon"),
                        .value = QStringLiteral("schedule"),
                        .separator = QStringLiteral("=")});
        // Each tag is joined with its own separator, so "=" and ": " can appear next to each other
        // in one list.
        QCOMPARE(tagsToJsonString({icon, none}),
                 QStringLiteral(R"({"tags":["icon=schedule","color: -1"]})"));
    }

    void getMapKeepsFirstPlaceAndLastValue()
    {
        // The second type tag takes over the place of the first but brings its own value and
        // separator, so "type: scenegroup" comes before "icon=a". The text without a separator is
        // skipped.
        const TagMap map =
            Tag::getMap({QStringLiteral("type=schedule"), QStringLiteral("icon=a"),
                         QStringLiteral("nonsense"), QStringLiteral("type: scenegroup")});
        // The extra parentheses around the expected list are needed because the preprocessor would
        // otherwise split the macro argument at the comma inside the braces.
        QCOMPARE(tagMapToList(map),
                 (QList<QString>{QStringLiteral("type: scenegroup"), QStringLiteral("icon=a")}));
    }
};

// Creates a main() that works without a display. The .moc file has to be included after the class,
// since the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGroupSceneDtos)
#include "tst_group_scene_dtos.moc"
