// The acceptance protocol's data collection as the program registers it,
// logged in to the stand-in gateway: the steps of an empty Wi-Fi gateway,
// what a lighting site gives (group colours, scenes and scene groups,
// sensors' groups, the users masked), the devices per DALI line and a
// coupler's push buttons, cancelling (after each step's read),
// a second collection while one runs, and the whole creation from the
// page's state holder to the written file.

#include "logged_in_session.h"

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "application/utils/qv_group_colors.h"
#include "core/detach.h"
#include "core/lifetime.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"
#include "support/stream_recorder.h"

#include <QDir>
#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using namespace orbilume::test;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// The reply for the DALI interfaces path when no line is there: both counts at 0, both lists
// empty. The empty site and the automation site share it, so neither gives the collection a line
// to count devices on.
Json noDaliLines()
{
    // In this JSON library a braced list of pairs that each start with a string becomes an object.
    // The empty lists are therefore spelled as Json::array() to leave no doubt about their kind.
    return {{"daliInstancesCount", 0},
            {"daliInstancesFoundCount", 0},
            {"daliInstances", Json::array()},
            {"daliInstancesFound", Json::array()}};
}

/// A gateway without any device, group, scene or sensor group.
Json emptySite()
{
    // Each key is a request path without a leading slash, each value the body answered for it. The
    // counts are written by hand beside their lists and have to agree with them. The network,
    // hardware and user data that the empty-gateway test checks have no entry in this map.
    return Json{
        {"rest/devices/lights",
         {{"actionResend", Json::array()}, {"deviceCount", 0}, {"devices", Json::array()}}},
        {"rest/devices/controls/sensors", {{"deviceCount", 0}, {"devices", Json::array()}}},
        {"rest/devices/controls/switches", {{"deviceCount", 0}, {"devices", Json::array()}}},
        {"rest/devices/lights/groups", {{"groupCount", 0}, {"groups", Json::array()}}},
        {"rest/devices/controls/sensors/groups", {{"groupCount", 0}, {"groups", Json::array()}}},
        {"rest/devices/scenes",
         {{"scenes", Json::array()}, {"sceneCount", 0}, {"defaultScenesList", Json::array()}}},
        {"rest/devices/scenes/scenecallers", {{"callerCount", 0}, {"callers", Json::array()}}},
        {"rest/devices/taskmodules", {{"moduleCount", 0}, {"modules", Json::array()}}},
        {"rest/devices/structures", {{"projects", Json::array()}}},
        {"rest/devices/types", {{"types", Json::array()}}},
        {"rest/mods/dali/interfaces", noDaliLines()},
    };
}

/// The lighting site with colours on its groups, scenes in them, a scene
/// group, a sensor in its sensor group and a presence module driving Hall.
Json lightingWithAutomation()
{
    // Changes the base site in place. The tests read the light groups by index, so the order Hall
    // (101), Office (102), Store (103) is part of what this site promises.
    Json site = lightingSite();
    site["rest/mods/dali/interfaces"] = noDaliLines();
    auto &hall = site["rest/devices/lights/groups/101"];
    // The three groups carry three forms of the colour tag: "#RRGGBB" after an equals sign here, a
    // decimal number after a colon for Office, and a word for Store. Each is expected to take its
    // own way to a colour.
    hall["tags"] = Json::array({"color=#FF0000"});
    // Replaces the whole device list, so the group holds light 11 alone, which is the exact set
    // the lighting test expects.
    hall["devices"] = Json::array({{{"id", "11"}, {"type", "dimmablelight"}}});
    // A group carries its own settings for a scene. Hall stores scene 201 as on at level 254 with
    // no colour part, so its row is expected to have a fixed dim value and no colour temperature.
    hall["scenes"] = Json::array(
        {{{"id", "201"},
          {"name", "Morning"},
          {"url", "rest/devices/scenes/201"},
          {"sceneMemory", {{"onoff", {{"on", true}}}, {"levelcontrol", {{"level", 254}}}}}}});
    auto &office = site["rest/devices/lights/groups/102"];
    office["tags"] = Json::array({"color: 4278255360"});
    // The same scene 201 as Office stores it: a colour temperature of 3000 and no level. Hue and
    // saturation are -1 here, and the row is expected to report the temperature. Two groups
    // listing one scene make two settings rows for it.
    office["scenes"] = Json::array({{{"id", "201"},
                                     {"name", "Morning"},
                                     {"url", "rest/devices/scenes/201"},
                                     {"sceneMemory",
                                      {{"onoff", {{"on", true}}},
                                       {"colorcontrol",
                                        {{"colorTemperature", 3000},
                                         {"hue", -1},
                                         {"saturation", -1},
                                         {"lastColorSetBy", ""}}}}}}});
    // A new group needs an entry in this list, a raised count and a document under its own path;
    // the three statements from here on belong together. Store has no scenes, so it adds no row to
    // scene 201.
    site["rest/devices/lights/groups"]["groups"].push_back(
        {{"id", "103"},
         {"name", "Store"},
         {"url", "rest/devices/lights/groups/103"},
         {"type", "group"},
         {"deviceCount", 0}});
    site["rest/devices/lights/groups"]["groupCount"] = 3;
    site["rest/devices/lights/groups/103"] = {{"id", "103"},
                                              {"url", "rest/devices/lights/groups/103"},
                                              {"name", "Store"},
                                              {"type", "group"},
                                              {"deviceCount", 0},
                                              {"sceneCount", 0},
                                              {"devices", Json::array()},
                                              {"scenes", Json::array()},
                                              {"tags", Json::array({"color=blue"})}};
    auto &scenes = site["rest/devices/scenes"];
    scenes["defaultScenesList"] = Json::array({"201"});
    // Turns the second listed scene into a scene group. Of its two members, 201 is expected back
    // by name, while 999 is expected to be dropped without ending the collection.
    scenes["scenes"][1]["tags"] = Json::array({"type=scenegroup"});
    scenes["scenes"][1]["subScenes"] = Json::array({"201", "999"});
    // Copies the finished list entry to the scene's own path. The copy is by value, so it has to
    // come after the tags and subScenes are set; otherwise the list and the document would differ.
    site["rest/devices/scenes/202"] = scenes["scenes"][1];
    // First link of the chain the sensor checks follow: sensor 22 is in sensor group 301, module
    // 501 has group 301 as its input, and its output is light group 101, so sensor 22 ends up with
    // "Hall". Sensor 21 is left out of 301 and gets no group here.
    site["rest/devices/controls/sensors/groups/301"]["devices"] = Json::array(
        {{{"id", "22"}, {"type", "lightsensor"}, {"url", "rest/devices/controls/sensors/22"}}});
    site["rest/devices/taskmodules"] = {
        {"moduleCount", 1},
        {"modules", Json::array({{{"active", true},
                                  {"id", "501"},
                                  {"name", "Hall presence"},
                                  {"type", "motionsensorcontrol"},
                                  {"url", "rest/devices/taskmodules/501"}}})}};
    // The module's own document is where the input and the outputs stand; the list entry above has
    // neither. The input is written with a leading slash, while the sensor group's url in the
    // other documents has none, so the two must be matched across both spellings.
    site["rest/devices/taskmodules/501"] = {
        {"active", true},
        {"id", "501"},
        {"name", "Hall presence"},
        {"type", "motionsensorcontrol"},
        {"url", "rest/devices/taskmodules/501"},
        {"isLinkable", true},
        {"motionDetected", false},
        {"isMotionControlSwitchedOn", true},
        {"generalParameters", {{"shutOffDelay", 300}}},
        {"input", "/rest/devices/controls/sensors/groups/301"},
        {"outputs",
         Json::array(
             {{{"id", "101"}, {"name", "Hall"}, {"url", "/rest/devices/lights/groups/101"}}})}};
    return site;
}

/// A module of `type` reading the sensor group `input` and driving `outputs`,
/// with the keys of both sensor-driven kinds.
Json sensorModule(const std::string &id, const std::string &type, const std::string &input,
                  const Json &outputs)
{
    // One value object serves all the bounded parameters; the tests do not check these numbers,
    // they just make the document complete.
    const Json bounded{{"value", 1}};
    Json specific;
    for (const char *key : {"speedUp", "speedDown", "slowWindow", "slowWindowStep", "fastWindow",
                            "fastWindowStep", "minDimLevel"}) {
        specific[key] = bounded;
    }
    // The document carries the keys of both kinds at once, so `type` is what tells one kind from
    // the other. The input is taken as given, which lets a caller choose the spelling with or
    // without the leading slash.
    return {{"active", true},
            {"id", id},
            {"name", "Module " + id},
            {"type", type},
            {"url", "rest/devices/taskmodules/" + id},
            {"isLinkable", true},
            {"motionDetected", false},
            {"isMotionControlSwitchedOn", true},
            {"tooBright", false},
            {"sceneCount", 0},
            {"generalParameters", {{"shutOffDelay", 300}, {"turnOffThreshold", bounded}}},
            {"specificParameters", specific},
            {"input", input},
            {"outputs", outputs}};
}

Json output(const std::string &id, const std::string &name)
{
    // The url starts with a slash, as in the output of module 501, so the group id has to be found
    // behind the same form everywhere.
    return {{"id", id}, {"name", name}, {"url", "/rest/devices/lights/groups/" + id}};
}

/// The automation site with a second sensor group "30" (sensors 21 and 22)
/// whose id begins the id of group "301": its automatic-light module (listed
/// first) drives Store, its presence module Office; Hall lists its scene
/// twice.
Json sensorGroupsSharingAPrefix()
{
    Json site = lightingWithAutomation();
    auto &groups = site["rest/devices/controls/sensors/groups"];
    // The path ending in "groups/30" is also the beginning of the one ending in "groups/301". If
    // inputs were compared by prefix, module 501 would count for this group too and sensor 21
    // would wrongly gain "Hall".
    groups["groups"].push_back({{"id", "30"},
                                {"name", "Office presence"},
                                {"url", "rest/devices/controls/sensors/groups/30"},
                                {"type", "motionsensorgroup"},
                                {"deviceCount", 2}});
    groups["groupCount"] = 2;
    // Sensor 22 is now in two sensor groups, 301 and 30, and sensor 21 in 30 alone. That gives one
    // sensor whose names come from several sensor groups and one that shows whether the two ids
    // are kept apart.
    site["rest/devices/controls/sensors/groups/30"] = {
        {"id", "30"},
        {"url", "rest/devices/controls/sensors/groups/30"},
        {"name", "Office presence"},
        {"type", "motionsensorgroup"},
        {"deviceCount", 2},
        {"devices",
         Json::array(
             {{{"id", "21"}, {"type", "motionsensor"}, {"url", "rest/devices/controls/sensors/21"}},
              {{"id", "22"},
               {"type", "lightsensor"},
               {"url", "rest/devices/controls/sensors/22"}}})}};
    auto &hall = site["rest/devices/lights/groups/101"];
    // Repeats scene 201 in Hall's list. Scene 201 is still expected to have two rows, Hall and
    // Office, not three.
    hall["scenes"].push_back(hall["scenes"][0]);
    auto &modules = site["rest/devices/taskmodules"];
    // The automatic-light module comes first on purpose: the expected names put Office, driven by
    // the presence module, before Store, so plain list order would fail the test. The two inputs
    // also differ in their leading slash, which covers both spellings for one sensor group.
    for (const Json &module :
         {sensorModule("502", "automaticlightcontrol", "rest/devices/controls/sensors/groups/30",
                       Json::array({output("103", "Store")})),
          sensorModule("503", "motionsensorcontrol", "/rest/devices/controls/sensors/groups/30",
                       Json::array({output("102", "Office")}))}) {
        modules["modules"].push_back({{"active", true},
                                      {"id", module["id"]},
                                      {"name", module["name"]},
                                      {"type", module["type"]},
                                      {"url", module["url"]}});
        site["rest/devices/taskmodules/" + module["id"].get<std::string>()] = module;
    }
    modules["moduleCount"] = 3;
    return site;
}

std::shared_ptr<AcceptanceProtocolDataFetcher> fetcher(Session &session)
{
    // The caller shares ownership of the collector. The release test depends on its pointer being
    // the last one, so the session must not hold the collector alive by itself.
    return session.get<AcceptanceProtocolDataFetcher>();
}

/// What one collection gives on `site`, logged in and preloaded.
std::optional<AcceptanceProtocolData> collectedFrom(Json site)
{
    Session session(std::move(site));
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed login is reported as an empty result. A collection that ended without data looks the
    // same to the caller, and the caller's QVERIFY catches both.
    if (!session.loggedIn()) {
        return std::nullopt;
    }
    session.preload();
    const auto collector = fetcher(session);
    runTask(collector->fetchData());
    // The data is returned by value, because the collector and the session end with this function.
    return collector->data();
}

} // namespace

// Every test sets up its own Session, directly or through collectedFrom, so no test sees the
// requests or the state of another. Qt Test runs each private slot as a test, except the one
// ending in _data, which supplies the rows for the slot of the same name.
class TestAcceptanceProtocolCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyWifiGatewayPublishesItsSteps()
    {
        Session session(emptySite());
        QVERIFY(session.loggedIn());
        session.preload();
        const auto collector = fetcher(session);
        // The recorder is attached before the collection starts. Attached later, it would miss the
        // first zeros and the comparison of the whole sequence would fail.
        StreamRecorder<int> progress(collector->progress());
        runTask(collector->fetchData());
        // Lets values that are still queued arrive before the sequence is compared. The expected
        // 16, 33 and 50 are one, two and three sixths of 100 cut to whole numbers.
        flushEvents();
        // The current value, the start, the total set, after the sensor
        // groups, network and hardware, and the end.
        QCOMPARE(progress.values(), (std::vector<int>{0, 0, 0, 16, 33, 50, 100}));
        // On failure QVERIFY leaves the test, so the dereference below is not reached without
        // data.
        QVERIFY(collector->data());
        const AcceptanceProtocolData &data = *collector->data();
        // The whole hotspot record is compared at once, so each field counts. The address is taken
        // from the session instead of being written out, and the name ends in 1CFF, the last two
        // bytes of the serial number checked below.
        QCOMPARE(data.network.hotspot,
                 std::optional(AcceptanceProtocolHotspotData{.ssid = u"OrbiLume-1CFF"_s,
                                                             .wifiActive = true,
                                                             .mode = u"Hotspot"_s,
                                                             .dhcpActive = true,
                                                             .ip = session.host}));
        QVERIFY(!data.network.ethernet);
        QCOMPARE(data.hardware.controllerName, u"OrbiLume"_s);
        QCOMPARE(data.hardware.serialNumber, u"a4:5e:60:0b:1c:ff"_s);
        QCOMPARE(data.hardware.hardwareVersion, u"3"_s);
        QVERIFY(!data.hardware.isPremium);
        // This check has to stand beside the loop: with no users at all the loop would pass
        // without comparing a single mask.
        QVERIFY(data.users.contains(kAdministrator));
        for (const QString &mask : data.users.values()) {
            QCOMPARE(mask, u"***"_s);
        }
        QVERIFY(data.lightGroups.isEmpty() && data.scenes.isEmpty() && data.sensors.isEmpty());
    }

    void lightingSiteIsCollected()
    {
        const std::optional<AcceptanceProtocolData> collected =
            collectedFrom(lightingWithAutomation());
        QVERIFY(collected);
        const AcceptanceProtocolData &data = *collected;

        // "#RRGGBB" and decimal colours; a text that is no number takes the
        // palette colour of the id.
        QCOMPARE(data.lightGroups.size(), 3);
        // "#FF0000" has no alpha, and the expected number is 0xFFFF0000, so full opacity is added
        // in front. As 4294901760 it does not fit a signed 32-bit integer, hence qint64.
        QCOMPARE(data.lightGroups[0].color, qint64(0xFFFF0000));
        QCOMPARE(data.lightGroups[0].deviceIds, core::OrderedSet<QString>{u"11"_s});
        // The decimal tag already holds alpha: 4278255360 is 0xFF00FF00, opaque green, and is
        // expected back unchanged.
        QCOMPARE(data.lightGroups[1].color, qint64(4278255360));
        // The expected colour is asked of the palette itself, so the check survives a change of
        // the palette and tests just that "blue" falls back to the colour for id 103.
        QCOMPARE(data.lightGroups[2].color,
                 qint64(application::QvGroupColors::getColorById(u"103"_s).rgba()));

        // Scenes sorted by name; the default one with its groups' settings,
        // the scene group with the names of its known scenes.
        QCOMPARE(data.scenes.size(), 2);
        // The scene at index 1 of the site's list is expected at index 0 here, as "Evening" sorts
        // before "Morning".
        const AcceptanceProtocolSceneData &evening = data.scenes[0];
        QCOMPARE(evening.name, u"Evening"_s);
        QVERIFY(evening.isSceneGroup);
        QCOMPARE(evening.sceneNames, QStringList{u"Morning"_s});
        const AcceptanceProtocolSceneData &morning = data.scenes[1];
        QVERIFY(morning.isDefault);
        QCOMPARE(morning.groupSettings.size(), 2);
        const AcceptanceProtocolSceneGroupData &hall = morning.groupSettings[0];
        QCOMPARE(hall.groupName, u"Hall"_s);
        QCOMPARE(hall.dimSetting, AutomationDimSetting::fixedValue);
        // The stored level 254 goes through Brightness, so the test follows that type's conversion
        // and does not fix a number of its own.
        QCOMPARE(hall.dimValue, std::optional(Brightness(254).value()));
        QCOMPARE(hall.colorTemperatureSetting, ColorTemperatureSetting::none);
        const AcceptanceProtocolSceneGroupData &office = morning.groupSettings[1];
        QCOMPARE(office.colorTemperatureSetting, ColorTemperatureSetting::value);
        QCOMPARE(office.colorTemperature, std::optional(3000));

        // The light sensor of the sensor group feeds the presence module's group.
        QCOMPARE(data.sensors.size(), 2);
        // The expectation is chosen by sensor id, so the order of the sensors does not matter.
        // Sensor 21 must have an empty list, which shows that a sensor outside the module's input
        // group gets nothing.
        for (const AcceptanceProtocolSensorData &sensor : data.sensors) {
            QCOMPARE(sensor.groupNames,
                     sensor.id == u"22"_s ? QStringList{u"Hall"_s} : QStringList{});
        }
        QCOMPARE(data.buildingStructure.floors.size(), std::size_t(1));
        QVERIFY(data.users.contains(kAdministrator));
    }

    // A sensor's groups are those whose sensor groups it is in, in the
    // sensor groups' order, the presence modules' groups before the
    // automatic-light ones; a module of group "301" is none of group "30".
    // A scene a group lists twice gives that group one row.
    void sensorGroupsAndScenesKeepTheirOrder()
    {
        const std::optional<AcceptanceProtocolData> collected =
            collectedFrom(sensorGroupsSharingAPrefix());
        QVERIFY(collected);
        const AcceptanceProtocolData &data = *collected;

        // Sensor 22 traced: group 301 gives Hall through module 501, then group 30 gives Office
        // through 503 and Store through 502. Sensor 21 has the last two alone. An id that is not
        // in this table would be compared with an empty list.
        const QHash<QString, QStringList> expected{
            {u"21"_s, {u"Office"_s, u"Store"_s}},
            {u"22"_s, {u"Hall"_s, u"Office"_s, u"Store"_s}},
        };
        QCOMPARE(data.sensors.size(), 2);
        for (const AcceptanceProtocolSensorData &sensor : data.sensors) {
            QCOMPARE(sensor.groupNames, expected.value(sensor.id));
        }
        const AcceptanceProtocolSceneData &morning = data.scenes[1];
        // Confirms that index 1 really is the scene Hall lists twice before its rows are read.
        QCOMPARE(morning.name, u"Morning"_s);
        QStringList groups;
        for (const AcceptanceProtocolSceneGroupData &settings : morning.groupSettings) {
            groups.append(settings.groupName);
        }
        QCOMPARE(groups, (QStringList{u"Hall"_s, u"Office"_s}));
    }

    void devicesAreCountedPerLineAndButtonsKeptInOrder()
    {
        // Two lines of one coupler, the second empty; the two push buttons
        // of the first line sit on one device.
        const std::optional<AcceptanceProtocolData> collected =
            collectedFrom(tools::builtInSite(u"commissioning"_s));
        QVERIFY(collected);
        const AcceptanceProtocolData &data = *collected;

        const auto &lines = data.devices.devicesByInterface;
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[0].first.id(), u"ethernet_0011223344aa_9001"_s);
        // The counts are optionals, so a missing entry and a count of 0 are different results. The
        // empty second line below must still appear, with a light count of 0.
        QCOMPARE(lines[0].second.value(DeviceType::light), std::optional(4));
        QCOMPARE(lines[0].second.value(DeviceType::basicSensor), std::optional(1));
        QCOMPARE(lines[0].second.value(DeviceType::basicSwitch), std::optional(1));
        QCOMPARE(lines[1].first.id(), u"ethernet_0011223344aa_9002"_s);
        QCOMPARE(lines[1].second.value(DeviceType::light), std::optional(0));

        // Two push buttons on one device make one switch with two assignments, not two switches.
        // Their order is compared too, since the list is checked as a whole.
        QCOMPARE(data.switches.size(), 1);
        QStringList buttons;
        for (const AcceptanceProtocolSwitchAssignmentData &input : data.switches[0].assignments) {
            buttons.append(input.name);
        }
        QCOMPARE(buttons, (QStringList{u"Door left"_s, u"Door right"_s}));
    }

    void cancelStopsTheCollectionAtItsNextCheck()
    {
        // Sensor groups 302 and 303 join 301, so the collection still has sensor groups ahead of
        // it when the cancel comes at the first one.
        Json site = lightingWithAutomation();
        auto &groups = site["rest/devices/controls/sensors/groups"];
        for (const std::string id : {"302", "303"}) {
            groups["groups"].push_back({{"id", id},
                                        {"name", "More " + id},
                                        {"url", "rest/devices/controls/sensors/groups/" + id},
                                        {"type", "lightsensorgroup"},
                                        {"deviceCount", 0}});
            site["rest/devices/controls/sensors/groups/" + id] = {
                {"id", id},
                {"url", "rest/devices/controls/sensors/groups/" + id},
                {"name", "More " + id},
                {"type", "lightsensorgroup"},
                {"deviceCount", 0},
                {"devices", Json::array()}};
        }
        groups["groupCount"] = 3;
        Session session(site);
        QVERIFY(session.loggedIn());
        const auto collector = fetcher(session);
        // The cancel comes with the first sensor group's step: the
        // collection stops at its next check, before the hardware is read,
        // and holds no data.
        std::vector<int> values;
        // The listener writes to `values` by reference. `values` is declared first and is
        // therefore destroyed after the subscription, so no late value can reach a vector that is
        // gone.
        const core::Subscription progress = collector->progress().listen([&](const int &value) {
            values.push_back(value);
            // The first three values are the zeros seen in the empty-gateway test, so the fourth
            // is the first step forward. The size passes 4 once, so the cancel is sent once, even
            // with the second collection further down.
            if (values.size() == 4) {
                // The listener is a plain callback and cannot wait for a task, so the cancel is
                // detached to run by itself.
                core::detach(collector->cancel(), u"cancel"_s);
            }
        });
        session.standIn->clearRequestLog();
        // The task is kept, not awaited, so that a second start can be made while this one is
        // under way. It is awaited afterwards to let the cancelled run finish before its results
        // are checked.
        auto collecting = collector->fetchData();
        // A second start meanwhile is skipped: the collector runs one at a time.
        runTask(collector->fetchData());
        runTask(std::move(collecting));
        flushEvents();
        QVERIFY(!collector->data());
        QVERIFY(std::find(values.begin(), values.end(), 100) == values.end());
        QVERIFY(!session.reads().contains(u"rest/system/network/zeroconf"_s));
        // Never back to 0: the second start made no collection of its own.
        QVERIFY(std::is_sorted(values.begin(), values.end()));

        // The next collection starts afresh.
        runTask(collector->fetchData());
        // The same collector is used again, so this shows that a cancel ends with the run it was
        // meant for and does not block later ones.
        QVERIFY(collector->data());
    }

    void cancelEndsTheCollectionAfterTheReadUnderWay_data()
    {
        // Each row names the path whose request sets off the cancel and a path that must then stay
        // unread. A change in the order of the collection's reads means choosing the second path
        // anew, or the row proves nothing.
        QTest::addColumn<QString>("cancelDuring");
        QTest::addColumn<QString>("neverRead");
        QTest::newRow("sensor list")
            << u"rest/devices/controls/sensors"_s << u"rest/devices/scenes"_s;
        QTest::newRow("scene list") << u"rest/devices/scenes"_s << u"rest/devices/lights/groups"_s;
        QTest::newRow("device count")
            << u"rest/devices/lights"_s << u"rest/system/network/client"_s;
        // Both paths belong to the network step, so this row shows that the cancel is also noticed
        // between two reads of one step.
        QTest::newRow("network") << u"rest/system/network/client"_s
                                 << u"rest/system/network/hotspot"_s;
        QTest::newRow("hardware") << u"rest/system"_s << u"rest/system/network/zeroconf"_s;
        QTest::newRow("users") << u"rest/system/users"_s << u"rest/mods/dali/interfaces"_s;
        // The cancel comes at the first of several groups read one after the other: with 101 under
        // way, 102 must not be asked for.
        QTest::newRow("light group")
            << u"rest/devices/lights/groups/101"_s << u"rest/devices/lights/groups/102"_s;
        QTest::newRow("push buttons")
            << u"rest/devices/scenes/scenecallers?showChildren"_s << u"rest/devices/taskmodules"_s;
    }

    // A cancel that comes while a step's read is under way ends the
    // collection when that read returns: the next step makes no request.
    void cancelEndsTheCollectionAfterTheReadUnderWay()
    {
        QFETCH(QString, cancelDuring);
        QFETCH(QString, neverRead);
        Session session(lightingWithAutomation());
        QVERIFY(session.loggedIn());
        const auto collector = fetcher(session);
        StreamRecorder<int> progress(collector->progress());
        session.standIn->clearRequestLog();
        bool cancelled = false;
        // Context object of the connection below. It is declared after the session and the flag,
        // so it is destroyed before them and takes the connection with it while everything the
        // lambda refers to still exists.
        QObject watch;
        QObject::connect(session.standIn.get(), &tools::GatewayStandIn::requestReceived, &watch,
                         [&] {
                             if (!cancelled && session.reads().contains(cancelDuring)) {
                                 cancelled = true;
                                 core::detach(collector->cancel(), u"cancel"_s);
                             }
                         });
        // A cancelled collection ends as an ordinary finished task; an exception would come out of
        // runTask and fail the test.
        runTask(collector->fetchData());
        flushEvents();
        // Shows that the row's path was requested at all. A row with an outdated path fails here.
        QVERIFY(cancelled);
        QVERIFY(!collector->data());
        QVERIFY(!session.reads().contains(neverRead));
        // The check for an empty list comes first, because back() on an empty vector is undefined.
        QVERIFY(!progress.values().empty() && progress.values().back() != 100);
    }

    void releasedInTheMiddleOfACollection()
    {
        Session session(lightingWithAutomation());
        QVERIFY(session.loggedIn());
        auto collector = fetcher(session);
        session.standIn->clearRequestLog();
        auto collecting = collector->fetchData();
        // Waits until a request has gone out, so the pointer is dropped while the collection is
        // suspended in a read and not before it has begun.
        QVERIFY(runUntil([&] { return !session.standIn->requestLog().empty(); }));
        collector.reset();
        // The task outlives its collector and still has to end: when it is resumed it must report
        // the release by this exception, not go on with an object that is gone.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, runTask(std::move(collecting)));
    }

    void pageHolderWritesTheFile()
    {
        Session session(lightingWithAutomation());
        QVERIFY(session.loggedIn());
        session.preload();
        const auto holder = session.get<application::AcceptanceProtocolCubit>();
        runTask(holder->startCreatePdf(u"Bruno Buyer"_s, QString(), u"Eva Engineer"_s,
                                       u"Head office"_s));
        // The update state is wrapped in the general state type because QCOMPARE wants the same
        // type on both sides. It is the last state after the whole run, at 100.
        QCOMPARE(holder->state(), application::AcceptanceProtocolState(
                                      application::AcceptanceProtocolUpdateState{100, true}));
        QVERIFY(holder->path());
        // A lower bound, not an exact size: it rules out an empty or barely begun file and leaves
        // room for changes to the layout.
        QVERIFY(QFileInfo(*holder->path()).size() > 10000);
        // The file must land in the session's own directory, so a test run leaves nothing in the
        // user's documents.
        QCOMPARE(QFileInfo(*holder->path()).absolutePath(), session.dir.filePath(u"documents"_s));
        // The holder is closed and waited for while the session it works with is still there.
        runTask(holder->close());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated
// .moc file has to be included at the end, after the class; without it the program does not link.
QTEST_MAIN(TestAcceptanceProtocolCollection)
#include "tst_acceptance_protocol_collection.moc"
