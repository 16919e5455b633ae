/*
 * Checks how the task-module data objects are read from JSON and written back, with Qt Test and
 * tables of rows. The two largest tables name a class and an input text; a lookup turns the class
 * name into a decode-and-encode function, which yields either the exact output or a kind of
 * failure. The remaining tests call the classes directly for union variants, equality and hashing,
 * text forms, and conversion between gateway and domain values. A function ending in _data fills
 * the table for the slot it is named after, which runs once per row, so column names and types
 * must agree between the two.
 */
#include "dto_json_helpers.h"

#include "domain/devices/device_enums.h"
#include "domain/domain_error.h"
#include "domain/light_management/light_function.h"
#include "infrastructure/rest_api/dto/sensor_parameters_json.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"
#include "infrastructure/rest_api/dto/task_module_enums.h"
#include "infrastructure/rest_api/dto/task_module_list_dto.h"
#include "infrastructure/rest_api/dto/task_module_values_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;
using namespace Qt::StringLiterals;

namespace {

// Takes a C string so that raw literals can stand inline in the tests. Malformed JSON makes the
// parser throw, which fails the running test as an unexpected exception.
Json j(const char *text)
{
    return Json::parse(text);
}

/// The decoding and re-encoding of each task-module data object, by class name.
Reencode reencoderOf(const QString &className)
{
    // Built once, on the first call, and then shared by both table-driven checks. A class named in
    // a row needs an entry here with the same spelling. The Value entry decodes through the union,
    // so its rows can come back in a min-max form, whereas MinMaxValue rows stay that class
    // whatever their runtime type says.
    static const QHash<QString, Reencode> table{
        {QStringLiteral("Value"), &reencoded<Value>},
        {QStringLiteral("MinMaxValue"), &reencoded<MinMaxValue>},
        {QStringLiteral("MinMaxActiveValue"), &reencoded<MinMaxActiveValue>},
        {QStringLiteral("TaskModuleColorTemperature"), &reencoded<TaskModuleColorTemperature>},
        {QStringLiteral("TaskModuleLightness"), &reencoded<TaskModuleLightness>},
        {QStringLiteral("TaskModule"), &reencoded<TaskModule>},
        {QStringLiteral("TaskModuleSceneMemory"), &reencoded<TaskModuleSceneMemory>},
        {QStringLiteral("TaskModuleScene"), &reencoded<TaskModuleScene>},
        {QStringLiteral("AutomaticLightControlGeneralParameters"),
         &reencoded<AutomaticLightControlGeneralParameters>},
        {QStringLiteral("AutomaticLightControlSpecificParameters"),
         &reencoded<AutomaticLightControlSpecificParameters>},
        {QStringLiteral("MotionSensorControlGeneralParameters"),
         &reencoded<MotionSensorControlGeneralParameters>},
        {QStringLiteral("BooleanSequencerGeneralParameters"),
         &reencoded<BooleanSequencerGeneralParameters>},
        {QStringLiteral("SceneSequencerGeneralParameters"),
         &reencoded<SceneSequencerGeneralParameters>},
        {QStringLiteral("DimToLevel"), &reencoded<DimToLevel>},
        {QStringLiteral("DynamicLightControl"), &reencoded<DynamicLightControl>},
        {QStringLiteral("OutputScene"), &reencoded<OutputScene>},
        {QStringLiteral("OutputMode"), &reencoded<OutputMode>},
        {QStringLiteral("OutputLevelRatio"), &reencoded<OutputLevelRatio>},
        {QStringLiteral("OrbilumeBaseLight"), &reencoded<OrbilumeBaseLight>},
        {QStringLiteral("TaskModuleList"), &reencoded<TaskModuleList>},
    };
    // QHash::value() returns a default-constructed entry for a missing key, here a null pointer,
    // and does not insert one.
    const Reencode reencode = table.value(className);
    // Ends the whole program, so a misspelt class name in a row is never called through a null
    // pointer.
    if (reencode == nullptr) {
        qFatal("no reencoder for %s", qPrintable(className));
    }
    return reencode;
}

} // namespace

// The class has no data members, so the slots share no state through it and can run alone or in
// another order. Qt finds them through the meta-object because they are private slots.
class TestTaskModuleDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The output column is compact JSON text, so key order, the form of numbers (5.0 against 5)
    // and the written defaults are all part of the expectation. Several inputs list their keys in
    // another order, which shows that the output order belongs to the class and not to the input.
    void encodesByteExactly_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // The runtime type selects the variant. When it is absent, the plain variant is used and
        // writes "default" for it.
        QTest::newRow("value without runtime type is the plain variant")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": 500})")
            << QStringLiteral(R"({"value":500,"runtimeType":"default"})");
        // A missing value is filled with -1 on reading and then written out, so after one round
        // trip it can't be told from a stored -1.
        QTest::newRow("empty value reads -1")
            << QStringLiteral("Value") << QStringLiteral("{}")
            << QStringLiteral(R"({"value":-1,"runtimeType":"default"})");
        // Neither the text "7" nor the unrecognised "x" is converted: the value keeps its JSON
        // type and the runtime type goes back as it came.
        QTest::newRow("unknown runtime type is kept by the plain variant")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": "7", "runtimeType": "x"})")
            << QStringLiteral(R"({"value":"7","runtimeType":"x"})");
        // The keys come back as value, minimum, maximum, active, although the input has them in
        // another order, and 2.5 stays a real number.
        QTest::newRow("value union picks min-max active")
            << QStringLiteral("Value")
            << QStringLiteral(R"({"active": true, "runtimeType": "minMaxActive", "maximum": 9,
                                  "value": 2.5, "minimum": 1})")
            << QStringLiteral(
                   R"({"value":2.5,"minimum":1,"maximum":9,"active":true,"runtimeType":"minMaxActive"})");
        // Both bounds are absent and become -1, so 15 lies outside the written range. Decoding
        // does not check a value against its bounds.
        QTest::newRow("min-max value takes range defaults")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"value": 15})")
            << QStringLiteral(R"({"value":15,"minimum":-1,"maximum":-1,"runtimeType":"minMax"})");
        // When decoded directly as MinMaxValue, the class is fixed by the caller and the runtime
        // type is just text to carry along. The output keeps "minMaxActive" but has lost the
        // active key, so reading it again through the Value union would give the other variant
        // with active false.
        QTest::newRow("min-max value keeps a foreign runtime type")
            << QStringLiteral("MinMaxValue")
            << QStringLiteral(R"({"value": 5, "runtimeType": "minMaxActive", "active": true})")
            << QStringLiteral(
                   R"({"value":5,"minimum":-1,"maximum":-1,"runtimeType":"minMaxActive"})");
        // An explicit null counts as an absent value and becomes -1. The bound 3.9 is cut to 3,
        // not rounded to 4.
        QTest::newRow("null value reads as -1")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"value": null, "maximum": 3.9})")
            << QStringLiteral(R"({"value":-1,"minimum":-1,"maximum":3,"runtimeType":"minMax"})");
        // The value may even be an object, which passes through unchanged. The missing active flag
        // reads as false.
        QTest::newRow("min-max active value without active")
            << QStringLiteral("MinMaxActiveValue") << QStringLiteral(R"({"value": {"a": 1}})")
            << QStringLiteral(
                   R"({"value":{"a":1},"minimum":-1,"maximum":-1,"active":false,"runtimeType":"minMaxActive"})");
        // Colour temperature writes its minimum and maximum before the value, unlike the min-max
        // value, which writes the value first.
        QTest::newRow("colour temperature in field order")
            << QStringLiteral("TaskModuleColorTemperature")
            << QStringLiteral(R"({"value": 4000, "maximum": 6500, "minimum": 2700})")
            << QStringLiteral(R"({"minimum":2700,"maximum":6500,"value":4000})");
        // 127.9 becomes 127 because the fraction is dropped; rounding would give 128.
        QTest::newRow("lightness truncates dali")
            << QStringLiteral("TaskModuleLightness")
            << QStringLiteral(R"({"value": 50, "maximum": 100, "minimum": 1, "dali": 127.9})")
            << QStringLiteral(R"({"dali":127,"minimum":1,"maximum":100,"value":50})");

        // These fragments are default blocks that the larger expected texts share, spliced in as
        // raw text. This one is the complete output of a min-max value decoded from an empty
        // object.
        const QString mm =
            QStringLiteral(R"({"value":-1,"minimum":-1,"maximum":-1,"runtimeType":"minMax"})");
        // Appears where temporaryNominalValue is missing from the input: the active form, switched
        // off and with -1 for each number.
        const QString temporary = QStringLiteral(
            R"({"value":-1,"minimum":-1,"maximum":-1,"active":false,"runtimeType":"minMaxActive"})");
        // The result of decoding an empty eventing object, and also what the colour and boolean
        // sequencers write when their general parameters are absent altogether.
        const QString emptyEventing = QStringLiteral(
            R"({"eventingIterationsMaxReached":false,"events":[],"iterations":{"count":-1,"maximum":-1},"relative":false})");
        // Has no comma at either end, so the piece before it must end in a comma and the piece
        // after it must begin with one.
        const QString noLinks = QStringLiteral(R"("linksCount":0,"links":[])");
        // automaticcolorcontrol is a valid module type without a variant of its own, so it lands
        // in the plain module and its colorSequence is lost on writing. An optional count that is
        // present is written as an integer, 2.0 giving 2, while the absent outputCount is left out
        // instead of being defaulted.
        QTest::newRow("plain module drops the keys it does not know")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"type": "automaticcolorcontrol", "name": "A", "id": "m",
                                  "active": false, "isLinkable": true, "colorSequence": [],
                                  "url": "u", "outputSceneCount": 2.0})")
            << QStringLiteral(
                   R"({"active":false,"id":"m","name":"A","type":"automaticcolorcontrol",)"
                   R"("isLinkable":true,"url":"u","outputSceneCount":2,)")
                   + noLinks + QStringLiteral(R"(,"tags":[]})");
        // Of the touch-dim settings just outputMode is given, and the others are filled in:
        // DimNone, DoNothing, SwitchBoth and the -1 blocks. The absent input and outputs do not
        // appear in the output at all. A new field therefore has to be placed in one of two
        // groups, defaulted or optional.
        QTest::newRow("sparse touch dim writes its defaults")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"type": "touchdim", "active": true, "id": "t", "name": "T",
                                  "outputMode": {"autoDefaultScene": false, "switchOff": "MixedMode",
                                                 "switchOn": "SceneMode", "mode": "LightMode"}})")
            << QStringLiteral(R"({"active":true,"id":"t","name":"T","type":"touchdim",)"
                              R"("outputMode":{"mode":"LightMode","switchOn":"SceneMode",)"
                              R"("switchOff":"MixedMode","autoDefaultScene":false},)"
                              R"("dimMode":"DimNone","url":"","dimSpeed":)")
                   + mm + QStringLiteral(R"(,"dimStep":)") + mm
                   + QStringLiteral(R"(,"outputScenes":[],)"
                                    R"("dimToLevel":{"dimToLevel":false,"dimToLevelInPercent":-1},)"
                                    R"("doubleClickAction":"DoNothing","switchMode":"SwitchBoth",)")
                   + noLinks + QStringLiteral(R"(,"isLinkable":false,"tags":[]})");
        // Colour touch dim writes colorMode first and has no outputMode, so the given one
        // disappears. dimStep is decoded as a min-max value even though it names minMaxActive:
        // that text survives, but no active key is written.
        QTest::newRow("colour touch dim ignores an output mode")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"colorMode": "HueSaturation", "type": "colortouchdim",
                                  "outputMode": {"mode": "LightMode"}, "active": true, "id": "c",
                                  "name": "C", "input": "/rest/devices/controls/switches/s1",
                                  "outputs": [{"url": "g", "name": "G", "id": "1"}],
                                  "dimStep": {"value": 3, "runtimeType": "minMaxActive"},
                                  "outputScenes": [{"state": "SwitchOnScene", "sceneUrl": "s"}]})")
            << QStringLiteral(R"({"colorMode":"HueSaturation","active":true,"id":"c","name":"C",)"
                              R"("type":"colortouchdim","dimMode":"DimNone","url":"","dimSpeed":)")
                   + mm
                   + QStringLiteral(
                       R"(,"dimStep":{"value":3,"minimum":-1,"maximum":-1,"runtimeType":"minMaxActive"},)"
                       R"("outputScenes":[{"sceneUrl":"s","state":"SwitchOnScene"}],)"
                       R"("dimToLevel":{"dimToLevel":false,"dimToLevelInPercent":-1},)"
                       R"("doubleClickAction":"DoNothing","switchMode":"SwitchBoth",)"
                       R"("input":"/rest/devices/controls/switches/s1",)"
                       R"("outputs":[{"id":"1","name":"G","url":"g"}],)")
                   + noLinks + QStringLiteral(R"(,"isLinkable":false,"tags":[]})");
        // Unlike a touch dim, this kind writes an absent input as an empty string. The keys that
        // its general parameters do not know, outputMode and switchOffTimeout, are dropped, and
        // the missing switchMode becomes SwitchBoth.
        QTest::newRow("motion sensor control writes the empty input and its base light")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"type": "motionsensorcontrol", "active": true, "id": "m",
                                  "name": "M", "isLinkable": true, "motionDetected": false,
                                  "isMotionControlSwitchedOn": true,
                                  "generalParameters": {"shutOffDelay": 300, "outputMode": {},
                                                        "switchOffTimeout": 3},
                                  "baseLight": {"level": 100, "followUpTime": 60}})")
            << QStringLiteral(
                   R"({"active":true,"id":"m","name":"M","type":"motionsensorcontrol",)"
                   R"("isLinkable":true,"motionDetected":false,)"
                   R"("isMotionControlSwitchedOn":true,)"
                   R"("generalParameters":{"shutOffDelay":300,"switchMode":"SwitchBoth"},)"
                   R"("input":"","url":"","scenes":[],)"
                   R"("baseLight":{"followUpTime":60,"level":100},)")
                   + noLinks + QStringLiteral(R"(,"tags":[]})");
        // hysteresis and setLevel are held as reals, so the integers 5 and 200 come back as 5.0
        // and 200.0, while sceneCount stays an integer.
        QTest::newRow("threshold control writes reals")
            << QStringLiteral("TaskModule")
            << QStringLiteral(
                   R"({"type": "thresholdcontrol", "active": true, "id": "th", "name": "T",
                                  "isLinkable": false, "value": true, "hysteresis": 5,
                                  "setLevel": 200, "switchOffScenes": [], "sceneCount": 0,
                                  "switchOnScenes": [{"url": "rest/devices/scenes/3", "name": "S"}]})")
            << QStringLiteral(
                   R"({"active":true,"id":"th","name":"T","type":"thresholdcontrol",)"
                   R"("isLinkable":false,"value":true,"hysteresis":5.0,"setLevel":200.0,)"
                   R"("switchOffScenes":[],)"
                   R"("switchOnScenes":[{"name":"S","url":"rest/devices/scenes/3"}],)"
                   R"("sceneCount":0,"scenes":[],"url":"",)")
                   + noLinks + QStringLiteral(R"(,"tags":[]})");
        // The sequence count and current index read as -1 when they are not sent. isLinkable
        // defaults to false here, although the plain module requires it.
        QTest::newRow("sparse colour sequencer writes its defaults")
            << QStringLiteral("TaskModule")
            << QStringLiteral(
                   R"({"type": "colorsequencer", "active": true, "id": "cs", "name": "HCL"})")
            << QStringLiteral(R"({"active":true,"id":"cs","name":"HCL","type":"colorsequencer",)"
                              R"("url":"","operateWithoutOutputs":false,"colorSequenceCount":-1,)"
                              R"("colorSequenceCurrentIndex":-1,"colorSequence":[],)"
                              R"("generalParameters":{"eventing":)")
                   + emptyEventing + QStringLiteral(R"(},"isLinkable":false,"scenes":[],)")
                   + noLinks + QStringLiteral(R"(,"tags":[]})");
        // The current index defaults to 0 here, not to the -1 of the colour sequencer, so the two
        // kinds can't share their defaults. The scene's memory keeps its foreign type "x" as text
        // but drops the key it does not know.
        QTest::newRow("boolean sequencer with a scene of its own memory kind")
            << QStringLiteral("TaskModule")
            << QStringLiteral(
                   R"({"type": "booleansequencer", "active": false, "id": "b", "name": "B",
                                  "isLinkable": true, "currentValue": true, "sceneCount": 1,
                                  "sequenceCount": 0,
                                  "scenes": [{"id": "s", "name": "S", "url": "u",
                                              "sceneMemory": {"active": true, "type": "x", "more": 1}}]})")
            << QStringLiteral(
                   R"({"active":false,"id":"b","name":"B","type":"booleansequencer",)"
                   R"("isLinkable":true,"currentValue":true,"sceneCount":1,)"
                   R"("sequenceCount":0,"scenes":[{"id":"s","name":"S","url":"u",)"
                   R"("sceneMemory":{"active":true,"type":"x"}}],"sequence":[],)"
                   R"("sequenceCurrentIndex":0,"url":"","generalParameters":{"eventing":)")
                   + emptyEventing + QStringLiteral("},") + noLinks
                   + QStringLiteral(R"(,"tags":[]})");
        // The categories form a list whose order is kept. generalParameters has to be present for
        // this kind, but an empty eventing object inside it is enough to get the default block.
        QTest::newRow("scene sequencer keeps the order of its categories")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"type": "scenesequencer", "active": true, "id": "ss", "name": "S",
                                  "isLinkable": false, "sceneSequenceCount": 0, "input": "i",
                                  "callSceneOnStart": false, "ignoreSelfSceneCall": true,
                                  "sceneCallCategories": ["systemany", "systemlight"],
                                  "generalParameters": {"eventing": {}}, "sceneCount": 0})")
            << QStringLiteral(R"({"active":true,"id":"ss","name":"S","type":"scenesequencer",)"
                              R"("isLinkable":false,"input":"i","sceneSequenceCount":0,)"
                              R"("callSceneOnStart":false,"ignoreSelfSceneCall":true,)"
                              R"("sceneCallCategories":["systemany","systemlight"],)"
                              R"("generalParameters":{"eventing":)")
                   + emptyEventing
                   + QStringLiteral(R"(},"sceneCount":0,"sceneSequenceCurrentIndex":0,)"
                                    R"("sceneSequence":[],"scenes":[],"url":"",)")
                   + noLinks + QStringLiteral(R"(,"tags":[]})");
        // The scene's memory claims to belong to a colour sequencer, yet its nominal value, on
        // level, ratios and delay survive, because the module's own kind decides how its scenes
        // are read. The claimed type is still written back. nominalValue and onLevel go through
        // the Value union, so the first gets "default" and the second keeps the text "200" with
        // bounds added.
        QTest::newRow("automatic light control decodes its scenes as its own memories")
            << QStringLiteral("TaskModule")
            << QStringLiteral(R"({"type": "automaticlightcontrol", "active": true, "id": "a",
                                  "name": "A", "isLinkable": true, "tooBright": false,
                                  "sceneCount": 1, "generalParameters": {"turnOffThreshold": {"value": 3}},
                                  "specificParameters": {"speedUp": {}, "speedDown": {},
                                      "slowWindow": {}, "slowWindowStep": {}, "fastWindow": {},
                                      "fastWindowStep": {}, "minDimLevel": {}},
                                  "scenes": [{"id": "s", "name": "S", "url": "u", "sceneMemory": {
                                      "type": "colorSequencerSceneMemory", "active": true,
                                      "nominalValue": {"value": 500},
                                      "onLevel": {"value": "200", "runtimeType": "minMax"},
                                      "outputLevelRatio": [], "shutOffDelay": 600}}],
                                  "tags": ["switchFunction=touchDim"]})")
            << QStringLiteral(
                   R"({"active":true,"id":"a","name":"A","type":"automaticlightcontrol",)"
                   R"("isLinkable":true,"tooBright":false,"generalParameters":)"
                   R"({"turnOffThreshold":{"value":3,"minimum":-1,"maximum":-1,"runtimeType":"minMax"},)"
                   R"("switchMode":"SwitchBoth","temporaryNominalValue":)")
                   + temporary + QStringLiteral(R"(},"specificParameters":{"speedUp":)") + mm
                   + QStringLiteral(R"(,"speedDown":)") + mm + QStringLiteral(R"(,"slowWindow":)")
                   + mm + QStringLiteral(R"(,"slowWindowStep":)") + mm
                   + QStringLiteral(R"(,"fastWindow":)") + mm
                   + QStringLiteral(R"(,"fastWindowStep":)") + mm
                   + QStringLiteral(R"(,"minDimLevel":)") + mm
                   + QStringLiteral(
                       R"(},"sceneCount":1,"scenes":[{"id":"s","name":"S","url":"u","sceneMemory":)"
                       R"({"active":true,"nominalValue":{"value":500,"runtimeType":"default"},)"
                       R"("onLevel":{"value":"200","minimum":-1,"maximum":-1,"runtimeType":"minMax"},)"
                       R"("outputLevelRatio":[],"shutOffDelay":600,)"
                       R"("type":"colorSequencerSceneMemory"}}],"outputLevelRatio":[],"url":"",)")
                   + noLinks + QStringLiteral(R"(,"tags":["switchFunction=touchDim"]})");
        QTest::newRow("memory without type is the plain variant")
            << QStringLiteral("TaskModuleSceneMemory") << QStringLiteral(R"({"active": true})")
            << QStringLiteral(R"({"active":true,"type":"default"})");
        // Matching is case-sensitive, and the type that has a variant begins with a small a. The
        // capitalised text falls to the plain memory, which drops nominalValue without an error,
        // whereas a module of an unrecognised type is refused.
        QTest::newRow("memory of an unknown type keeps its type text only")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"active": false, "type": "AutomaticLightControlSceneMemory",
                                  "nominalValue": {"value": 1}})")
            << QStringLiteral(R"({"active":false,"type":"AutomaticLightControlSceneMemory"})");
        // On its own, a memory is read by its type text, and this kind has no shutOffDelay. Inside
        // an automatic light control the same label would not cost it that key.
        QTest::newRow("colour sequencer memory drops further keys")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"type": "colorSequencerSceneMemory", "shutOffDelay": 1,
                                  "active": true})")
            << QStringLiteral(R"({"active":true,"type":"colorSequencerSceneMemory"})");
        // A null minDimLevel counts as absent and is left out instead of being written as null.
        // The ratio 50.7 is cut to 50. nominalValue and onLevel each choose their own variant, so
        // one is written with bounds and the other without.
        QTest::newRow("automatic light control memory with null minimum dim level")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"type": "automaticLightControlSceneMemory", "active": true,
                                  "minDimLevel": null, "shutOffDelay": 60,
                                  "outputLevelRatio": [{"id": "o", "ratio": 50.7}],
                                  "onLevel": {"value": 254},
                                  "nominalValue": {"value": 300, "runtimeType": "minMax"}})")
            << QStringLiteral(
                   R"({"active":true,)"
                   R"("nominalValue":{"value":300,"minimum":-1,"maximum":-1,"runtimeType":"minMax"},)"
                   R"("onLevel":{"value":254,"runtimeType":"default"},)"
                   R"("outputLevelRatio":[{"id":"o","ratio":50}],"shutOffDelay":60,)"
                   R"("type":"automaticLightControlSceneMemory"})");
        // The zeros are real values here: a base light of 0 and 0 is written in full, not dropped
        // as if it were empty.
        QTest::newRow("motion sensor control memory")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"baseLight": {"level": 0, "followUpTime": 0}, "active": true,
                                  "type": "motionSensorControlSceneMemory",
                                  "generalParameters": {"switchMode": "Unknown", "shutOffDelay": 120}})")
            << QStringLiteral(
                   R"({"active":true,"generalParameters":{"shutOffDelay":120,"switchMode":"Unknown"},)"
                   R"("baseLight":{"followUpTime":0,"level":0},)"
                   R"("type":"motionSensorControlSceneMemory"})");
        // switchMode and temporaryNominalValue are filled with defaults, but the absent
        // shutOffDelay and sensorOrientedSpeed are left out. The next row supplies both and gets
        // them back.
        QTest::newRow("automatic light general parameters take their defaults")
            << QStringLiteral("AutomaticLightControlGeneralParameters")
            << QStringLiteral(R"({"turnOffThreshold": {"value": 3}})")
            << QStringLiteral(
                   R"({"turnOffThreshold":{"value":3,"minimum":-1,"maximum":-1,"runtimeType":"minMax"},)"
                   R"("switchMode":"SwitchBoth","temporaryNominalValue":)")
                   + temporary + QStringLiteral("}");
        // This class keeps its switch mode as free text, so "Sometimes" passes. The motion sensor
        // parameters read the same key as an enumeration and refuse that text, so the two classes
        // can't share one field type.
        QTest::newRow("automatic light switch mode is any text")
            << QStringLiteral("AutomaticLightControlGeneralParameters")
            << QStringLiteral(R"({"switchMode": "Sometimes", "sensorOrientedSpeed": true,
                                  "turnOffThreshold": {}, "shutOffDelay": 30})")
            << QStringLiteral(R"({"turnOffThreshold":)") + mm
                   + QStringLiteral(R"(,"shutOffDelay":30,"sensorOrientedSpeed":true,)"
                                    R"("switchMode":"Sometimes","temporaryNominalValue":)")
                   + temporary + QStringLiteral("}");
        // The input lists the parameters in reverse and the output restores the order of the
        // class. calculatedNominalValue is optional: it is written last, cut from 12.3 to 12, and
        // carries neither bounds nor a runtime type.
        QTest::newRow("specific parameters without dogleg")
            << QStringLiteral("AutomaticLightControlSpecificParameters")
            << QStringLiteral(R"({"calculatedNominalValue": {"value": 12.3}, "minDimLevel": {},
                                  "fastWindowStep": {}, "fastWindow": {}, "slowWindowStep": {},
                                  "slowWindow": {}, "speedDown": {}, "speedUp": {"value": 2}})")
            << QStringLiteral(
                   R"({"speedUp":{"value":2,"minimum":-1,"maximum":-1,"runtimeType":"minMax"},"speedDown":)")
                   + mm + QStringLiteral(R"(,"slowWindow":)") + mm
                   + QStringLiteral(R"(,"slowWindowStep":)") + mm
                   + QStringLiteral(R"(,"fastWindow":)") + mm
                   + QStringLiteral(R"(,"fastWindowStep":)") + mm
                   + QStringLiteral(R"(,"minDimLevel":)") + mm
                   + QStringLiteral(R"(,"calculatedNominalValue":{"value":12}})");
        QTest::newRow("motion general parameters default to both")
            << QStringLiteral("MotionSensorControlGeneralParameters")
            << QStringLiteral(R"({"shutOffDelay": 300})")
            << QStringLiteral(R"({"shutOffDelay":300,"switchMode":"SwitchBoth"})");
        // A missing eventing is allowed for this sequencer, while the scene sequencer's parameters
        // fail on the same empty object.
        QTest::newRow("boolean sequencer parameters take the empty eventing")
            << QStringLiteral("BooleanSequencerGeneralParameters") << QStringLiteral("{}")
            << QStringLiteral(R"({"eventing":)") + emptyEventing + QStringLiteral("}");
        QTest::newRow("empty dim to level")
            << QStringLiteral("DimToLevel") << QStringLiteral("{}")
            << QStringLiteral(R"({"dimToLevel":false,"dimToLevelInPercent":-1})");
        // active has a default but correctionFactor has none; the failure table covers the reverse
        // case.
        QTest::newRow("dynamic light control off by default")
            << QStringLiteral("DynamicLightControl") << QStringLiteral(R"({"correctionFactor": 2})")
            << QStringLiteral(R"({"correctionFactor":2,"active":false})");
        // A missing state reads as SwitchOffScene, so a scene meant for switching on has to say
        // so.
        QTest::newRow("output scene called on switching off by default")
            << QStringLiteral("OutputScene")
            << QStringLiteral(R"({"sceneUrl": "rest/devices/scenes/1"})")
            << QStringLiteral(R"({"sceneUrl":"rest/devices/scenes/1","state":"SwitchOffScene"})");
        QTest::newRow("level ratio truncates")
            << QStringLiteral("OutputLevelRatio") << QStringLiteral(R"({"ratio": 50.7, "id": "o"})")
            << QStringLiteral(R"({"id":"o","ratio":50})");
        // Decoding cuts 12.7 to 12 and applies no range. A low level is raised later, when the
        // object is converted to the domain's base light.
        QTest::newRow("base light under its gateway key")
            << QStringLiteral("OrbilumeBaseLight")
            << QStringLiteral(R"({"level": 12.7, "followUpTime": 90})")
            << QStringLiteral(R"({"followUpTime":90,"level":12})");
        QTest::newRow("empty task-module list")
            << QStringLiteral("TaskModuleList") << QStringLiteral("{}")
            << QStringLiteral(R"({"moduleCount":-1,"modules":[]})");
        // null gives an empty list, the same as leaving modules out, yet moduleCount stays 2: the
        // count is stored as sent and not derived from the list. eventSupport is written because
        // it was present, while the row above has none.
        QTest::newRow("task-module list with null modules")
            << QStringLiteral("TaskModuleList")
            << QStringLiteral(R"({"modules": null, "moduleCount": 2.0, "eventSupport": {}})")
            << QStringLiteral(R"({"moduleCount":2,"modules":[],"eventSupport":{"active":false}})");
        // The count of 3 is kept beside two entries, so count and list may disagree. List entries
        // are a shorter form: they decode without isLinkable, which a plain module requires.
        QTest::newRow("task-module list entries of types without a class")
            << QStringLiteral("TaskModuleList") << QStringLiteral(R"({"moduleCount": 3, "modules": [
                   {"url": "rest/devices/taskmodules/1", "type": "automaticcolorcontrol",
                    "name": "A", "id": "1", "active": true},
                   {"active": false, "id": "2", "name": "U", "type": "unknown", "url": "u2"}]})")
            << QStringLiteral(
                   R"({"moduleCount":3,"modules":[{"active":true,"id":"1","name":"A",)"
                   R"("type":"automaticcolorcontrol","url":"rest/devices/taskmodules/1"},)"
                   R"({"active":false,"id":"2","name":"U","type":"unknown","url":"u2"}]})");
    }
    // Passes the lookup itself and not one function, so the class can change from row to row.
    void encodesByteExactly() { checkReencoding(&reencoderOf); }

    // The kind column splits the failures in two: "type" for a value of the wrong JSON type or a
    // required key that is missing, "argument" for an enumeration text that names no member. A
    // module's type and the colour mode differ, since they give "argument" even when missing.
    // Apart from the fault being tested, an input should be complete, because a second gap could
    // fail first with the other kind.
    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        // The runtime type may be left out or hold unknown text, but a number in its place is
        // refused.
        QTest::newRow("runtime type that is no text")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": 1, "runtimeType": 3})")
            << QStringLiteral("type");
        QTest::newRow("min-max runtime type that is no text")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"runtimeType": true})")
            << QStringLiteral("type");
        // Text is accepted for the value itself, which keeps its JSON type, but a bound has to be
        // a number.
        QTest::newRow("range as text")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"minimum": "1"})")
            << QStringLiteral("type");
        // dali has no default, unlike the bounds of a min-max value, which fall back to -1.
        QTest::newRow("lightness without dali")
            << QStringLiteral("TaskModuleLightness")
            << QStringLiteral(R"({"value": 50, "maximum": 100, "minimum": 1})")
            << QStringLiteral("type");
        // Here the value is a plain number field, so "4000" is refused, though the Value classes
        // would keep such text.
        QTest::newRow("colour temperature value as text")
            << QStringLiteral("TaskModuleColorTemperature")
            << QStringLiteral(R"({"value": "4000", "maximum": 6500, "minimum": 2700})")
            << QStringLiteral("type");

        // Wraps the given members into a module that already has active, id and name. rest must
        // hold at least one member and no trailing comma, because the prefix ends in a comma and
        // the closing brace follows at once.
        const auto module = [](const char *rest) {
            return QStringLiteral(R"({"active": true, "id": "m", "name": "M", )")
                   + QString::fromUtf8(rest) + QLatin1Char('}');
        };
        // A complete output mode, added to the rows below so that its absence can't be the reason
        // they fail.
        const char *outputMode =
            R"("outputMode": {"mode": "LightMode", "switchOn": "LightMode", "switchOff": "LightMode", "autoDefaultScene": true})";
        // "unknown" is itself a member of the enumeration, so the type is accepted and decoding
        // fails on the isLinkable that the plain module requires.
        QTest::newRow("plain module without isLinkable")
            << QStringLiteral("TaskModule") << module(R"("type": "unknown")")
            << QStringLiteral("type");
        // The input has the right letters in the wrong case, and no folding to lower case takes
        // place.
        QTest::newRow("module type in another case")
            << QStringLiteral("TaskModule")
            << module(R"("type": "AutomaticLightControl", "isLinkable": true)")
            << QStringLiteral("argument");
        // isLinkable is supplied, so the plain module could decode this object if an unrecognised
        // type fell through to it. The expected failure shows that it does not.
        QTest::newRow("module type that names no kind")
            << QStringLiteral("TaskModule") << module(R"("type": "heating", "isLinkable": true)")
            << QStringLiteral("argument");
        // A missing type counts as an unmatched enumeration text and not as a wrong JSON type. The
        // number in the next row is treated the same way.
        QTest::newRow("module without type")
            << QStringLiteral("TaskModule") << module(R"("isLinkable": true)")
            << QStringLiteral("argument");
        QTest::newRow("module type that is no text")
            << QStringLiteral("TaskModule") << module(R"("type": 4, "isLinkable": true)")
            << QStringLiteral("argument");
        // outputMode is the one nested object a touch dim can't do without: the sparse row of the
        // first table decodes as soon as it is given.
        QTest::newRow("touch dim without output mode")
            << QStringLiteral("TaskModule") << module(R"("type": "touchdim")")
            << QStringLiteral("type");
        // The joined QByteArray is a temporary that lives until the end of this statement, long
        // enough for module() to copy its characters into a QString. Storing the pointer from
        // constData() in a variable first would leave it dangling.
        QTest::newRow("touch dim with an unknown dim mode")
            << QStringLiteral("TaskModule")
            << module((QByteArray(R"("type": "touchdim", "dimMode": "DimSideways", )") + outputMode)
                          .constData())
            << QStringLiteral("argument");
        // The colour mode has no default, and its absence is reported as "argument", where a
        // missing outputMode on a touch dim gives "type".
        QTest::newRow("colour touch dim without colour mode")
            << QStringLiteral("TaskModule")
            << module((QByteArray(R"("type": "colortouchdim", )") + outputMode).constData())
            << QStringLiteral("argument");
        // The other keys that this kind requires are present, so tooBright alone decides the
        // result. The seven specific parameters may be empty objects but have to be there.
        QTest::newRow("automatic light control without tooBright")
            << QStringLiteral("TaskModule")
            << module(R"("type": "automaticlightcontrol", "isLinkable": true, "sceneCount": 0,
                         "generalParameters": {"turnOffThreshold": {}},
                         "specificParameters": {"speedUp": {}, "speedDown": {}, "slowWindow": {},
                             "slowWindowStep": {}, "fastWindow": {}, "fastWindowStep": {},
                             "minDimLevel": {}})")
            << QStringLiteral("type");
        // The empty switch-off list is valid, so it is the absence of the switch-on list that
        // fails, not a lack of entries.
        QTest::newRow("threshold control without switch-on scenes")
            << QStringLiteral("TaskModule")
            << module(R"("type": "thresholdcontrol", "isLinkable": true, "value": false,
                         "hysteresis": 1, "setLevel": 2, "switchOffScenes": [], "sceneCount": 0)")
            << QStringLiteral("type");
        // The count must be sent, whereas the sequence itself defaults to an empty list, as the
        // boolean sequencer row of the first table shows.
        QTest::newRow("boolean sequencer without sequence count")
            << QStringLiteral("TaskModule")
            << module(R"("type": "booleansequencer", "isLinkable": true, "currentValue": false,
                         "sceneCount": 0)")
            << QStringLiteral("type");
        // One bad entry refuses the whole module: systemany is valid, but SystemLight does not
        // match systemlight.
        QTest::newRow("scene sequencer with a category in another case")
            << QStringLiteral("TaskModule")
            << module(R"("type": "scenesequencer", "isLinkable": true, "sceneSequenceCount": 0,
                         "callSceneOnStart": true, "ignoreSelfSceneCall": true, "sceneCount": 0,
                         "sceneCallCategories": ["systemany", "SystemLight"],
                         "generalParameters": {"eventing": {}})")
            << QStringLiteral("argument");
        // The boolean and colour sequencers fill in missing general parameters, but this kind does
        // not.
        QTest::newRow("scene sequencer without general parameters")
            << QStringLiteral("TaskModule")
            << module(R"("type": "scenesequencer", "isLinkable": true, "sceneSequenceCount": 0,
                         "callSceneOnStart": true, "ignoreSelfSceneCall": true, "sceneCount": 0,
                         "sceneCallCategories": [])")
            << QStringLiteral("type");
        // The fault sits two levels down, in a scene of the module. It is not skipped but fails
        // the module as a whole.
        QTest::newRow("module scene whose memory is no object")
            << QStringLiteral("TaskModule") << module(R"("type": "colorsequencer",
                         "scenes": [{"id": "s", "name": "S", "url": "u", "sceneMemory": true}])")
            << QStringLiteral("type");
        // Unknown text falls back to the plain memory, but a number is refused, and with "type"
        // where a module's numeric type gives "argument".
        QTest::newRow("memory type that is no text")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"active": true, "type": 3})") << QStringLiteral("type");
        // The ratios may be an empty list, but the key has to be present. The Value objects beside
        // it can be empty because their fields have defaults.
        QTest::newRow("automatic light memory without level ratios")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"type": "automaticLightControlSceneMemory", "active": true,
                                  "nominalValue": {}, "onLevel": {}, "shutOffDelay": 0})")
            << QStringLiteral("type");
        // id, name and url do not suffice, as sceneMemory has no default.
        QTest::newRow("scene without scene memory")
            << QStringLiteral("TaskModuleScene")
            << QStringLiteral(R"({"id": "s", "name": "S", "url": "u"})") << QStringLiteral("type");
        QTest::newRow("motion switch mode outside the enumeration")
            << QStringLiteral("MotionSensorControlGeneralParameters")
            << QStringLiteral(R"({"shutOffDelay": 1, "switchMode": "Sometimes"})")
            << QStringLiteral("argument");
        // Of the two keys in this class, switchMode has a default and shutOffDelay has none.
        QTest::newRow("motion general parameters without delay")
            << QStringLiteral("MotionSensorControlGeneralParameters") << QStringLiteral("{}")
            << QStringLiteral("type");
        // The first six parameters are empty objects, which is valid, so the row shows that the
        // last of the seven is required too.
        QTest::newRow("specific parameters without minimum dim level")
            << QStringLiteral("AutomaticLightControlSpecificParameters")
            << QStringLiteral(R"({"speedUp": {}, "speedDown": {}, "slowWindow": {},
                                  "slowWindowStep": {}, "fastWindow": {}, "fastWindowStep": {}})")
            << QStringLiteral("type");
        QTest::newRow("scene sequencer parameters without eventing")
            << QStringLiteral("SceneSequencerGeneralParameters") << QStringLiteral("{}")
            << QStringLiteral("type");
        QTest::newRow("dynamic light control without factor")
            << QStringLiteral("DynamicLightControl") << QStringLiteral(R"({"active": true})")
            << QStringLiteral("type");
        QTest::newRow("output scene state in lower case")
            << QStringLiteral("OutputScene")
            << QStringLiteral(R"({"sceneUrl": "s", "state": "switchOnScene"})")
            << QStringLiteral("argument");
        // Leaving this flag out is not read as false, unlike the flags of dimToLevel and the
        // dynamic light control.
        QTest::newRow("output mode without auto default scene")
            << QStringLiteral("OutputMode")
            << QStringLiteral(
                   R"({"mode": "MixedMode", "switchOn": "LightMode", "switchOff": "LightMode"})")
            << QStringLiteral("type");
        QTest::newRow("output mode in lower case")
            << QStringLiteral("OutputMode")
            << QStringLiteral(R"({"mode": "lightmode", "switchOn": "LightMode",
                                  "switchOff": "LightMode", "autoDefaultScene": false})")
            << QStringLiteral("argument");
        // A missing level is not taken as 0, which would turn into a base light that is switched
        // off.
        QTest::newRow("base light without level")
            << QStringLiteral("OrbilumeBaseLight") << QStringLiteral(R"({"followUpTime": 1})")
            << QStringLiteral("type");
        // The number 1 is not converted to the text "1"; an id has to be sent as text.
        QTest::newRow("list entry with a numeric id")
            << QStringLiteral("TaskModuleList")
            << QStringLiteral(R"({"modules": [{"active": true, "id": 1, "name": "A",
                                               "type": "touchdim", "url": "u"}]})")
            << QStringLiteral("type");
        // A full module writes an empty url when none is given, but a list entry must bring one.
        QTest::newRow("list entry without url")
            << QStringLiteral("TaskModuleList")
            << QStringLiteral(R"({"modules": [{"active": true, "id": "1", "name": "A",
                                               "type": "touchdim"}]})")
            << QStringLiteral("type");
        // List entries match their type as exactly as full modules do, and a single bad entry
        // fails the whole list.
        QTest::newRow("list entry of a type in another case")
            << QStringLiteral("TaskModuleList")
            << QStringLiteral(R"({"modules": [{"active": true, "id": "1", "name": "A",
                                               "type": "AutomaticLightControl", "url": "u"}]})")
            << QStringLiteral("argument");
    }
    void decodingFails() { checkDecodingFailure(&reencoderOf); }

    // value() gives an integer view of the raw JSON: integers as they are, reals rounded, text
    // parsed as an integer, and -1 for what fits none of these. Since -1 can also be a genuine
    // value, it is no proof of bad input.
    void valueReadsAsInteger_data()
    {
        QTest::addColumn<QString>("input");
        // The column is qint64, so the rows stream LL literals. A plain int would not match the
        // column's type, and Qt Test stops on such a mismatch.
        QTest::addColumn<qint64>("expected");
        QTest::newRow("text holding an integer") << QStringLiteral(R"({"value": "42"})") << 42LL;
        QTest::newRow("negative text") << QStringLiteral(R"({"value": "-8"})") << -8LL;
        // Halves move away from zero: 12.5 becomes 13 and -2.5 in the next row becomes -3, where
        // rounding upwards would give -2. Bounds, ratios and levels behave differently, as they
        // just lose their fraction.
        QTest::newRow("half rounds up") << QStringLiteral(R"({"value": 12.5})") << 13LL;
        QTest::newRow("negative half rounds away from zero")
            << QStringLiteral(R"({"value": -2.5})") << -3LL;
        QTest::newRow("real below half") << QStringLiteral(R"({"value": 2.49})") << 2LL;
        QTest::newRow("integer") << QStringLiteral(R"({"value": 7})") << 7LL;
        // The whole text must form an integer. "4x" does not yield 4, and "4.5" is not rounded as
        // the bare number would be; both give -1.
        QTest::newRow("text holding no integer") << QStringLiteral(R"({"value": "4x"})") << -1LL;
        QTest::newRow("text holding a real") << QStringLiteral(R"({"value": "4.5"})") << -1LL;
        QTest::newRow("flag") << QStringLiteral(R"({"value": true})") << -1LL;
        QTest::newRow("array") << QStringLiteral(R"({"value": [1]})") << -1LL;
        QTest::newRow("absent") << QStringLiteral("{}") << -1LL;
    }
    void valueReadsAsInteger()
    {
        QFETCH(QString, input);
        QFETCH(qint64, expected);
        // The three classes must read the same input alike. Without a runtime type the union gives
        // the plain variant, so the two min-max classes have to be decoded by name to be covered.
        QCOMPARE(Value::fromJson(parse(input)).value(), expected);
        QCOMPARE(MinMaxValue::fromJson(parse(input)).value(), expected);
        QCOMPARE(MinMaxActiveValue::fromJson(parse(input)).value(), expected);
    }

    // The inputs hold nothing but a runtime type, so the choice can't depend on which other keys
    // are present. "MinMax" differs from "minMax" in case alone and falls to the plain variant.
    void valueUnionPicksVariantByRuntimeType()
    {
        QVERIFY(Value::fromJson(j(R"({"runtimeType": "minMax"})")).as<MinMaxValue>());
        QVERIFY(Value::fromJson(j(R"({"runtimeType": "minMaxActive"})")).as<MinMaxActiveValue>());
        QVERIFY(Value::fromJson(j(R"({"runtimeType": "MinMax"})")).as<DefaultValue>());
    }

    void valueEqualityAndHash()
    {
        // Both would give 5 from value(), but equality compares the raw JSON, where a text and a
        // number differ.
        const Value text = Value::fromJson(j(R"({"value": "5"})"));
        const Value number = Value::fromJson(j(R"({"value": 5})"));
        QVERIFY(text != number);
        // The two objects differ in ways that equality ignores: 5 against 5.0, and a runtime type
        // that names another class. Their hashes must then agree too, or equal keys would be
        // missed in a QHash. The seed has to be the same on both sides for that comparison to mean
        // anything.
        const MinMaxValue own = MinMaxValue::fromJson(j(R"({"value": 5, "minimum": 1})"));
        const MinMaxValue foreign = MinMaxValue::fromJson(
            j(R"({"value": 5.0, "minimum": 1, "runtimeType": "minMaxActive"})"));
        QCOMPARE(own, foreign);
        QCOMPARE(qHash(own, 3), qHash(foreign, 3));
        QCOMPARE(qHash(Value(own)), qHash(Value(foreign)));
        // The same fields in another variant are another value.
        QVERIFY(Value(DefaultValue({.rawValue = 5})) != Value(MinMaxValue({.rawValue = 5})));
        // Unlike the runtime type, the bounds take part in equality.
        QVERIFY(MinMaxValue({.minimum = 1}) != MinMaxValue({.minimum = 2}));
    }

    // The numeric rows sit where a shortcut through double or a signed 64-bit integer gives a
    // wrong answer. Numbers must compare by exact value, regardless of whether they were written
    // as an integer or a real.
    void rawValuesEqualAndHashAsJson_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("equal");
        QTest::newRow("integer and integral real") << u"5"_s << u"5.0"_s << true;
        // The number is -2^62, which a double holds exactly, so the integer and the real are the
        // same value.
        QTest::newRow("large negative integer and its real")
            << u"-4611686018427387904"_s << u"-4611686018427387904.0"_s << true;
        // The number is 2^64 - 2048, the largest double below 2^64. It does not fit a signed
        // 64-bit integer, so the comparison has to cover the unsigned range as well.
        QTest::newRow("large unsigned integer and its real")
            << u"18446744073709549568"_s << u"18446744073709549568.0"_s << true;
        // The first number is 2^53 + 1, which a double can't hold and rounds to 2^53, the second
        // number. Comparing the two integers by way of double would call them equal.
        QTest::newRow("two integers that round to one real")
            << u"9007199254740993"_s << u"9007199254740992"_s << false;
        // 2^64 - 1 has the same 64 bits as a signed -1, so casting one side to the other's integer
        // type would make the two equal.
        QTest::newRow("largest unsigned integer is not -1")
            << u"18446744073709551615"_s << u"-1"_s << false;
        // The rule for numbers also holds inside nested arrays, with the real on either side.
        QTest::newRow("arrays with equal numbers") << u"[1, [2.0]]"_s << u"[1.0, [2]]"_s << true;
        // Member order does not count, so the hash must not depend on it either. The member b also
        // tests 2 against 2.0 inside an object.
        QTest::newRow("objects in another member order")
            << uR"({"a": 1, "b": [2]})"_s << uR"({"b": [2.0], "a": 1})"_s << true;
        QTest::newRow("text and number") << uR"("5")"_s << u"5"_s << false;
    }
    void rawValuesEqualAndHashAsJson()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, equal);
        const RawJsonValue a(Json::parse(first.toStdString()));
        const RawJsonValue b(Json::parse(second.toStdString()));
        // Compared both ways round, because integer against real and real against integer could be
        // handled by different code.
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        // Unequal values are free to share a hash, so hashes are compared just for the equal
        // pairs.
        if (equal) {
            QCOMPARE(qHash(a, 11), qHash(b, 11));
        }
    }

    void builtValues()
    {
        // An object built without arguments gives the same text as one decoded from an empty JSON
        // object.
        QCOMPARE(
            dumped(MinMaxValue().toJson()),
            QStringLiteral(R"({"value":-1,"minimum":-1,"maximum":-1,"runtimeType":"minMax"})"));
        // A raw null set in code leaves the value key out. A null in decoded JSON behaves
        // differently: it is turned into -1 and then written.
        QCOMPARE(dumped(MinMaxValue({.rawValue = RawJsonValue::null(), .maximum = 4}).toJson()),
                 QStringLiteral(R"({"minimum":-1,"maximum":4,"runtimeType":"minMax"})"));
        // Wrapping the object in the union adds nothing to the JSON; the variant's own runtime
        // type identifies it on the next reading.
        QCOMPARE(
            dumped(Value(MinMaxActiveValue({.rawValue = 3.5, .active = true})).toJson()),
            QStringLiteral(
                R"({"value":3.5,"minimum":-1,"maximum":-1,"active":true,"runtimeType":"minMaxActive"})"));
    }

    // variant is the position among the union's alternatives, which run alphabetically by type,
    // with the plain module last at 8. Inserting a kind shifts the numbers that follow it.
    void taskModuleUnionPicksVariantByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("textStart");
        // The type serves as data and as the row's name, so a failing row names its type in the
        // test log.
        const auto row = [](const char *type, int variant, const char *textStart) {
            QTest::newRow(type) << QString::fromUtf8(type) << variant
                                << QString::fromUtf8(textStart);
        };
        row("automaticlightcontrol", 0, "TaskModule.automaticlightcontrol(active: true, id: m, ");
        row("booleansequencer", 1, "TaskModule.booleansequencer(active: true, id: m, ");
        row("colorsequencer", 2, "TaskModule.colorsequencer(active: true, id: m, ");
        // Colour touch dim prints its colour mode ahead of the common fields, in the same order as
        // its JSON.
        row("colortouchdim", 3, "TaskModule.colortouchdim(colorMode: ColorMode.colorTemperature, ");
        row("motionsensorcontrol", 4, "TaskModule.motionsensorcontrol(active: true, id: m, ");
        row("scenesequencer", 5, "TaskModule.scenesequencer(active: true, id: m, ");
        row("thresholdcontrol", 6, "TaskModule.thresholdcontrol(active: true, id: m, ");
        row("touchdim", 7,
            "TaskModule.touchdim(active: true, id: m, name: M, type: TaskModuleType.touchdim, ");
        // This expectation runs to the closing parenthesis and so fixes the full text of a plain
        // module, with null for absent optional fields and nothing after "url:". The other rows
        // give just the beginning.
        row("automaticcolorcontrol", 8,
            "TaskModule(active: true, id: m, name: M, type: TaskModuleType.automaticcolorcontrol, "
            "isLinkable: false, outputCount: null, url: , outputs: null, outputSceneCount: null, "
            "linksCount: 0, links: [], tagList: [a=b])");
        row("unknown", 8,
            "TaskModule(active: true, id: m, name: M, type: TaskModuleType.unknown, ");
    }
    void taskModuleUnionPicksVariantByType()
    {
        QFETCH(QString, type);
        QFETCH(int, variant);
        QFETCH(QString, textStart);
        // One object carrying every key that any kind requires.
        Json json = j(R"({"active": true, "id": "m", "name": "M", "isLinkable": false,
            "tooBright": false, "sceneCount": 0, "currentValue": false, "sequenceCount": 0,
            "motionDetected": false, "isMotionControlSwitchedOn": false,
            "sceneSequenceCount": 0, "callSceneOnStart": false, "ignoreSelfSceneCall": false,
            "sceneCallCategories": [], "value": false, "hysteresis": 1, "setLevel": 1,
            "switchOnScenes": [], "switchOffScenes": [], "colorMode": "ColorTemperature",
            "outputMode": {"mode": "LightMode", "switchOn": "LightMode", "switchOff": "LightMode",
                           "autoDefaultScene": true},
            "generalParameters": {"turnOffThreshold": {}, "shutOffDelay": 1, "eventing": {}},
            "specificParameters": {"speedUp": {}, "speedDown": {}, "slowWindow": {},
                "slowWindowStep": {}, "fastWindow": {}, "fastWindowStep": {}, "minDimLevel": {}},
            "tags": ["a=b"]})");
        // Set after parsing, so that one object serves each kind in turn. A kind ignores the keys
        // that belong to others. generalParameters likewise merges what three kinds need:
        // turnOffThreshold, shutOffDelay and eventing.
        json["type"] = type.toStdString();
        const TaskModule module = TaskModule::fromJson(json);
        // The cast gives QCOMPARE two operands of the same type, as it does not mix integer types.
        QCOMPARE(int(module.value().index()), variant);
        QVERIFY2(module.toString().startsWith(textStart), qPrintable(module.toString()));
        QCOMPARE(enumJsonString(module.type()), type);
        QCOMPARE(module.id(), QStringLiteral("m"));
        // The tag text "a=b" is split at the equals sign, so it is found under the key a with the
        // value b.
        QCOMPARE(module.tags().value(QStringLiteral("a"))->value(), QStringLiteral("b"));
        // touchDim() must be set for touchdim and colortouchdim and null for the other types. The
        // substring test covers both because the second name contains the first.
        QCOMPARE(module.touchDim() != nullptr, type.contains(QLatin1StringView("touchdim")));
        // The module's own "type" field writes the discriminator back.
        QCOMPARE(TaskModule::fromJson(module.toJson()), module);
    }

    void unknownEnumerationStringIsNamed()
    {
        // QFAIL covers the case where nothing is thrown. An exception of another type is not
        // caught here and fails the test as well.
        try {
            TaskModule::fromJson(j(R"({"active": true, "id": "m", "name": "M",
                                        "isLinkable": true, "type": "TouchDim"})"));
            QFAIL("decoding succeeded");
        } catch (const JsonArgumentError &error) {
            const QString message = QString::fromUtf8(error.what());
            // The message has to quote the refused text. The check after it wants a valid type in
            // the message too, so a reader of the log sees what would have been accepted.
            QVERIFY2(message.contains(QLatin1StringView("TouchDim")), qPrintable(message));
            QVERIFY2(message.contains(QLatin1StringView("automaticcolorcontrol")),
                     qPrintable(message));
        }
    }

    // The six memory kinds take positions 0 to 5 and the plain memory 6. The order differs from
    // the module union, where the boolean sequencer is 1 and not 4, so an index of one union means
    // nothing in the other.
    void sceneMemoryUnionPicksVariantByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("variant");
        QTest::newRow("automatic light control")
            << QStringLiteral("automaticLightControlSceneMemory") << 0;
        QTest::newRow("motion sensor control")
            << QStringLiteral("motionSensorControlSceneMemory") << 1;
        QTest::newRow("colour sequencer") << QStringLiteral("colorSequencerSceneMemory") << 2;
        QTest::newRow("threshold control") << QStringLiteral("thresholdControlSceneMemory") << 3;
        QTest::newRow("boolean sequencer") << QStringLiteral("booleanSequencerSceneMemory") << 4;
        QTest::newRow("scene sequencer") << QStringLiteral("sceneSequencerSceneMemory") << 5;
        QTest::newRow("capitalised is no match")
            << QStringLiteral("AutomaticLightControlSceneMemory") << 6;
    }
    void sceneMemoryUnionPicksVariantByType()
    {
        QFETCH(QString, type);
        QFETCH(int, variant);
        // Holds what the automatic light control memory and the motion sensor control memory
        // require, so the same object decodes under each type in the table.
        Json json = j(R"({"active": true, "nominalValue": {}, "onLevel": {},
                          "outputLevelRatio": [], "shutOffDelay": 0,
                          "generalParameters": {"shutOffDelay": 0}})");
        json["type"] = type.toStdString();
        const TaskModuleSceneMemory memory = TaskModuleSceneMemory::fromJson(json);
        QCOMPARE(int(memory.value().index()), variant);
        QVERIFY(memory.active());
        // The type is written back unchanged even for the capitalised text, which matched no kind.
        QCOMPARE(QString::fromStdString(memory.toJson()["type"].get<std::string>()), type);
    }

    void moduleScenesHoldTheModulesMemoryKind()
    {
        // The module's kind overrides the type that a scene's memory claims, so a motion sensor
        // control finds its own parameters under a colour sequencer's label. The delays differ, 60
        // in the module and 120 in the memory, so that reading the wrong one would show.
        const TaskModule module = TaskModule::fromJson(j(R"({"type": "motionsensorcontrol",
            "active": true, "id": "m", "name": "M", "isLinkable": true, "motionDetected": false,
            "isMotionControlSwitchedOn": true, "generalParameters": {"shutOffDelay": 60},
            "scenes": [{"id": "s", "name": "S", "url": "u",
                        "sceneMemory": {"type": "colorSequencerSceneMemory", "active": true,
                                        "generalParameters": {"shutOffDelay": 120}}}]})"));
        const auto *control = module.as<MotionSensorControl>();
        QVERIFY(control);
        QCOMPARE(control->scenes().size(), 1);
        const auto *memory =
            control->scenes().first().sceneMemory().as<MotionSensorControlSceneMemory>();
        QVERIFY(memory);
        QCOMPARE(memory->generalParameters().shutOffDelay(), 120);
        // The claimed type is remembered beside the decoded fields, which is how encoding can
        // return the text that was read.
        QCOMPARE(memory->storedDiscriminator(), QStringLiteral("colorSequencerSceneMemory"));
        // Decoded on its own, the same scene follows its memory's type.
        const TaskModuleScene scene =
            TaskModuleScene::fromJson(j(R"({"id": "s", "name": "S", "url": "u",
                  "sceneMemory": {"type": "colorSequencerSceneMemory", "active": true}})"));
        QVERIFY(scene.sceneMemory().as<ColorSequencerSceneMemory>());
    }

    void inputIds_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("switchId");
        QTest::addColumn<QString>("sensorGroupId");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("no input") << none << none << none;
        QTest::newRow("switch") << QStringLiteral("rest/devices/controls/switches/7")
                                << QStringLiteral("7") << none;
        QTest::newRow("broadcast") << QStringLiteral("rest/devices/controls/switches/broadcast")
                                   << QStringLiteral("broadcast") << none;
        QTest::newRow("slash ahead of the prefix")
            << QStringLiteral("/rest/devices/controls/switches/7") << QStringLiteral("/7") << none;
        QTest::newRow("just the prefix")
            << QStringLiteral("rest/devices/controls/switches/") << QString() << none;
        QTest::newRow("sensor group") << QStringLiteral("/rest/devices/controls/sensors/groups/g1")
                                      << none << QStringLiteral("/g1");
        // An empty input gives no id at all, unlike the row with just the prefix.
        QTest::newRow("empty input") << QString() << none << none;
    }
    void inputIds()
    {
        QFETCH(QString, input);
        QFETCH(QString, switchId);
        QFETCH(QString, sensorGroupId);
        const QString none = QStringLiteral("<none>");
        const auto text = [&](const std::optional<QString> &id) { return id ? *id : none; };
        // Turns the marker back into an absent optional, so the "no input" row differs from the
        // one with an empty input.
        const std::optional<QString> given =
            input == none ? std::nullopt : std::optional<QString>(input);
        // Each input goes to all four classes, so a switch path must also yield no sensor group
        // id, and a sensor group path no switch id.
        QCOMPARE(text(TouchDim({.input = given}).inputSwitchId()), switchId);
        QCOMPARE(text(ColorTouchDim({.input = given}).inputSwitchId()), switchId);
        QCOMPARE(text(AutomaticLightControl({.input = given}).inputSensorGroupId()), sensorGroupId);
        // Motion sensor control takes its input as a plain QString, so an absent one becomes
        // empty. That fits the same table because both the absent and the empty input expect no
        // id.
        QCOMPARE(
            text(MotionSensorControl({.input = given.value_or(QString())}).inputSensorGroupId()),
            sensorGroupId);
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // The text form does not show the stored runtime type: "x" is missing here, although the
        // JSON form would write it back.
        QTest::newRow("plain value")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": 500, "runtimeType": "x"})")
            << QStringLiteral("Value(rawValue: 500)");
        QTest::newRow("min-max with text value")
            << QStringLiteral("Value")
            << QStringLiteral(R"({"value": "42", "minimum": 1, "runtimeType": "minMax"})")
            << QStringLiteral("Value.minMax(rawValue: 42, minimum: 1, maximum: -1)");
        // The raw value prints as 2.0 and not 2, because it is still held as a real. The bounds
        // show their -1 defaults.
        QTest::newRow("min-max active with real value")
            << QStringLiteral("Value")
            << QStringLiteral(R"({"value": 2.0, "active": true, "runtimeType": "minMaxActive"})")
            << QStringLiteral(
                   "Value.minMaxActive(rawValue: 2.0, minimum: -1, maximum: -1, active: true)");
        QTest::newRow("plain scene memory")
            << QStringLiteral("TaskModuleSceneMemory") << QStringLiteral(R"({"active": true})")
            << QStringLiteral("TaskModuleSceneMemory(active: true)");
        // The text uses the class's own field name followUpTimeSeconds, where the JSON key is
        // followUpTime, and prints an enumeration as its type and member, not as the JSON string.
        QTest::newRow("motion sensor control memory")
            << QStringLiteral("TaskModuleSceneMemory")
            << QStringLiteral(R"({"active": false, "type": "motionSensorControlSceneMemory",
                                  "generalParameters": {"shutOffDelay": 60},
                                  "baseLight": {"followUpTime": 30, "level": 100}})")
            << QStringLiteral(
                   "TaskModuleSceneMemory.motionSensorControlSceneMemory(active: false, "
                   "generalParameters: MotionSensorControlGeneralParameters("
                   "shutOffDelay: 60, switchMode: GeneralParametersSwitchMode.switchBoth), "
                   "baseLight: OrbilumeBaseLight(followUpTimeSeconds: 30, level: 100))");
        QTest::newRow("output scene")
            << QStringLiteral("OutputScene")
            << QStringLiteral(R"({"sceneUrl": "rest/devices/scenes/2", "state": "SwitchOnScene"})")
            << QStringLiteral("OutputScene(sceneUrl: rest/devices/scenes/2, state: "
                              "OutputSceneState.switchOnScene)");
    }
    void textForms()
    {
        QFETCH(QString, className);
        QFETCH(QString, input);
        QFETCH(QString, text);
        const Json json = parse(input);
        // The lookup used by the JSON tables yields re-encoding functions and no text, so the
        // class is chosen by name here. The last branch takes whatever remains as an OutputScene;
        // a row for another class needs a branch of its own before it.
        if (className == QLatin1StringView("Value")) {
            QCOMPARE(Value::fromJson(json).toString(), text);
        } else if (className == QLatin1StringView("TaskModuleSceneMemory")) {
            QCOMPARE(TaskModuleSceneMemory::fromJson(json).toString(), text);
        } else {
            QCOMPARE(OutputScene::fromJson(json).toString(), text);
        }
    }

    void equalObjectsHashEqually()
    {
        const char *touchDim = R"({"type": "touchdim", "active": true, "id": "t", "name": "T",
            "outputMode": {"mode": "LightMode", "switchOn": "LightMode", "switchOff": "LightMode",
                           "autoDefaultScene": true}, "tags": ["a=1", "b=2"]})";
        const TaskModule first = TaskModule::fromJson(j(touchDim));
        // The second module is decoded from the first one's output and not from the source text,
        // so the comparison also covers the fields that were filled with defaults on the first
        // reading.
        const TaskModule second = TaskModule::fromJson(first.toJson());
        QCOMPARE(first, second);
        QCOMPARE(qHash(first, 7), qHash(second, 7));
        Json reordered = j(touchDim);
        // The order of the tags is part of the value: the same two tags swapped make a different
        // module.
        reordered["tags"] = Json::array({"b=2", "a=1"});
        QVERIFY(TaskModule::fromJson(reordered) != first);

        const TaskModuleSceneMemory own = TaskModuleSceneMemory::fromJson(
            j(R"({"type": "automaticLightControlSceneMemory", "active": true, "nominalValue": {},
                  "onLevel": {}, "outputLevelRatio": [], "shutOffDelay": 0})"));
        const auto *memory = own.as<AutomaticLightControlSceneMemory>();
        QVERIFY(memory);
        // Changes nothing but the remembered type text. Equality and hash must ignore it, just as
        // a min-max value ignores its runtime type.
        const TaskModuleSceneMemory relabelled(
            memory->withStoredDiscriminator(QStringLiteral("x")));
        QCOMPARE(own, relabelled);
        QCOMPARE(qHash(own), qHash(relabelled));
        // Both memories have active set to true, but one of another variant is never equal.
        QVERIFY(own != TaskModuleSceneMemory(DefaultTaskModuleSceneMemory({.active = true})));
    }

    // In these rows the light is on for a level above 0 and timed for seconds above 0. Brightness
    // is held between 85 and 254, and the minutes are the seconds divided by 60 without the
    // remainder, except that 0 seconds gives 10.
    void baseLightToDomain_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<int>("minutes");
        // Zeros mean off and untimed, yet the domain object still gets a brightness of 85 and 10
        // minutes instead of zeros.
        QTest::newRow("nothing set") << 0LL << 0LL << false << 85 << false << 10;
        QTest::newRow("level below the range") << 90LL << 50LL << true << 85 << true << 1;
        // 59 seconds comes to 0 minutes but still counts as timed, so the flag can't be worked out
        // from the minutes. The level 300 is lowered to 254.
        QTest::newRow("level above the range") << 59LL << 300LL << true << 254 << true << 0;
        // -90 / 60 is cut towards zero to -1, not down to -2, and a negative time leaves the light
        // untimed.
        QTest::newRow("negative follow-up time") << -90LL << 100LL << true << 100 << false << -1;
    }
    void baseLightToDomain()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, level);
        QFETCH(bool, on);
        QFETCH(int, brightness);
        QFETCH(bool, timed);
        QFETCH(int, minutes);
        const auto baseLight =
            OrbilumeBaseLight({.followUpTimeSeconds = seconds, .level = level}).toBaseLight();
        QCOMPARE(baseLight.active.isOn, on);
        QCOMPARE(baseLight.brightness.daliValue(), brightness);
        QCOMPARE(baseLight.timeDurationMode.isOn, timed);
        QCOMPARE(baseLight.followUpTime.value, minutes);
    }

    // The way to the domain and back is not free of loss; the two Back columns state what remains
    // of each number.
    void baseLightRoundTrip_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<qint64>("secondsBack");
        QTest::addColumn<qint64>("levelBack");
        QTest::newRow("off stays off") << 0LL << 0LL << 0LL << 0LL;
        QTest::newRow("whole minutes come back") << 600LL << 120LL << 600LL << 120LL;
        // 90 seconds become 1 whole minute, which is 60 seconds on the way back, so 30 seconds are
        // lost.
        QTest::newRow("seconds are cut to minutes") << 90LL << 120LL << 60LL << 120LL;
        // The level 50 is raised to 85 on the way into the domain, and the original number is not
        // kept there.
        QTest::newRow("a low level comes back raised") << 60LL << 50LL << 60LL << 85LL;
        // The domain object holds 10 minutes in this case, but as it is untimed they are not
        // written, and 0 seconds comes back instead of 600.
        QTest::newRow("untimed base light") << 0LL << 200LL << 0LL << 200LL;
    }
    void baseLightRoundTrip()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, level);
        QFETCH(qint64, secondsBack);
        QFETCH(qint64, levelBack);
        const OrbilumeBaseLight back = OrbilumeBaseLight::fromBaseLight(
            OrbilumeBaseLight({.followUpTimeSeconds = seconds, .level = level}).toBaseLight());
        QCOMPARE(back.followUpTimeSeconds(), secondsBack);
        QCOMPARE(back.level(), levelBack);
    }

    void baseLightFromDomain()
    {
        using namespace orbilume::domain;
        // Brightness 120 and 10 minutes are the same in each call, so a zero in the output comes
        // from one of the two switches.
        const auto gateway = [](bool on, bool timed) {
            return OrbilumeBaseLight::fromBaseLight(
                       BaseLight{OnState{on}, Brightness(120), OnState{timed}, FollowUpTime(10)})
                .toJson();
        };
        // Off overrides the timer: both numbers are 0, even though the timer is on and 10 minutes
        // are set.
        QCOMPARE(dumped(gateway(false, true)), QStringLiteral(R"({"followUpTime":0,"level":0})"));
        QCOMPARE(dumped(gateway(true, false)), QStringLiteral(R"({"followUpTime":0,"level":120})"));
        // With both switches on, the 10 minutes are written as 10 * 60 = 600 seconds.
        QCOMPARE(dumped(gateway(true, true)),
                 QStringLiteral(R"({"followUpTime":600,"level":120})"));
    }

    void enumerationsEncodeTheirStrings()
    {
        // enumJsonString() gives the spelling used in JSON and enumText() a readable form of type
        // and member. No single rule leads from one to the other: module types are lower case in
        // both, while DimUpDownCompletely starts with a capital that its member name lacks.
        QCOMPARE(enumJsonString(TaskModuleType::automaticcolorcontrol),
                 QStringLiteral("automaticcolorcontrol"));
        QCOMPARE(enumText(Mode::lightMode), QStringLiteral("Mode.lightMode"));
        QCOMPARE(enumText(SwitchOn::sceneMode), QStringLiteral("SwitchOn.sceneMode"));
        QCOMPARE(enumText(OutputSceneState::switchOffScene),
                 QStringLiteral("OutputSceneState.switchOffScene"));
        QCOMPARE(enumJsonString(DoubleClickAction::dimUpDownCompletely),
                 QStringLiteral("DimUpDownCompletely"));
        QCOMPARE(enumJsonString(ColorMode::hueSaturation), QStringLiteral("HueSaturation"));
        QCOMPARE(enumJsonString(GeneralParametersSwitchMode::unknown), QStringLiteral("Unknown"));
        // Declaration order: colortouchdim comes before colorsequencer.
        QVERIFY(int(TaskModuleType::colortouchdim) < int(TaskModuleType::colorsequencer));
    }

    void switchModeFromAutomaticMode_data()
    {
        using orbilume::domain::AutomaticMode;
        QTest::addColumn<AutomaticMode>("mode");
        QTest::addColumn<GeneralParametersSwitchMode>("expected");
        QTest::newRow("full") << AutomaticMode::full << GeneralParametersSwitchMode::switchBoth;
        QTest::newRow("half") << AutomaticMode::half << GeneralParametersSwitchMode::onlySwitchOff;
        // The result is onlySwitchOn and not the switch mode that is itself called unknown,
        // because the search stops at the first member that maps to the given mode.
        QTest::newRow("unknown gives the first member carrying it")
            << AutomaticMode::unknown << GeneralParametersSwitchMode::onlySwitchOn;
    }
    void switchModeFromAutomaticMode()
    {
        QFETCH(orbilume::domain::AutomaticMode, mode);
        QFETCH(GeneralParametersSwitchMode, expected);
        const GeneralParametersSwitchMode found =
            generalParametersSwitchModeFromAutomaticMode(mode);
        QCOMPARE(found, expected);
        // Checks the way back too: the member that was found must map to the mode it was found
        // from.
        QVERIFY(automaticModeOf(found) == mode);
    }

    void pushbuttonSettingsFindTheirMember_data()
    {
        namespace domain = orbilume::domain;
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("json");
        using Long = domain::LongButtonPressAction;
        using Short = domain::ShortButtonPressAction;
        // The conversions run while the table is being filled, so the setting column already holds
        // their result. If the way back does not return the same action, the text becomes
        // "mismatch", which equals none of the expected strings and fails the row.
        const auto dim = [](Long action) {
            const DimMode mode = dimModeFromLongButtonPressAction(action);
            return longButtonPressActionOf(mode) == action ? enumJsonString(mode)
                                                           : QStringLiteral("mismatch");
        };
        const auto press = [](Short action) {
            const SwitchMode mode = switchModeFromShortButtonPressAction(action);
            return shortButtonPressActionOf(mode) == action ? enumJsonString(mode)
                                                            : QStringLiteral("mismatch");
        };
        QTest::newRow("long both") << dim(Long::both) << QStringLiteral("DimBoth");
        QTest::newRow("long up") << dim(Long::up) << QStringLiteral("OnlyDimUp");
        QTest::newRow("long down") << dim(Long::down) << QStringLiteral("OnlyDimDown");
        QTest::newRow("long none") << dim(Long::none) << QStringLiteral("DimNone");
        QTest::newRow("short on/off") << press(Short::onOff) << QStringLiteral("SwitchBoth");
        QTest::newRow("short on") << press(Short::on) << QStringLiteral("OnlySwitchOn");
        QTest::newRow("short off") << press(Short::off) << QStringLiteral("OnlySwitchOff");
        // Does the same for the output scene setting, so a row passes just when both directions
        // agree and the JSON string is right.
        const auto output = [](domain::OutputSceneSetting setting) {
            const OutputSceneState state = outputSceneStateFromOutputSceneSetting(setting);
            return outputSceneSettingOf(state) == setting ? enumJsonString(state)
                                                          : QStringLiteral("mismatch");
        };
        QTest::newRow("first scene")
            << output(domain::OutputSceneSetting::firstScene) << QStringLiteral("SwitchOnScene");
        QTest::newRow("second scene")
            << output(domain::OutputSceneSetting::secondScene) << QStringLiteral("SwitchOffScene");
    }
    void pushbuttonSettingsFindTheirMember()
    {
        QFETCH(QString, setting);
        QFETCH(QString, json);
        QCOMPARE(setting, json);
    }

    void sensorParametersJson()
    {
        namespace domain = orbilume::domain;
        // The six parameters are written in alphabetical order, whereas the module's specific
        // parameters begin with speedUp. The fast window has an upper bound of 40 and the other
        // five have 20.
        const auto medium = domain::SpeedAdjustments::forSpeed(domain::AdjustmentSpeed::medium);
        const Json json = speedAdjustmentsToJson(medium);
        QCOMPARE(
            dumped(json),
            QStringLiteral(
                R"({"fastWindow":{"value":16,"minimum":0,"maximum":40,"runtimeType":"minMax"},)"
                R"("fastWindowStep":{"value":4,"minimum":0,"maximum":20,"runtimeType":"minMax"},)"
                R"("slowWindow":{"value":8,"minimum":0,"maximum":20,"runtimeType":"minMax"},)"
                R"("slowWindowStep":{"value":1,"minimum":0,"maximum":20,"runtimeType":"minMax"},)"
                R"("speedDown":{"value":2,"minimum":0,"maximum":20,"runtimeType":"minMax"},)"
                R"("speedUp":{"value":0,"minimum":0,"maximum":20,"runtimeType":"minMax"}})"));
        // The way back is compared as objects, which catches a parameter read into the wrong field
        // even if the text looks right.
        QVERIFY(speedAdjustmentsFromJson(json) == medium);
        // A real value is kept as a real, so it is written back as one.
        Json realJson = json;
        realJson["fastWindow"]["value"] = 16.0;
        const domain::SpeedAdjustments real = speedAdjustmentsFromJson(realJson);
        // 16.0 and 16 count as equal although they are written differently, so equal sets need not
        // give identical JSON.
        QVERIFY(real == medium);
        QCOMPARE(
            dumped(minMaxValueToJson(real.fastWindow)),
            QStringLiteral(R"({"value":16.0,"minimum":0,"maximum":40,"runtimeType":"minMax"})"));
        // Missing bounds read as -1, a missing discriminator as "minMax", no value is left out.
        QCOMPARE(dumped(minMaxValueToJson(minMaxValueFromJson(Json::object()))),
                 QStringLiteral(R"({"minimum":-1,"maximum":-1,"runtimeType":"minMax"})"));
        // null counts as absent for each of these keys, and the value is then left out.
        // MinMaxValue::fromJson() turns a null value into -1 instead, so the two decoders can't
        // replace each other.
        QCOMPARE(dumped(minMaxValueToJson(minMaxValueFromJson(
                     j(R"({"value":null,"minimum":null,"runtimeType":null})")))),
                 QStringLiteral(R"({"minimum":-1,"maximum":-1,"runtimeType":"minMax"})"));
    }

    // speedSet chooses the decoder: false for a single parameter, true for the set of six. These
    // functions are stricter than MinMaxValue, as they refuse a bound of 1.5 instead of cutting it
    // and refuse a value given as text instead of keeping it.
    void sensorParametersJsonRefusesWrongTypes_data()
    {
        QTest::addColumn<bool>("speedSet");
        QTest::addColumn<QString>("input");
        QTest::newRow("parameter not an object") << false << QStringLiteral("[1]");
        QTest::newRow("value as text") << false << QStringLiteral(R"({"value": "5"})");
        QTest::newRow("real bound") << false << QStringLiteral(R"({"minimum": 1.5})");
        QTest::newRow("discriminator not a text")
            << false << QStringLiteral(R"({"runtimeType": 1})");
        QTest::newRow("speed set not an object") << true << QStringLiteral("null");
        // An empty object is valid as a single parameter, so the failure comes from the five that
        // are missing.
        QTest::newRow("speed set missing a parameter")
            << true << QStringLiteral(R"({"fastWindow": {}})");
    }
    void sensorParametersJsonRefusesWrongTypes()
    {
        QFETCH(bool, speedSet);
        QFETCH(QString, input);
        const Json json = parse(input);
        // These decoders report a domain error and not the JsonArgumentError that the module
        // classes use. Another exception type would not be caught here and would fail the row,
        // while QFAIL covers input that is accepted.
        try {
            if (speedSet) {
                speedAdjustmentsFromJson(json);
            } else {
                minMaxValueFromJson(json);
            }
            QFAIL("the JSON was accepted");
        } catch (const orbilume::domain::DomainErrorException &e) {
            QVERIFY(e.error == orbilume::domain::DomainError::wrongObjectType);
        }
    }
};

// Supplies main() with a QCoreApplication and no graphical interface. The .moc file included after
// it is needed because a class with Q_OBJECT defined in a .cpp file gets its meta-object code from
// there.
QTEST_GUILESS_MAIN(TestTaskModuleDtos)
#include "tst_task_module_dtos.moc"
