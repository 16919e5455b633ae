// The group, scene and sensor-group APIs against the stand-in: what each
// operation sends, and that the gateway's state follows.

#include "lighting_gateway.h"

#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>
#include <map>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::GroupRestApi;
using infrastructure::ScenesRestApi;
using infrastructure::SensorGroupRestApi;
using test::runTask;

namespace {

// Puts the three APIs on the gateway's one caller, so that any operation in the table below can
// take the same argument and all their requests end up in the one log that the tests compare.
struct Apis
{
    explicit Apis(test::LightingGateway &gateway)
        : groups(gateway.caller)
        , scenes(gateway.caller)
        , sensorGroups(gateway.caller)
    {}
    GroupRestApi groups;
    ScenesRestApi scenes;
    SensorGroupRestApi sensorGroups;
};

// Inserts the ids one at a time, in the order written. That order matters to the tests: {201, 202}
// is expected in a body as ["201","202"], and the batches are expected to name 11 before 12.
core::OrderedSet<QString> set(std::initializer_list<QString> ids)
{
    core::OrderedSet<QString> result;
    for (const QString &id : ids) {
        result.insert(id);
    }
    return result;
}

// The tag value is written here in hex, but the requests carry it in decimal: 0xFF00FF00 is
// 4278255360, so the expected bodies hold "color: 4278255360". Change both together.
core::OrderedSet<infrastructure::dto::Tag> colourTag()
{
    core::OrderedSet<infrastructure::dto::Tag> tags;
    tags.insert(infrastructure::dto::Tag::color(0xFF00FF00));
    return tags;
}

// Only the id and the wanted light parameter vary. The name is a fixed filler that appears in none
// of the expected messages, and an empty parameter stands for a group with nothing to change.
domain::Group groupWith(const QString &id, domain::LightParameter parameter)
{
    return domain::Group(domain::Group::Fields{.id = id,
                                               .name = domain::GroupName::withoutValidation(u"G"_s),
                                               .lightParameter = std::move(parameter)});
}

/// Runs one operation; answers what it returned as text ("done" for none).
using Operation = std::function<QString(Apis &)>;

// The keys tie this table to the "operation" column of the data functions, which look entries up
// with at(). A key that is missing here throws std::out_of_range instead of failing a comparison.
// The map is built on the first call and shared by all later ones, so entries must keep no state
// of their own; whatever they act on comes in through Apis.
const std::map<QString, Operation> &operations()
{
    static const std::map<QString, Operation> all{
        {u"addGroup"_s, [](Apis &a) { return runTask(a.groups.addGroup(u"Stairs"_s)); }},
        {u"renameGroup"_s,
         [](Apis &a) { return runTask(a.groups.renameGroup(u"101"_s, u"Lobby"_s)), u"done"_s; }},
        {u"deleteGroup"_s,
         [](Apis &a) { return runTask(a.groups.deleteGroup(u"101"_s)), u"done"_s; }},
        {u"putGroupOnState"_s,
         [](Apis &a) { return runTask(a.groups.putGroupOnState(u"101"_s, true)), u"done"_s; }},
        {u"putGroupBrightness"_s,
         [](Apis &a) { return runTask(a.groups.putGroupBrightness(u"101"_s, 180)), u"done"_s; }},
        {u"putGroupColorTemperature"_s,
         [](Apis &a) {
             // The comma operator runs the task to its end first, drops its result and then
             // answers "done". Entries for operations that return an id hand back the runTask
             // result instead.
             return runTask(a.groups.putGroupColorTemperature(u"102"_s, 3000)), u"done"_s;
         }},
        {u"addScene"_s,
         [](Apis &a) { return runTask(a.groups.addScene(u"101"_s, u"201"_s)), u"done"_s; }},
        {u"removeScene"_s,
         [](Apis &a) { return runTask(a.groups.removeScene(u"101"_s, u"201"_s)), u"done"_s; }},
        {u"putSceneMemory"_s,
         [](Apis &a) {
             using namespace infrastructure::dto;
             // Only the on/off part is filled in. The expected body has nothing but "onoff" under
             // "sceneMemory", so the row also checks that parts left unset are not written.
             const GroupInformationSceneMemory memory(GroupInformationSceneMemory::Init{
                 .onOffSceneMemory = OnOffSceneMemory::fromJson({{"on", true}})});
             // The group id ends up in the path, while the scene id travels in the body as
             // scene.id next to the memory.
             return runTask(a.groups.putSceneMemory(u"101"_s, u"201"_s, memory)), u"done"_s;
         }},
        {u"setGroupTags"_s,
         [](Apis &a) { return runTask(a.groups.setGroupTags(u"101"_s, colourTag())), u"done"_s; }},
        {u"addDevicesToGroup"_s,
         [](Apis &a) {
             // Sends one message per device in a batch, so this entry and the next are used by the
             // membership test and not by the one-request test.
             return runTask(a.groups.addDevicesToGroup(u"101"_s, set({u"11"_s, u"12"_s}))),
                    u"done"_s;
         }},
        {u"removeDevicesFromGroup"_s,
         [](Apis &a) {
             // 13 is an id that the membership test never adds. The removal must still send its
             // DELETE and finish without a failure.
             return runTask(a.groups.removeDevicesFromGroup(u"101"_s,
                                                            set({u"11"_s, u"12"_s, u"13"_s}))),
                    u"done"_s;
         }},
        {u"createScene"_s, [](Apis &a) { return runTask(a.scenes.createScene(u"Night"_s)); }},
        {u"renameScene"_s,
         [](Apis &a) { return runTask(a.scenes.renameScene(u"201"_s, u"Dawn"_s)), u"done"_s; }},
        {u"deleteScene"_s,
         [](Apis &a) { return runTask(a.scenes.deleteScene(u"201"_s)), u"done"_s; }},
        {u"setSceneTags"_s,
         [](Apis &a) { return runTask(a.scenes.setSceneTags(u"201"_s, colourTag())), u"done"_s; }},
        {u"setDefaultScenes"_s,
         [](Apis &a) {
             return runTask(a.scenes.setDefaultScenes(set({u"201"_s, u"202"_s}))), u"done"_s;
         }},
        {u"addSubScenesToSceneGroup"_s,
         [](Apis &a) {
             // The first id is the scene that is written to; the set holds the scenes placed under
             // it.
             return runTask(a.scenes.addSubScenesToSceneGroup(u"201"_s, set({u"202"_s}))),
                    u"done"_s;
         }},
        {u"deleteSubScenesFromSceneGroup"_s,
         [](Apis &a) {
             // Takes no child ids, because the request addresses the sub-scenes of 201 as a whole.
             return runTask(a.scenes.deleteSubScenesFromSceneGroup(u"201"_s)), u"done"_s;
         }},
        {u"callScene"_s, [](Apis &a) { return runTask(a.scenes.callScene(u"201"_s)), u"done"_s; }},
        {u"createCaller"_s,
         [](Apis &a) { return runTask(a.scenes.createCaller(u"switchcaller"_s, u"Door"_s)); }},
        {u"setCallerSwitchInput"_s,
         [](Apis &a) {
             return runTask(a.scenes.setCallerSwitchInput(u"501"_s, u"7"_s)), u"done"_s;
         }},
        {u"addSceneCallerOutput"_s,
         [](Apis &a) {
             return runTask(a.scenes.addSceneCallerOutput(u"501"_s, u"201"_s)), u"done"_s;
         }},
        {u"removeSceneCallerOutput"_s,
         [](Apis &a) {
             // The scene id goes into the query here, while adding the output sends it as a path
             // in the body.
             return runTask(a.scenes.removeSceneCallerOutput(u"501"_s, u"201"_s)), u"done"_s;
         }},
        {u"activateCaller"_s,
         [](Apis &a) { return runTask(a.scenes.activateCaller(u"501"_s)), u"done"_s; }},
        {u"deleteCaller"_s,
         [](Apis &a) { return runTask(a.scenes.deleteCaller(u"501"_s)), u"done"_s; }},
        {u"createSensorGroup"_s,
         [](Apis &a) {
             // The name comes first and the type second, the reverse of createCaller above. Both
             // are plain strings, so the compiler does not notice a swap; the expected body does.
             return runTask(
                 a.sensorGroups.createSensorGroup(u"Hall motion"_s, u"motionsensorgroup"_s));
         }},
        {u"addSensorToSensorGroup"_s,
         [](Apis &a) {
             // The sensor comes first and the group second, yet the path is built from the second
             // argument: 301 is in the path and 21 in the body.
             return runTask(a.sensorGroups.addSensorToSensorGroup(u"21"_s, u"301"_s)), u"done"_s;
         }},
        {u"removeSensorFromSensorGroup"_s,
         [](Apis &a) {
             return runTask(a.sensorGroups.removeSensorFromSensorGroup(u"21"_s, u"301"_s)),
                    u"done"_s;
         }},
        {u"deleteSensorGroup"_s,
         [](Apis &a) { return runTask(a.sensorGroups.deleteSensorGroup(u"301"_s)), u"done"_s; }},
    };
    return all;
}

} // namespace

// Qt Test calls each private slot as a test, and runs one that has a matching _data slot once for
// each row. Every test body builds its own gateway, so ids, logs and overrides do not carry over
// between tests or rows.
class TstLightingRestApis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A request is written as method, path and, where there is one, the body as compact JSON. The
    // comparison is on the exact text, so key order, slashes and spacing all count.
    void operationSendsOneRequest_data()
    {
        // Columns must be declared before the first row, and each row must stream its values in
        // this order and with these types. The body fetches them by these names.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("result");
        const QString done = u"done"_s;
        // The result is the id of the new object. Each row starts with a fresh gateway, which is
        // why all four create operations expect "1".
        QTest::newRow("addGroup") << u"addGroup"_s
                                  << uR"(POST rest/devices/lights/groups {"name":"Stairs"})"_s
                                  << u"1"_s;
        QTest::newRow("renameGroup")
            << u"renameGroup"_s << uR"(PUT rest/devices/lights/groups/101 {"name":"Lobby"})"_s
            << done;
        QTest::newRow("deleteGroup")
            << u"deleteGroup"_s << u"DELETE rest/devices/lights/groups/101"_s << done;
        QTest::newRow("putGroupOnState")
            << u"putGroupOnState"_s << uR"(PUT rest/devices/lights/groups/101/onoff {"on":true})"_s
            << done;
        QTest::newRow("putGroupBrightness")
            << u"putGroupBrightness"_s
            << uR"(PUT rest/devices/lights/groups/101/levelcontrol {"level":180})"_s << done;
        // Only "value" is sent. The minimum and maximum belong to the answer of a read, as the
        // batch test further down shows.
        QTest::newRow("putGroupColorTemperature")
            << u"putGroupColorTemperature"_s
            << uR"(PUT rest/devices/lights/groups/102/colorcontrol {"colorTemperature":{"value":3000}})"_s
            << done;
        // A caller's "sceneUrl" further down has no leading slash, so the two forms must not be
        // merged into one shared helper without keeping that difference.
        QTest::newRow("addScene: a path with a leading slash")
            << u"addScene"_s
            << uR"(POST rest/devices/lights/groups/101 {"sceneUrl":"/rest/devices/scenes/201"})"_s
            << done;
        // The path is the same as in deleteGroup; only the sceneId query makes this remove a scene
        // from the group and not the group itself.
        QTest::newRow("removeScene")
            << u"removeScene"_s << u"DELETE rest/devices/lights/groups/101?sceneId=201"_s << done;
        QTest::newRow("putSceneMemory")
            << u"putSceneMemory"_s
            << uR"(PUT rest/devices/lights/groups/101 {"scene":{"id":"201","sceneMemory":{"onoff":{"on":true}}}})"_s
            << done;
        // Tags go out as a POST to the object's own path, whereas its name is changed by a PUT to
        // that same path.
        QTest::newRow("setGroupTags")
            << u"setGroupTags"_s
            << uR"(POST rest/devices/lights/groups/101 {"tags":["color: 4278255360"]})"_s << done;
        QTest::newRow("createScene")
            << u"createScene"_s << uR"(POST rest/devices/scenes {"name":"Night"})"_s << u"1"_s;
        QTest::newRow("renameScene")
            << u"renameScene"_s << uR"(PUT rest/devices/scenes/201 {"name":"Dawn"})"_s << done;
        QTest::newRow("deleteScene")
            << u"deleteScene"_s << u"DELETE rest/devices/scenes/201"_s << done;
        QTest::newRow("setSceneTags")
            << u"setSceneTags"_s
            << uR"(POST rest/devices/scenes/201 {"tags":["color: 4278255360"]})"_s << done;
        // The write goes to the scene collection, not to a single scene, and the list keeps the
        // order in which the ids were inserted.
        QTest::newRow("setDefaultScenes")
            << u"setDefaultScenes"_s
            << uR"(PUT rest/devices/scenes {"defaultScenesList":["201","202"]})"_s << done;
        QTest::newRow("addSubScenesToSceneGroup")
            << u"addSubScenesToSceneGroup"_s
            << uR"(PUT rest/devices/scenes/201 {"subScenes":["202"]})"_s << done;
        // The query has a key but no value. Without the ending, the request would address scene
        // 201 itself, as deleteScene does.
        QTest::newRow("deleteSubScenesFromSceneGroup: the path ends in /?subScenes")
            << u"deleteSubScenesFromSceneGroup"_s << u"DELETE rest/devices/scenes/201/?subScenes"_s
            << done;
        // The scene id is in the query, yet a body is still sent: the text ends in {}, unlike the
        // DELETE rows, which end with the path.
        QTest::newRow("callScene: POST of the text {}")
            << u"callScene"_s << u"POST rest/devices/scenes/scenecallers/appcaller?sceneId=201 {}"_s
            << done;
        QTest::newRow("createCaller")
            << u"createCaller"_s
            << uR"(POST rest/devices/scenes/scenecallers {"name":"Door","type":"switchcaller"})"_s
            << u"1"_s;
        QTest::newRow("setCallerSwitchInput: a path without leading slash")
            << u"setCallerSwitchInput"_s
            << uR"(POST rest/devices/scenes/scenecallers/501 {"deviceUrl":"rest/devices/controls/switches/7"})"_s
            << done;
        QTest::newRow("addSceneCallerOutput: a path without leading slash")
            << u"addSceneCallerOutput"_s
            << uR"(POST rest/devices/scenes/scenecallers/501 {"sceneUrl":"rest/devices/scenes/201"})"_s
            << done;
        // As with groups, the query is all that separates this from deleteCaller on the same path.
        QTest::newRow("removeSceneCallerOutput")
            << u"removeSceneCallerOutput"_s
            << u"DELETE rest/devices/scenes/scenecallers/501?sceneId=201"_s << done;
        QTest::newRow("activateCaller")
            << u"activateCaller"_s
            << uR"(PUT rest/devices/scenes/scenecallers/501 {"active":true})"_s << done;
        QTest::newRow("deleteCaller")
            << u"deleteCaller"_s << u"DELETE rest/devices/scenes/scenecallers/501"_s << done;
        QTest::newRow("createSensorGroup")
            << u"createSensorGroup"_s
            << uR"(POST rest/devices/controls/sensors/groups {"name":"Hall motion","type":"motionsensorgroup"})"_s
            << u"1"_s;
        // This "deviceUrl" starts with a slash, while the one for a caller's switch above does
        // not.
        QTest::newRow("addSensorToSensorGroup")
            << u"addSensorToSensorGroup"_s
            << uR"(POST rest/devices/controls/sensors/groups/301 {"deviceUrl":"/rest/devices/controls/sensors/21"})"_s
            << done;
        QTest::newRow("removeSensorFromSensorGroup")
            << u"removeSensorFromSensorGroup"_s
            << u"DELETE rest/devices/controls/sensors/groups/301?deviceId=21"_s << done;
        QTest::newRow("deleteSensorGroup")
            << u"deleteSensorGroup"_s << u"DELETE rest/devices/controls/sensors/groups/301"_s
            << done;
    }
    void operationSendsOneRequest()
    {
        // The row's operation is a key into operations(), not the row title, which may carry extra
        // explanation.
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, result);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        // A caller that the writes below address exists.
        gateway.standIn->setResource(u"rest/devices/scenes/scenecallers/501"_s,
                                     {{"id", "501"}, {"name", "Door"}, {"active", false}});
        Apis apis(gateway);

        // The operation must run before the log is read. Its answer is checked first, and a
        // mismatch ends the test there, so the request is then not compared.
        QCOMPARE(operations().at(operation)(apis), result);
        QCOMPARE(gateway.log(), QStringList{request});
    }

    void membershipBatchesAreLenient_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("messages");
        // The number of device entries the group lists once the operation is done, counting
        // repeats.
        QTest::addColumn<int>("members");
        QTest::newRow("addDevicesToGroup: one POST per device")
            << u"addDevicesToGroup"_s
            << QStringList{uR"(POST rest/devices/lights/groups/101 {"deviceUrl":"/rest/devices/lights/11"})"_s,
                           uR"(POST rest/devices/lights/groups/101 {"deviceUrl":"/rest/devices/lights/12"})"_s}
            << 4;
        // The removal clears both entries and 13 changes nothing, which leaves 0. In a batch
        // message the parameter follows the path after a space, not after a question mark as in a
        // single request.
        QTest::newRow("removeDevicesFromGroup: one DELETE per device, 13 is no member")
            << u"removeDevicesFromGroup"_s
            << QStringList{u"DELETE rest/devices/lights/groups/101 deviceId=11"_s,
                           u"DELETE rest/devices/lights/groups/101 deviceId=12"_s,
                           u"DELETE rest/devices/lights/groups/101 deviceId=13"_s}
            << 0;
    }
    void membershipBatchesAreLenient()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, messages);
        QFETCH(int, members);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Apis apis(gateway);
        // Gives the removal something to remove and turns the addition into a repeated one. The
        // log is cleared afterwards so that these two POSTs are not counted among the operation's
        // messages.
        runTask(apis.groups.addDevicesToGroup(u"101"_s, set({u"11"_s, u"12"_s})));
        gateway.clearLog();

        QCOMPARE(operations().at(operation)(apis), u"done"_s);
        // Checked before the group is read back, so that only the operation's own messages are
        // compared.
        QCOMPARE(gateway.batchMessages(), messages);
        const auto devices = runTask(apis.groups.getGroupInformation(u"101"_s)).devices();
        // An answer without a device list counts as an empty one, so the removal row passes
        // whether the list is empty or absent.
        QCOMPARE(devices.value_or(QList<infrastructure::dto::Device>{}).size(), members);
    }

    // Group 101 has two changes, 103 none and 102 one. That makes three writes followed by the
    // three matching reads. With all writes ahead of the reads, each answer shows the state after
    // the change.
    void updateLightParametersWritesThenReadsInOneBatch()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Apis apis(gateway);
        domain::LightParameter first;
        first.newOnState = domain::OnState{true};
        first.newBrightness = domain::Brightness(180);
        domain::LightParameter second;
        // Only 3000 reaches the gateway; the other two numbers are not part of the PUT.
        second.newColorTemperature = domain::ColorTemperature{3000, 2700, 6500};

        // The group without changes stands between the other two, which shows that it is skipped
        // without disturbing the order of the rest.
        const auto answers = runTask(apis.groups.updateLightParameters(
            {groupWith(u"101"_s, first), groupWith(u"103"_s, {}), groupWith(u"102"_s, second)}));

        const QStringList messages = gateway.batchMessages();
        // The extra parentheses keep the commas in the braces from being taken as separators of
        // macro arguments.
        QCOMPARE(
            messages,
            (QStringList{
                uR"(PUT rest/devices/lights/groups/101/onoff {"on":true})"_s,
                uR"(PUT rest/devices/lights/groups/101/levelcontrol {"level":180})"_s,
                uR"(PUT rest/devices/lights/groups/102/colorcontrol {"colorTemperature":{"value":3000}})"_s,
                u"GET rest/devices/lights/groups/101/onoff"_s,
                u"GET rest/devices/lights/groups/101/levelcontrol"_s,
                u"GET rest/devices/lights/groups/102/colorcontrol"_s}));
        // Answers are keyed by the path that was read, in the order of the reads; the writes add
        // no entries.
        QCOMPARE(answers.keys().toVector(),
                 (std::vector<QString>{u"rest/devices/lights/groups/101/onoff"_s,
                                       u"rest/devices/lights/groups/101/levelcontrol"_s,
                                       u"rest/devices/lights/groups/102/colorcontrol"_s}));
        // The key comparison above returns on a mismatch, so this entry is known to exist before
        // it is dereferenced.
        QCOMPARE(QString::fromStdString(
                     answers.value(u"rest/devices/lights/groups/102/colorcontrol"_s)->dump()),
                 uR"({"colorTemperature":{"minimum":2700,"maximum":6500,"value":3000}})"_s);

        // With nothing to change, no batch is sent at all and the answer is empty. The log is
        // cleared first because the previous batch would otherwise still be in it.
        gateway.clearLog();
        QVERIFY(runTask(apis.groups.updateLightParameters({groupWith(u"101"_s, {})})).isEmpty());
        QVERIFY(gateway.log().isEmpty());
    }

    // Follows objects through their life: the id returned by each create call is used in the later
    // calls, so a wrong id would break the links or the reads.
    void createdObjectsAreListedAndLinked()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Apis apis(gateway);

        const QString group = runTask(apis.groups.addGroup(u"Stairs"_s));
        // A new group is expected at the end of the list, and the next check expects it to start
        // switched off.
        QCOMPARE(runTask(apis.groups.getGroupList()).groups().last().name(), u"Stairs"_s);
        QCOMPARE(runTask(apis.groups.getGroupOnOff(group)).state(), false);
        const QString caller = runTask(apis.scenes.createCaller(u"switchcaller"_s, u"Door"_s));
        runTask(apis.scenes.setCallerSwitchInput(caller, u"7"_s));
        runTask(apis.scenes.addSceneCallerOutput(caller, u"202"_s));
        runTask(apis.scenes.activateCaller(caller));
        const auto callers = runTask(apis.scenes.getSceneCallerList());
        QCOMPARE(callers.callers().size(), 1);
        const auto details = runTask(apis.scenes.getSceneCaller(caller));
        // The cast gives a pointer that must be checked before use; QVERIFY leaves the test if it
        // is null.
        const auto *switchCaller = details.as<infrastructure::dto::SwitchCaller>();
        QVERIFY(switchCaller);
        QVERIFY(switchCaller->active());
        // The write sent a path, "rest/devices/controls/switches/7", and reading the caller back
        // gives the bare id 7. The scene output is checked in the same way.
        QCOMPARE(switchCaller->devices().first().id(), u"7"_s);
        QCOMPARE(switchCaller->scenes().first().id(), u"202"_s);
        const QString sensorGroup =
            runTask(apis.sensorGroups.createSensorGroup(u"Hall motion"_s, u"motionsensorgroup"_s));
        runTask(apis.sensorGroups.addSensorToSensorGroup(u"21"_s, sensorGroup));
        QCOMPARE(runTask(apis.sensorGroups.getSensorGroup(sensorGroup)).deviceCount(), 1);
        runTask(apis.sensorGroups.deleteSensorGroup(sensorGroup));
        // The created group is gone again, and the one left was there before this test began.
        QCOMPARE(runTask(apis.sensorGroups.getSensorGroupList()).groups().size(), 1);
    }

    void failuresReachTheCaller()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Apis apis(gateway);

        // An empty caller id is refused before anything is sent, which the empty log confirms.
        // Without that, the id would be missing from the path.
        QCOMPARE(test::failureOf(apis.scenes.setCallerSwitchInput(QString(), u"7"_s)),
                 u"CommunicationErrorException"_s);
        QVERIFY(gateway.log().isEmpty());
        // The create call succeeds but the answer holds no id. That is not reported as a failure:
        // the result is an empty string, which callers have to check for.
        gateway.standIn->setStatusOverride(u"rest/devices/scenes"_s, 200, "{}");
        QCOMPARE(runTask(apis.scenes.createScene(u"Night"_s)), QString());
        // A status of 500 must reach the caller as a domain error, not as an empty group. The
        // override is on another path than the one above, so the two cases do not affect each
        // other.
        gateway.standIn->setStatusOverride(u"rest/devices/lights/groups/101"_s, 500);
        QCOMPARE(test::failureOf(apis.groups.getGroupInformation(u"101"_s)),
                 u"DomainError.technicalError"_s);
    }
};

// Runs the tests with a QCoreApplication, so an event loop is available but no display is needed.
// The moc include below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstLightingRestApis)
#include "tst_lighting_rest_apis.moc"
