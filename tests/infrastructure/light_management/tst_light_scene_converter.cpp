// The conversion of a group's part of a scene, both ways: from the group's
// scene memory and its task modules' memories to light functions (and the
// filter by group), and from light functions to the memories written.

#include "infrastructure/scenes/light_scene_converter.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::LightSceneConverter;
using Json = nlohmann::ordered_json;

namespace {

// Keeps an absent value apart from a zero: `nullopt` gives "none", 0 gives "0".
QString text(const std::optional<int> &value)
{
    return value ? QString::number(*value) : u"none"_s;
}

/// One line per function, e.g. "FixedBrightness 85".
QStringList describe(const domain::LightFunctions &functions)
{
    // Each pointer is tried against the concrete types in turn. A function whose type has no
    // branch adds no line, so a new type needs one here before the expectations can show it.
    QStringList lines;
    for (const domain::LightFunctionPtr &function : functions) {
        const domain::LightFunction *f = function.get();
        if (const auto *onOff = dynamic_cast<const domain::OnOffFunction *>(f)) {
            // The flag is formatted as a number, so the expected lines hold "OnOff 1" or "OnOff
            // 0".
            lines.append(u"OnOff %1"_s.arg(onOff->isOn()));
        } else if (const auto *fixed = dynamic_cast<const domain::FixedBrightness *>(f)) {
            lines.append(u"FixedBrightness %1"_s.arg(fixed->brightness().daliValue()));
        } else if (const auto *color = dynamic_cast<const domain::FixedColorTemperature *>(f)) {
            lines.append(u"FixedColor %1 %2 %3"_s.arg(color->colorTemperature())
                             .arg(color->hue())
                             .arg(color->saturation()));
        } else if (const auto *presence = dynamic_cast<const domain::PresenceDetection *>(f)) {
            // The four base values are the active flag, the level, the timed flag and the
            // follow-up minutes: "base 1 100 1 2" is on at level 100, timed, for 2 minutes.
            const domain::BaseLight &base = presence->baseLight();
            lines.append(u"Presence %1 delay %2 base %3 %4 %5 %6"_s
                             .arg(domain::toString(presence->automaticMode()))
                             .arg(presence->shutOffDelay())
                             .arg(base.active.isOn)
                             .arg(base.brightness.daliValue())
                             .arg(base.timeDurationMode.isOn)
                             .arg(base.followUpTime.value));
        } else if (const auto *automatic = dynamic_cast<const domain::AutomaticBrightness *>(f)) {
            // The speed is optional: a memory whose control values match no known table has none,
            // so it is dereferenced only after a check.
            const auto speed = automatic->adjustmentSpeed();
            // Three outcomes are kept apart in the last field: "absent" without a correction
            // object, "none" for an object without a factor, otherwise the factor. A missing
            // minimum dim level is shown as -1, which cannot be mistaken for a stored level.
            const auto &dynamic = automatic->dynamicValueCorrection();
            lines.append(
                u"AutomaticBrightness speed %1 target %2 on %3 min %4 delay %5 off %6 sensor %7 "
                "calculated %8 dynamic %9"_s.arg(speed ? domain::toString(*speed) : u"none"_s)
                    .arg(automatic->baseTargetValue().value)
                    .arg(automatic->brightness().daliValue())
                    .arg(automatic->minDimLevel() ? automatic->minDimLevel()->daliValue() : -1)
                    .arg(text(automatic->shutOffDelay()))
                    .arg(automatic->shutOffThreshold())
                    .arg(text(automatic->currentSensorValue()))
                    .arg(text(automatic->currentTargetValue()))
                    .arg(dynamic ? text(dynamic->correctionFactor) : u"absent"_s));
        } else if (dynamic_cast<const domain::AutomaticColorTemperature *>(f)) {
            lines.append(u"AutomaticColor"_s);
        } else if (dynamic_cast<const domain::EmptyGroupLightFunction *>(f)) {
            lines.append(u"Empty"_s);
        }
    }
    return lines;
}

/// A module of the kind with these scenes of scene "201" (or none).
Json module(const std::string &type, const Json &memory, bool active = false)
{
    // `active` here is the module's own state. `modulesOf` leaves it false, so a function read
    // from such a module has to come from the `active` flag inside the scene memory.
    Json module{{"active", active}, {"id", "9"},          {"name", type},
                {"type", type},     {"isLinkable", true}, {"scenes", Json::array()}};
    // A null memory leaves `scenes` empty, so the module does not know the scene at all. Otherwise
    // the entry gets id 201, the one the reading test asks for.
    if (!memory.is_null()) {
        module["scenes"].push_back({{"id", "201"},
                                    {"name", "Morning"},
                                    {"url", "/rest/devices/scenes/201"},
                                    {"sceneMemory", memory}});
    }
    if (type == "automaticlightcontrol") {
        // One object with value 1 serves for the module's own settings, which must not leak into
        // the result: a memory without threshold and minimum level is expected to read as "off 0"
        // and "min -1", not as 1. Only the sensor value 420 and the calculated value 380 are
        // expected from the module itself.
        const Json bounded{{"value", 1}};
        module.update({{"tooBright", false},
                       {"sceneCount", 1},
                       {"inputMeasureValue", 420},
                       {"generalParameters", {{"turnOffThreshold", bounded}}},
                       {"specificParameters",
                        {{"speedUp", bounded},
                         {"speedDown", bounded},
                         {"slowWindow", bounded},
                         {"slowWindowStep", bounded},
                         {"fastWindow", bounded},
                         {"fastWindowStep", bounded},
                         {"minDimLevel", bounded},
                         {"calculatedNominalValue", {{"value", 380}}}}}});
    } else if (type == "motionsensorcontrol") {
        // The module's own delay of 300 s would read as 5 minutes. The rows expect 1 and 10, so
        // the delay must be taken from the scene memory.
        module.update({{"motionDetected", false},
                       {"isMotionControlSwitchedOn", true},
                       {"generalParameters", {{"shutOffDelay", 300}}}});
    }
    return module;
}

// Builds the six control values by which a speed is recognised, in the order the JSON lists them.
// 15, 5, 15, 1, 10, 5 reads as slow and 16, 4, 8, 1, 2, 0 as medium; raising only the last of the
// slow ones to 6 matches no table.
Json speeds(int fastWindow, int fastWindowStep, int slowWindow, int slowWindowStep, int speedDown,
            int speedUp)
{
    return {
        {"fastWindow", {{"value", fastWindow}}}, {"fastWindowStep", {{"value", fastWindowStep}}},
        {"slowWindow", {{"value", slowWindow}}}, {"slowWindowStep", {{"value", slowWindowStep}}},
        {"speedDown", {{"value", speedDown}}},   {"speedUp", {{"value", speedUp}}}};
}

// An active memory with the values the rows have in common: the nominal value 500 becomes the
// target, the on-level 40 is raised to 85, and 150 s become 2 whole minutes.
Json automaticMemory(const Json &speedValues, const Json &more = Json::object())
{
    Json memory{{"active", true},
                {"nominalValue", {{"value", 500}}},
                {"onLevel", {{"value", 40}}},
                {"outputLevelRatio", Json::array()},
                {"shutOffDelay", 150}};
    memory.update(speedValues);
    // Merged last, so a key in `more` replaces one set above; `update` works on top-level keys and
    // swaps the whole value.
    memory.update(more);
    return memory;
}

// Fills the one slot that the kind names and leaves the others empty; a kind that matches no
// branch gives a group without modules. Sequencers form a list, so that branch appends instead of
// assigning.
LightSceneConverter::GroupModules modulesOf(const QString &kind, const Json &memory)
{
    LightSceneConverter::GroupModules modules;
    if (kind == u"motion"_s) {
        modules.motionSensorControl = infrastructure::dto::MotionSensorControl::fromJson(
            module("motionsensorcontrol", memory));
    } else if (kind == u"light"_s) {
        modules.automaticLightControl = infrastructure::dto::AutomaticLightControl::fromJson(
            module("automaticlightcontrol", memory));
    } else if (kind == u"hcl"_s) {
        modules.hclSequencers.push_back(
            infrastructure::dto::ColorSequencer::fromJson(module("colorsequencer", memory)));
    }
    return modules;
}

// Null and `{}` mean different things here: null leaves the scene out of the group, while `{}`
// lists it without values, which is the case that reads as the placeholder function.
Json groupInformation(const Json &sceneMemory)
{
    Json information{{"id", "101"}, {"scenes", Json::array()}};
    if (!sceneMemory.is_null()) {
        information["scenes"].push_back({{"id", "201"},
                                         {"name", "Morning"},
                                         {"url", "/rest/devices/scenes/201"},
                                         {"sceneMemory", sceneMemory}});
    }
    return information;
}

// The input shared by the writing tests and the filter test. The minimum dim level and the dynamic
// correction stay unset on purpose of the expectations: the first is then written as 0, the second
// is left out.
domain::AutomaticBrightness automaticBrightness(std::optional<domain::AdjustmentSpeed> speed)
{
    domain::AutomaticBrightness::Args args;
    args.adjustmentSpeed = speed;
    args.baseTargetValue = domain::BaseTargetValue(300);
    args.brightness = domain::Brightness(200);
    args.shutOffDelay = 2;
    args.shutOffThreshold = 5;
    return domain::AutomaticBrightness(args);
}

} // namespace

// Calls the converter's static functions directly on small fixtures, with no state kept between
// slots. Qt Test pairs a slot with the `_data` slot of the same name and runs it once per row.
class TstLightSceneConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFunctionsOfAGroup_data()
    {
        // Both memories travel as JSON text and are parsed in the test body, so a row can state
        // them literally.
        QTest::addColumn<QString>("groupMemory");
        QTest::addColumn<QString>("moduleKind");
        QTest::addColumn<QString>("moduleMemory");
        QTest::addColumn<QStringList>("functions");

        // The text has to be valid JSON because `Json::parse` throws otherwise; it parses to the
        // null that the fixture builders take as "no entry for this scene".
        const QString none = u"null"_s;
        QTest::newRow("not listed and no module memory: nothing")
            << none << u""_s << none << QStringList{};
        QTest::newRow("listed without own values: the placeholder")
            << u"{}"_s << u""_s << none << QStringList{u"Empty"_s};
        // A missing level must not be taken for 0, as that would produce a brightness of 85 (see
        // the row for level 0) instead of the placeholder.
        QTest::newRow("a level without its value counts as none")
            << uR"({"levelcontrol":{}})"_s << u""_s << none << QStringList{u"Empty"_s};
        // The memory lists on/off first, yet the result starts with the colour: the order comes
        // from the converter, not from the JSON.
        QTest::newRow("colour, then level, then on/off")
            << uR"({"onoff":{"on":true},"levelcontrol":{"level":120},"colorcontrol":{"colorTemperature":3000,"hue":10,"saturation":20}})"_s
            << u""_s << none
            << QStringList{u"FixedColor 3000 10 20"_s, u"FixedBrightness 120"_s, u"OnOff 1"_s};
        // This row and the next pin both ends of the range: a level below 85 is raised to it and
        // one above 254 is lowered to it.
        QTest::newRow("level 0 reads as 85") << uR"({"levelcontrol":{"level":0}})"_s << u""_s
                                             << none << QStringList{u"FixedBrightness 85"_s};
        QTest::newRow("level 255 reads as 254") << uR"({"levelcontrol":{"level":255}})"_s << u""_s
                                                << none << QStringList{u"FixedBrightness 254"_s};
        // Seconds are cut to whole minutes, not rounded: 119 / 60 gives 1, where rounding would
        // give 2. Without a `baseLight` entry the base light is off at level 85, untimed, with 10
        // minutes of follow-up.
        QTest::newRow("motion memory: 119 s are 1 minute, OnlySwitchOn is unknown, default base")
            << none << u"motion"_s
            << uR"({"active":true,"generalParameters":{"shutOffDelay":119,"switchMode":"OnlySwitchOn"}})"_s
            << QStringList{u"Presence AutomaticMode.unknown delay 1 base 0 85 0 10"_s};
        // The memory carries only a time and a level for the base light, and its presence sets
        // both flags to 1. The times are divided by 60: 600 s become 10 minutes and 120 s become
        // 2.
        QTest::newRow("motion memory: SwitchBoth is full, base light from the memory")
            << none << u"motion"_s
            << uR"({"active":true,"generalParameters":{"shutOffDelay":600,"switchMode":"SwitchBoth"},"baseLight":{"followUpTime":120,"level":100}})"_s
            << QStringList{u"Presence AutomaticMode.full delay 10 base 1 100 1 2"_s};
        // The group does not list the scene either, so not even the placeholder appears.
        QTest::newRow("an inactive module memory gives nothing")
            << none << u"motion"_s
            << uR"({"active":false,"generalParameters":{"shutOffDelay":60}})"_s << QStringList{};
        // With no threshold and no minimum level in the memory, the result has "off 0" and "min
        // -1". A correction that the memory lacks reads as "dynamic none", so the function still
        // carries a correction object, only without a factor.
        QTest::newRow("automatic light control with the slow table")
            << none << u"light"_s
            << QString::fromStdString(automaticMemory(speeds(15, 5, 15, 1, 10, 5)).dump())
            << QStringList{u"AutomaticBrightness speed AdjustmentSpeed.slow target 500 on 85 min "
                           "-1 delay 2 off 0 sensor 420 calculated 380 dynamic none"_s};
        // Differs from the slow table in `speedUp` alone, 6 instead of 5, which is enough to leave
        // the speed unset; the other values are read as usual.
        QTest::newRow("automatic light control matching no table, with its options")
            << none << u"light"_s
            << QString::fromStdString(
                   automaticMemory(
                       speeds(15, 5, 15, 1, 10, 6),
                       {{"minDimLevel", {{"value", 120}}},
                        {"turnOffThreshold", {{"value", 7}}},
                        {"dynamicLightControl", {{"active", true}, {"correctionFactor", 3}}}})
                       .dump())
            << QStringList{u"AutomaticBrightness speed none target 500 on 85 min 120 delay 2 off "
                           "7 sensor 420 calculated 380 dynamic 3"_s};
        // The counterpart of the writer, which stores an unset minimum level as 0; reading that 0
        // back as a level would turn "unset" into a real limit.
        QTest::newRow("a minimum dim level of 0 is none")
            << none << u"light"_s
            << QString::fromStdString(
                   automaticMemory(speeds(16, 4, 8, 1, 2, 0), {{"minDimLevel", {{"value", 0}}}})
                       .dump())
            << QStringList{u"AutomaticBrightness speed AdjustmentSpeed.medium target 500 on 85 "
                           "min -1 delay 2 off 0 sensor 420 calculated 380 dynamic none"_s};
        // The group's own values come first and the function from the sequencer follows. An `on`
        // of false is still a value and gives "OnOff 0", not the placeholder.
        QTest::newRow("an active HCL memory")
            << uR"({"onoff":{"on":false}})"_s << u"hcl"_s << uR"({"active":true})"_s
            << QStringList{u"OnOff 0"_s, u"AutomaticColor"_s};
    }
    void readsTheFunctionsOfAGroup()
    {
        QFETCH(QString, groupMemory);
        QFETCH(QString, moduleKind);
        QFETCH(QString, moduleMemory);
        QFETCH(QStringList, functions);
        const auto information = infrastructure::dto::GroupInformation::fromJson(
            groupInformation(Json::parse(groupMemory.toStdString())));
        const auto modules = modulesOf(moduleKind, Json::parse(moduleMemory.toStdString()));

        QCOMPARE(describe(LightSceneConverter::functionsOf(u"201"_s, information, modules)),
                 functions);
    }

    void filtersByTheGroup_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("deviceCount");
        QTest::addColumn<QStringList>("kept");

        // The fixed level gives way to the automatic brightness in the same list, and both colour
        // functions go because the group is only dimmable. What is kept stays in input order.
        QTest::newRow("a dimmable group with devices: the automatic brightness overrides")
            << u"dimmablegroup"_s << 2
            << QStringList{u"AutomaticBrightness"_s, u"Presence"_s, u"OnOff"_s};
        // Both brightness functions are dropped here, so the automatic one displaces the fixed
        // level even though it does not survive itself.
        QTest::newRow("an on/off group: the fixed level goes all the same")
            << u"onoffgroup"_s << 2 << QStringList{u"Presence"_s, u"OnOff"_s};
        QTest::newRow("a colour group keeps the automatic colour, not the fixed one")
            << u"colorgroup"_s << 1
            << QStringList{u"AutomaticBrightness"_s, u"Presence"_s, u"AutomaticColor"_s,
                           u"OnOff"_s};
        // A device count of 0 outweighs the type: the same colour group that kept four functions
        // above is left with on/off.
        QTest::newRow("a group without devices keeps only group values")
            << u"colorgroup"_s << 0 << QStringList{u"OnOff"_s};
    }
    void filtersByTheGroup()
    {
        QFETCH(QString, type);
        QFETCH(int, deviceCount);
        QFETCH(QStringList, kept);
        // One function of each kind, the same for all rows, so a row differs only by the group's
        // type and device count. The placeholder at the end is in no expected list: the filter
        // removes it for each of these groups.
        const domain::LightFunctions functions{
            std::make_shared<domain::FixedBrightness>(domain::Brightness(150)),
            std::make_shared<domain::AutomaticBrightness>(automaticBrightness(std::nullopt)),
            std::make_shared<domain::PresenceDetection>(true, 5, domain::AutomaticMode::full,
                                                        domain::BaseLight{}),
            std::make_shared<domain::FixedColorTemperature>(3000, 0, 0),
            std::make_shared<domain::AutomaticColorTemperature>(),
            std::make_shared<domain::OnOffFunction>(true),
            domain::EmptyGroupLightFunction::getDummyFunction()};
        const auto entry = infrastructure::dto::Group::fromJson({{"id", "101"},
                                                                 {"name", "Hall"},
                                                                 {"url", "u"},
                                                                 {"type", type.toStdString()},
                                                                 {"deviceCount", deviceCount}});

        QStringList names;
        for (const QString &line : describe(LightSceneConverter::filterByGroup(functions, entry))) {
            // Only the first word of a line is compared, e.g. "Presence" out of "Presence
            // AutomaticMode.full delay 5 ...", since the filter test is about which functions stay
            // and not about their values.
            names.append(line.section(u' ', 0, 0));
        }
        QCOMPARE(names, kept);
    }

    void writesTheGroupSceneMemory_data()
    {
        QTest::addColumn<domain::LightFunctions>("functions");
        QTest::addColumn<QString>("memory");

        // The constructor takes temperature, hue and saturation, while the memory lists them the
        // other way round: 2700, 1, 2 is written as saturation 2, hue 1, temperature 2700.
        QTest::newRow("on/off and colour")
            << domain::LightFunctions{std::make_shared<domain::OnOffFunction>(true),
                                      std::make_shared<domain::FixedColorTemperature>(2700, 1, 2)}
            << uR"({"onoff":{"on":true},"colorcontrol":{"saturation":2,"hue":1,"colorTemperature":2700,"lastColorSetBy":""}})"_s;
        // The fixed level 100 is written first and then replaced by the on-level 200. Presence
        // detection leaves no trace, as its values belong in the motion sensor module's memory.
        QTest::newRow("the automatic brightness's on-level is the level, a later one wins")
            << domain::LightFunctions{std::make_shared<domain::FixedBrightness>(
                                          domain::Brightness(100)),
                                      std::make_shared<domain::AutomaticBrightness>(
                                          automaticBrightness(std::nullopt)),
                                      std::make_shared<domain::PresenceDetection>(
                                          true, 5, domain::AutomaticMode::full,
                                          domain::BaseLight{})}
            << uR"({"levelcontrol":{"level":200}})"_s;
    }
    void writesTheGroupSceneMemory()
    {
        QFETCH(domain::LightFunctions, functions);
        QFETCH(QString, memory);
        // Compared as text, so the order of the keys counts as well as their values; reordering
        // them in the converter breaks this test.
        QCOMPARE(QString::fromStdString(
                     LightSceneConverter::groupSceneMemory(functions).toJson().dump()),
                 memory);
    }

    void writesTheAutomaticLightControlMemory_data()
    {
        QTest::addColumn<std::optional<domain::AdjustmentSpeed>>("speed");
        QTest::addColumn<QString>("speedValues");
        // Fast differs from slow only in the first two values, 20 and 4 against 15 and 5, so all
        // six are spelled out. The text has no outer braces because it is inserted into a larger
        // object.
        const QString fast =
            uR"("fastWindow":{"value":20},"fastWindowStep":{"value":4},"slowWindow":{"value":15},"slowWindowStep":{"value":1},"speedDown":{"value":10},"speedUp":{"value":5})"_s;
        // An unset speed cannot be stored as such. A memory that matched no table and is written
        // again therefore ends up with the fast values.
        QTest::newRow("no speed writes the fast table")
            << std::optional<domain::AdjustmentSpeed>() << fast;
        QTest::newRow("fast") << std::optional(domain::AdjustmentSpeed::fast) << fast;
        QTest::newRow("medium")
            << std::optional(domain::AdjustmentSpeed::medium)
            << uR"("fastWindow":{"value":16},"fastWindowStep":{"value":4},"slowWindow":{"value":8},"slowWindowStep":{"value":1},"speedDown":{"value":2},"speedUp":{"value":0})"_s;
    }
    void writesTheAutomaticLightControlMemory()
    {
        QFETCH(std::optional<domain::AdjustmentSpeed>, speed);
        QFETCH(QString, speedValues);
        // Traces the shared input: target 300, on-level 200, threshold 5, and 2 minutes written as
        // 2 * 60 = 120 s. The unset minimum level closes the object as 0.
        const QString expected =
            uR"({"active":true,"nominalValue":{"value":300},"onLevel":{"value":200},"turnOffThreshold":{"value":5},"shutOffDelay":120,)"_s
            + speedValues + uR"(,"minDimLevel":{"value":0}})"_s;
        QCOMPARE(QString::fromStdString(LightSceneConverter::automaticLightControlSceneMemory(
                                            automaticBrightness(speed))
                                            .dump()),
                 expected);
    }

    void writesTheDynamicCorrectionOnlyWhenSet()
    {
        domain::AutomaticBrightness::Args args = automaticBrightness(std::nullopt).args();
        // An active correction without a factor is still written, with an explicit null for the
        // factor.
        args.dynamicValueCorrection = domain::DynamicValueCorrection{true, std::nullopt};
        const Json memory = LightSceneConverter::automaticLightControlSceneMemory(
            domain::AutomaticBrightness(args));
        QCOMPARE(QString::fromStdString(memory["dynamicLightControl"].dump()),
                 uR"({"active":true,"correctionFactor":null})"_s);
        // A default correction counts as not set. The check uses `contains`, because `operator[]`
        // on a missing key of a non-const object would insert a null instead of showing that the
        // key is absent.
        args.dynamicValueCorrection = domain::DynamicValueCorrection{};
        QVERIFY(!LightSceneConverter::automaticLightControlSceneMemory(
                     domain::AutomaticBrightness(args))
                     .contains("dynamicLightControl"));
    }

    void writesTheMotionSensorControlMemory_data()
    {
        QTest::addColumn<domain::AutomaticMode>("mode");
        QTest::addColumn<QString>("switchMode");
        // "OnlySwitchOn" stands for the unknown mode in both directions: it is written for it here
        // and read back as it in the motion rows above.
        QTest::newRow("full") << domain::AutomaticMode::full << u"SwitchBoth"_s;
        QTest::newRow("half") << domain::AutomaticMode::half << u"OnlySwitchOff"_s;
        QTest::newRow("unknown") << domain::AutomaticMode::unknown << u"OnlySwitchOn"_s;
    }
    void writesTheMotionSensorControlMemory()
    {
        QFETCH(domain::AutomaticMode, mode);
        QFETCH(QString, switchMode);
        // Minutes go out as seconds: a delay of 4 becomes 240 and a follow-up of 3 becomes 180.
        // The two on-flags have no field in the memory; the reader sets them again when it finds a
        // base light.
        const domain::BaseLight base{domain::OnState{true}, domain::Brightness(120),
                                     domain::OnState{true}, domain::FollowUpTime(3)};
        const Json memory = LightSceneConverter::motionSensorControlSceneMemory(
            domain::PresenceDetection(true, 4, mode, base));
        QCOMPARE(
            QString::fromStdString(memory.dump()),
            uR"({"active":true,"generalParameters":{"shutOffDelay":240,"switchMode":")"_s
                + switchMode
                + uR"("},"baseLight":{"followUpTime":180,"level":120},"type":"motionSensorControlSceneMemory"})"_s);
    }

    void readsTheSceneTags_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<domain::LightSceneType>("type");
        QTest::addColumn<QString>("icon");
        // Type and icon are looked up independently among "key=value" tags, each with its own
        // default: a regular scene and "defaultIcon".
        QTest::newRow("no tags") << QStringList{} << domain::LightSceneType::regular
                                 << u"defaultIcon"_s;
        QTest::newRow("scene group") << QStringList{u"type=scenegroup"_s, u"icon=sofa"_s}
                                     << domain::LightSceneType::scenegroup << u"sofa"_s;
        QTest::newRow("schedule") << QStringList{u"type=schedule"_s}
                                  << domain::LightSceneType::schedule << u"defaultIcon"_s;
        QTest::newRow("threshold control") << QStringList{u"type=thresholdcontrol"_s}
                                           << domain::LightSceneType::threshold << u"defaultIcon"_s;
        // An unknown type is not an error but falls back to a regular scene, the same result as
        // having no tag.
        QTest::newRow("another type is a plain scene")
            << QStringList{u"type=other"_s} << domain::LightSceneType::regular << u"defaultIcon"_s;
    }
    void readsTheSceneTags()
    {
        QFETCH(QStringList, tags);
        QFETCH(domain::LightSceneType, type);
        QFETCH(QString, icon);
        Json json{{"id", "201"}, {"name", "Morning"}, {"tags", Json::array()}};
        for (const QString &tag : tags) {
            json["tags"].push_back(tag.toStdString());
        }
        const auto scene = infrastructure::dto::Scene::fromJson(json);
        // Compared by name, so that a mismatch reports the two types in words.
        QCOMPARE(domain::toString(LightSceneConverter::typeOf(scene)), domain::toString(type));
        QCOMPARE(LightSceneConverter::iconTagOf(scene), icon);
    }
};

QTEST_GUILESS_MAIN(TstLightSceneConverter)
#include "tst_light_scene_converter.moc"
