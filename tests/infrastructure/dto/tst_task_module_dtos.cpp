#include "infrastructure/rest_api/dto/task_module_enums.h"
#include "infrastructure/rest_api/dto/task_module_values_dto.h"

#include "dto_json_helpers.h"

#include "domain/light_management/light_function.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;

namespace {

Json j(const char *text)
{
    return Json::parse(text);
}

/// The decoding and re-encoding of each task-module data object, by class name.
Reencode reencoderOf(const QString &className)
{
    static const QHash<QString, Reencode> table{
        {QStringLiteral("Value"), &reencoded<Value>},
        {QStringLiteral("MinMaxValue"), &reencoded<MinMaxValue>},
        {QStringLiteral("MinMaxActiveValue"), &reencoded<MinMaxActiveValue>},
        {QStringLiteral("TaskModuleColorTemperature"), &reencoded<TaskModuleColorTemperature>},
        {QStringLiteral("TaskModuleLightness"), &reencoded<TaskModuleLightness>},
    };
    const Reencode reencode = table.value(className);
    if (reencode == nullptr) {
        qFatal("no reencoder for %s", qPrintable(className));
    }
    return reencode;
}

} // namespace

class TestTaskModuleDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesByteExactly_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("value without runtime type is the plain variant")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": 500})")
            << QStringLiteral(R"({"value":500,"runtimeType":"default"})");
        QTest::newRow("empty value reads -1")
            << QStringLiteral("Value") << QStringLiteral("{}")
            << QStringLiteral(R"({"value":-1,"runtimeType":"default"})");
        QTest::newRow("unknown runtime type is kept by the plain variant")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": "7", "runtimeType": "x"})")
            << QStringLiteral(R"({"value":"7","runtimeType":"x"})");
        QTest::newRow("value union picks min-max active")
            << QStringLiteral("Value")
            << QStringLiteral(R"({"active": true, "runtimeType": "minMaxActive", "maximum": 9,
                                  "value": 2.5, "minimum": 1})")
            << QStringLiteral(
                   R"({"value":2.5,"minimum":1,"maximum":9,"active":true,"runtimeType":"minMaxActive"})");
        QTest::newRow("min-max value takes range defaults")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"value": 15})")
            << QStringLiteral(R"({"value":15,"minimum":-1,"maximum":-1,"runtimeType":"minMax"})");
        QTest::newRow("min-max value keeps a foreign runtime type")
            << QStringLiteral("MinMaxValue")
            << QStringLiteral(R"({"value": 5, "runtimeType": "minMaxActive", "active": true})")
            << QStringLiteral(
                   R"({"value":5,"minimum":-1,"maximum":-1,"runtimeType":"minMaxActive"})");
        QTest::newRow("null value reads as -1")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"value": null, "maximum": 3.9})")
            << QStringLiteral(R"({"value":-1,"minimum":-1,"maximum":3,"runtimeType":"minMax"})");
        QTest::newRow("min-max active value without active")
            << QStringLiteral("MinMaxActiveValue") << QStringLiteral(R"({"value": {"a": 1}})")
            << QStringLiteral(
                   R"({"value":{"a":1},"minimum":-1,"maximum":-1,"active":false,"runtimeType":"minMaxActive"})");
        QTest::newRow("colour temperature in field order")
            << QStringLiteral("TaskModuleColorTemperature")
            << QStringLiteral(R"({"value": 4000, "maximum": 6500, "minimum": 2700})")
            << QStringLiteral(R"({"minimum":2700,"maximum":6500,"value":4000})");
        QTest::newRow("lightness truncates dali")
            << QStringLiteral("TaskModuleLightness")
            << QStringLiteral(R"({"value": 50, "maximum": 100, "minimum": 1, "dali": 127.9})")
            << QStringLiteral(R"({"dali":127,"minimum":1,"maximum":100,"value":50})");
    }
    void encodesByteExactly()
    {
        QFETCH(QString, className);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(reencoderOf(className)(parse(input)), output);
    }

    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::newRow("runtime type that is no text")
            << QStringLiteral("Value") << QStringLiteral(R"({"value": 1, "runtimeType": 3})")
            << QStringLiteral("type");
        QTest::newRow("min-max runtime type that is no text")
            << QStringLiteral("MinMaxValue") << QStringLiteral(R"({"runtimeType": true})")
            << QStringLiteral("type");
        QTest::newRow("range as text") << QStringLiteral("MinMaxValue")
                                       << QStringLiteral(R"({"minimum": "1"})")
                                       << QStringLiteral("type");
        QTest::newRow("lightness without dali")
            << QStringLiteral("TaskModuleLightness")
            << QStringLiteral(R"({"value": 50, "maximum": 100, "minimum": 1})")
            << QStringLiteral("type");
        QTest::newRow("colour temperature value as text")
            << QStringLiteral("TaskModuleColorTemperature")
            << QStringLiteral(R"({"value": "4000", "maximum": 6500, "minimum": 2700})")
            << QStringLiteral("type");
    }
    void decodingFails()
    {
        QFETCH(QString, className);
        QFETCH(QString, input);
        QFETCH(QString, kind);
        QCOMPARE(failureKind(reencoderOf(className), parse(input)), kind);
    }

    void valueReadsAsInteger_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("text holding an integer") << QStringLiteral(R"({"value": "42"})") << 42LL;
        QTest::newRow("negative text") << QStringLiteral(R"({"value": "-8"})") << -8LL;
        QTest::newRow("half rounds up") << QStringLiteral(R"({"value": 12.5})") << 13LL;
        QTest::newRow("negative half rounds away from zero")
            << QStringLiteral(R"({"value": -2.5})") << -3LL;
        QTest::newRow("real below half") << QStringLiteral(R"({"value": 2.49})") << 2LL;
        QTest::newRow("integer") << QStringLiteral(R"({"value": 7})") << 7LL;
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
        QCOMPARE(Value::fromJson(parse(input)).value(), expected);
        QCOMPARE(MinMaxValue::fromJson(parse(input)).value(), expected);
        QCOMPARE(MinMaxActiveValue::fromJson(parse(input)).value(), expected);
    }

    void valueUnionPicksVariantByRuntimeType()
    {
        QVERIFY(Value::fromJson(j(R"({"runtimeType": "minMax"})")).as<MinMaxValue>());
        QVERIFY(
            Value::fromJson(j(R"({"runtimeType": "minMaxActive"})")).as<MinMaxActiveValue>());
        QVERIFY(Value::fromJson(j(R"({"runtimeType": "MinMax"})")).as<DefaultValue>());
    }

    void valueEqualityAndHash()
    {
        const Value text = Value::fromJson(j(R"({"value": "5"})"));
        const Value number = Value::fromJson(j(R"({"value": 5})"));
        QVERIFY(text != number);
        const MinMaxValue own = MinMaxValue::fromJson(j(R"({"value": 5, "minimum": 1})"));
        const MinMaxValue foreign = MinMaxValue::fromJson(
            j(R"({"value": 5.0, "minimum": 1, "runtimeType": "minMaxActive"})"));
        QCOMPARE(own, foreign);
        QCOMPARE(qHash(own, 3), qHash(foreign, 3));
        QCOMPARE(qHash(Value(own)), qHash(Value(foreign)));
        // The same fields in another variant are another value.
        QVERIFY(Value(DefaultValue({.rawValue = 5})) != Value(MinMaxValue({.rawValue = 5})));
        QVERIFY(MinMaxValue({.minimum = 1}) != MinMaxValue({.minimum = 2}));
    }

    void builtValues()
    {
        QCOMPARE(dumped(MinMaxValue().toJson()),
                 QStringLiteral(R"({"value":-1,"minimum":-1,"maximum":-1,"runtimeType":"minMax"})"));
        QCOMPARE(dumped(MinMaxValue({.rawValue = RawJsonValue::null(), .maximum = 4}).toJson()),
                 QStringLiteral(R"({"minimum":-1,"maximum":4,"runtimeType":"minMax"})"));
        QCOMPARE(dumped(Value(MinMaxActiveValue({.rawValue = 3.5, .active = true})).toJson()),
                 QStringLiteral(
                     R"({"value":3.5,"minimum":-1,"maximum":-1,"active":true,"runtimeType":"minMaxActive"})"));
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain value") << QStringLiteral(R"({"value": 500, "runtimeType": "x"})")
                                     << QStringLiteral("Value(rawValue: 500)");
        QTest::newRow("min-max with text value")
            << QStringLiteral(R"({"value": "42", "minimum": 1, "runtimeType": "minMax"})")
            << QStringLiteral("Value.minMax(rawValue: 42, minimum: 1, maximum: -1)");
        QTest::newRow("min-max active with real value")
            << QStringLiteral(R"({"value": 2.0, "active": true, "runtimeType": "minMaxActive"})")
            << QStringLiteral(
                   "Value.minMaxActive(rawValue: 2.0, minimum: -1, maximum: -1, active: true)");
    }
    void textForms()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QCOMPARE(Value::fromJson(parse(input)).toString(), text);
    }

    void enumerationsEncodeTheirStrings()
    {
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
        QTest::newRow("unknown gives the first member carrying it")
            << AutomaticMode::unknown << GeneralParametersSwitchMode::onlySwitchOn;
    }
    void switchModeFromAutomaticMode()
    {
        QFETCH(orbilume::domain::AutomaticMode, mode);
        QFETCH(GeneralParametersSwitchMode, expected);
        const GeneralParametersSwitchMode found = generalParametersSwitchModeFromAutomaticMode(mode);
        QCOMPARE(found, expected);
        QVERIFY(automaticModeOf(found) == mode);
    }
};

QTEST_GUILESS_MAIN(TestTaskModuleDtos)
#include "tst_task_module_dtos.moc"
