// The virtual-light repository against the stand-in: light-list entries
// flagged virtual whose details carry both channels become tunable-white
// lights; a failed read answers no lights.

#include "device_gateway.h"

#include "infrastructure/devices/rest_virtual_lights_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::LightChannel;
using domain::VirtualLight;
using test::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Serves as the list's path and, with an id appended, as the path of a single light.
const QString kLights = u"rest/devices/lights"_s;

// Passing null for the interface id leaves out the whole technology block, so that the channel has
// no interface id to read.
Json channel(const char *id, const char *name, const char *interfaceId)
{
    Json result{{"id", id}, {"type", "dimmablelight"}, {"name", name}};
    if (interfaceId != nullptr) {
        result["technologyInfo"] = Json{
            {"type", "dali"}, {"location", "External"}, {"url", "u"}, {"interfaceId", interfaceId}};
    }
    return result;
}

// The flag has three states: true, false, and missing altogether when nullopt is given. A missing
// flag must be treated like false.
Json light(const char *id, const char *name, std::optional<bool> isVirtual)
{
    Json result{{"id", id}, {"type", "wwcwlight"}, {"name", name}};
    if (isVirtual) {
        result["virtual"] = *isVirtual;
    }
    return result;
}

// Takes the light by value and returns the extended copy; the parameter hides the function of the
// same name within this body.
Json withChannels(Json light, Json coldWhite, Json warmWhite)
{
    light["channels"] =
        Json{{"coldwhite", std::move(coldWhite)}, {"warmwhite", std::move(warmWhite)}};
    return light;
}

/// Light 11 is plain; 15 and 17 are virtual with channels (17's cold white
/// without technology info); 16 is virtual without channels; 18 has no flag.
struct VirtualGateway : test::DeviceGateway
{
    // The base class and the repository are complete before this body runs, so the lights are put
    // in place after the repository exists but before a test asks for them.
    VirtualGateway()
    {
        setDevices(kLights,
                   Json::array({light("11", "Spot", false), light("15", " QvName--Desk ", true),
                                light("16", "Bare", true), light("17", "Wall", true),
                                light("18", "Plain", std::nullopt)}));
        // The list entries carry no channels; they are added only to the details of 15 and 17, so
        // a light's channels can be learned only from its details.
        setDetails(kLights,
                   withChannels(light("15", " QvName--Desk ", true),
                                channel("151", "QvName--Cold", "1"), channel("152", "Warm", "2")));
        setDetails(kLights, withChannels(light("17", "Wall", true), channel("171", "C", nullptr),
                                         channel("172", "W", "3")));
        // A test's log then holds only the requests of its own calls.
        clearLog();
    }

    std::unique_ptr<RestVirtualLightsRepository> repository =
        std::make_unique<RestVirtualLightsRepository>(api);
};

// An empty field still gets its separating blank, so missing values show up as double blanks in
// the expected texts.
QString describe(const domain::PhysicalDevice &device)
{
    return QStringList{device.id(), device.name().text(), device.deviceInterfaceId()}.join(u' ');
}

/// "id name interface [cold: ...] [warm: ...]" per light.
QStringList describe(const std::vector<VirtualLight> &lights)
{
    QStringList lines;
    for (const VirtualLight &light : lights) {
        // Both channels are dereferenced unchecked, which relies on the repository delivering only
        // lights that have the two of them.
        lines.append(describe(static_cast<const domain::PhysicalDevice &>(light)) + u" [cold: "_s
                     + describe(*light.channels().find(LightChannel::coldWhite)) + u"] [warm: "_s
                     + describe(*light.channels().find(LightChannel::warmWhite)) + u']');
    }
    return lines;
}

// Only names marked with "QvName--" are kept, without the mark and surrounding blanks: "
// QvName--Desk " gives "Desk", while the unmarked "Warm" gives an empty name. The light's own
// interface id equals that of its cold white channel, here 1 and not the 2 of warm white.
const QString kDesk = u"15 Desk 1 [cold: 151 Cold 1] [warm: 152  2]"_s;
// "Wall" and its channel names are unmarked and therefore empty. Cold white has no interface id,
// so the light has none either, although warm white has 3.
const QString kWall = u"17   [cold: 171  ] [warm: 172  3]"_s;

} // namespace

class TstRestVirtualLightsRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Light 16 is read in detail because of its flag, but is dropped from the result since it has
    // no channels.
    void findAllReadsTheVirtualLightsInDetail()
    {
        VirtualGateway gateway;
        QVERIFY(gateway.started);
        const std::vector<VirtualLight> lights = runTask(gateway.repository->findAll());
        QCOMPARE(describe(lights), (QStringList{kDesk, kWall}));
        QCOMPARE(lights.front().channels().keys().toVector(),
                 (std::vector<LightChannel>{LightChannel::coldWhite, LightChannel::warmWhite}));
        // Only the entries flagged virtual are read in detail.
        QCOMPARE(gateway.log(),
                 (QStringList{u"GET rest/devices/lights"_s, u"GET rest/devices/lights/15"_s,
                              u"GET rest/devices/lights/16"_s, u"GET rest/devices/lights/17"_s}));
        // The look-up by interface matches Desk through its id 1; Wall has an empty one and stays
        // out.
        QCOMPARE(describe(runTask(gateway.repository->findByDeviceInterfaceId(u"1"_s))),
                 QStringList{kDesk});
    }

    // Of the three ids only 17 is a usable virtual light: 11 is not virtual and 16 lacks channels.
    // Both are left out without an error.
    void findByIdsKeepsTheGivenIds()
    {
        VirtualGateway gateway;
        QVERIFY(gateway.started);
        QCOMPARE(describe(runTask(gateway.repository->findByIds({u"17"_s, u"11"_s, u"16"_s}))),
                 QStringList{kWall});
    }

    // The second row breaks just one light, 17, while 15 could still be read.
    void aFailedReadAnswersNoLights_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the list") << kLights;
        QTest::newRow("one light's details") << kLights + u"/17"_s;
    }

    // A failure anywhere gives an empty list and not a partial one: with 17 failing, Desk is
    // missing from the answer as well. The caller sees no error; the log line is the only trace.
    void aFailedReadAnswersNoLights()
    {
        QFETCH(QString, failing);
        VirtualGateway gateway;
        QVERIFY(gateway.started);
        gateway.standIn->setStatusOverride(failing, 500);
        // Has to exist before the call, since it records the lines logged from here on.
        test::LogRecorder logged;
        QCOMPARE(describe(runTask(gateway.repository->findAll())), QStringList());
        QCOMPARE(logged.lines.filter(u"thrown in RestVirtualLightsRepository"_s).size(), 1);
    }

    // The lights are remembered after the first read. Reloading sends nothing itself but makes the
    // next read start over, with the same four requests as at first.
    void reloadMakesTheNextReadAskTheGateway()
    {
        VirtualGateway gateway;
        QVERIFY(gateway.started);
        runTask(gateway.repository->findAll());
        const QStringList first = gateway.log();
        gateway.clearLog();
        runTask(gateway.repository->findAll());
        QCOMPARE(gateway.log(), QStringList());
        runTask(gateway.repository->reload());
        QCOMPARE(gateway.log(), QStringList());
        QCOMPARE(describe(runTask(gateway.repository->findAll())), (QStringList{kDesk, kWall}));
        QCOMPARE(gateway.log(), first);
    }

    // The first request goes out as soon as findAll() is called. After the release the task fails
    // and no detail requests follow, so the log stays at one entry.
    void releasedMidRequestIsSafe()
    {
        VirtualGateway gateway;
        QVERIFY(gateway.started);
        auto reading = gateway.repository->findAll();
        gateway.repository.reset();
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
        QCOMPARE(gateway.log().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRestVirtualLightsRepository)
#include "tst_rest_virtual_lights_repository.moc"
