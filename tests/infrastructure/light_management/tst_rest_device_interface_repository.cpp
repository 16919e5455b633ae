// The DALI interfaces read from the stand-in: UART lines on the Wi-Fi
// edition, Ethernet lanes in use and available on the premium edition, the
// line light state of the broadcast light, and the reads that must fail.

#include "dali_gateway.h"

#include "infrastructure/device_interfaces/rest_device_interface_repository.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// Only the firmware version matters to these tests. The address and the login are fixed and the
// same for each gateway made here.
Orbilume gatewayOf(FirmwareVersion version)
{
    return Orbilume(OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
                    Password(u"Sess10n-pass!"_s, false), version, std::nullopt, {});
}

// Both versions are equal apart from the edition, so a difference in what is read comes from the
// edition alone: UART lines here, Ethernet lanes for premium.
const FirmwareVersion kWifiFirmware(FirmwareEdition::wifi, 3, 2, 0, 0, std::nullopt, u"std"_s);
const FirmwareVersion kPremiumFirmware(FirmwareEdition::premium, 3, 2, 0, 0, std::nullopt,
                                       u"std"_s);

struct Repository : test::DaliGateway
{
    Repository(const QString &site, std::optional<FirmwareVersion> firmware)
        : DaliGateway(site)
    {
        if (firmware) {
            connection->orbilume = gatewayOf(*firmware);
        }
    }

    // Turns the interfaces into text, so that a failed comparison prints the lines that differ.
    // Whatever toString() leaves out is not compared.
    QStringList found(QCoro::Task<std::vector<DeviceInterface>> task)
    {
        QStringList texts;
        for (const DeviceInterface &interface : runTask(std::move(task))) {
            texts.append(interface.toString());
        }
        return texts;
    }

    // Must stay above repository, which takes it on construction. The constructor body changes the
    // gateway on this shared object afterwards, and the repository reads it from there when it is
    // asked.
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    infrastructure::RestDeviceInterfaceRepository repository{interfaceApi, connection, devices,
                                                             scanInformation};
};

// The values are filled in by position. The last four are counts in the order devices, lights,
// sensors, switches, so swapping two of them would still compile.
InterfaceScanInformation scan(InterfaceScanType type, bool active, int progress, int devices,
                              int lights, int sensors, int switches)
{
    return {type, active, progress, devices, lights, sensors, switches};
}

// The expected light state of a line has no colour temperature, even when it has an on state and a
// level.
LightParameter lineLight(bool on, int level)
{
    return {OnState{on}, Brightness(level), std::nullopt};
}

// The MAC is taken as written and has to be in the form the repository returns, in upper case with
// colons.
EthernetDeviceInterfaceDetails ethernet(const QString &mac, const QString &ip, DaliLane lane)
{
    return {MAC::withoutValidation(mac), IP(ip), lane};
}

using Edit = std::function<void(tools::GatewayStandIn &)>;

} // namespace

// Makes an Edit usable in a data column; it has to stand outside the unnamed namespace, at global
// scope.
Q_DECLARE_METATYPE(Edit)

class TstRestDeviceInterfaceRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsUartLinesOnTheWifiEdition()
    {
        Repository gateway(u"dali_uart"_s, kWifiFirmware);
        QVERIFY(gateway.started);
        // Fields that are not named keep their defaults and are part of the expectation. The
        // second line names no light parameter, so it must come back with an empty one.
        const QStringList expected{
            DeviceInterface(
                {.id = u"uart__dev_ttyAPP0"_s,
                 .name = Name::withoutValidation(u"uart__dev_ttyAPP0"_s),
                 .connectionState = DeviceInterfaceConnectionState::connected,
                 .type = DeviceInterfaceType::daliUart,
                 .interfaceLightParameter = lineLight(true, 85),
                 .scanInformation = scan(InterfaceScanType::full, false, 100, 3, 2, 1, 0),
                 .interfaceError = InterfaceScanError::none,
                 .isInUse = true})
                .toString(),
            DeviceInterface(
                {.id = u"uart__dev_ttyAPP1"_s,
                 .name = Name::withoutValidation(u"uart__dev_ttyAPP1"_s),
                 .connectionState = DeviceInterfaceConnectionState::reConnecting,
                 .type = DeviceInterfaceType::daliUart,
                 .scanInformation = scan(InterfaceScanType::partial, false, 100, 1, 0, 0, 1),
                 .interfaceError = InterfaceScanError::shorted,
                 .isInUse = true})
                .toString(),
        };
        QCOMPARE(gateway.found(gateway.repository.findAll()), expected);
        // Asking by id gives the same content as the full list, reduced to the one line.
        QCOMPARE(gateway.found(gateway.repository.findByIds({u"uart__dev_ttyAPP1"_s})),
                 QStringList{expected.at(1)});
    }

    void readsEthernetLanesOnThePremiumEdition()
    {
        Repository gateway(u"dali_ethernet"_s, kPremiumFirmware);
        // The light is off and still has a level: the level is reported whatever the on state is.
        // This is also the one lane here with a bus power mode.
        const QString hall =
            DeviceInterface(
                {.id = u"ethernet_001122aabbcc_9001"_s,
                 .name = Name::withoutValidation(u"Hall line"_s),
                 .connectionState = DeviceInterfaceConnectionState::connected,
                 .type = DeviceInterfaceType::daliEthernet,
                 .interfaceLightParameter = lineLight(false, 254),
                 .details = ethernet(u"00:11:22:AA:BB:CC"_s, u"192.0.2.10"_s, DaliLane::lane1),
                 .scanInformation = scan(InterfaceScanType::full, false, 100, 4, 3, 1, 0),
                 .interfaceError = InterfaceScanError::none,
                 .isInUse = true,
                 .firmwareUpdatePossible = true,
                 .powerSupplyMode = DaliBusPower::on})
                .toString();
        const QString hall2 =
            DeviceInterface(
                {.id = u"ethernet_001122aabbcc_9002"_s,
                 .name = Name::withoutValidation(u"Hall line 2"_s),
                 .connectionState = DeviceInterfaceConnectionState::notConnected,
                 .type = DeviceInterfaceType::daliEthernet,
                 .details = ethernet(u"00:11:22:AA:BB:CC"_s, u"192.0.2.10"_s, DaliLane::lane2),
                 // The stand-in moves a running scan on with every read.
                 .scanInformation = scan(InterfaceScanType::full, true, 60, 0, 0, 0, 0),
                 .interfaceError = InterfaceScanError::unknown,
                 .isInUse = true,
                 .firmwareUpdatePossible = true})
                .toString();
        // An available lane that nobody uses: there is no connection state and no scan type to
        // report, and the update flag stays at its default.
        const QString store =
            DeviceInterface(
                {.id = u"ethernet_001122aabbdd_9002"_s,
                 .name = Name::withoutValidation(u"Store line"_s),
                 .connectionState = DeviceInterfaceConnectionState::unknown,
                 .type = DeviceInterfaceType::daliEthernet,
                 .details = ethernet(u"00:11:22:AA:BB:DD"_s, u"192.0.2.11"_s, DaliLane::lane2),
                 .scanInformation = scan(InterfaceScanType::unknown, false, 100, 0, 0, 0, 0),
                 .isInUse = false})
                .toString();
        // Lanes in use come first, the available ones after them.
        QCOMPARE(gateway.found(gateway.repository.findAll()), (QStringList{hall, hall2, store}));
        // The filter matches the beginning of an entry, so it finds both the update list and the
        // list of available lanes, in the order they were read.
        QCOMPARE(gateway.logOf(u"GET rest/mods/dali/ethernet"_s),
                 (QStringList{u"GET rest/mods/dali/ethernet/update"_s,
                              u"GET rest/mods/dali/ethernet"_s}));

        gateway.clearLog();
        // The store lane is asked for as well but is not in use. It is left out of the result
        // without a failure.
        QCOMPARE(gateway.found(gateway.repository.findByIds(
                     {u"ethernet_001122aabbcc_9001"_s, u"ethernet_001122aabbdd_9002"_s})),
                 QStringList{hall});
        // Only the update list; available lanes are not looked for.
        QCOMPARE(gateway.logOf(u"GET rest/mods/dali/ethernet"_s),
                 QStringList{u"GET rest/mods/dali/ethernet/update"_s});
    }

    void readsTheLineLightStateOfTheBroadcastLight_data()
    {
        QTest::addColumn<Json>("busScan");
        QTest::addColumn<int>("level");
        QTest::addColumn<LightParameter>("expected");
        // The base document for the level rows: a finished full scan, which does not hide the
        // light state.
        const Json idle{{"active", false}, {"mode", "FullScan"}, {"progress", 100}};
        // The level shown is kept between 85 and 254: 20 becomes 85, and 255 becomes 254 in the
        // next row.
        QTest::newRow("low level raised to 85") << idle << 20 << lineLight(true, 85);
        QTest::newRow("high level lowered to 254") << idle << 255 << lineLight(true, 254);
        // Level 120 could be shown as it is, but during a full scan the parameter must be empty,
        // with neither on state nor level.
        QTest::newRow("full scan running: nothing to show")
            << Json{{"active", true}, {"mode", "FullScan"}, {"progress", 0}} << 120
            << LightParameter{};
        // Also an active scan, so it is the mode that decides. It is written in lower case here
        // and must not be taken for a full scan.
        QTest::newRow("partial scan running: state shown")
            << Json{{"active", true}, {"mode", "partialscan"}, {"progress", 0}} << 120
            << lineLight(true, 120);
    }

    void readsTheLineLightStateOfTheBroadcastLight()
    {
        QFETCH(Json, busScan);
        QFETCH(int, level);
        QFETCH(LightParameter, expected);
        Repository gateway(u"dali_uart"_s, kWifiFirmware);
        const QString scanPath = u"rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan"_s;
        Json scanDocument = *gateway.standIn->resource(scanPath);
        // Merges the row's keys into a copy of the document, so the fields the row does not
        // mention keep their values.
        scanDocument.update(busScan);
        gateway.standIn->setResource(scanPath, scanDocument);
        // Light 31 is the broadcast light of this line. Its on state is not touched, which is why
        // the rows that show a state expect it to be on.
        gateway.standIn->setResource(u"rest/devices/lights/31/levelcontrol"_s,
                                     {{"level", level}, {"minLevel", 1}, {"maxLevel", 254}});
        const auto lines = runTask(gateway.repository.findByIds({u"uart__dev_ttyAPP0"_s}));
        // Checked before front() is called, which must not be used on an empty list.
        QCOMPARE(lines.size(), std::size_t(1));
        QVERIFY(lines.front().interfaceLightParameter() == expected);
    }

    void eachLineShowsItsFirstBroadcastLight_data()
    {
        QTest::addColumn<QString>("addedTo");
        QTest::addColumn<LightParameter>("first");
        QTest::addColumn<LightParameter>("second");
        // The added light also belongs to the first line, which keeps showing its earlier light.
        // The second line has none and stays empty.
        QTest::newRow("a second broadcast light of a line is not read")
            << u"uart__dev_ttyAPP0"_s << lineLight(true, 85) << LightParameter{};
        // The added light is the only one of the second line and is therefore its first. Its
        // values, off and 120, differ from those of the other line, so a mix-up would show.
        QTest::newRow("a broadcast light of the other line is its own")
            << u"uart__dev_ttyAPP1"_s << lineLight(true, 85) << lineLight(false, 120);
    }

    // A broadcast light (off, level 120) added at the end of the light list.
    void eachLineShowsItsFirstBroadcastLight()
    {
        QFETCH(QString, addedTo);
        QFETCH(LightParameter, first);
        QFETCH(LightParameter, second);
        Repository gateway(u"dali_uart"_s, kWifiFirmware);
        Json lights = *gateway.standIn->resource(u"rest/devices/lights"_s);
        const std::string line = addedTo.toStdString();
        // Added at the end because the order in the list decides which light is the first of a
        // line. The url and the interfaceId both name the line it belongs to.
        lights["devices"].push_back({{"id", "39"},
                                     {"type", "dimmablelight"},
                                     {"name", "Line broadcast"},
                                     {"url", "rest/devices/lights/39"},
                                     {"technologyInfo",
                                      {{"type", "dali"},
                                       {"location", ""},
                                       {"url", "rest/mods/dali/interfaces/" + line},
                                       {"interfaceId", line},
                                       {"deviceId", "16bit254"}}}});
        // Keeps the count in step with the list, which now has three entries.
        lights["deviceCount"] = 3;
        gateway.standIn->setResource(u"rest/devices/lights"_s, lights);
        // The new light gets readable states in both rows, so if it were wrongly used its values
        // would show up in the result. Level 120 lies within the limits and is not changed on the
        // way.
        gateway.standIn->setResource(u"rest/devices/lights/39/onoff"_s, {{"on", false}});
        gateway.standIn->setResource(u"rest/devices/lights/39/levelcontrol"_s,
                                     {{"level", 120}, {"minLevel", 1}, {"maxLevel", 254}});
        const auto lines = runTask(gateway.repository.findAll());
        QCOMPARE(lines.size(), std::size_t(2));
        // The lines come in the order of findAll, ttyAPP0 before ttyAPP1, and the two expectations
        // follow it.
        QVERIFY(lines[0].interfaceLightParameter() == first);
        QVERIFY(lines[1].interfaceLightParameter() == second);
    }

    void failsWhereTheAnswerCannotBeRead_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<std::optional<FirmwareVersion>>("firmware");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("failure");
        // Declared as an Edit, not as a plain lambda: the value put into a row must have exactly
        // the type of its column. The lambdas below are wrapped for the same reason.
        const Edit none = [](tools::GatewayStandIn &) {};
        // The empty optional leaves the connection without a gateway, so the edition that decides
        // how to read is not known.
        QTest::newRow("no connected gateway") << u"dali_uart"_s << std::optional<FirmwareVersion>()
                                              << none << u"DomainError.technicalError"_s;
        // Here a gateway is connected, but its firmware is marked invalid. This is reported as
        // unsupported, apart from the case of no gateway at all.
        QTest::newRow("gateway without firmware")
            << u"dali_uart"_s << std::optional(FirmwareVersion::invalid()) << none
            << u"DomainError.unsupported"_s;
        // The address has three parts instead of four. One unreadable entry makes the whole read
        // fail; the lane is not silently left out.
        QTest::newRow("available lane with a broken address")
            << u"dali_ethernet"_s << std::optional(kPremiumFirmware) << Edit([](auto &standIn) {
                   Json list = *standIn.resource(u"rest/mods/dali/ethernet"_s);
                   list["availableInstances"][2]["ipAddress"] = "192.0.2";
                   standIn.setResource(u"rest/mods/dali/ethernet"_s, list);
               })
            << u"InputError"_s;
        // A lane in use must have an address too: an empty one is an input error and is not read
        // as a missing value.
        QTest::newRow("lane in use without address")
            << u"dali_ethernet"_s << std::optional(kPremiumFirmware) << Edit([](auto &standIn) {
                   const QString path = u"rest/mods/dali/interfaces/ethernet_001122aabbcc_9002"_s;
                   Json details = *standIn.resource(path);
                   details["ipAddress"] = "";
                   standIn.setResource(path, details);
               })
            << u"InputError"_s;
    }

    void failsWhereTheAnswerCannotBeRead()
    {
        QFETCH(QString, site);
        QFETCH(std::optional<FirmwareVersion>, firmware);
        QFETCH(Edit, edit);
        QFETCH(QString, failure);
        Repository gateway(site, firmware);
        edit(*gateway.standIn);
        QCOMPARE(test::failureOf(gateway.repository.findAll()), failure);
    }
};

QTEST_GUILESS_MAIN(TstRestDeviceInterfaceRepository)
#include "tst_rest_device_interface_repository.moc"
