// Threshold switches over threshold-control modules against the stand-in:
// the create, write, rename and delete sequences of the repository, the
// input sensor of the adapter, and the live light value through the
// adapter's own light-sensor group.

#include "request_steps.h"

#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/threshold_switches/rest_threshold_switch_adapter.h"
#include "infrastructure/threshold_switches/rest_threshold_switch_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::ThresholdSwitch;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// Taken from the adapter's own constant, so the expected POST body further down stays in step with
// the name the adapter sends.
const QString kGroupName = QString::fromLatin1(RestThresholdSwitchAdapter::kSensorGroupName);

// Builds a full module answer. An input of nullopt leaves the key out altogether instead of
// writing a null, which is how a module without a sensor is represented here.
Json thresholdModule(const char *id, const char *name, std::optional<const char *> input)
{
    // The ordered JSON type keeps the keys as written. The extra pair of braces around each scene
    // makes a one-element array holding an object. One scene URL has a leading slash and the other
    // has none, so reading has to cope with both spellings.
    Json module{{"active", false},
                {"id", id},
                {"name", name},
                {"type", "thresholdcontrol"},
                {"isLinkable", false},
                {"url", std::string("rest/devices/taskmodules/") + id},
                {"value", false},
                {"hysteresis", 50.5},
                {"setLevel", 300.0},
                {"switchOffScenes", {{{"name", "Evening"}, {"url", "/rest/devices/scenes/202"}}}},
                {"switchOnScenes", {{{"name", "Morning"}, {"url", "rest/devices/scenes/201"}}}},
                {"sceneCount", 0},
                {"scenes", Json::array()}};
    // The C string is copied into the JSON value, so the caller's text need only live until this
    // function returns.
    if (input) {
        module["input"] = *input;
    }
    return module;
}

// Holds the repository and the adapter over one shared module store, so a module seeded or changed
// through one is seen by the other. The gateway is declared first because the initialisers below
// use its caller; it is also destroyed last, after everything that sends through it.
struct Thresholds
{
    /// Puts the module into the stand-in and reads all modules into the store.
    void seed(const Json &module)
    {
        // The id comes from the module itself, so the detail path and the list entry cannot
        // disagree.
        const QString id = QString::fromStdString(module["id"].get<std::string>());
        gateway.standIn->setResource(u"rest/devices/taskmodules/"_s + id, module);
        // The list entry is deliberately short: it has no levels, scenes or input. Those exist
        // only under the module's own path, so a test that sees them knows the details were read.
        // Seeding again replaces the list, leaving it with the latest module only.
        gateway.standIn->setResource(
            u"rest/devices/taskmodules"_s,
            Json{{"moduleCount", 1},
                 {"modules",
                  {{{"active", false},
                    {"id", id.toStdString()},
                    {"name", module["name"]},
                    {"type", "thresholdcontrol"},
                    {"url", "rest/devices/taskmodules/" + id.toStdString()}}}}});
        runTask(taskModules->readAll());
        // Drops the requests made by seeding, so that a test's log starts with its own first
        // request.
        gateway.clearLog();
    }

    // Creates a switch through the repository and forgets the requests it took. On a fresh gateway
    // the module gets id 1 and its start and stop scenes get 2 and 3, numbers that the update and
    // delete tests rely on.
    ThresholdSwitch create(const QString &name)
    {
        ThresholdSwitch created = runTask(repository->createByName(name));
        gateway.clearLog();
        return created;
    }

    // Changes the value directly in the gateway's resources, without a logged request, as if the
    // sensor had measured something new.
    void setSensorValue(const char *sensorId, int value)
    {
        const QString path = u"rest/devices/controls/sensors/"_s + QLatin1String(sensorId);
        // An existing sensor keeps its other fields; an unknown one starts with nothing but its
        // id.
        Json sensor = gateway.standIn->resource(path).value_or(Json{{"id", sensorId}});
        sensor["measureValue"] = value;
        gateway.standIn->setResource(path, sensor);
    }

    test::LightingGateway gateway;
    // Shared by the repository and the adapter, and filled directly by seed().
    std::shared_ptr<TaskModuleRestApi> taskModules =
        std::make_shared<TaskModuleRestApi>(gateway.caller);
    // The tests also reach this directly, to put a sensor into a group without the adapter's
    // doing.
    std::shared_ptr<CachedSensorGroupRestApi> sensorGroups =
        std::make_shared<CachedSensorGroupRestApi>(
            std::make_shared<SensorGroupRestApi>(gateway.caller));
    // Held by a unique pointer, like the adapter, so that a test can release it while its requests
    // are still pending.
    std::unique_ptr<RestThresholdSwitchRepository> repository =
        std::make_unique<RestThresholdSwitchRepository>(
            taskModules, std::make_shared<ScenesRestApi>(gateway.caller));
    std::unique_ptr<RestThresholdSwitchAdapter> adapter =
        std::make_unique<RestThresholdSwitchAdapter>(taskModules, sensorGroups);
};

} // namespace

class TstRestThresholdSwitches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reading turns a raw module into a domain switch: the name loses its surrounding blanks, the
    // scene URLs are cut down to ids and the two switching levels are worked out from the set
    // level and the hysteresis.
    void readsThresholdControlModules()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        thresholds.seed(thresholdModule("7", "  Dusk  ", std::nullopt));

        // The seeded modules are already in the shared store; the repository has to reload before
        // its own state shows them.
        runTask(thresholds.repository->reload());

        const auto stored = thresholds.repository->getById(u"7"_s);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->name().text(), u"Dusk"_s);
        QCOMPARE(stored->hysteresis(), 50.5);
        QCOMPARE(stored->setLevel(), 300.0);
        // Just the last part of the URL is kept, so "rest/devices/scenes/201" and
        // "/rest/devices/scenes/202" give plain ids whether or not they begin with a slash.
        QCOMPARE(stored->switchOnSceneIds(), QStringList{u"201"_s});
        QCOMPARE(stored->switchOffSceneIds(), QStringList{u"202"_s});
        // The levels lie one hysteresis below and above the set level, with halves rounded up: 300
        // - 50.5 = 249.5 gives 250, and 300 + 50.5 = 350.5 gives 351. Rounding halves to even
        // would give 350 for the second.
        QCOMPARE(stored->switchOnLevel(), 250);
        QCOMPARE(stored->switchOffLevel(), 351);
    }

    void createsModuleWithStartAndStopScenes()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);

        const ThresholdSwitch created = runTask(thresholds.repository->createByName(u"Dusk"_s));

        QCOMPARE(created.name().text(), u"Dusk"_s);
        QCOMPARE(thresholds.repository->state().size(), 1);
        const QStringList steps = test::requestSteps(thresholds.gateway);
        // The order matters for these four steps: the module must exist and be read back before
        // its scenes are made. What follows is checked by count below, so its order is left open.
        QCOMPARE(
            steps.mid(0, 4),
            (QStringList{
                u"POST rest/devices/taskmodules {\"name\":\"Dusk\",\"type\":\"thresholdcontrol\"}"_s,
                u"GET rest/devices/taskmodules/1"_s,
                u"POST rest/devices/scenes {\"name\":\"Start Dusk\"}"_s,
                u"POST rest/devices/scenes {\"name\":\"Stop Dusk\"}"_s}));
        // Two tag writes and two writes with a scene URL are expected, matching the two scenes.
        QCOMPARE(
            steps.filter(u"{\"tags\":[\"type=thresholdcontrol\",\"icon=threshold\"]}"_s).size(), 2);
        QCOMPARE(steps.filter(u"\"sceneUrl\""_s).size(), 2);
        // The new objects are numbered in one sequence: the module took 1, so the start scene is 2
        // and the stop scene 3.
        QCOMPARE(runTask(thresholds.repository->getStartStopSceneIds(created.id())),
                 (core::OrderedSet<QString>{u"2"_s, u"3"_s}));
    }

    // Each row changes one thing against the created switch "Dusk": either the name or the active
    // flag. The last column lists the scene renames that must follow, and an empty list means none
    // may be sent.
    void writesAllFieldsAndBothSceneMemories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("renames");
        QTest::newRow("renamed: start and stop scenes follow")
            << u"Night"_s << false
            << QStringList{u"PUT rest/devices/scenes/2 {\"name\":\"Start Night\"}"_s,
                           u"PUT rest/devices/scenes/3 {\"name\":\"Stop Night\"}"_s};
        QTest::newRow("activated: data and memories rewritten, no renames")
            << u"Dusk"_s << true << QStringList{};
    }
    // An update writes the module first and then the memories of both scenes, even when the name
    // is unchanged; the start and stop scenes are renamed only with the switch.
    void writesAllFieldsAndBothSceneMemories()
    {
        QFETCH(QString, name);
        QFETCH(bool, active);
        QFETCH(QStringList, renames);
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        const ThresholdSwitch created = thresholds.create(u"Dusk"_s);
        // The arguments after the id are the hysteresis, the set level, the switch-off scenes and
        // then the switch-on scenes. Swapping the two lists would compile just as well; the
        // expected body below catches it, with 202 under off and 201 under on.
        const ThresholdSwitch changed =
            ThresholdSwitch(domain::Name::withoutValidation(name), created.id(), 20, 400,
                            {u"202"_s}, {u"201"_s}, active);

        const ThresholdSwitch written = runTask(thresholds.repository->update(changed));

        // Both the returned switch and the one in the store must equal what was asked for, so the
        // new state is visible without a reload.
        QCOMPARE(written, changed);
        QCOMPARE(thresholds.repository->getById(created.id()), changed);
        const QStringList steps = test::requestSteps(thresholds.gateway);
        // The write and the read back of the module form one step, joined by a bar. The whole
        // numbers 400 and 20 appear as 400.0 and 20.0 because they are sent as floating-point
        // values.
        QCOMPARE(
            steps.first(),
            u"PUT rest/devices/taskmodules/1 {\"active\":%1,\"name\":\"%2\",\"setLevel\":400.0,"
            "\"hysteresis\":20.0,\"switchOffScenes\":[{\"url\":\"rest/devices/scenes/202\"}],"
            "\"switchOnScenes\":[{\"url\":\"rest/devices/scenes/201\"}]}"
            " | GET rest/devices/taskmodules/1"_s.arg(active ? u"true"_s : u"false"_s, name));
        QCOMPARE(steps.filter(u"PUT rest/devices/scenes/"_s), renames);
        // What a scene restores depends on the scene, not on the switch: start scene 2 always
        // stores active true and stop scene 3 active false, in both rows. The levels are copied
        // into each memory, so they must be rewritten whenever the levels change.
        QCOMPARE(
            steps.filter(u"{\"scene\":"_s),
            (QStringList{u"PUT rest/devices/taskmodules/1 {\"scene\":{\"id\":\"2\",\"sceneMemory\":"
                         "{\"active\":true,\"hysteresis\":20.0,\"setLevel\":400.0}}}"
                         " | GET rest/devices/taskmodules/1"_s,
                         u"PUT rest/devices/taskmodules/1 {\"scene\":{\"id\":\"3\",\"sceneMemory\":"
                         "{\"active\":false,\"hysteresis\":20.0,\"setLevel\":400.0}}}"
                         " | GET rest/devices/taskmodules/1"_s}));
    }

    // The start and stop scenes go before the module they belong to.
    void deletesScenesThenModule()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        const ThresholdSwitch created = thresholds.create(u"Dusk"_s);

        runTask(thresholds.repository->delete_(created.id()));

        QCOMPARE(test::stepsWith(thresholds.gateway, u"DELETE"_s),
                 (QStringList{u"DELETE rest/devices/scenes/2"_s, u"DELETE rest/devices/scenes/3"_s,
                              u"DELETE rest/devices/taskmodules/1"_s}));
        QVERIFY(thresholds.repository->state().isEmpty());
        // After the delete the id is no longer known, and a second delete fails instead of passing
        // silently.
        QCOMPARE(test::failureOf(thresholds.repository->delete_(created.id())),
                 u"DomainError.unknown"_s);
    }

    // An input counts only if it begins with the sensor path, with or without a leading slash.
    // Whatever follows that path is the answer, so a sensor group comes back as "groups/301" and
    // not as "301".
    void inputSensorOfModule_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("sensor");
        QTest::newRow("sensor path") << u"rest/devices/controls/sensors/22"_s << u"22"_s;
        QTest::newRow("as written, with a leading slash")
            << u"/rest/devices/controls/sensors/22"_s << u"22"_s;
        QTest::newRow("other beginning") << u"xrest/devices/controls/sensors/22"_s << u"none"_s;
        QTest::newRow("sensor group")
            << u"rest/devices/controls/sensors/groups/301"_s << u"groups/301"_s;
        QTest::newRow("light") << u"rest/devices/lights/11"_s << u"none"_s;
        QTest::newRow("no input") << QString() << u"none"_s;
    }
    // The text "none" represents an absent sensor, so that a single string column can describe
    // both outcomes.
    void inputSensorOfModule()
    {
        QFETCH(QString, input);
        QFETCH(QString, sensor);
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        // Kept in a named variable because the C string passed on below points into it; a
        // temporary would be gone too early.
        const std::string text = input.toStdString();
        // A null string selects nullopt, which produces a module with no input key at all.
        thresholds.seed(thresholdModule(
            "7", "Dusk", input.isNull() ? std::nullopt : std::optional(text.c_str())));

        QCOMPARE(thresholds.adapter->getInputSensorOfThresholdSwitch(u"7"_s).value_or(u"none"_s),
                 sensor);
        // A module that is not in the store gives an empty answer, not a failure.
        QVERIFY(!thresholds.adapter->getInputSensorOfThresholdSwitch(u"8"_s).has_value());
    }

    // Assigning and removing send requests only when something would change, and the store is
    // updated from the module that is read back.
    void assignsAndRemovesTheInputSensor()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        thresholds.seed(thresholdModule("7", "Dusk", "rest/devices/controls/sensors/22"));

        // Neither call may send anything: sensor 22 is already the input of module 7, and there is
        // no module 8.
        runTask(thresholds.adapter->assignSensorToThresholdSwitch(u"22"_s, u"7"_s));
        runTask(thresholds.adapter->assignSensorToThresholdSwitch(u"22"_s, u"8"_s));
        QVERIFY(thresholds.gateway.log().isEmpty());

        runTask(thresholds.adapter->assignSensorToThresholdSwitch(u"21"_s, u"7"_s));
        QCOMPARE(thresholds.adapter->getInputSensorOfThresholdSwitch(u"7"_s), u"21"_s);
        runTask(thresholds.adapter->removeSensorFromThresholdSwitch(u"7"_s));
        // The second removal finds no input and sends nothing, which is why the list below holds a
        // single DELETE.
        runTask(thresholds.adapter->removeSensorFromThresholdSwitch(u"7"_s));

        // The sensor is written with a leading slash. Assigning reads the module back within the
        // same step, whereas after the DELETE the read is a step of its own.
        QCOMPARE(test::requestSteps(thresholds.gateway),
                 (QStringList{u"PUT rest/devices/taskmodules/7 "
                              "{\"input\":\"/rest/devices/controls/sensors/21\"}"
                              " | GET rest/devices/taskmodules/7"_s,
                              u"DELETE rest/devices/taskmodules/7 input="_s,
                              u"GET rest/devices/taskmodules/7"_s}));
        QVERIFY(!thresholds.adapter->getInputSensorOfThresholdSwitch(u"7"_s).has_value());
    }

    // The adapter reads a sensor through a sensor group of its own, which must contain that sensor
    // alone; otherwise the group's value would not be the value of the sensor asked for.
    void lightValueThroughTheAdaptersOwnGroup()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        thresholds.setSensorValue("21", 90);
        thresholds.setSensorValue("22", 480);

        QCOMPARE(runTask(thresholds.adapter->getLightSensorValueOfSensor(u"21"_s)), 90);
        const QString group = u"rest/devices/controls/sensors/groups/1"_s;
        // With no group present, the first reading creates one, adds sensor 21 and reads the group
        // again. That last read delivers the 90, since the earlier one came before the sensor was
        // added.
        QCOMPARE(test::requestSteps(thresholds.gateway),
                 (QStringList{u"GET rest/devices/controls/sensors/groups"_s,
                              u"POST rest/devices/controls/sensors/groups {\"name\":\"%1\","
                              "\"type\":\"lightsensorgroup\"}"_s.arg(kGroupName),
                              u"GET "_s + group,
                              u"POST "_s + group
                                  + u" {\"deviceUrl\":\"/rest/devices/controls/sensors/21\"}"_s,
                              u"GET "_s + group}));
        // Puts a second sensor into the group without the adapter, so that emptying it takes more
        // than removing the sensor of the last reading.
        runTask(thresholds.sensorGroups->addSensorToSensorGroup(u"23"_s, u"1"_s));
        thresholds.gateway.clearLog();

        QCOMPARE(runTask(thresholds.adapter->getLightSensorValueOfSensor(u"22"_s)), 480);

        // The existing group is found by reading the list and is not created again. Sensors 21 and
        // 23 are both removed before 22 is added.
        QCOMPARE(
            test::requestSteps(thresholds.gateway),
            (QStringList{
                u"GET rest/devices/controls/sensors/groups"_s, u"GET "_s + group,
                u"DELETE "_s + group + u"?deviceId=21"_s, u"DELETE "_s + group + u"?deviceId=23"_s,
                u"POST "_s + group + u" {\"deviceUrl\":\"/rest/devices/controls/sensors/22\"}"_s,
                u"GET "_s + group}));
        // The same sensor is asked for again with a new value, so an answer remembered from the
        // last reading would still be 480.
        thresholds.setSensorValue("22", 510);
        QCOMPARE(runTask(thresholds.adapter->getLightSensorValueOfSensor(u"22"_s)), 510);
    }

    // Sensor 22 was never given a value here, so the group has none to report; the caller gets -1
    // instead of a failure.
    void aGroupAnswerWithoutValueGivesMinusOne()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        QCOMPARE(runTask(thresholds.adapter->getLightSensorValueOfSensor(u"22"_s)), -1);
    }

    // Releasing the adapter and the repository during their requests must end both tasks with an
    // error, not let them go on with destroyed objects.
    void releasedWhileRequestsArePendingIsSafe()
    {
        Thresholds thresholds;
        QVERIFY(thresholds.gateway.started);
        auto reading = thresholds.adapter->getLightSensorValueOfSensor(u"22"_s);
        auto creating = thresholds.repository->createByName(u"Orphan"_s);
        // Waits until two requests have reached the gateway, so that the release below falls into
        // the middle of the work and not before it.
        QVERIFY(
            test::runUntil([&] { return thresholds.gateway.standIn->requestLog().size() >= 2; }));
        thresholds.adapter.reset();
        thresholds.repository.reset();

        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
        QCOMPARE(test::failureOf(std::move(creating)), u"ObjectReleasedError"_s);
    }
};

// No GUI is needed: a core application supplies the event loop. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRestThresholdSwitches)
#include "tst_rest_threshold_switches.moc"
