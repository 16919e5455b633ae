// The caching group, scene and sensor-group APIs in front of the raw ones,
// against the stand-in: how many requests reach the gateway.

#include "lighting_gateway.h"

#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>
#include <map>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using test::runTask;

namespace {

// Holds one set of caches, each in front of its own raw API but all on the gateway's single
// caller. Two objects made for the same gateway share its request log and no cached results, which
// tests use to compare a filled cache with an empty one.
struct Cached
{
    explicit Cached(test::LightingGateway &gateway)
        : groups(std::make_shared<GroupRestApi>(gateway.caller), gateway.caller)
        , scenes(std::make_shared<ScenesRestApi>(gateway.caller))
        , sensorGroups(std::make_shared<SensorGroupRestApi>(gateway.caller))
    {}

    /// The session-start load through the decorators.
    void fill(test::LightingGateway &gateway)
    {
        // The decorators belong to this fixture; the loader only borrows them.
        const auto borrowed = [](ICachableApi &api) {
            // The deleter does nothing, because the decorators are members of this object and
            // would otherwise be destroyed twice. The pointers are valid only as long as this
            // object lives; the targets and the loader are locals of `fill`, so they are gone when
            // it returns.
            return std::shared_ptr<ICachableApi>(&api, [](ICachableApi *) {});
        };
        ShowChildrenFillTargets targets;
        targets.sensorGroups = borrowed(sensorGroups);
        targets.groups = borrowed(groups);
        targets.scenes = borrowed(scenes);
        ShowChildrenConfigurationLoader loader(
            std::make_shared<RestShowChildrenApi>(gateway.caller), targets);
        // The load runs to its end here, so the caches are filled when `fill` returns and a
        // failure is thrown to the test.
        runTask(loader.loadConfiguration());
    }

    CachedGroupRestApi groups;
    CachedSceneRestApi scenes;
    CachedSensorGroupRestApi sensorGroups;
};

/// Starts one read; its result as short text.
using Read = std::function<QCoro::Task<QString>(Cached &)>;

// Maps a typed result to text so that different reads share one signature. The task and the
// function are moved or copied into the coroutine, which may still need them after the calling
// lambda has returned.
template<typename T, typename Describe>
QCoro::Task<QString> described(QCoro::Task<T> reading, Describe describe)
{
    const T value = co_await reading;
    co_return describe(value);
}

// Each key here needs an entry of the same name in `forgets()`, as the failure test looks up both
// tables with one row name and `at` throws when it is missing.
const std::map<QString, Read> &reads()
{
    static const std::map<QString, Read> all{
        {u"group list"_s,
         [](Cached &c) {
             return described(c.groups.getGroupList(), [](const dto::GroupList &list) {
                 return QString::number(list.groups().size());
             });
         }},
        {u"group information"_s,
         [](Cached &c) {
             return described(c.groups.getGroupInformation(u"101"_s),
                              [](const dto::GroupInformation &group) { return group.name(); });
         }},
        {u"group on/off"_s,
         [](Cached &c) {
             return described(c.groups.getGroupOnOff(u"101"_s),
                              [](const auto &onOff) { return onOff.state() ? u"on"_s : u"off"_s; });
         }},
        {u"group level"_s,
         [](Cached &c) {
             return described(c.groups.getGroupLevelControl(u"101"_s),
                              [](const auto &level) { return QString::number(level.level()); });
         }},
        {u"group colour"_s,
         [](Cached &c) {
             // `value()` throws if the group reports no colour temperature. This read uses group
             // 102, while the other reads of a single group use 101.
             return described(c.groups.getGroupColorControl(u"102"_s), [](const auto &color) {
                 return QString::number(color.colorTemperature().value());
             });
         }},
        {u"scene list"_s,
         [](Cached &c) {
             return described(c.scenes.getSceneList(), [](const dto::SceneList &list) {
                 return QString::number(list.scenes().size());
             });
         }},
        {u"scene details"_s,
         [](Cached &c) {
             return described(c.scenes.getSceneDetails(u"201"_s),
                              [](const dto::Scene &scene) { return scene.name(); });
         }},
        {u"caller list"_s,
         [](Cached &c) {
             return described(c.scenes.getSceneCallerList(), [](const auto &list) {
                 return QString::number(list.callers().size());
             });
         }},
        {u"caller"_s,
         [](Cached &c) {
             // Caller 501 has to be put on the gateway with `addCallerTo` before this read.
             return described(c.scenes.getSceneCaller(u"501"_s),
                              [](const dto::SceneCaller &caller) { return caller.name(); });
         }},
        {u"sensor-group list"_s,
         [](Cached &c) {
             return described(c.sensorGroups.getSensorGroupList(), [](const auto &list) {
                 return QString::number(list.groups().size());
             });
         }},
        {u"sensor group"_s,
         [](Cached &c) {
             return described(c.sensorGroups.getSensorGroup(u"301"_s),
                              [](const dto::SensorGroup &group) { return group.name(); });
         }},
    };
    return all;
}

/// A write or invalidation that forgets what a read cached.
using Forget = std::function<void(Cached &)>;

// Pairs each read with one action after which its cached result, even a failure, must be gone. The
// actions vary on purpose between the entries: some are writes that go to the gateway, others only
// drop cached entries by id, by list or as a whole.
const std::map<QString, Forget> &forgets()
{
    // The rename writes "Hall", the name group 101 already has, so it changes no data and only its
    // effect on the cache matters. The entries for group information and group level both
    // invalidate group 101 by id, but only the first passes the extra `true`.
    static const std::map<QString, Forget> all{
        {u"group list"_s, [](Cached &c) { runTask(c.groups.renameGroup(u"101"_s, u"Hall"_s)); }},
        {u"group information"_s,
         [](Cached &c) { c.groups.invalidateIds(core::OrderedSet<QString>{u"101"_s}, true); }},
        {u"group on/off"_s, [](Cached &c) { runTask(c.groups.putGroupOnState(u"101"_s, false)); }},
        {u"group level"_s,
         [](Cached &c) { c.groups.invalidateIds(core::OrderedSet<QString>{u"101"_s}); }},
        {u"group colour"_s, [](Cached &c) { c.groups.invalidateAll(); }},
        {u"scene list"_s, [](Cached &c) { runTask(c.scenes.callScene(u"201"_s)); }},
        {u"scene details"_s,
         [](Cached &c) { runTask(c.scenes.setDefaultScenes(core::OrderedSet<QString>{})); }},
        {u"caller list"_s, [](Cached &c) { c.scenes.invalidateAll(); }},
        {u"caller"_s, [](Cached &c) { runTask(c.scenes.activateCaller(QString())); }},
        {u"sensor-group list"_s, [](Cached &c) { c.sensorGroups.invalidateList(); }},
        {u"sensor group"_s,
         [](Cached &c) { c.sensorGroups.invalidateIds(core::OrderedSet<QString>{u"301"_s}); }},
    };
    return all;
}

// Puts scene caller 501 on the gateway twice, as its own document and as the single entry of the
// list. The two must agree, because a test compares results taken from a filled cache with results
// read directly.
void addCallerTo(test::LightingGateway &gateway)
{
    gateway.standIn->setResource(u"rest/devices/scenes/scenecallers/501"_s,
                                 {{"id", "501"},
                                  {"name", "Door"},
                                  {"active", true},
                                  {"type", "switchcaller"},
                                  {"url", "rest/devices/scenes/scenecallers/501"}});
    // The additional brace level around the caller matters: nlohmann's JSON reads a list of
    // string-keyed pairs as an object, and the level outside it makes "callers" an array holding
    // that one object.
    gateway.standIn->setResource(u"rest/devices/scenes/scenecallers"_s,
                                 {{"callerCount", 1},
                                  {"callers",
                                   {{{"id", "501"},
                                     {"name", "Door"},
                                     {"active", true},
                                     {"type", "switchcaller"},
                                     {"url", "rest/devices/scenes/scenecallers/501"}}}}});
}

// QTest adds columns and rows to the data function that is running, so this helper can serve
// several of them. A read added to the table gets a row in each.
void addReadRows()
{
    QTest::addColumn<QString>("read");
    for (const auto &[name, read] : reads()) {
        QTest::newRow(name.toUtf8().constData()) << name;
    }
}

} // namespace

// Most tests count requests, so they clear the log after any setup that talks to the gateway.
// Gateways and caches are local to a test function.
class TstCachedRestApis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentReadsShareOneRequest_data() { addReadRows(); }
    void concurrentReadsShareOneRequest()
    {
        QFETCH(QString, read);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        addCallerTo(gateway);
        Cached cached(gateway);

        // The two tasks are created back to back, before `runTask` drives the first to its end, so
        // the second read has to join the request already under way instead of sending its own.
        QCoro::Task<QString> first = reads().at(read)(cached);
        QCoro::Task<QString> second = reads().at(read)(cached);
        const QString firstResult = runTask(std::move(first));

        QCOMPARE(runTask(std::move(second)), firstResult);
        QCOMPARE(gateway.log().size(), 1);
        // A read after completion is a separate case from a joined one: it must find the stored
        // result, and the count stays at 1.
        QCOMPARE(runTask(reads().at(read)(cached)), firstResult);
        QCOMPARE(gateway.log().size(), 1);
    }

    void aFailureStaysUntilForgotten_data() { addReadRows(); }
    void aFailureStaysUntilForgotten()
    {
        QFETCH(QString, read);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        addCallerTo(gateway);
        Cached cached(gateway);
        runTask(reads().at(read)(cached));
        // The first read shows which path belongs to this row, so the table need not repeat it. A
        // target such as "/rest/devices/scenes?username=..." is cut at the question mark and loses
        // its leading slash, leaving "rest/devices/scenes" for the override.
        const QString path = QString::fromLatin1(gateway.standIn->requestLog().front().target)
                                 .section(u'?', 0, 0)
                                 .mid(1);
        // A second, empty set of caches is needed, since `cached` already holds a good result for
        // this read and would never see the error.
        Cached failing(gateway);
        gateway.standIn->setStatusOverride(path, 500);
        gateway.clearLog();

        QCOMPARE(test::failureOf(reads().at(read)(failing)), u"DomainError.technicalError"_s);
        gateway.standIn->clearStatusOverrides();
        // The override is gone, but the stored failure is returned again without a request, so the
        // count below is still 1.
        QCOMPARE(test::failureOf(reads().at(read)(failing)), u"DomainError.technicalError"_s);
        QCOMPARE(gateway.log().size(), 1);

        forgets().at(read)(failing);
        // The log is cleared after forgetting, not before, because several of these actions send a
        // request of their own that must not be counted with the read.
        gateway.clearLog();
        // "none" is the name `failureOf` gives when the task succeeds.
        QCOMPARE(test::failureOf(reads().at(read)(failing)), u"none"_s);
        QCOMPARE(gateway.log().size(), 1);
    }

    void afterTheFillNoReadSendsARequest_data() { addReadRows(); }
    void afterTheFillNoReadSendsARequest()
    {
        QFETCH(QString, read);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        addCallerTo(gateway);
        Cached cached(gateway);
        cached.fill(gateway);
        // The lists and details of all three caches come from this single request, whose answer
        // includes the children.
        QCOMPARE(gateway.log(), QStringList{u"GET rest?showChildren"_s});
        gateway.clearLog();

        const QString fromCache = runTask(reads().at(read)(cached));

        QVERIFY(gateway.log().isEmpty());
        // An unfilled set of caches has to ask the gateway, so its result shows what a direct read
        // gives. What the fill stored must come out as the same text.
        Cached uncached(gateway);
        QCOMPARE(runTask(reads().at(read)(uncached)), fromCache);
    }

    void writesForgetWhatTheyChange()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        addCallerTo(gateway);
        Cached cached(gateway);
        cached.fill(gateway);
        gateway.clearLog();

        runTask(cached.groups.putGroupOnState(u"101"_s, true));
        // The write does not put the new value into the cache; it forgets the old one, and this
        // read fetches the state again, as the second log entry shows.
        QVERIFY(runTask(cached.groups.getGroupOnOff(u"101"_s)).state());
        // The level was not written: still cached.
        runTask(cached.groups.getGroupLevelControl(u"101"_s));
        // Calling a scene forgets the list (the scene called last), not the scene.
        runTask(cached.scenes.callScene(u"201"_s));
        runTask(cached.scenes.getSceneDetails(u"201"_s));
        runTask(cached.scenes.getSceneList());
        // Six calls lead to four requests. The level of group 101 and the details of scene 201 are
        // read as well, but they stay cached and leave no entry.
        QCOMPARE(gateway.log(),
                 (QStringList{uR"(PUT rest/devices/lights/groups/101/onoff {"on":true})"_s,
                              u"GET rest/devices/lights/groups/101/onoff"_s,
                              u"POST rest/devices/scenes/scenecallers/appcaller?sceneId=201 {}"_s,
                              u"GET rest/devices/scenes"_s}));
    }

    void aFailedWriteForgetsNothingExceptAddingDevices()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Cached cached(gateway);
        cached.fill(gateway);
        // One override covers the group's own path and the other covers `rest`, so that both
        // writes below fail.
        gateway.standIn->setStatusOverride(u"rest/devices/lights/groups/101"_s, 500);
        gateway.standIn->setStatusOverride(u"rest"_s, 500);
        gateway.clearLog();

        QCOMPARE(test::failureOf(cached.groups.renameGroup(u"101"_s, u"Lobby"_s)),
                 u"DomainError.technicalError"_s);
        // This read sends nothing, because the failed rename left the cached list in place.
        runTask(cached.groups.getGroupList());
        QCOMPARE(test::failureOf(
                     cached.groups.addDevicesToGroup(u"101"_s, core::OrderedSet<QString>{u"11"_s})),
                 u"DomainError.technicalError"_s);
        gateway.standIn->clearStatusOverrides();
        // The list was still cached before devices were added, so fetching it now shows that the
        // failed attempt dropped it, and the on/off state of the group with it.
        runTask(cached.groups.getGroupList());
        runTask(cached.groups.getGroupOnOff(u"101"_s));
        // Two failed writes and two reads make four; `mid(2)` skips the writes.
        QCOMPARE(gateway.log().size(), 4);
        QCOMPARE(gateway.requests().mid(2),
                 (QStringList{u"GET rest/devices/lights/groups"_s,
                              u"GET rest/devices/lights/groups/101/onoff"_s}));
    }

    void updateLightParametersRefreshesWithoutARead()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Cached cached(gateway);
        cached.fill(gateway);
        gateway.clearLog();
        // Only the on state and the brightness are set, and only these two lead to messages in the
        // batch.
        domain::LightParameter parameter;
        parameter.newOnState = domain::OnState{true};
        parameter.newBrightness = domain::Brightness(120);
        const domain::Group group(
            domain::Group::Fields{.id = u"101"_s,
                                  .name = domain::GroupName::withoutValidation(u"Hall"_s),
                                  .lightParameter = parameter});

        QVERIFY(runTask(cached.groups.updateLightParameters({group})).isEmpty());

        // The batch carries the two writes first and then a read of each written value, so the
        // answers reflect the change. All four travel in one request.
        QCOMPARE(gateway.batchMessages(),
                 (QStringList{uR"(PUT rest/devices/lights/groups/101/onoff {"on":true})"_s,
                              uR"(PUT rest/devices/lights/groups/101/levelcontrol {"level":120})"_s,
                              u"GET rest/devices/lights/groups/101/onoff"_s,
                              u"GET rest/devices/lights/groups/101/levelcontrol"_s}));
        QVERIFY(runTask(cached.groups.getGroupOnOff(u"101"_s)).state());
        // Level 120 comes from the answer inside the batch. The count of 1 below confirms that
        // neither read went out by itself.
        QCOMPARE(runTask(cached.groups.getGroupLevelControl(u"101"_s)).level(), 120);
        QCOMPARE(gateway.log().size(), 1);
    }

    void reloadRefillsTheGroupsInOneRequest()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Cached cached(gateway);
        // Caches the list with its two groups, so that it is out of date once a third is added.
        runTask(cached.groups.getGroupList());
        // The group is added through a separate raw API. The caches do not see this write and
        // could not forget the list by themselves.
        runTask(GroupRestApi(gateway.caller).addGroup(u"Stairs"_s));
        gateway.clearLog();

        runTask(cached.groups.reload());
        // Groups 101 and 102 plus the new one make 3, which also shows that `reload` replaced the
        // old list rather than keeping it.
        QCOMPARE(runTask(cached.groups.getGroupList()).groups().size(), 3);
        runTask(cached.groups.getGroupOnOff(u"102"_s));
        // The reload is the only request. The list and the on/off state of group 102 were both
        // filled from its answer.
        QCOMPARE(gateway.log(), QStringList{u"GET rest/devices/lights/groups?showChildren"_s});
    }
};

QTEST_GUILESS_MAIN(TstCachedRestApis)
#include "tst_cached_rest_apis.moc"
