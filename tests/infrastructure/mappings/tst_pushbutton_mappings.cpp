// The task-module and caller mappings of pushbuttons against the stand-in:
// the order of their requests, and that a pushbutton only ever reaches its
// own modules and callers.

#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::BasicSwitch;
using domain::OutputSceneSetting;
using domain::SwitchFunction;
using test::runTask;

namespace {

// Puts both mappings on one gateway caller, so their requests land in the same log. The REST
// interfaces must stay declared before the mappings: members are initialised in declaration order,
// and modules and callers are built from taskModules and scenes.
struct Mappings
{
    explicit Mappings(test::LightingGateway &gateway)
        : taskModules(std::make_shared<TaskModuleRestApi>(gateway.caller))
        , scenes(std::make_shared<ScenesRestApi>(gateway.caller))
        , modules(taskModules, std::make_shared<SensorGroupRestApi>(gateway.caller))
        , callers(scenes)
    {}
    // Tests also use this interface directly, to deactivate a module or read its type without
    // going through the mapping under test.
    std::shared_ptr<TaskModuleRestApi> taskModules;
    std::shared_ptr<ScenesRestApi> scenes;
    TaskModuleMapping modules;
    CallerMapping callers;
};

// Builds a released pushbutton whose name follows from its id: id 7 gives "Door 7", the name the
// expected creation requests carry. Without outputScenes it has no scene entries at all, which
// differs from an entry holding nullopt.
BasicSwitch pushbutton(const QString &id, SwitchFunction function,
                       BasicSwitch::OutputScenes outputScenes = {})
{
    return BasicSwitch(id, domain::Name::withoutValidation(u"Door "_s + id),
                       domain::ButtonState::released, function, {}, {}, std::move(outputScenes),
                       domain::LongButtonPressAction::up, domain::ShortButtonPressAction::on);
}

/// Each logged batch as its messages joined with " | ".
QStringList batches(const test::LightingGateway &gateway)
{
    // Each log entry becomes one string, so a comparison checks the grouping as well as the order:
    // a PUT and a GET sent together give "PUT ... | GET ...", sent apart they give two entries.
    QStringList result;
    for (std::size_t i = 0; i < gateway.standIn->requestLog().size(); ++i) {
        result.append(gateway.batchMessages(i).join(u" | "_s));
    }
    return result;
}

// Keeps order and duplicates, so comparing with a one-element list also proves that no further
// module was returned.
QStringList moduleIdsOf(const std::vector<dto::TaskModule> &modules)
{
    QStringList ids;
    for (const dto::TaskModule &module : modules) {
        ids.append(module.id());
    }
    return ids;
}

/// The requests that create, link and activate caller `id` for pushbutton 31.
QStringList newCallerOfDoor31(int id)
{
    // The id appears only in the second and third request, because the creation posts to the
    // collection and the gateway assigns the number. For id 3 the link and the activation go to
    // scenecallers/3.
    const QString caller = u"rest/devices/scenes/scenecallers/%1"_s.arg(id);
    return {uR"(POST rest/devices/scenes/scenecallers {"name":"Door 31","type":"switchcaller"})"_s,
            u"POST "_s + caller + uR"( {"deviceUrl":"rest/devices/controls/switches/31"})"_s,
            u"PUT "_s + caller + uR"( {"active":true})"_s};
}

} // namespace

// Every test starts its own gateway, so module and caller ids begin at 1 again and no test depends
// on what another one created.
class TstPushbuttonMappings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchModuleIsSetUpInOrder_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QStringList>("requests");
        const QString module = u"rest/devices/taskmodules/1"_s;
        // Each later write is expected in one batch with a fresh read of the module. The leading
        // separator matches the one batches() puts between messages.
        const QString read = u" | GET "_s + module;
        // The creation and the first read are separate batches, since the read needs the id that
        // the answer to the creation brings.
        const QStringList created{
            u"POST rest/devices/taskmodules {\"name\":\"Door 7\",\"type\":\"touchdim\"}"_s,
            u"GET "_s + module,
        };
        // The placeholder stays open here and is filled per row, so both functions share the
        // request and differ only in the tag's value.
        const QString tagged =
            u"POST "_s + module + u" {\"tags\":[\"switchFunction=%1\"]}"_s + read;
        // The switch address in this body starts with a slash, while the deviceUrl of a scene
        // caller does not. The comparison is on exact text, so the two forms must not be mixed.
        const QString input =
            u"PUT "_s + module + u" {\"input\":\"/rest/devices/controls/switches/7\"}"_s + read;
        const QString active = u"PUT "_s + module + u" {\"active\":true}"_s + read;
        QTest::newRow("touch dim: tags, input, activation")
            << int(SwitchFunction::touchDim)
            << created + QStringList{tagged.arg(u"touchDim"_s), input, active};
        // This row expects six batches where touch dim has five. Both create the type touchdim;
        // the extra one sets dimMode to DimNone between the tags and the input.
        QTest::newRow("toggle scene: a touch dim with dimming off before the input")
            << int(SwitchFunction::toggleScene)
            << created
                   + QStringList{tagged.arg(u"toggleScene"_s),
                                 u"PUT "_s + module + u" {\"dimMode\":\"DimNone\"}"_s + read, input,
                                 active};
    }
    void switchModuleIsSetUpInOrder()
    {
        // The function travels through the table as an int, which needs no meta type of its own,
        // and is cast back when the pushbutton is built.
        QFETCH(int, function);
        QFETCH(QStringList, requests);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);

        runTask(mappings.modules.createSwitchRelatedTaskModule(
            pushbutton(u"7"_s, SwitchFunction(function))));

        // The whole log is compared, so an additional request fails the test just as a missing or
        // misplaced one does.
        QCOMPARE(batches(gateway), requests);
        QCOMPARE(moduleIdsOf(mappings.modules.getTaskModulesBySwitchId(u"7"_s)),
                 QStringList{u"1"_s});
    }

    // The ids 1 and 12 are chosen because one is the beginning of the other: a lookup by partial
    // text would give pushbutton 1 the module of pushbutton 12.
    void aPushbuttonReachesOnlyItsOwnModule()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        const BasicSwitch::OutputScenes scenes{{OutputSceneSetting::firstScene, u"201"_s},
                                               {OutputSceneSetting::secondScene, u"202"_s}};
        // Pushbutton 12 goes first and gets module 1, so pushbutton 1 owns module 2. With the
        // numbers crossed, confusing a switch id with a module id shows up too.
        runTask(mappings.modules.createSwitchRelatedTaskModule(
            pushbutton(u"12"_s, SwitchFunction::toggleScene, scenes)));
        runTask(mappings.modules.createSwitchRelatedTaskModule(
            pushbutton(u"1"_s, SwitchFunction::toggleScene, scenes)));
        QCOMPARE(moduleIdsOf(mappings.modules.getTaskModulesBySwitchId(u"1"_s)),
                 QStringList{u"2"_s});
        // Neither of the two modules may be mistaken for a broadcast one, although both were made
        // for a switch.
        QVERIFY(!mappings.modules.getBroadcastSwitchTaskModule().has_value());
        // The set-up of pushbutton 12 wrote to module 1, so the log must be emptied before the
        // loop below can demand that module 1 is not touched.
        gateway.clearLog();

        runTask(mappings.modules.setOutputScene(
            OutputSceneSetting::firstScene,
            pushbutton(u"1"_s, SwitchFunction::toggleScene, scenes)));
        runTask(mappings.modules.setTouchDimDimFunction(
            pushbutton(u"1"_s, SwitchFunction::toggleScene), u"2"_s));

        for (const QString &batch : batches(gateway)) {
            QVERIFY2(!batch.contains(u"taskmodules/1"_s), qPrintable(batch));
        }
        QCOMPARE(QString::fromStdString(
                     (*gateway.standIn->resource(u"rest/devices/taskmodules/2"_s))["dimMode"]
                         .get<std::string>()),
                 u"OnlyDimUp"_s);
    }

    void outputScenesActivateOnceBothAreSet()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        runTask(mappings.modules.createSwitchRelatedTaskModule(
            pushbutton(u"7"_s, SwitchFunction::toggleScene)));
        // The set-up ends with an active module. Switching it off first lets the test see which of
        // the two scene calls turns it on again.
        runTask(mappings.taskModules->deactivateTaskModule(u"1"_s));
        gateway.clearLog();
        const QString module = u"rest/devices/taskmodules/1"_s;
        const QString read = u" | GET "_s + module;

        // The second scene is listed but has no value. That counts as not set, so the mode and the
        // first scene are written and no activation follows.
        runTask(mappings.modules.setOutputScene(
            OutputSceneSetting::firstScene,
            pushbutton(u"7"_s, SwitchFunction::toggleScene,
                       {{OutputSceneSetting::firstScene, u"201"_s},
                        {OutputSceneSetting::secondScene, std::nullopt}})));
        // The extra parentheses around the list are needed: the preprocessor would otherwise split
        // the macro's arguments at the commas inside the braces.
        QCOMPARE(
            batches(gateway),
            (QStringList{
                u"PUT "_s + module
                    + uR"( {"outputMode":{"mode":"SceneMode","switchOn":"SceneMode","switchOff":"SceneMode","autoDefaultScene":false}})"_s
                    + read,
                u"POST "_s + module
                    + uR"( {"outputScene":{"state":"SwitchOnScene","sceneUrl":"rest/devices/scenes/201"}})"_s
                    + read}));
        gateway.clearLog();

        // Now both scenes have a value, so the activation follows the scene. The first scene maps
        // to SwitchOnScene and the second to SwitchOffScene.
        runTask(mappings.modules.setOutputScene(
            OutputSceneSetting::secondScene,
            pushbutton(u"7"_s, SwitchFunction::toggleScene,
                       {{OutputSceneSetting::firstScene, u"201"_s},
                        {OutputSceneSetting::secondScene, u"202"_s}})));
        // The output mode is no longer automatic: only the scene and the activation.
        QCOMPARE(
            batches(gateway),
            (QStringList{
                u"POST "_s + module
                    + uR"( {"outputScene":{"state":"SwitchOffScene","sceneUrl":"rest/devices/scenes/202"}})"_s
                    + read,
                u"PUT "_s + module + uR"( {"active":true})"_s + read}));
        // No module was ever set up for pushbutton 8, and the call ends in a std::logic_error
        // instead of creating one.
        QCOMPARE(
            test::failureOf(mappings.modules.setOutputScene(
                OutputSceneSetting::firstScene, pushbutton(u"8"_s, SwitchFunction::toggleScene))),
            u"logic_error"_s);
    }

    void switchCallerIsCreatedLinkedAndActivated()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);

        // Two callers are made, again for 1 and 12, so that the lookups below have a similar id to
        // keep apart. Pushbutton 1 gets caller 1 and pushbutton 12 gets caller 2.
        runTask(mappings.callers.createSwitchCaller(pushbutton(u"1"_s, SwitchFunction::scene)));
        runTask(mappings.callers.createSwitchCaller(pushbutton(u"12"_s, SwitchFunction::scene)));
        // Only the first three requests are compared, those for pushbutton 1. No caller list is
        // read before a first creation.
        QCOMPARE(
            gateway.log().mid(0, 3),
            (QStringList{
                uR"(POST rest/devices/scenes/scenecallers {"name":"Door 1","type":"switchcaller"})"_s,
                uR"(POST rest/devices/scenes/scenecallers/1 {"deviceUrl":"rest/devices/controls/switches/1"})"_s,
                uR"(PUT rest/devices/scenes/scenecallers/1 {"active":true})"_s}));
        gateway.clearLog();

        const auto found = runTask(mappings.callers.getSwitchCallersFromInput(u"1"_s));
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found.front().id(), u"1"_s);
        // Every switch caller is read, also the one that is not the pushbutton's.
        QCOMPARE(gateway.requests(),
                 (QStringList{u"GET rest/devices/scenes/scenecallers?showChildren"_s,
                              u"GET rest/devices/scenes/scenecallers/1"_s,
                              u"GET rest/devices/scenes/scenecallers/2"_s}));
        // One pass over the callers hands each pushbutton its own.
        const CallerMapping::SwitchCallers bySwitch =
            runTask(mappings.callers.getSwitchCallersBySwitchId());
        // The map is keyed by switch id while the callers keep their own ids: key 12 leads to
        // caller 2. A missing key makes at() throw and so fails the test.
        QCOMPARE(bySwitch.size(), std::size_t(2));
        QCOMPARE(bySwitch.at(u"1"_s).size(), std::size_t(1));
        QCOMPARE(bySwitch.at(u"1"_s).front().id(), u"1"_s);
        QCOMPARE(bySwitch.at(u"12"_s).size(), std::size_t(1));
        QCOMPARE(bySwitch.at(u"12"_s).front().id(), u"2"_s);

        runTask(
            mappings.callers.removeSwitchRelatedCallers(pushbutton(u"1"_s, SwitchFunction::scene)));
        // Only the last request is checked, as the removal may have to read the callers before it
        // knows which one to delete.
        QCOMPARE(gateway.requests().last(), u"DELETE rest/devices/scenes/scenecallers/1"_s);
        gateway.clearLog();
        // An empty list of callers must not send anything, not even a read.
        runTask(mappings.callers.deleteCallers({}));
        QVERIFY(gateway.log().isEmpty());
    }

    void aHalfSetUpCallerIsTakenUpOnlyWhileItIsStillListed()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        const QString caller = u"rest/devices/scenes/scenecallers/1"_s;
        const BasicSwitch door = pushbutton(u"31"_s, SwitchFunction::scene);

        // The link fails after the creation: the next set-up goes on with caller 1.
        gateway.standIn->setStatusOverride(caller, 500, {}, "POST");
        // The failure is limited to POST on caller 1, so the creation, a POST to the collection,
        // still succeeds and leaves a caller without a link.
        QVERIFY(test::failureOf(mappings.callers.createSwitchCaller(door)) != u"none"_s);
        gateway.standIn->clearStatusOverrides();
        gateway.clearLog();
        // The retry reads the list, finds caller 1 still there and goes on with the link. There is
        // no second creation, which would leave caller 1 behind unused.
        runTask(mappings.callers.createSwitchCaller(door));
        QCOMPARE(
            gateway.log(),
            (QStringList{
                u"GET rest/devices/scenes/scenecallers?showChildren"_s,
                uR"(POST rest/devices/scenes/scenecallers/1 {"deviceUrl":"rest/devices/controls/switches/31"})"_s,
                uR"(PUT rest/devices/scenes/scenecallers/1 {"active":true})"_s}));

        // The activation fails, then a rewritten function deletes the caller
        // that lists the pushbutton: the next set-up creates a new caller
        // instead of linking the deleted one.
        runTask(mappings.callers.removeSwitchRelatedCallers(door));
        gateway.standIn->setStatusOverride(u"rest/devices/scenes/scenecallers/2"_s, 500, {}, "PUT");
        QVERIFY(test::failureOf(mappings.callers.createSwitchCaller(door)) != u"none"_s);
        gateway.standIn->clearStatusOverrides();
        runTask(mappings.callers.removeSwitchRelatedCallers(door));
        QVERIFY(!gateway.standIn->resource(u"rest/devices/scenes/scenecallers/2"_s));
        gateway.clearLog();
        runTask(mappings.callers.createSwitchCaller(door));
        // The first request is left out of the comparison; the following ones must create caller 3
        // from the start.
        QCOMPARE(gateway.log().mid(1), newCallerOfDoor31(3));
    }

    void aCallerDeletedElsewhereIsNotRetriedFromTheCachedList()
    {
        // Regression: the caching decorator kept a caller list that still
        // named a caller deleted outside the program, so every retry
        // linked the dead caller again.
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        // Built by hand instead of with Mappings, because here the mapping has to sit on the
        // caching decorator.
        CallerMapping callers(
            std::make_shared<CachedSceneRestApi>(std::make_shared<ScenesRestApi>(gateway.caller)));
        const QString caller = u"rest/devices/scenes/scenecallers/1"_s;
        const BasicSwitch door = pushbutton(u"31"_s, SwitchFunction::scene);

        // Two failed links, the second after reading the caller list; then
        // the caller is deleted elsewhere.
        gateway.standIn->setStatusOverride(caller, 500, {}, "POST");
        QVERIFY(test::failureOf(callers.createSwitchCaller(door)) != u"none"_s);
        QVERIFY(test::failureOf(callers.createSwitchCaller(door)) != u"none"_s);
        gateway.standIn->clearStatusOverrides();
        // A separate, undecorated interface deletes the caller, so the cache inside the mapping
        // gets no notice of it.
        runTask(ScenesRestApi(gateway.caller).deleteCaller(u"1"_s));

        gateway.clearLog();
        runTask(callers.createSwitchCaller(door));
        // After the first request the log must show a complete creation of caller 2. Another
        // attempt to link caller 1 would appear here and fail the comparison.
        QCOMPARE(gateway.log().mid(1), newCallerOfDoor31(2));
    }

    void aHalfSetUpModuleIsTakenUpOnlyWithTheTypeTheFunctionNeeds_data()
    {
        // The column retried is the function of the second attempt, after a first one for touch
        // dim has stopped halfway; created tells whether that second attempt must make a new
        // module.
        QTest::addColumn<int>("retried");
        QTest::addColumn<bool>("created");
        QTest::newRow("touch dim again: module 1 goes on")
            << int(SwitchFunction::touchDim) << false;
        QTest::newRow("toggle scene: also a touch dim, module 1 goes on")
            << int(SwitchFunction::toggleScene) << false;
        QTest::newRow("colour touch dim: a new colour touch dim")
            << int(SwitchFunction::colorTouchDim) << true;
    }
    void aHalfSetUpModuleIsTakenUpOnlyWithTheTypeTheFunctionNeeds()
    {
        QFETCH(int, retried);
        QFETCH(bool, created);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        // The tags fail: the module is created, its set-up is not.
        gateway.standIn->setStatusOverride(u"rest/devices/taskmodules/1"_s, 500, {}, "POST");
        // Tagging is a POST to module 1 and fails, while the creation posts to the collection and
        // is not affected.
        QVERIFY(test::failureOf(mappings.modules.createSwitchRelatedTaskModule(
                    pushbutton(u"7"_s, SwitchFunction::touchDim)))
                != u"none"_s);
        gateway.standIn->clearStatusOverrides();
        gateway.clearLog();

        runTask(mappings.modules.createSwitchRelatedTaskModule(
            pushbutton(u"7"_s, SwitchFunction(retried))));

        // The space and brace after taskmodules matter: a POST to taskmodules/1, which only tags
        // the existing module, does not match.
        QCOMPARE(gateway.batchMessages(0).first().startsWith(u"POST rest/devices/taskmodules {"_s),
                 created);
        const QString moduleId = created ? u"2"_s : u"1"_s;
        // In the colour row two modules exist by now, but only module 2 may count as the
        // pushbutton's; the abandoned module 1 never received its tags or its input.
        QCOMPARE(moduleIdsOf(mappings.modules.getTaskModulesBySwitchId(u"7"_s)),
                 QStringList{moduleId});
        const auto module = mappings.taskModules->get(moduleId);
        QVERIFY(module);
        // Only the colour function needs the type colortouchdim; touch dim and toggle scene share
        // touchdim, which is why module 1 serves both.
        QCOMPARE(module->type(), SwitchFunction(retried) == SwitchFunction::colorTouchDim
                                     ? dto::TaskModuleType::colortouchdim
                                     : dto::TaskModuleType::touchdim);
    }

    void aGatewayWithoutCallerIdsIsTooOld()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        // The creation is answered with success but without an id, so the failure has to come from
        // reading the answer and not from the status.
        gateway.standIn->setStatusOverride(u"rest/devices/scenes/scenecallers"_s, 200, "{}");

        QCOMPARE(test::failureOfCall([&] { runTask(mappings.callers.createCaller(u"Door"_s)); }),
                 u"runtime_error"_s);
        // The name of the failure does not carry its text, so the call is repeated to compare the
        // message. If nothing were thrown this block would pass, but the comparison above has
        // already demanded the exception.
        try {
            runTask(mappings.callers.createCaller(u"Door"_s));
        } catch (const std::runtime_error &error) {
            QCOMPARE(
                QString::fromUtf8(error.what()),
                u"Orbilume Firmware not support this function. Please update to 1.14 or above"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TstPushbuttonMappings)
#include "tst_pushbutton_mappings.moc"
