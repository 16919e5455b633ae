// Pushbuttons against the stand-in: the switch function and its details
// read from callers, own modules and the broadcast module, and the request
// sequences with which a changed pushbutton is written back.

#include "request_steps.h"

#include "infrastructure/inputs/rest_basic_switch_repository.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "support/failure_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::BasicSwitch;
using domain::OutputSceneSetting;
using domain::SwitchFunction;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// The list of pushbuttons lies at this path, and the details of one at the path plus "/" and its
// id.
const QString kSwitches = u"rest/devices/controls/switches"_s;

// Serves as list entry and as detail document alike. The blanks around the name must be trimmed in
// reading, so " Button 31 " becomes "Button 31". The broadcast flag decides whether the button
// takes its function from the broadcast module or from a module or caller of its own.
Json pushbutton(const char *id, bool broadcast)
{
    return {{"id", id},
            {"type", "pushbutton"},
            {"name", std::string(" Button ") + id + " "},
            {"url", "rest/devices/controls/switches/" + std::string(id)},
            {"broadcastConnectionEnabled", broadcast},
            {"buttonState", "Pressed"}};
}

/// A touch-dim module of the kind whose input is the pushbutton `input`.
Json touchDim(const char *id, const char *type, const char *input, Json extra = Json::object())
{
    // The input begins with a slash while the pushbutton's own url does not, and the two must
    // still be matched. The input "broadcast" names no single pushbutton and marks the broadcast
    // module.
    Json module{{"active", true},
                {"id", id},
                {"name", "Module " + std::string(id)},
                {"type", type},
                {"url", "rest/devices/taskmodules/" + std::string(id)},
                {"input", "/rest/devices/controls/switches/" + std::string(input)},
                {"outputMode",
                 {{"mode", "LightMode"},
                  {"switchOn", "LightMode"},
                  {"switchOff", "LightMode"},
                  {"autoDefaultScene", true}}}};
    if (std::string(type) == "colortouchdim") {
        module["colorMode"] = "ColorTemperature";
    }
    // Keys in extra replace those set above or are added, one whole top-level value at a time.
    // Both sides must be JSON objects, which is why extra defaults to an empty object and not to
    // null.
    module.update(extra);
    return module;
}

Json outputs(std::initializer_list<const char *> groupIds)
{
    // Created as an array explicitly, so that an empty list of ids gives [] and not null.
    Json list = Json::array();
    for (const char *id : groupIds) {
        list.push_back({{"id", id},
                        {"name", "Group"},
                        {"url", "rest/devices/lights/groups/" + std::string(id)}});
    }
    return list;
}

// The tests expect the state SwitchOnScene to be read as firstScene and SwitchOffScene as
// secondScene. The scene is named only by its URL, so its id has to be taken from there.
Json outputScene(const char *state, const char *sceneId)
{
    return {{"state", state}, {"sceneUrl", "rest/devices/scenes/" + std::string(sceneId)}};
}

// A caller serving exactly one pushbutton. The scenes keep the order given here, and the expected
// texts such as "scenes=201,202" depend on it.
Json switchCaller(const char *id, const char *switchId, std::initializer_list<const char *> scenes)
{
    Json sceneList = Json::array();
    for (const char *scene : scenes) {
        sceneList.push_back({{"id", scene},
                             {"name", "Scene"},
                             {"url", "rest/devices/scenes/" + std::string(scene)}});
    }
    return {{"active", true},
            {"id", id},
            {"name", "Caller"},
            {"type", "switchcaller"},
            {"url", "rest/devices/scenes/scenecallers/" + std::string(id)},
            {"devices",
             {{{"id", switchId},
               {"type", "switch"},
               {"name", "Button"},
               {"url", "rest/devices/controls/switches/" + std::string(switchId)}}}},
            {"scenes", sceneList}};
}

/// What `BasicSwitch::setScenes` needs of a scene.
struct SceneRef
{
    // The id alone is enough here; name and content of the scene play no part in the requests that
    // are checked.
    QString sceneId;
    QString id() const { return sceneId; }
};

// Joins in the order of the set, so a wrong order of groups or scenes fails a comparison just as a
// wrong id does.
QString idsText(const core::OrderedSet<QString> &ids)
{
    return QStringList(ids.begin(), ids.end()).join(u',');
}

/// "function groups=.. scenes=.. out=.. long short".
QString describe(const BasicSwitch &pushbutton)
{
    QStringList outputScenes;
    for (const auto &[setting, scene] : pushbutton.outputScenes()) {
        // The text up to the first dot is cut off, which leaves "firstScene". A setting that is
        // present without a scene shows as "firstScene:-" and so differs from a setting that is
        // absent.
        outputScenes.append(domain::toString(setting).section(u'.', 1) + u':'
                            + scene.value_or(u"-"_s));
    }
    return domain::toString(pushbutton.switchFunction()).section(u'.', 1) + u" groups="_s
           + idsText(pushbutton.groupIds()) + u" scenes="_s + idsText(pushbutton.sceneIds())
           + u" out="_s + outputScenes.join(u',') + u' '
           + domain::toString(pushbutton.longButtonPressAction()).section(u'.', 1) + u' '
           + domain::toString(pushbutton.shortButtonPressAction()).section(u'.', 1);
}

/// The first of `needles` that is not found in `steps` after the previous
/// one, or "" when all are there in order.
QString missingInOrder(const QStringList &steps, const QStringList &needles)
{
    // Walks the log once without going back, and steps between two matches are skipped. With steps
    // A, B, C the needles A, C give "", while C, A give "A", because nothing is left after C.
    qsizetype at = 0;
    for (const QString &needle : needles) {
        while (at < steps.size() && !steps.at(at).contains(needle)) {
            ++at;
        }
        // The log has run out before this needle was found. It is returned so that the failed
        // comparison names the request that did not come.
        if (at == steps.size()) {
            return needle;
        }
        // Moves past the matched step, so that two needles cannot be satisfied by the same one.
        ++at;
    }
    return QString();
}

struct SwitchSite
{
    SwitchSite()
    {
        // 31 works on its own, 32 is in broadcast mode. Many expectations below rest on this
        // difference.
        const Json switches{pushbutton("31", false), pushbutton("32", true)};
        gateway.standIn->setResource(kSwitches, Json{{"deviceCount", 2}, {"devices", switches}});
        for (const Json &document : switches) {
            gateway.standIn->setResource(kSwitches + u'/' + QString::fromStdString(document["id"]),
                                         document);
        }
    }

    /// Puts the modules and callers into the stand-in and the module store.
    void seed(const std::vector<Json> &modules, const std::vector<Json> &callers)
    {
        // The list entries are short: input, outputs, modes and tags stand only in the document at
        // the module's url, so that has to be read to learn whom a module serves.
        Json moduleList = Json::array();
        for (const Json &module : modules) {
            gateway.standIn->setResource(QString::fromStdString(module["url"]), module);
            moduleList.push_back({{"active", true},
                                  {"id", module["id"]},
                                  {"name", module["name"]},
                                  {"type", module["type"]},
                                  {"url", module["url"]}});
        }
        gateway.standIn->setResource(
            u"rest/devices/taskmodules"_s,
            Json{{"moduleCount", moduleList.size()}, {"modules", moduleList}});
        // The same split for callers: their devices and scenes are only in the detail document,
        // which is why the number of caller reads is worth a test.
        Json callerList = Json::array();
        for (const Json &caller : callers) {
            gateway.standIn->setResource(QString::fromStdString(caller["url"]), caller);
            callerList.push_back({{"active", true},
                                  {"id", caller["id"]},
                                  {"name", caller["name"]},
                                  {"type", "switchcaller"},
                                  {"url", caller["url"]}});
        }
        gateway.standIn->setResource(
            u"rest/devices/scenes/scenecallers"_s,
            Json{{"callerCount", callerList.size()}, {"callers", callerList}});
        // Must follow the resources above, since it fills the module store from them. Callers are
        // not loaded here; the repository requests them when it reads pushbuttons. Clearing the
        // log afterwards leaves a test with its own requests only.
        runTask(taskModules->readAll());
        gateway.clearLog();
    }

    // The id must be in the list of switches, as the first element of the result is taken
    // unchecked. The log is cleared, so that a write following this call is checked without the
    // requests of the read.
    BasicSwitch read(const QString &id)
    {
        const auto found = runTask(repository->findByIds({id}));
        gateway.clearLog();
        return found.first();
    }

    // Comes first because everything below is built with its caller.
    test::LightingGateway gateway;
    // One instance is shared by seed, the module mapping and the group mapping, so modules loaded
    // by seed are the ones the repository sees.
    std::shared_ptr<TaskModuleRestApi> taskModules =
        std::make_shared<TaskModuleRestApi>(gateway.caller);
    std::shared_ptr<SensorGroupRestApi> sensorGroups =
        std::make_shared<SensorGroupRestApi>(gateway.caller);
    std::shared_ptr<ScenesRestApi> scenes = std::make_shared<ScenesRestApi>(gateway.caller);
    std::shared_ptr<TaskModuleMapping> moduleMapping =
        std::make_shared<TaskModuleMapping>(taskModules, sensorGroups);
    // Declared last, so it is destroyed before its collaborators. The unique_ptr lets a test
    // release it in the middle of a read.
    std::unique_ptr<RestBasicSwitchRepository> repository =
        std::make_unique<RestBasicSwitchRepository>(
            std::make_shared<DeviceRestApi>(gateway.caller, gateway.apiUtils), scenes,
            moduleMapping, std::make_shared<CallerMapping>(scenes),
            std::make_shared<AggregatedGroupMapping>(AggregatedGroup::Collaborators{
                taskModules, sensorGroups, moduleMapping,
                std::make_shared<GroupRestApi>(gateway.caller),
                std::make_shared<HclDefaultCurve>([] { return u"{}"_s; })}));
};

} // namespace

// Each test function builds a fresh SwitchSite, also for every data row, so that modules created
// by one write cannot affect the next.
class TstRestBasicSwitchRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheSwitchFunction_data()
    {
        QTest::addColumn<QByteArray>("modules");
        QTest::addColumn<QByteArray>("callers");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // Modules and callers travel as JSON text, because a test column needs a type known to
        // Qt's meta-type system. An empty vector becomes "[]" and is parsed back to an empty
        // vector.
        const auto row = [](const char *name, const std::vector<Json> &modules,
                            const std::vector<Json> &callers, const QString &id,
                            const QString &expected) {
            QTest::newRow(name) << QByteArray::fromStdString(Json(modules).dump())
                                << QByteArray::fromStdString(Json(callers).dump()) << id
                                << expected;
        };
        const std::vector<Json> none;
        // The baseline: without module or caller the button is inactive, and the press actions
        // take the values both and onOff.
        row("nothing names it", none, none, u"31"_s, u"inactive groups= scenes= out= both onOff"_s);
        // Both name button 31. The function comes from the caller, and group 101 of the module
        // must not appear in the result.
        row("a caller wins over a touch dim",
            {touchDim("601", "touchdim", "31", {{"outputs", outputs({"101"})}})},
            {switchCaller("501", "31", {"201", "202"})}, u"31"_s,
            u"scene groups= scenes=201,202 out= both onOff"_s);
        // Shows how the modes are read: OnlyDimUp gives up and OnlySwitchOn gives on.
        row("touch dim with outputs and modes",
            {touchDim("601", "touchdim", "31",
                      {{"outputs", outputs({"101", "102"})},
                       {"dimMode", "OnlyDimUp"},
                       {"switchMode", "OnlySwitchOn"}})},
            none, u"31"_s, u"touchDim groups=101,102 scenes= out= up on"_s);
        // The two absent modes are treated differently: no dimMode means none, but no switchMode
        // means onOff.
        row("touch dim without modes", {touchDim("601", "touchdim", "31")}, none, u"31"_s,
            u"touchDim groups= scenes= out= none onOff"_s);
        // The toggleScene tag counts only for the type touchdim; for colortouchdim the type alone
        // decides.
        row("colour touch dim whatever its tags say",
            {touchDim("601", "colortouchdim", "31",
                      {{"tags", {"switchFunction=toggleScene"}}, {"dimMode", "DimBoth"}})},
            none, u"31"_s, u"colorTouchDim groups= scenes= out= both onOff"_s);
        // 203 replaces 201 because both have the state SwitchOnScene, and 202 stays. The module
        // has no dimMode, yet both is expected instead of none, so the press actions of a toggle
        // scene are not taken from the modes.
        row("toggle scene: a later entry of a state replaces the earlier",
            {touchDim("601", "touchdim", "31",
                      {{"tags", {"switchFunction=toggleScene"}},
                       {"outputScenes",
                        {outputScene("SwitchOnScene", "201"), outputScene("SwitchOffScene", "202"),
                         outputScene("SwitchOnScene", "203")}}})},
            none, u"31"_s,
            u"toggleScene groups= scenes= out=firstScene:203,secondScene:202 both onOff"_s);
        // Button 32 has no module of its own; group 101 and the action down come from the module
        // whose input is "broadcast".
        row("broadcast mode reads the broadcast module",
            {touchDim("602", "touchdim", "broadcast",
                      {{"outputs", outputs({"101"})}, {"dimMode", "OnlyDimDown"}})},
            none, u"32"_s, u"touchDim groups=101 scenes= out= down onOff"_s);
        // The function is taken over from the broadcast module, but its scene 201 is not.
        row("broadcast toggle module gives no output scenes",
            {touchDim("602", "touchdim", "broadcast",
                      {{"tags", {"switchFunction=toggleScene"}},
                       {"outputScenes", {outputScene("SwitchOnScene", "201")}}})},
            none, u"32"_s, u"toggleScene groups= scenes= out= both onOff"_s);
        // Broadcast mode by itself gives no function.
        row("broadcast mode without broadcast module", none, none, u"32"_s,
            u"inactive groups= scenes= out= both onOff"_s);
        // The counterpart to the rows above: button 31 is not in broadcast mode, so the broadcast
        // module does not make it a touch dim.
        row("the broadcast module serves only broadcast mode",
            {touchDim("602", "touchdim", "broadcast", {{"outputs", outputs({"101"})}})}, none,
            u"31"_s, u"inactive groups= scenes= out= both onOff"_s);
    }
    void readsTheSwitchFunction()
    {
        QFETCH(QByteArray, modules);
        QFETCH(QByteArray, callers);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed(Json::parse(modules.toStdString()).get<std::vector<Json>>(),
                  Json::parse(callers.toStdString()).get<std::vector<Json>>());

        const BasicSwitch read = site.read(id);

        QCOMPARE(describe(read), expected);
        // The seeded name has a blank at either end; equality here shows that it was trimmed.
        QCOMPARE(read.name().text(), u"Button "_s + id);
        QVERIFY(read.state() == domain::ButtonState::pressed);
    }

    void readsEveryCallerOnceForAllPushbuttons()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        // One caller for each button, so that a result mixed up between the two would show.
        site.seed({}, {switchCaller("501", "31", {"201"}), switchCaller("502", "32", {"202"})});

        const auto all = runTask(site.repository->findAll());
        QCOMPARE(all.size(), 2);
        QCOMPARE(describe(all.first()), u"scene groups= scenes=201 out= both onOff"_s);
        QCOMPARE(describe(all.last()), u"scene groups= scenes=202 out= both onOff"_s);
        // The whole list is compared, so a second read of caller 501, for instance one per
        // pushbutton, would fail here.
        QCOMPARE(test::stepsWith(site.gateway, u"GET rest/devices/scenes/scenecallers/501"_s),
                 QStringList{u"GET rest/devices/scenes/scenecallers/501"_s});

        // Nothing listed is wanted: no caller is read.
        site.gateway.clearLog();
        QVERIFY(runTask(site.repository->findByIds({u"77"_s})).isEmpty());
        QCOMPARE(test::stepsWith(site.gateway, u"scenecallers"_s), QStringList());
    }

    void listsBroadcastSwitches()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed({}, {});

        const auto broadcast = runTask(site.repository->getBroadcastSwitches());

        QCOMPARE(broadcast.size(), 1);
        QCOMPARE(broadcast.first().id(), u"32"_s);
        // The selection of broadcast switches must leave the full reading as it was, with both
        // buttons.
        QCOMPARE(runTask(site.repository->findAll()).size(), 2);
    }

    // In each row, steps have to occur in the given order with other requests allowed in between,
    // never must not occur at all, and readBack describes the pushbutton returned by the write.
    void rewritesInOrder_data()
    {
        QTest::addColumn<QByteArray>("modules");
        QTest::addColumn<QByteArray>("callers");
        QTest::addColumn<QString>("id");
        // The enum is carried as an int and cast back in the test, so it needs no registration as
        // a meta-type.
        QTest::addColumn<int>("function");
        QTest::addColumn<QStringList>("scenes");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("never");
        QTest::addColumn<QString>("readBack");
        const auto row = [](const char *name, const std::vector<Json> &modules,
                            const std::vector<Json> &callers, const QString &id,
                            SwitchFunction function, QStringList scenes, QStringList steps,
                            QStringList never, QString readBack) {
            QTest::newRow(name) << QByteArray::fromStdString(Json(modules).dump())
                                << QByteArray::fromStdString(Json(callers).dump()) << id
                                << int(function) << scenes << steps << never << readBack;
        };
        const std::vector<Json> none;
        const Json touchDim31 = touchDim("601", "touchdim", "31", {{"outputs", outputs({"101"})}});
        // The later steps give only the request bodies, which leaves the URL with the new caller's
        // id open. The old module has to go before the caller is made.
        row("touch dim to scene: module deleted, caller made, scenes added", {touchDim31}, none,
            u"31"_s, SwitchFunction::scene, {u"201"_s, u"202"_s},
            {u"DELETE rest/devices/taskmodules/601"_s,
             u"POST rest/devices/scenes/scenecallers {\"name\":\"Button 31\",\"type\":\"switchcaller\"}"_s,
             u"{\"deviceUrl\":\"rest/devices/controls/switches/31\"}"_s, u"{\"active\":true}"_s,
             u"{\"sceneUrl\":\"rest/devices/scenes/201\"}"_s,
             u"{\"sceneUrl\":\"rest/devices/scenes/202\"}"_s},
            {}, u"scene groups= scenes=201,202 out= both onOff"_s);
        // Caller 501 is kept and only its scenes change. The blank after 501 in the forbidden
        // DELETE matters: without it the text would also match the wanted removal with
        // ?sceneId=201. The second forbidden text rules out the creation of another caller.
        row("scene to scene: added, then removed", none, {switchCaller("501", "31", {"201"})},
            u"31"_s, SwitchFunction::scene, {u"202"_s},
            {u"POST rest/devices/scenes/scenecallers/501 {\"sceneUrl\":\"rest/devices/scenes/202\"}"_s,
             u"DELETE rest/devices/scenes/scenecallers/501?sceneId=201"_s},
            {u"DELETE rest/devices/scenes/scenecallers/501 "_s, u"\"type\":\"switchcaller\""_s},
            u"scene groups= scenes=202 out= both onOff"_s);
        // The function stays touchDim, but writing gives button 32 a module of its own. The long
        // press action down is carried over, group 101 is not, so groups is empty in the result.
        row("unchanged broadcast button: own module made, broadcast module kept",
            {touchDim("602", "touchdim", "broadcast",
                      {{"outputs", outputs({"101"})}, {"dimMode", "OnlyDimDown"}})},
            none, u"32"_s, SwitchFunction::touchDim, {},
            {u"POST rest/devices/taskmodules {\"name\":\"Button 32\",\"type\":\"touchdim\"}"_s,
             u"\"switchMode\""_s, u"{\"dimMode\":\"OnlyDimDown\"}"_s},
            {u"DELETE rest/devices/taskmodules/602"_s},
            u"touchDim groups= scenes= out= down onOff"_s);
    }
    void rewritesInOrder()
    {
        QFETCH(QByteArray, modules);
        QFETCH(QByteArray, callers);
        QFETCH(QString, id);
        QFETCH(int, function);
        QFETCH(QStringList, scenes);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, never);
        QFETCH(QString, readBack);
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed(Json::parse(modules.toStdString()).get<std::vector<Json>>(),
                  Json::parse(callers.toStdString()).get<std::vector<Json>>());
        // Read through the repository instead of built by hand, so that the comparison of stored
        // and changed starts from what the gateway really holds.
        const BasicSwitch stored = site.read(id);
        BasicSwitch changed = stored.setSwitchFunction(SwitchFunction(function));
        // An empty column means that the row leaves the scenes alone, not that it removes them
        // all.
        if (!scenes.isEmpty()) {
            std::vector<SceneRef> refs;
            for (const QString &scene : scenes) {
                refs.push_back({scene});
            }
            changed = changed.setScenes(refs);
        }

        const BasicSwitch written =
            runTask(site.repository->applyChangedAttributes(stored, changed));

        const QStringList logged = test::requestSteps(site.gateway);
        QCOMPARE(missingInOrder(logged, steps), QString());
        for (const QString &forbidden : never) {
            // The filter looks for the text anywhere in a step, so an empty result means that no
            // request contained it.
            QCOMPARE(logged.filter(forbidden), QStringList());
        }
        QCOMPARE(describe(written), readBack);
    }

    // Only the long press changes, from both to up, so the existing module is kept and a single
    // mode is sent.
    void changingOnlyTheLongPressWritesOnlyTheDimMode()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed({touchDim("601", "touchdim", "31", {{"dimMode", "DimBoth"}})}, {});
        const BasicSwitch stored = site.read(u"31"_s);
        // All other values are copied from the stored button, so a further write could not be
        // explained by another difference.
        const BasicSwitch changed(stored.id(), stored.name(), stored.state(),
                                  stored.switchFunction(), stored.sceneIds(), stored.groupIds(),
                                  stored.outputScenes(), domain::LongButtonPressAction::up,
                                  stored.shortButtonPressAction());

        // Takes only the changed button, unlike applyChangedAttributes, which is also given the
        // stored one.
        const BasicSwitch written = runTask(site.repository->update(changed));

        // Keeps the steps that begin with a writing method; steps that begin with a GET are left
        // out.
        const QStringList writes =
            test::requestSteps(site.gateway).filter(QRegularExpression(u"^(PUT|POST|DELETE)"_s));
        // The step joins the PUT with the GET of the same module. As the whole list is compared,
        // sending the switchMode as well would fail.
        QCOMPARE(writes, QStringList{u"PUT rest/devices/taskmodules/601 {\"dimMode\":\"OnlyDimUp\"}"
                                     " | GET rest/devices/taskmodules/601"_s});
        QCOMPARE(written, changed);
    }

    void removingTheSecondToggleSceneRecreatesTheModule()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        // The module says DimNone, but the stored button is expected with both, because toggle
        // scenes do not take the press action from the module.
        site.seed({touchDim("601", "touchdim", "31",
                            {{"tags", {"switchFunction=toggleScene"}},
                             {"dimMode", "DimNone"},
                             {"outputScenes",
                              {outputScene("SwitchOnScene", "201"),
                               outputScene("SwitchOffScene", "202")}}})},
                  {});
        const BasicSwitch stored = site.read(u"31"_s);
        QCOMPARE(describe(stored),
                 u"toggleScene groups= scenes= out=firstScene:201,secondScene:202 both onOff"_s);
        // The first scene is unchanged, and nullopt takes the scene from the second setting.
        const BasicSwitch changed =
            stored.setOutputScenes({{OutputSceneSetting::firstScene, u"201"_s},
                                    {OutputSceneSetting::secondScene, std::nullopt}});

        const BasicSwitch written =
            runTask(site.repository->applyChangedAttributes(stored, changed));

        const QStringList logged = test::requestSteps(site.gateway);
        // Scene 201 is sent again although it did not change, because the new module starts
        // without the scenes of the deleted one.
        QCOMPARE(
            missingInOrder(
                logged,
                {u"DELETE rest/devices/taskmodules/601"_s,
                 u"POST rest/devices/taskmodules {\"name\":\"Button 31\",\"type\":\"touchdim\"}"_s,
                 u"{\"outputScene\":{\"state\":\"SwitchOnScene\",\"sceneUrl\":\"rest/devices/scenes/201\"}}"_s}),
            QString());
        // The second scene must not be mentioned in any request, neither to set it nor to clear
        // it.
        QCOMPARE(logged.filter(u"SwitchOffScene\""_s), QStringList());
        // Read back, the second setting is gone altogether; it does not appear as "secondScene:-".
        QCOMPARE(describe(written), u"toggleScene groups= scenes= out=firstScene:201 both onOff"_s);
    }

    void ensuresOwnModulesOnlyInBroadcastMode()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed({}, {});
        // Both buttons are read before the first call under test, because read clears the log. The
        // function is changed only in these copies and nothing is written yet.
        const BasicSwitch plain = site.read(u"31"_s).setSwitchFunction(SwitchFunction::scene);
        const BasicSwitch broadcast = site.read(u"32"_s).setSwitchFunction(SwitchFunction::scene);

        runTask(site.repository->ensureOwnTaskModuleExists(plain));
        // Outside broadcast mode the call ends after one look at the switch details, even though
        // no caller for the function scene exists.
        QCOMPARE(test::requestSteps(site.gateway),
                 QStringList{u"GET rest/devices/controls/switches/31"_s});
        runTask(site.repository->ensureOwnTaskModuleExists(broadcast));

        // The log was not cleared in between, so this counts the callers created by both calls
        // together. For the function scene the own module is a scene caller.
        QCOMPARE(test::stepsWith(site.gateway, u"POST rest/devices/scenes/scenecallers {"_s).size(),
                 1);
        // The new caller has no scenes yet, but its existence is enough for the button to read as
        // scene.
        QCOMPARE(describe(site.read(u"32"_s)), u"scene groups= scenes= out= both onOff"_s);
    }

    void aSwitchThatDoesNotDecodeFailsOnlyItself_data()
    {
        QTest::addColumn<bool>("inTheList");
        // The failure expected when only switch 33 is asked for; "none" means that the task
        // succeeds.
        QTest::addColumn<QString>("readAlone");
        // Only a switch the list still names is read alone.
        QTest::newRow("in the list and its details") << true << u"none"_s;
        // The list entry decodes, so 33 is looked up in its details, and there the decoding fails.
        QTest::newRow("in its details only") << false << u"JsonArgumentError"_s;
    }
    void aSwitchThatDoesNotDecodeFailsOnlyItself()
    {
        QFETCH(bool, inTheList);
        QFETCH(QString, readAlone);
        SwitchSite site;
        QVERIFY(site.gateway.started);
        // A third pushbutton like the others except for a button state that cannot be decoded.
        Json wobbling = pushbutton("33", false);
        wobbling["buttonState"] = "Wobbling";
        site.gateway.standIn->setResource(kSwitches,
                                          Json{{"deviceCount", 3},
                                               {"devices",
                                                {pushbutton("31", false), pushbutton("32", true),
                                                 inTheList ? wobbling : pushbutton("33", false)}}});
        // The details are undecodable in both rows; the rows differ only in the list entry.
        site.gateway.standIn->setResource(kSwitches + u"/33"_s, wobbling);
        site.seed({}, {});
        // Created after seeding, so that it captures only what the reads below log.
        test::LogCapture log;

        const auto all = runTask(site.repository->findAll());

        // The two good switches must still be returned, in their order, whichever of the two
        // places holds the bad value.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.first().id(), u"31"_s);
        QCOMPARE(all.last().id(), u"32"_s);
        const QStringList warnings = log.lines.filter(u"33"_s);
        // One warning per bad switch, and it has to quote the offending value so that the cause
        // can be found from the log.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(u"Wobbling"_s), qPrintable(warnings.first()));
        QCOMPARE(runTask(site.repository->getBroadcastSwitches()).size(), 1);

        QCOMPARE(test::failureOf(site.repository->findByIds({u"33"_s})), readAlone);
        // Asks for the details directly, past the repository. This fails in both rows, so the
        // different result above comes from the list and not from the details.
        DeviceRestApi devices(site.gateway.caller, site.gateway.apiUtils);
        QCOMPARE(test::failureOf(devices.getSwitchDetails(u"33"_s)), u"JsonArgumentError"_s);
    }

    void releasedWhileReadingIsSafe()
    {
        SwitchSite site;
        QVERIFY(site.gateway.started);
        site.seed({}, {});
        auto reading = site.repository->findAll();
        // Seeding has cleared the log, so the first entry is a request of findAll itself, and the
        // repository is released while that read is still open.
        QVERIFY(test::runUntil([&] { return !site.gateway.standIn->requestLog().empty(); }));
        site.repository.reset();

        // The unfinished task must report the release as an error instead of touching the
        // destroyed repository.
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
    }
};

// A QCoreApplication is enough, as the tests need an event loop but no windows. The moc include
// has to stay because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TstRestBasicSwitchRepository)
#include "tst_rest_basic_switch_repository.moc"
