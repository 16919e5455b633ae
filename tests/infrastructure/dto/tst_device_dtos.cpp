#include "infrastructure/rest_api/dto/dali_interface_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/switch_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;

namespace {
Json parse(const QString &text)
{
    return Json::parse(text.toStdString());
}

QString dumped(const Json &json)
{
    return QString::fromStdString(json.dump());
}

const char *deviceKeys = R"("daliAddress": {"address": 5, "is24bit": false},
    "deviceIsReachable": true, "serialNumber": "S", "GTIN": "G")";
} // namespace

class TestDeviceDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sensorListHidesTheBroadcastSensor()
    {
        const SensorList list = SensorList::fromJson(parse(QStringLiteral(
            R"({"devices": [{"id": "1", "type": "t", "name": "Hall"},
                            {"id": "2", "type": "t", "name": "DALI broadcast sensor"},
                            {"id": "3", "type": "t"},
                            {"id": "4", "type": "t", "name": "dali broadcast sensor"}]})")));
        QStringList visible;
        for (const Sensor &sensor : list.devices()) {
            visible.append(sensor.id());
        }
        QCOMPARE(visible, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
        QCOMPARE(list.deviceList().size(), 4);
        QCOMPARE(list.deviceCount(), -1);
        QCOMPARE(list.toJson()["devices"].size(), 4U);
    }

    void setUserDescription_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("replaces in place")
            << QStringList{QStringLiteral("type=foo"), QStringLiteral("UserDescription=Old"),
                           QStringLiteral("icon=x")}
            << std::optional<QString>(QStringLiteral("New"))
            << QStringList{QStringLiteral("type=foo"), QStringLiteral("UserDescription=New"),
                           QStringLiteral("icon=x")};
        QTest::newRow("appends")
            << QStringList{QStringLiteral("type=foo")} << std::optional<QString>(QStringLiteral("New"))
            << QStringList{QStringLiteral("type=foo"), QStringLiteral("UserDescription=New")};
        QTest::newRow("null description")
            << QStringList{} << std::optional<QString>()
            << QStringList{QStringLiteral("UserDescription=")};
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
        const Sensor sensor({.id = QStringLiteral("s"), .type = QStringLiteral("t"), .tagList = tags});
        const Sensor changed = sensor.setUserDescription(description);
        QCOMPARE(changed.tagList(), expected);
        QCOMPARE(changed.userDescription(), description.value_or(QString()));
        QCOMPARE(sensor.tagList(), tags);
    }

    void motionDetected()
    {
        QCOMPARE(Sensor::motionDetected(QStringLiteral(R"({"id": "1", "motionDetected": true})")), true);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Sensor::motionDetected(QStringLiteral(R"({"id": "1"})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Sensor::motionDetected(QStringLiteral("[true]")));
        QVERIFY_THROWS_EXCEPTION(Json::parse_error, Sensor::motionDetected(QStringLiteral("no json")));
    }

    void switchDefaultsAndButtonState()
    {
        const Switch button = Switch::fromJson(parse(QStringLiteral(R"({"id": "b", "type": "t"})")));
        QCOMPARE(dumped(button.toJson()),
                 QStringLiteral(R"({"id":"b","type":"t","url":"","broadcastConnectionEnabled":false,)"
                                R"("buttonState":"Released"})"));
        QVERIFY(button.toString().startsWith(QStringLiteral(
            "Switch(id: b, type: t, name: null, url: , broadcastConnectionEnabled: false, "
            "buttonState: ButtonState.released")));
        QCOMPARE(Switch::fromJson(parse(QStringLiteral(
                                      R"({"id": "b", "type": "t", "buttonState": "LongPressed"})")))
                     .buttonState(),
                 ButtonState::longPressed);
        QVERIFY_THROWS_EXCEPTION(JsonArgumentError,
                                 Switch::fromJson(parse(QStringLiteral(
                                     R"({"id": "b", "type": "t", "buttonState": "longpressed"})"))));
    }

    void buttonStateFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ButtonState>("expected");
        QTest::newRow("wire text") << QStringLiteral("LongPressed") << ButtonState::longPressed;
        QTest::newRow("lower case") << QStringLiteral("longpressed") << ButtonState::longPressed;
        QTest::newRow("upper case") << QStringLiteral("LONGPRESSED") << ButtonState::longPressed;
        QTest::newRow("mixed case") << QStringLiteral("dOUBLEcLICKED") << ButtonState::doubleClicked;
        // The long s is already lower case; only case folding would read it as "s".
        QTest::newRow("long s is no s") << QString::fromUtf8("pre\u017f\u017fed")
                                        << ButtonState::released;
        QTest::newRow("empty") << QString() << ButtonState::released;
        QTest::newRow("unknown") << QStringLiteral("held") << ButtonState::released;
    }
    void buttonStateFromString()
    {
        QFETCH(QString, text);
        QFETCH(ButtonState, expected);
        QCOMPARE(orbilume::infrastructure::dto::buttonStateFromString(text), expected);
    }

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

    void daliInstanceStatesAreTexts()
    {
        const QString base = QStringLiteral(
            R"({"baseTechUrl": "u", "busShortCircuit": %1, "connectionState": "connected",
                "daliInstanceType": "uart", "setupInformation": ""})");
        QCOMPARE(DaliInstance::fromJson(parse(base.arg(QStringLiteral("\"true\"")))).busShortCircuit(),
                 QStringLiteral("true"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 DaliInstance::fromJson(parse(base.arg(QStringLiteral("true")))));
    }

    void deviceInformationListFromResourceMap()
    {
        // Device resources beside the interfaces entry: light, two sensors and
        // a five-piece instance url give four ids; interface and bus-scan
        // resources and malformed instance urls add nothing; a later resource
        // naming the same id replaces the value in its place.
        const QString map = QStringLiteral(R"({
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
                                .arg(QLatin1StringView(deviceKeys),
                                     QString::fromLatin1(deviceKeys)
                                         .replace(QStringLiteral("\"address\": 5"),
                                                  QStringLiteral("\"address\": 6")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, DaliDeviceInformationList::fromJson(parse(map)));

        const QString sound = QString(map).replace(
            QStringLiteral(R"("rest/mods/dali/interfaces/if2/devices/d2": {"publicUrl": "rest/devices/lights/L9"},)"),
            QString());
        const DaliDeviceInformationList list = DaliDeviceInformationList::fromJson(parse(sound));
        QStringList ids;
        for (const auto &[id, information] : list.deviceInformations()) {
            ids.append(id + QLatin1Char('=') + QString::number(information.daliAddress().address()));
        }
        QCOMPARE(ids, (QStringList{QStringLiteral("L1=5"), QStringLiteral("S1=6"),
                                   QStringLiteral("S2=5"), QStringLiteral("I1=5"),
                                   QStringLiteral("B1=6")}));
        QVERIFY(list.toString().startsWith(QStringLiteral(
            "DaliDeviceInformationList(deviceInformations: {L1: DaliDeviceInformation(daliAddress: "
            "DaliAddress(address: 5, is24bit: false), deviceIsReachable: true, serialNumber: S, "
            "gtin: G, lampFailure: null), S1: ")));
    }

    void deviceInformationListSources()
    {
        // Nested inside the interfaces entry; resources beside it are then ignored.
        const QString nested = QStringLiteral(R"({"rest/mods/dali/interfaces": {
            "rest/mods/dali/interfaces/if1/devices/d1": {%1, "publicUrl": "rest/devices/lights/L1"}},
            "rest/mods/dali/interfaces/if1/devices/d2": {%1, "publicUrl": "rest/devices/lights/L2"}})")
                                   .arg(QLatin1StringView(deviceKeys));
        const auto list = DaliDeviceInformationList::fromJson(parse(nested));
        QCOMPARE(list.deviceInformations().keys().toVector(), std::vector<QString>{QStringLiteral("L1")});

        QVERIFY_THROWS_EXCEPTION(JsonTypeError, DaliDeviceInformationList::fromJson(parse(
                                                    QStringLiteral(R"({"rest": {}})"))));
        QVERIFY_THROWS_EXCEPTION(
            std::out_of_range,
            DaliDeviceInformationList::fromJson(parse(QStringLiteral(
                R"({"rest/mods/dali/interfaces": {},
                    "rest/mods/dali/interfaces/if1/devices/d1": {"publicUrl": "rest/devices"}})"))));
        // A device lacking "GTIN" fails once an id is taken from it.
        QVERIFY_THROWS_EXCEPTION(
            JsonTypeError,
            DaliDeviceInformationList::fromJson(parse(QStringLiteral(
                R"({"rest/mods/dali/interfaces": {},
                    "rest/mods/dali/interfaces/if1/devices/d1": {"publicUrl": "rest/devices/lights/L",
                    "daliAddress": {"address": 1, "is24bit": true}, "deviceIsReachable": true,
                    "serialNumber": "S", "gtin": "G"}})"))));
    }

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
        QCOMPARE(qHash(first), qHash(second));
    }
};

QTEST_GUILESS_MAIN(TestDeviceDtos)
#include "tst_device_dtos.moc"
