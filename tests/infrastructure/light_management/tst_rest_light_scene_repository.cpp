// The light scene repository and the scene trigger against the stand-in:
// what a read turns into scenes, the exact writes of each change, the
// inactive memories of newly linked modules, and the trigger's order of
// call, wait and refresh on virtual time.

#include "light_management_gateway.h"

#include "infrastructure/scenes/rest_light_scene_adapter.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using domain::LightFunctions;
using domain::LightScene;
using test::runTask;

namespace {

domain::LightFunctionPtr fixed(int level)
{
    return std::make_shared<domain::FixedBrightness>(domain::Brightness(level));
}

domain::LightFunctionPtr onOff(bool on)
{
    return std::make_shared<domain::OnOffFunction>(on);
}

// These numbers reappear in kAutomaticMemory, so the two must change together: the target 300
// becomes nominalValue, the brightness 200 becomes onLevel and the shut-off delay 1 becomes 60.
domain::LightFunctionPtr automatic()
{
    domain::AutomaticBrightness::Args args;
    args.adjustmentSpeed = domain::AdjustmentSpeed::slow;
    args.baseTargetValue = domain::BaseTargetValue(300);
    args.brightness = domain::Brightness(200);
    args.shutOffDelay = 1;
    return std::make_shared<domain::AutomaticBrightness>(args);
}

// The "presence added" row expects these values converted: the delay 2 is written as 120, half as
// OnlySwitchOff, and the brightness 100 as the level of the base light. The follow-up time 5 is
// not passed on as it stands; the expected body holds 0.
domain::LightFunctionPtr presence()
{
    return std::make_shared<domain::PresenceDetection>(
        true, 2, domain::AutomaticMode::half,
        domain::BaseLight{domain::OnState{true}, domain::Brightness(100), domain::OnState{false},
                          domain::FollowUpTime(5)});
}

// The default id 201 is the scene that prepare() links both groups to and that groupMemory()
// writes into its text, so a scene made with another id would not match those expected writes.
LightScene scene(LightScene::Scenarios scenarios, bool isDefault = false,
                 const QString &name = u"Morning"_s, const QString &id = u"201"_s)
{
    return LightScene(u"defaultIcon"_s, id, domain::Name::withoutValidation(name),
                      std::move(scenarios), isDefault);
}

/// "id name type icon default: group [functions]; ..." for comparing scenes.
QString describe(const LightScene &scene)
{
    // Just the type of a function goes into the text, not its values: scenes with fixed(100) and
    // fixed(120) read the same. A level is therefore checked through the writes, not through this
    // text. A group without functions still shows, as in "102 []".
    QStringList groups;
    for (const auto &[groupId, functions] : scene.scenarios()) {
        QStringList names;
        for (const auto &function : functions) {
            names.append(domain::toString(function->type()));
        }
        groups.append(groupId + u" ["_s + names.join(u", "_s) + u']');
    }
    // The placeholders are filled in three rounds, %1 to %4, then %5, then %6 and %7, because the
    // flag is not a string and cannot share a call with the strings. It prints as 1 or 0.
    return u"%1 %2 %3 %4 %5 sub [%6]: %7"_s
        .arg(scene.id(), scene.name().text(), domain::toString(scene.type()), scene.iconTag())
        .arg(scene.isDefault())
        .arg(QStringList(scene.sceneIds().begin(), scene.sceneIds().end()).join(u", "_s),
             groups.join(u"; "_s));
}

QStringList describe(const std::vector<LightScene> &scenes)
{
    QStringList lines;
    for (const LightScene &s : scenes) {
        lines.append(describe(s));
    }
    return lines;
}

/// The ids of group 101's and 102's modules, for the expected writes.
struct ModuleIds
{
    // The ids alc and msc come from group 101, hcl from group 102. prepare() fills the fields by
    // position, and all three are strings, so reordering them would swap the ids without a compile
    // error.
    QString alc;
    QString msc;
    QString hcl;

    // The data rows are built before their test has a gateway, when the module ids are not known
    // yet, so they carry {alc}, {msc} and {hcl} instead. The list is taken by value, which leaves
    // the caller's lines as they were; a line without a placeholder passes through unchanged.
    QStringList fill(QStringList lines) const
    {
        for (QString &line : lines) {
            line.replace(u"{alc}"_s, alc).replace(u"{msc}"_s, msc).replace(u"{hcl}"_s, hcl);
        }
        return lines;
    }
};

/// Groups 101 and 102 completed, both in scene 201, 102 a colour group
/// with an HCL module.
ModuleIds prepare(test::LightManagementGateway &gateway)
{
    const auto hall = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
    const auto office = runTask(gateway.aggregatedGroups->findByGroupId(u"102"_s));
    // The office alone gets an HCL module. This has to happen before the return below, where
    // first() needs a list that is not empty.
    runTask(office->addHclIfNecessary());
    runTask(gateway.groups->addScene(u"101"_s, u"201"_s));
    runTask(gateway.groups->addScene(u"102"_s, u"201"_s));
    // The setup above changes the gateway through the same API the tests watch. With the log
    // emptied last, a test sees just what it causes itself.
    gateway.clearLog();
    return {*hall->lightSensorTaskModuleId(), *hall->motionSensorTaskModuleId(),
            office->hclSequencerTaskModuleIds().first()};
}

// The memory is inserted as finished JSON text and the result is compared as a string, so its keys
// must stand in the order in which they are sent.
QString groupMemory(const QString &groupId, const QString &memory)
{
    return uR"(PUT rest/devices/lights/groups/%1 {"scene":{"id":"201","sceneMemory":%2}})"_s.arg(
        groupId, memory);
}

// Compared as text, so key order and number format count. Of these numbers automatic() gives 300,
// 200 and, as a delay of 1, the 60; for windows, steps and speeds it names no number, just the
// slow adjustment speed.
const QString kAutomaticMemory =
    uR"({"active":true,"nominalValue":{"value":300},"onLevel":{"value":200},"turnOffThreshold":{"value":0},"shutOffDelay":60,"fastWindow":{"value":15},"fastWindowStep":{"value":5},"slowWindow":{"value":15},"slowWindowStep":{"value":1},"speedDown":{"value":10},"speedUp":{"value":5},"minDimLevel":{"value":0}})"_s;

} // namespace

// Each test builds its own gateway with its own log and clock, so nothing carries over and a test
// can run alone or in any order.
class TstRestLightSceneRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsScenesScenarioGroupsAndTags()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        // The list and the single resources differ. Scene 201 has no tags here but icon=sun in its
        // own resource, and the test expects sun, so the icon has to come from the second read.
        // Scene 203 has no type=scenegroup tag in either place but does have a sub-scene, and is
        // still expected as a scenegroup.
        gateway.set(u"rest/devices/scenes"_s, R"({"scenes":[
            {"id":"201","name":" Morning ","url":"rest/devices/scenes/201","tags":[],"subScenes":[]},
            {"id":"202","name":"Evening","url":"rest/devices/scenes/202","tags":["type=scenegroup"],"subScenes":[]},
            {"id":"203","name":"Set","url":"rest/devices/scenes/203","tags":["type=schedule"],"subScenes":["201"]}],
            "lastScene":{},"sceneCount":3,"defaultScenesList":["201"]})");
        gateway.set(u"rest/devices/scenes/201"_s,
                    R"({"id":"201","name":"Morning","tags":["icon=sun"],"subScenes":[]})");
        gateway.set(u"rest/devices/scenes/203"_s,
                    R"({"id":"203","name":"Set","tags":[],"subScenes":["201"]})");
        runTask(gateway.groups->addScene(u"101"_s, u"201"_s));
        // Level 0 is a stored value, not a missing one: the scene must still show a lightLevel
        // function for group 101. Group 102 is linked below without a memory and must show up with
        // an empty function list.
        runTask(gateway.groups->putSceneMemory(
            u"101"_s, u"201"_s,
            infrastructure::dto::GroupInformationSceneMemory::fromJson(
                {{"levelcontrol", {{"level", 0}}}})));
        runTask(gateway.groups->addScene(u"102"_s, u"201"_s));

        QCOMPARE(describe(runTask(gateway.scenes->findAll())),
                 (QStringList{u"201 Morning LightSceneType.regular sun 1 sub []: 101 "
                              "[LightFunctionType.lightLevel]; 102 []"_s,
                              u"202 Evening LightSceneType.scenegroup defaultIcon 0 sub []: "_s,
                              u"203 Set LightSceneType.scenegroup defaultIcon 0 sub [201]: "_s}));
        // The two finders split the three scenes by type: 201 is the regular one, 202 and 203 are
        // the scene groups.
        QCOMPARE(runTask(gateway.scenes->findAllScenes()).size(), std::size_t(1));
        QCOMPARE(runTask(gateway.scenes->findAllSceneGroups()).size(), std::size_t(2));
        QCOMPARE(describe(runTask(gateway.scenes->findAllDefaultScenes())).size(), 1);
        QCOMPARE(runTask(gateway.scenes->findByGroupIds({u"102"_s})).size(), std::size_t(1));
        // The unknown id 999 is left out of the result instead of failing the whole read.
        QCOMPARE(runTask(gateway.scenes->findByIds({u"203"_s, u"999"_s})).size(), 1);
        // The list was set with an empty lastScene object, which must read as no scene. After the
        // call below the same finder has to give 201.
        QVERIFY(!runTask(gateway.scenes->findLastTriggeredScene()).has_value());

        runTask(gateway.sceneApi->callScene(u"201"_s));
        QCOMPARE(runTask(gateway.scenes->findLastTriggeredScene())->id(), u"201"_s);
    }

    void createsAndDeletes()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        // The new group has no id of its own yet; the gateway assigns it when the scene is
        // created.
        const auto group = domain::SceneGroup::createNew(
            u"sofa"_s, domain::Name::withoutValidation(u"Evening set"_s), {u"201"_s});

        const LightScene created = runTask(gateway.scenes->create(group));

        // Two writes are needed, in this order: the first sends just the name and yields the id,
        // the second sends icon and type as tags to the path with that id.
        QCOMPARE(
            gateway.writes(),
            (QStringList{
                uR"(POST rest/devices/scenes {"name":"Evening set"})"_s,
                uR"(POST rest/devices/scenes/%1 {"tags":["icon=sofa","type=scenegroup"]})"_s.arg(
                    created.id())}));
        QVERIFY(created.type() == domain::LightSceneType::regular);
        QCOMPARE(created.iconTag(), u"sofa"_s);
        QVERIFY(created.scenarios().isEmpty());
        // Without this the two creating writes would still stand in front of the DELETE checked
        // below.
        gateway.clearLog();

        runTask(gateway.scenes->delete_(created.id()));
        QCOMPARE(gateway.writes(), QStringList{u"DELETE rest/devices/scenes/"_s + created.id()});
    }

    void changingASceneGroupsIconKeepsItsTypeAndRewritesItsSubScenes()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        gateway.set(
            u"rest/devices/scenes/202"_s,
            R"({"id":"202","name":"Evening","tags":["type=scenegroup","icon=old"],"subScenes":["201"]})");
        const auto name = domain::Name::withoutValidation(u"Evening"_s);
        // The two groups differ in the icon alone, so whatever is written follows from that one
        // change.
        const domain::SceneGroup current(u"old"_s, u"202"_s, false, name, {u"201"_s});
        const domain::SceneGroup wanted(u"new"_s, u"202"_s, false, name, {u"201"_s});

        runTask(gateway.scenes->applyChangedAttributes(current, wanted));

        // The tag list is sent as a whole, so type=scenegroup must be sent again along with the
        // new icon or it would be lost. The sub-scenes are cleared and then put back although both
        // groups hold the same ones; the PUT has to follow the DELETE, or the scene would end up
        // without sub-scenes.
        QCOMPARE(gateway.writes(),
                 (QStringList{
                     uR"(POST rest/devices/scenes/202 {"tags":["type=scenegroup","icon=new"]})"_s,
                     u"DELETE rest/devices/scenes/202/?subScenes"_s,
                     uR"(PUT rest/devices/scenes/202 {"subScenes":["201"]})"_s}));
        // The stored resource is checked too, since the writes alone do not show that the clearing
        // and refilling of the sub-scenes leaves the same list behind.
        QCOMPARE(
            gateway.resource(u"rest/devices/scenes/202"_s),
            uR"({"id":"202","name":"Evening","tags":["type=scenegroup","icon=new"],"subScenes":["201"]})"_s);
    }

    void writesOnlyWhatChanged_data()
    {
        // The column "given" names an extra starting state that the test sets up, "scenes" holds
        // the scene before and after the change, and "writes" the expected requests in order, with
        // placeholders for module ids.
        QTest::addColumn<QString>("given");
        QTest::addColumn<std::vector<LightScene>>("scenes");
        QTest::addColumn<QStringList>("writes");

        QTest::newRow("name and default flag")
            << u""_s
            << std::vector{scene({{u"101"_s, {}}}), scene({{u"101"_s, {}}}, true, u"Dawn"_s)}
            << QStringList{uR"(PUT rest/devices/scenes/201 {"name":"Dawn"})"_s,
                           uR"(PUT rest/devices/scenes {"defaultScenesList":["201"]})"_s};
        // The level in both group writes is 200, the brightness of automatic(), and no longer the
        // 120 of the old function. The module is linked to the scene before its memory is put.
        QTest::newRow("fixed by automatic brightness: its on-level, an active memory")
            << u""_s
            << std::vector{scene({{u"101"_s, {fixed(120)}}}), scene({{u"101"_s, {automatic()}}})}
            << QStringList{
                   groupMemory(u"101"_s, uR"({"levelcontrol":{"level":200}})"_s),
                   groupMemory(u"101"_s, uR"({"levelcontrol":{"level":200}})"_s),
                   uR"(POST rest/devices/taskmodules/{alc} {"sceneUrl":"/rest/devices/scenes/201"})"_s,
                   uR"(PUT rest/devices/taskmodules/{alc} {"scene":{"id":"201","sceneMemory":)"_s
                       + kAutomaticMemory + u"}}"_s};
        // The module's link to the scene is deleted and made again, this time with a memory of
        // just active false. The group memory is written on both sides of the deletion, each time
        // with the new level 120.
        QTest::newRow("automatic by fixed brightness: removed, then added back inactive")
            << u"automatic"_s
            << std::vector{scene({{u"101"_s, {automatic()}}}), scene({{u"101"_s, {fixed(120)}}})}
            << QStringList{
                   groupMemory(u"101"_s, uR"({"levelcontrol":{"level":120}})"_s),
                   u"DELETE rest/devices/taskmodules/{alc} sceneId=201"_s,
                   groupMemory(u"101"_s, uR"({"levelcontrol":{"level":120}})"_s),
                   uR"(POST rest/devices/taskmodules/{alc} {"sceneUrl":"/rest/devices/scenes/201"})"_s,
                   uR"(PUT rest/devices/taskmodules/{alc} {"scene":{"id":"201","sceneMemory":{"active":false}}})"_s};
        // The level changes from 100 to 120, so the group memory is written. The module already
        // holds active false for this scene, so neither a link nor a memory is sent.
        QTest::newRow("a module memory that has the flag already: nothing sent to it")
            << u"inactive"_s
            << std::vector{scene({{u"101"_s, {fixed(100)}}}), scene({{u"101"_s, {fixed(120)}}})}
            << QStringList{groupMemory(u"101"_s, uR"({"levelcontrol":{"level":120}})"_s)};
        QTest::newRow("the last group function removed: no group memory")
            << u""_s << std::vector{scene({{u"101"_s, {onOff(true)}}}), scene({{u"101"_s, {}}})}
            << QStringList{};
        // The write goes to the motion sensor module of group 101. No group memory is expected,
        // because presence is the one function in the scene.
        QTest::newRow("presence added")
            << u""_s << std::vector{scene({{u"101"_s, {}}}), scene({{u"101"_s, {presence()}}})}
            << QStringList{
                   uR"(POST rest/devices/taskmodules/{msc} {"sceneUrl":"/rest/devices/scenes/201"})"_s,
                   uR"(PUT rest/devices/taskmodules/{msc} {"scene":{"id":"201","sceneMemory":{"active":true,"generalParameters":{"shutOffDelay":120,"switchMode":"OnlySwitchOff"},"baseLight":{"followUpTime":0,"level":100},"type":"motionSensorControlSceneMemory"}}})"_s};
        // prepare() puts group 102 in scene 201 alone, so leaving it means no scene is left for
        // the group. The group is unlinked first, then its HCL module is deleted.
        QTest::newRow("a group leaves its last scene: its HCL modules go")
            << u""_s
            << std::vector{scene({{u"101"_s, {}}, {u"102"_s, {onOff(true)}}}),
                           scene({{u"101"_s, {}}})}
            << QStringList{u"DELETE rest/devices/lights/groups/102?sceneId=201"_s,
                           u"DELETE rest/devices/taskmodules/{hcl}"_s};
        // The starting state links group 102 to scene 202 as well. One scene remains after the
        // change, so the module must not be deleted.
        QTest::newRow("a group leaves one of two scenes: its HCL modules stay")
            << u"office in 202"_s
            << std::vector{scene({{u"101"_s, {}}, {u"102"_s, {onOff(true)}}}),
                           scene({{u"101"_s, {}}})}
            << QStringList{u"DELETE rest/devices/lights/groups/102?sceneId=201"_s};
        // prepare() has already linked group 102 to scene 201 on the gateway, yet the link is
        // expected again: joining is judged from the two scenes passed in, not from what the
        // gateway holds.
        QTest::newRow("a group joins")
            << u""_s
            << std::vector{scene({{u"101"_s, {}}}),
                           scene({{u"101"_s, {}}, {u"102"_s, {onOff(true)}}})}
            << QStringList{
                   uR"(POST rest/devices/lights/groups/102 {"sceneUrl":"/rest/devices/scenes/201"})"_s,
                   groupMemory(u"102"_s, uR"({"onoff":{"on":true}})"_s)};
    }
    void writesOnlyWhatChanged()
    {
        QFETCH(QString, given);
        QFETCH(std::vector<LightScene>, scenes);
        QFETCH(QStringList, writes);
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        const ModuleIds modules = prepare(gateway);
        // Both states link the module of group 101 to the scene and give it a memory; they differ
        // in the active flag, true for "automatic" and false for "inactive". In the other rows the
        // module starts without a link.
        if (given == u"automatic"_s || given == u"inactive"_s) {
            runTask(gateway.taskModules->addScene(modules.alc, u"201"_s));
            runTask(gateway.taskModules->updateRaw(
                modules.alc,
                {{"scene",
                  {{"id", "201"}, {"sceneMemory", {{"active", given == u"automatic"_s}}}}}}));
        } else if (given == u"office in 202"_s) {
            runTask(gateway.groups->addScene(u"102"_s, u"202"_s));
        }
        // The starting states above send writes after prepare() emptied the log, so it is emptied
        // a second time.
        gateway.clearLog();

        const LightScene written =
            runTask(gateway.scenes->applyChangedAttributes(scenes.at(0), scenes.at(1)));

        QCOMPARE(gateway.writes(), modules.fill(writes));
        // This compares function types, not levels; the levels are covered by the writes checked
        // above.
        QCOMPARE(describe(written), describe(scenes.at(1)));
    }

    void updateReadsTheStoredSceneFirst()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        prepare(gateway);
        // The scene is taken from the repository, so its groups and functions match what is stored
        // and the first update has nothing to change.
        const LightScene stored = runTask(gateway.scenes->findByIds({u"201"_s})).first();
        gateway.clearLog();

        QCOMPARE(describe(runTask(gateway.scenes->update(stored))), describe(stored));
        QCOMPARE(gateway.writes(), QStringList{});
        // Reusing the stored scenarios leaves the name as the one difference. The log is not
        // cleared in between, but the update before wrote nothing, so the single PUT is the whole
        // list.
        runTask(gateway.scenes->update(scene(stored.scenarios(), false, u"Dawn"_s)));
        QCOMPARE(gateway.writes(),
                 QStringList{uR"(PUT rest/devices/scenes/201 {"name":"Dawn"})"_s});
    }

    void fillsNewModulesWithInactiveMemories()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        gateway.set(u"rest/devices/scenes/203"_s,
                    R"({"id":"203","name":"Night","tags":[],"subScenes":[]})");
        gateway.set(u"rest/devices/scenes"_s, R"({"scenes":[
            {"id":"201","name":"Morning","url":"rest/devices/scenes/201","tags":[],"subScenes":[]},
            {"id":"202","name":"Evening","url":"rest/devices/scenes/202","tags":[],"subScenes":[]},
            {"id":"203","name":"Night","url":"rest/devices/scenes/203","tags":[],"subScenes":[]}],
            "lastScene":{},"sceneCount":3,"defaultScenesList":[]})");
        const ModuleIds modules = prepare(gateway);
        // With the link from prepare(), group 101 is now in scenes 201, 202 and 203, while its
        // module is linked to 202 alone. The scenes to fill are therefore 201 and 203.
        runTask(gateway.groups->addScene(u"101"_s, u"202"_s));
        runTask(gateway.groups->addScene(u"101"_s, u"203"_s));
        runTask(gateway.taskModules->addScene(modules.alc, u"202"_s));
        gateway.clearLog();

        runTask(gateway.scenes->fillTaskmoduleWithInactiveSceneMemories(
            {*gateway.taskModules->get(modules.alc)}));

        // For each missing scene the link comes before the memory. Scene 202 must not appear, or a
        // memory it already has could be overwritten.
        QCOMPARE(
            gateway.writes(),
            modules.fill(
                {uR"(POST rest/devices/taskmodules/{alc} {"sceneUrl":"/rest/devices/scenes/201"})"_s,
                 uR"(PUT rest/devices/taskmodules/{alc} {"scene":{"id":"201","sceneMemory":{"active":false}}})"_s,
                 uR"(POST rest/devices/taskmodules/{alc} {"sceneUrl":"/rest/devices/scenes/203"})"_s,
                 uR"(PUT rest/devices/taskmodules/{alc} {"scene":{"id":"203","sceneMemory":{"active":false}}})"_s}));
    }

    void triggerCallsWaitsThenRefreshes_data()
    {
        QTest::addColumn<std::vector<LightScene>>("triggered");
        QTest::newRow("a scene with a group") << std::vector{scene({{u"101"_s, {}}})};
        QTest::newRow("a scene without groups: still waits and reloads") << std::vector{scene({})};
    }
    void triggerCallsWaitsThenRefreshes()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        prepare(gateway);
        infrastructure::RestLightSceneAdapter adapter({gateway.scenes, gateway.sceneApi,
                                                       gateway.groups, gateway.taskModules,
                                                       gateway.aggregatedGroups},
                                                      gateway.clock);
        const QStringList call{u"POST rest/devices/scenes/scenecallers/appcaller?sceneId=201 {}"_s};

        QFETCH(std::vector<LightScene>, triggered);
        // The task is kept instead of being run to its end here, because it waits on the virtual
        // clock, which moves only when the test advances it.
        auto triggering = adapter.triggerScene(triggered.front());
        // The call's answer starts the monitor's idle report (200 ms); then
        // the adapter waits 500 ms from that answer.
        QVERIFY(test::runUntil(
            [&] { return gateway.log() == call && gateway.clock.timeToNextTimer() == 200ms; }));
        // The pending events must run before the clock moves, so that the adapter's own timer is
        // already set. Otherwise it would start 200 ms late and the remainder below would not be
        // 300.
        test::flushEvents();
        gateway.clock.advance(200ms);
        QCOMPARE(gateway.clock.timeToNextTimer(), std::optional(core::Milliseconds(300)));
        // One millisecond short of the full wait: 200 + 299 = 499. The log must still hold nothing
        // but the call; the last millisecond below releases the refresh.
        gateway.clock.advance(299ms);
        test::flushEvents();
        QCOMPARE(gateway.log(), call);
        gateway.clock.advance(1ms);
        runTask(std::move(triggering));

        const QStringList log = gateway.log();
        // Entry 0 is the call itself. Groups and task modules are read next, and the fourth and
        // last request is a batch sent to the root.
        QCOMPARE(log.mid(1, 2), (QStringList{u"GET rest/devices/lights/groups?showChildren"_s,
                                             u"GET rest/devices/taskmodules"_s}));
        QCOMPARE(log.size(), 4);
        QVERIFY(log.last().startsWith(u"POST rest {"_s));
    }

    void triggerOfAGroupOfScenesRefreshesTheirGroups()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        gateway.set(u"rest/devices/scenes/203"_s,
                    R"({"id":"203","name":"Set","tags":["type=scenegroup"],"subScenes":["201"]})");
        prepare(gateway);
        // This read makes the repository hold the old on/off value, and the next line changes the
        // gateway behind its back. The check at the end can therefore succeed only if the trigger
        // refreshed the group.
        runTask(gateway.groups->getGroupOnOff(u"101"_s));
        gateway.set(u"rest/devices/lights/groups/101/onoff"_s, R"({"on":true})");
        infrastructure::RestLightSceneAdapter adapter({gateway.scenes, gateway.sceneApi,
                                                       gateway.groups, gateway.taskModules,
                                                       gateway.aggregatedGroups},
                                                      gateway.clock);
        const domain::SceneGroup group(u"defaultIcon"_s, u"203"_s, false,
                                       domain::Name::withoutValidation(u"Set"_s), {u"201"_s});

        auto triggering = adapter.triggerScene(group);
        QVERIFY(test::runUntil([&] { return gateway.clock.timeToNextTimer() == 200ms; }));
        gateway.clock.advance(200ms);
        QVERIFY(test::runUntil([&] {
            // There may be no timer at all for a moment, hence the check before the value is used.
            const auto next = gateway.clock.timeToNextTimer();
            return next && *next <= 500ms;
        }));
        QVERIFY(!gateway.requests().contains(u"GET rest/devices/lights/groups?showChildren"_s));
        // Advances by exactly what is left of the wait, so the test does not repeat the adapter's
        // delay as a number.
        gateway.clock.advance(*gateway.clock.timeToNextTimer());
        runTask(std::move(triggering));

        // Group 101, a group of sub-scene 201, shows the value set meanwhile.
        QVERIFY(runTask(gateway.groups->getGroupOnOff(u"101"_s)).state());
    }

    void aFailedCallNeitherWaitsNorRefreshes()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        // Only the path of the scene call answers with status 500, so the failure comes from the
        // call and not from the setup.
        gateway.standIn->setStatusOverride(u"rest/devices/scenes/scenecallers/appcaller"_s, 500);
        infrastructure::RestLightSceneAdapter adapter({gateway.scenes, gateway.sceneApi,
                                                       gateway.groups, gateway.taskModules,
                                                       gateway.aggregatedGroups},
                                                      gateway.clock);

        // The clock is never advanced in this test, so an adapter that waited after the failure
        // would not come to an end on its own.
        QCOMPARE(test::failureOf(adapter.triggerScene(scene({{u"101"_s, {}}}))),
                 u"DomainError.technicalError"_s);
        QCOMPARE(gateway.requests(),
                 QStringList{u"POST rest/devices/scenes/scenecallers/appcaller?sceneId=201"_s});
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included here,
// after the class.
QTEST_GUILESS_MAIN(TstRestLightSceneRepository)
#include "tst_rest_light_scene_repository.moc"
