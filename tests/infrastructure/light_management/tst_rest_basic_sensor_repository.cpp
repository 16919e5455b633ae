// Sensors against the stand-in: which gateway sensors become light or
// motion sensors, the extended information's 404 (dropped) and 401 (kept),
// and the user description kept per technology URL and written as a tag.

#include "request_steps.h"

#include "infrastructure/inputs/rest_basic_sensor_repository.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "support/failure_name.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::AnyLogicalDevice;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// Resource paths carry no leading slash; the list lies at this path, and one sensor's details at
// the path plus "/" and its id.
const QString kSensors = u"rest/devices/controls/sensors"_s;

// Builds one document that serves both as list entry and as detail resource. The name is padded
// with two blanks on each side, while the tests expect "Sensor 41", so reading must trim it. Only
// id "42" reports motion.
Json sensor(const char *id, const char *type, std::optional<const char *> technologyUrl,
            Json tags = Json::array())
{
    Json document{{"id", id},
                  {"type", type},
                  {"name", std::string("  Sensor ") + id + "  "},
                  {"url", "rest/devices/controls/sensors/" + std::string(id)},
                  {"motionDetected", std::string(id) == "42"},
                  {"tags", std::move(tags)}};
    // Without a URL the key technologyInfo is absent altogether, not null; sensors 45 and 46 cover
    // that case.
    if (technologyUrl) {
        document["technologyInfo"] = {{"url", *technologyUrl}, {"interfaceId", "1"}};
    }
    return document;
}

/// "id kind lightType description grouped" of each sensor.
QStringList describe(const RestBasicSensorRepository::Sensors &sensors)
{
    QStringList lines;
    for (const AnyLogicalDevice &device : sensors) {
        // Relies on the list holding nothing but basic sensors, because the pointer is used below
        // without a check.
        const auto *basic = device.as<domain::BasicSensor>();
        QString line = device.id() + u' ' + device->name().text() + u' ';
        if (const auto *light = device.as<domain::LightSensor>()) {
            line += domain::toString(light->lightSensorType());
        } else if (const auto *motion = device.as<domain::MotionSensor>()) {
            line += domain::toString(motion->motionDetection());
        }
        // The brackets tell a sensor without a description, "[none]", from one whose description
        // is the empty text, "[]".
        line += u" ["_s + basic->userDescription().value_or(u"none"_s) + u"] "_s
                + (basic->hasAssignedGroups() ? u"grouped"_s : u"free"_s);
        lines.append(line);
    }
    return lines;
}

// A gateway with seven seeded sensors and the repository reading them. The members are initialised
// before the constructor body runs, so the resources are set after the repository has been built
// and before a test reads anything.
struct SensorSite
{
    SensorSite()
    {
        // Each sensor stands for one case. 41 and 42 share technology device A, so the tag of 41
        // also describes 42. 43 points to a device that is not set and is dropped, 44 to one
        // answering 401 and is kept. 45 has a type that is not read. 46 has a tag but no
        // technology URL, so the tag yields no description. 47 is the diffuse sensor of D. The
        // mixed upper and lower case shows that types match whatever their case.
        const Json sensors{
            sensor("41", "IdentifiableLightSensor", "rest/mods/dali/devices/A",
                   {"UserDescription=North wall", "no tag"}),
            sensor("42", "identifiablemotionsensor", "rest/mods/dali/devices/A"),
            sensor("43", "identifiablelightsensor", "rest/mods/dali/devices/missing"),
            sensor("44", "identifiablelightsensor", "rest/mods/dali/devices/locked"),
            sensor("45", "lightsensor", std::nullopt),
            sensor("46", "IDENTIFIABLELIGHTSENSOR", std::nullopt, {"UserDescription=Loose"}),
            sensor("47", "identifiablelightsensor", "rest/mods/dali/devices/D")};
        Json list{{"deviceCount", sensors.size()}, {"devices", sensors}};
        gateway.standIn->setResource(kSensors, list);
        for (const Json &document : sensors) {
            gateway.standIn->setResource(kSensors + u'/' + QString::fromStdString(document["id"]),
                                         document);
        }
        // Device A names sensor 41 as both spot and diffuse; the expected type is spot, so the
        // spot URL takes precedence.
        gateway.standIn->setResource(
            u"rest/mods/dali/devices/A"_s,
            Json{{"publicBrightnessSensorSpotUrl", "rest/devices/controls/sensors/41"},
                 {"publicBrightnessSensorDiffuseUrl", "rest/devices/controls/sensors/41"}});
        // Device D names 47 only as diffuse, while its spot URL leads to another sensor, so 47
        // must come out as diffuse.
        gateway.standIn->setResource(
            u"rest/mods/dali/devices/D"_s,
            Json{{"publicBrightnessSensorSpotUrl", "rest/devices/controls/sensors/41"},
                 {"publicBrightnessSensorDiffuseUrl", "rest/devices/controls/sensors/47"}});
        gateway.standIn->setStatusOverride(u"rest/mods/dali/devices/locked"_s, 401);
        Json group = *gateway.standIn->resource(kSensors + u"/groups/301"_s);
        group["devices"] = {
            {{"id", "42"}, {"type", "sensor"}, {"url", "rest/devices/controls/sensors/42"}}};
        gateway.standIn->setResource(kSensors + u"/groups/301"_s, group);
    }

    // Copies through the concrete type and wraps the result again. The device must be a light or a
    // motion sensor, since whatever is not the former is taken as the latter.
    AnyLogicalDevice withDescription(const AnyLogicalDevice &device,
                                     std::optional<QString> description)
    {
        if (const auto *light = device.as<domain::LightSensor>()) {
            return light->copyWithUserDescription(std::move(description));
        }
        return device.as<domain::MotionSensor>()->copyWithUserDescription(std::move(description));
    }

    // Declared first because the initialisers below use its caller and apiUtils; members are built
    // in this order and destroyed in reverse.
    test::LightingGateway gateway;
    // Kept as a member so that a test can invalidate the cached device list.
    std::shared_ptr<CachedDeviceRestApi> devices = std::make_shared<CachedDeviceRestApi>(
        std::make_shared<DeviceRestApi>(gateway.caller, gateway.apiUtils));
    std::shared_ptr<TaskModuleMapping> taskModules =
        std::make_shared<TaskModuleMapping>(std::make_shared<TaskModuleRestApi>(gateway.caller),
                                            std::make_shared<SensorGroupRestApi>(gateway.caller));
    // Held by unique_ptr so that a test can destroy the repository while a read is running.
    std::unique_ptr<RestBasicSensorRepository> repository =
        std::make_unique<RestBasicSensorRepository>(devices, taskModules);
};

} // namespace

// Each test builds its own SensorSite, so seeded resources, the cached list and the request log do
// not carry over from one test to the next.
class TstRestBasicSensorRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsLightAndMotionSensors()
    {
        SensorSite site;
        QVERIFY(site.gateway.started);
        // Subscribed before the read, so that errors reported during it are recorded.
        test::StreamRecorder<domain::CommunicationError> errors(
            site.gateway.monitor->communicationError());

        const auto sensors = runTask(site.repository->findAll());

        QCOMPARE(describe(sensors),
                 (QStringList{u"41 Sensor 41 LightSensorType.spot [North wall] free"_s,
                              u"42 Sensor 42 MotionDetection.motionDetected [North wall] grouped"_s,
                              u"44 Sensor 44 LightSensorType.normal [none] free"_s,
                              u"46 Sensor 46 LightSensorType.normal [none] free"_s,
                              u"47 Sensor 47 LightSensorType.diffuse [none] free"_s}));
        QCOMPARE(sensors.first().as<domain::LightSensor>()->brightness().daliValue(), 85);
        // Pending events are run first, so that an error report still in the queue would be
        // counted. Neither the refused nor the absent device may show up as a communication error.
        test::flushEvents();
        QCOMPARE(errors.values().size(), std::size_t(0));
    }

    void descriptionFollowsTheTechnologyUrl_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tags");
        QTest::newRow("a new text replaces the tag in place; no other texts are sent")
            << u"South wall"_s << u"{\"tags\":[\"UserDescription=South wall\"]}"_s;
        // A null QString inside the optional still counts as a value, so a tag with nothing after
        // the equals sign is written, unlike for nullopt.
        QTest::newRow("the empty text is a description")
            << QString() << u"{\"tags\":[\"UserDescription=\"]}"_s;
    }
    void descriptionFollowsTheTechnologyUrl()
    {
        QFETCH(QString, description);
        QFETCH(QString, tags);
        SensorSite site;
        QVERIFY(site.gateway.started);
        const auto stored = runTask(site.repository->findByIds({u"41"_s})).first();
        // Drops the requests of the first read, so that the log checked below belongs to the
        // write.
        site.gateway.clearLog();

        const AnyLogicalDevice written = runTask(site.repository->applyChangedAttributes(
            stored, site.withDescription(stored, description)));

        // Comparing the whole list proves that exactly one POST is sent. Sensor 41 also had the
        // text "no tag", which must not be in the body.
        QCOMPARE(test::stepsWith(site.gateway, u"POST"_s),
                 QStringList{u"POST rest/devices/controls/sensors/41 "_s + tags});
        QCOMPARE(written.as<domain::BasicSensor>()->userDescription(),
                 std::optional<QString>(description));
        // The document of 42 has no description tag of its own, so the new text can reach it only
        // through the technology URL it shares with 41.
        const auto sibling = runTask(site.repository->findByIds({u"42"_s}));
        QCOMPARE(sibling.first().as<domain::BasicSensor>()->userDescription(),
                 std::optional<QString>(description));
    }

    void otherChangesWriteNothing()
    {
        SensorSite site;
        QVERIFY(site.gateway.started);
        const auto stored = runTask(site.repository->findByIds({u"42"_s})).first();
        site.gateway.clearLog();
        // Name and motion state differ from the stored sensor, but the description is the same,
        // and only a changed description leads to a POST.
        const domain::MotionSensor renamed(u"42"_s, domain::Name::withoutValidation(u"Other"_s),
                                           domain::MotionDetection::noMotionDetected,
                                           stored.as<domain::BasicSensor>()->userDescription(),
                                           false);

        const AnyLogicalDevice written =
            runTask(site.repository->applyChangedAttributes(stored, renamed));

        QCOMPARE(test::stepsWith(site.gateway, u"POST"_s), QStringList());
        // The result is the sensor as the gateway has it, not the renamed copy passed in.
        QCOMPARE(written, stored);
        site.gateway.standIn->setResource(kSensors,
                                          Json{{"deviceCount", 0}, {"devices", Json::array()}});
        site.devices->invalidateList();
        QCOMPARE(test::failureOf(site.repository->applyChangedAttributes(stored, renamed)),
                 u"out_of_range"_s);
    }

    void releasedWhileReadingIsSafe()
    {
        SensorSite site;
        QVERIFY(site.gateway.started);
        auto reading = site.repository->findAll();
        // Lets the read get under way before the repository goes; the task must then end with an
        // error instead of going on in a destroyed object.
        QVERIFY(test::runUntil([&] { return !site.gateway.standIn->requestLog().empty(); }));
        site.repository.reset();

        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
    }
};

// Runs the tests with a QCoreApplication, which gives an event loop without a GUI. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstRestBasicSensorRepository)
#include "tst_rest_basic_sensor_repository.moc"
