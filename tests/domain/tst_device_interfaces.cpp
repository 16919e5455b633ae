/*
 * Checks how a DALI line is described and edited: bus power from its wire text, the lane from a
 * port number, the JSON body for the power supply, and the updating, comparing and printing of the
 * interface value. The interface tests start from one fully filled sample and derive changed
 * copies from it, so no state passes from one test to another.
 */
#include "domain/device_interfaces/device_interface.h"

#include <QTest>

using namespace orbilume::domain;

// Needed so that the two enums can be columns of the test tables.
Q_DECLARE_METATYPE(orbilume::domain::DaliBusPower)
Q_DECLARE_METATYPE(orbilume::domain::DaliLane)

namespace {

// Fills the optional parts too, so that a field lost in a copy or left out of the text shows up.
// The progress is a parameter because two samples must be able to differ in that nested value
// alone.
DeviceInterface line(int progress = 0)
{
    return DeviceInterface(
        {.id = QStringLiteral("rest/mods/dali/interfaces/x"),
         .name = Name::withoutValidation(QStringLiteral("Line 1")),
         .type = DeviceInterfaceType::daliEthernet,
         .interfaceLightParameter = {OnState{true}, Brightness(120),
                                     ColorTemperature{3000, 2700, 6500}},
         .details = EthernetDeviceInterfaceDetails{MAC(QStringLiteral("aa:bb:cc:dd:ee:ff")),
                                                   IP(QStringLiteral("10.0.0.2")), DaliLane::lane2},
         .scanInformation = {.type = InterfaceScanType::full, .active = true, .progress = progress},
         .powerSupplyMode = DaliBusPower::on});
}

} // namespace

class TestDeviceInterfaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void busPowerByWireText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DaliBusPower>("power");
        QTest::newRow("On") << QStringLiteral("On") << DaliBusPower::on;
        QTest::newRow("Off") << QStringLiteral("Off") << DaliBusPower::off;
        // The wire text is matched with its exact case. Whatever does not match, such as off or x,
        // falls back to auto_ instead of raising an error.
        QTest::newRow("lower case is no wire text") << QStringLiteral("off") << DaliBusPower::auto_;
        QTest::newRow("unknown") << QStringLiteral("x") << DaliBusPower::auto_;
    }
    void busPowerByWireText()
    {
        QFETCH(QString, text);
        QFETCH(DaliBusPower, power);
        QVERIFY(daliBusPowerByString(text) == power);
    }

    void lanesByPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<DaliLane>("lane");
        QTest::newRow("9001") << 9001 << DaliLane::lane1;
        QTest::newRow("9002") << 9002 << DaliLane::lane2;
        // A port that belongs to no lane gives none, not an error.
        QTest::newRow("80") << 80 << DaliLane::none;
    }
    void lanesByPort()
    {
        QFETCH(int, port);
        QFETCH(DaliLane, lane);
        QVERIFY(daliLaneByPort(port) == lane);
    }

    void powerSupplyBody()
    {
        QCOMPARE(toJsonString(DaliBusPower::off), QStringLiteral(R"({"daliBusPower":"Off"})"));
        QCOMPARE(toString(DaliBusPower::auto_), QStringLiteral("DaliBusPower.auto"));
    }

    void lightParameterKeepsTheColourTemperature()
    {
        // Three rules in one call: the missing on state keeps the old one, the brightness goes
        // from 120 to 200, and the colour temperature stays at 3000 within 2700 to 6500 although
        // 5000 is passed.
        const DeviceInterface updated = line().updateLightParameter(
            {std::nullopt, Brightness(200), ColorTemperature{5000, 0, 0}});
        QCOMPARE(
            updated.interfaceLightParameter(),
            (LightParameter{OnState{true}, Brightness(200), ColorTemperature{3000, 2700, 6500}}));
    }

    void everyFieldCounts()
    {
        // The samples differ only in the progress of their scan information, so equality has to
        // reach into the nested records.
        QVERIFY(!(line(10) == line(20)));
        QCOMPARE(line(), line());
        // The fourth argument is a typed empty optional, unlike the plain nullopt before it. It
        // clears the power supply mode, which line() had set to on.
        QVERIFY(
            !line()
                 .copyWith(std::nullopt, std::nullopt, std::nullopt, std::optional<DaliBusPower>())
                 .powerSupplyMode());
        QVERIFY(line().toString().startsWith(
            QStringLiteral("DeviceInterface(id: rest/mods/dali/interfaces/x, name: Line 1, ")));
        QVERIFY(line().toString().endsWith(QStringLiteral("powerSupplyMode: DaliBusPower.on)")));
    }
};

QTEST_GUILESS_MAIN(TestDeviceInterfaces)
#include "tst_device_interfaces.moc"
