// The group repository and adapter against the stand-in: how a group is
// joined from its resource, modules, sensor groups and devices, and the
// exact writes of creating, deleting and changing groups.

#include "light_management_gateway.h"

#include "infrastructure/groups/rest_group_adapter.h"
#include "infrastructure/groups/rest_group_repository.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::Group;
using test::runTask;

namespace {

// In-memory pushbuttons for the group repository. A test fills broadcast with the switches to hand
// out and reads ensured to see which switches were passed in. Nothing here creates a task module,
// so a test that joins a pushbutton has to create the module through taskModuleMapping itself.
class FakeGroupPushbuttons final : public infrastructure::GroupPushbuttons
{
public:
    core::OrderedSet<domain::BasicSwitch> broadcast;
    QStringList ensured;

    QCoro::Task<core::OrderedSet<domain::BasicSwitch>> getBroadcastSwitches() override
    {
        const core::OrderedSet<domain::BasicSwitch> answer = broadcast;
        co_return answer;
    }
    QCoro::Task<> ensureOwnTaskModuleExists(domain::BasicSwitch pushbutton) override
    {
        // Every call is recorded, repeats included, so comparing with a one-element list also
        // shows that the module was asked for only once.
        ensured.append(pushbutton.id());
        co_return;
    }
};

// One physical device that carries exactly one logical device. The repository's counts of physical
// sensors and switches rest on this link: a logical id that no physical device names adds nothing
// to them.
domain::AnyPhysicalDevice physical(const QString &id, const QString &logicalId)
{
    return domain::PhysicalDevice({.id = id, .logicalDeviceIds = {logicalId}});
}

/// The lighting stand-in with group 101 "Hall" holding lights 11 and 12
/// (12 an emergency light) and a group repository over it.
struct GroupGateway : test::LightManagementGateway
{
    // The member initialisers below have run before this body, so the fakes exist here and can be
    // filled and handed to the repository. Hall's devices appear only in its own document; the
    // list document gives just a deviceCount, so both have to be set and kept in step.
    GroupGateway()
    {
        set(u"rest/devices/lights/groups/101"_s,
            R"({"id":"101","url":"rest/devices/lights/groups/101",
            "name":"Hall","type":"dimmablegroup","deviceCount":2,"sceneCount":0,"scenes":[],"tags":[],
            "devices":[{"id":"11","type":"dimmablelight","name":"Spot 1"},
                       {"id":"12","type":"emergencylight","name":"Spot 2"}]})");
        set(u"rest/devices/lights/groups"_s, R"({"groupCount":2,"groups":[
            {"id":"101","name":"Hall","url":"rest/devices/lights/groups/101","type":"dimmablegroup","deviceCount":2},
            {"id":"102","name":"Office","url":"rest/devices/lights/groups/102","type":"colorgroup","deviceCount":0}]})");
        // Light 13 is known but belongs to no group, which leaves it free for the tests that add a
        // light. Pushbutton 32 has the scene function and serves as the switch a group must
        // refuse.
        logical->store({test::light(u"11"_s), test::light(u"12"_s), test::light(u"13"_s),
                        test::motionSensor(u"21"_s), lightSensor(u"22"_s),
                        test::pushbutton(u"31"_s),
                        test::pushbutton(u"32"_s, domain::SwitchFunction::scene)});
        // Sensors 21 and 22 and pushbutton 31 each get a physical device of their own; pushbutton
        // 32 and the lights get none. A group with both sensors and switch 31 therefore counts 2
        // physical sensors and 1 physical switch.
        physicalDevices->devices = {physical(u"p1"_s, u"21"_s), physical(u"p2"_s, u"22"_s),
                                    physical(u"p3"_s, u"31"_s)};
        // The repository shares its collaborators with the test through shared pointers, so a test
        // can change a sensor group or task module directly and then let the repository read the
        // outcome.
        repository = std::make_shared<infrastructure::RestGroupRepository>(
            infrastructure::RestGroupRepository::Collaborators{
                groups, taskModules, aggregatedGroups, logical, physicalDevices, pushbuttons,
                taskModuleMapping, scenes});
    }

    static domain::LightSensor lightSensor(const QString &id)
    {
        return domain::LightSensor(id, domain::Name::withoutValidation(id), domain::Brightness(100),
                                   domain::LightSensorType::normal);
    }

    /// Group 101 as read now.
    Group hall() { return runTask(repository->findByIds({u"101"_s})).first(); }

    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<test::FakePhysicalDeviceRepository> physicalDevices =
        std::make_shared<test::FakePhysicalDeviceRepository>();
    std::shared_ptr<FakeGroupPushbuttons> pushbuttons = std::make_shared<FakeGroupPushbuttons>();
    std::shared_ptr<infrastructure::RestGroupRepository> repository;
};

// Keeps the set's own iteration order, so comparing the text checks order as well as content. An
// empty set gives an empty string, which shows up as two spaces in a row in the describe() texts.
QString joined(const core::OrderedSet<QString> &ids)
{
    return QStringList(ids.begin(), ids.end()).join(u',');
}

// Writes each state as type=state in the order the group lists them. section(u'.', 1) drops
// everything up to the first dot of the names, so only the part after the qualifier has to match
// in the expected texts.
QString statesOf(const Group &group)
{
    QStringList states;
    for (const auto &[type, state] : group.lightFunctionStates()) {
        states.append(domain::toString(type).section(u'.', 1) + u'='
                      + domain::toString(state).section(u'.', 1));
    }
    return states.join(u' ');
}

// Flattens a group into one line so that a single comparison covers ids, counts, light values,
// colour and states. A light value the group doesn't have prints as "-", which keeps "not known"
// apart from 0; the on state prints as 1 or 0.
QString describe(const Group &group)
{
    // The first arg() call fills %1 to %6 together; each later call replaces the lowest marker
    // still left. The calls must therefore stay in the order of %7 to %13, and a new marker needs
    // its call at the matching place.
    const domain::LightParameter &parameter = group.lightParameter();
    return u"%1 '%2' lights %3 emergency %4 sensors %5 switches %6 physical %7/%8 on %9 level %10 "
           "kelvin %11 color %12 | %13"_s
               .arg(group.id(), group.name().text(), joined(group.lightIds()),
                    joined(group.emergencyLightIds()), joined(group.sensorIds()),
                    joined(group.switchIds()))
               .arg(group.numberOfPhysicalSensors())
               .arg(group.numberOfPhysicalSwitches())
               .arg(parameter.newOnState ? QString::number(parameter.newOnState->isOn) : u"-"_s)
               .arg(parameter.newBrightness ? QString::number(parameter.newBrightness->daliValue())
                                            : u"-"_s)
               .arg(parameter.newColorTemperature
                        ? QString::number(parameter.newColorTemperature->value)
                        : u"-"_s)
               .arg(group.color())
               .arg(statesOf(group));
}

/// The group with other values, the rest kept.
Group changed(const Group &group, std::function<void(Group::Fields &)> change)
{
    // Group is rebuilt from its getters, so the original stays as it was and can serve as the
    // "before" side of a comparison. A field added to Group::Fields has to be copied here too, or
    // every changed group would differ from its source in that field as well. Designated
    // initialisers must follow the declaration order of the fields.
    Group::Fields fields{.id = group.id(),
                         .name = domain::GroupName::withoutValidation(group.name().text()),
                         .lightIds = group.lightIds(),
                         .sensorIds = group.sensorIds(),
                         .switchIds = group.switchIds(),
                         .emergencyLightIds = group.emergencyLightIds(),
                         .numberOfPhysicalSensors = group.numberOfPhysicalSensors(),
                         .numberOfPhysicalSwitches = group.numberOfPhysicalSwitches(),
                         .supportedFeatures = group.supportedFeatures(),
                         .lightParameter = group.lightParameter(),
                         .lightFunctionStates = group.lightFunctionStates(),
                         .color = group.color()};
    // The callback runs on the finished copy, so it only needs to name the fields that should
    // differ.
    change(fields);
    return Group(std::move(fields));
}

} // namespace

// Every test builds its own GroupGateway, so no resource, log entry or held group passes from one
// test to the next. The usual pattern is to prepare and read first, call clearLog(), act, and then
// compare the logged requests, whose text is the verb, the path and, where there is one, the body.
class TstRestGroupRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstRefreshCompletesAndJoinsTheGroups()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);

        // Reading all groups for the first time also completes them: each group ends up with a
        // light control and a motion sensor module. The log is not cleared beforehand, because
        // those creating writes are what the test looks for.
        const auto groups = runTask(gateway.repository->findAll());

        const QStringList writes = gateway.writes();
        for (const QString &name :
             {u"automaticlightcontrol for group Hall"_s, u"motionsensorcontrol for group Hall"_s,
              u"automaticlightcontrol for group Office"_s,
              u"motionsensorcontrol for group Office"_s}) {
            // Exactly one write may mention each name, so both a missing module and one created
            // twice fail, and the message tells which name it was.
            QVERIFY2(writes.filter(name).size() == 1, qPrintable(name));
        }
        QCOMPARE(groups.size(), 2);
        // Light 12 appears among the lights and again among the emergency lights, because the
        // emergency ids are listed in addition. Both controls are unavailable as the group has no
        // sensor yet, and no colour temperature is shown as neither light is a tunable white one.
        QCOMPARE(describe(groups.first()),
                 u"101 'Hall' lights 11,12 emergency 12 sensors  switches  physical 0/0 on 0 level "
                 "200 kelvin - color -1 | motionSensorControl=unavailable "
                 "automaticLightControl=unavailable"_s);
        QCOMPARE(gateway.repository->state(), groups);
        // With the log emptied after the full read, the next two calls must get by without a
        // request: an empty id list has nothing to fetch, and the names come from the groups
        // already held.
        gateway.clearLog();

        QVERIFY(runTask(gateway.repository->findByIds({})).isEmpty());
        QCOMPARE(runTask(gateway.repository->fetchGroupNames()),
                 (QStringList{u"Hall"_s, u"Office"_s}));
        QCOMPARE(gateway.requests(), QStringList{});
    }

    void joinsSensorsSwitchesAndStates()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // The aggregated group knows the ids of its sensor groups and task modules. They are
        // optional, and the dereferences below rely on both sensor groups and the light module
        // being there.
        const auto hall = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        // Light sensor 22 is added before motion sensor 21, yet the expected text lists 21,22: the
        // order of joining does not decide the order of sensorIds.
        runTask(gateway.sensorGroups->addSensorToSensorGroup(u"22"_s, *hall->lightSensorGroupId()));
        runTask(
            gateway.sensorGroups->addSensorToSensorGroup(u"21"_s, *hall->motionSensorGroupId()));
        runTask(
            gateway.taskModuleMapping->createSwitchRelatedTaskModule(test::pushbutton(u"31"_s)));
        runTask(hall->addSwitch(test::pushbutton(u"31"_s)));
        // Only the light control module is activated, so the two controls end up different. Both
        // have their sensor, which makes them available, but the motion control stays unconfigured
        // while the light control reads active.
        runTask(gateway.taskModules->activateTaskModule(*hall->lightSensorTaskModuleId()));

        QCOMPARE(
            describe(gateway.hall()),
            u"101 'Hall' lights 11,12 emergency 12 sensors 21,22 switches 31 physical 2/1 on 0 "
            "level 200 kelvin - color -1 | motionSensorControl=unconfigured "
            "automaticLightControl=active"_s);
        // Device 31 was linked to Hall above, so one group is found; 99 belongs to no group and
        // gives an empty result, not an error.
        QCOMPARE(runTask(gateway.repository->findByDeviceId(u"31"_s)).size(), 1);
        QCOMPARE(runTask(gateway.repository->findByDeviceId(u"99"_s)).size(), 0);
        // This lookup is no task and answers at once from the groups the repository holds, so it
        // has to come after hall() has read the group with light sensor 22.
        QCOMPARE(gateway.repository->findByRequiredFeatures({domain::DeviceFeature::lightSensing})
                     .size(),
                 1);
    }

    void aRunningLightControlIsUnavailableWithoutDimmableLights()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // Both lights of Hall are stored again under their ids as plain on/off lights, which
        // leaves the group with nothing that can be dimmed.
        gateway.logical->store({test::light(u"11"_s, domain::LightType::onOffLight),
                                test::light(u"12"_s, domain::LightType::onOffLight)});
        const auto hall = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        runTask(gateway.sensorGroups->addSensorToSensorGroup(u"22"_s, *hall->lightSensorGroupId()));
        // Sensor and active module are both in place, which is otherwise enough for the state
        // active. The kind of lights is thus what turns it into unavailable.
        runTask(gateway.taskModules->activateTaskModule(*hall->lightSensorTaskModuleId()));

        QVERIFY2(statesOf(gateway.hall()).contains(u"automaticLightControl=unavailable"_s),
                 qPrintable(statesOf(gateway.hall())));
    }

    // Each row replaces one resource of group 101 and names the piece of the describe() text that
    // must result. Rows for the level use the levelcontrol resource below the group, the others
    // the group document itself.
    void readsValuesAsTheGatewayHoldsThem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        const QString group = u"rest/devices/lights/groups/101"_s;
        // The marker takes the whole tags array, so each row decides both whether there is a
        // colour tag and how it is written.
        const QString information =
            uR"({"id":"101","name":"Hall","devices":[{"id":"11","type":"dimmablelight"}],"tags":%1})"_s;
        QTest::newRow("no colour tag") << group << information.arg(u"[]"_s) << u"color -1"_s;
        // A tag whose value can't be read as a colour counts as no colour, just like a missing
        // tag, and gives -1.
        QTest::newRow("a colour that is no number")
            << group << information.arg(uR"(["color: blue"])"_s) << u"color -1"_s;
        // Six hex digits carry no top byte, so 255 is put in front: #102030 becomes 0xFF102030,
        // which is 4279246896 in decimal.
        QTest::newRow("#RRGGBB reads with the top byte 255")
            << group << information.arg(u"[\"color: #102030\"]"_s) << u"color 4279246896"_s;
        // White becomes 0xFFFFFFFF, which is 4294967295. Held in a signed 32-bit integer the same
        // bits would be -1, the mark for "no colour", so this row fails if the value is ever
        // narrowed.
        QTest::newRow("white stays a colour")
            << group << information.arg(u"[\"color: #FFFFFF\"]"_s) << u"color 4294967295"_s;
        // The tag is also understood with an equals sign and a decimal number. 4278255360 is
        // 0xFF00FF00 and is taken as it stands, with no top byte added.
        QTest::newRow("decimal colour")
            << group << information.arg(uR"(["color=4278255360"])"_s) << u"color 4278255360"_s;
        // The expected text ends in a space so that it matches the whole number: "level 85 " would
        // not be found in a text with level 850.
        QTest::newRow("level 40 reads as 85")
            << group + u"/levelcontrol"_s << uR"({"level":40})"_s << u"level 85 "_s;
        // The highest DALI level is 254, so a 255 from the gateway is brought down to it.
        QTest::newRow("level 255 reads as 254")
            << group + u"/levelcontrol"_s << uR"({"level":255})"_s << u"level 254 "_s;
    }
    void readsValuesAsTheGatewayHoldsThem()
    {
        QFETCH(QString, path);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // The replacement comes after the start and before the first hall(), so the repository
        // meets the changed document on its first read of the group.
        gateway.set(path, document.toUtf8().constData());

        QVERIFY2(describe(gateway.hall()).contains(expected), qPrintable(describe(gateway.hall())));
    }

    // Rounding goes to the nearest 50 with halves upwards. 3025 is 60.5 steps and becomes 61 steps
    // or 3050, while 3024 is 60.48 steps and becomes 3000. 2725 is 54.5 steps and becomes 2750;
    // rounding halves to the even step would give 2700.
    void roundsTheColourTemperatureToFifty_data()
    {
        QTest::addColumn<int>("kelvin");
        QTest::addColumn<int>("read");
        QTest::newRow("3025 up") << 3025 << 3050;
        QTest::newRow("3024 down") << 3024 << 3000;
        QTest::newRow("2725 up") << 2725 << 2750;
    }
    void roundsTheColourTemperatureToFifty()
    {
        QFETCH(int, kelvin);
        QFETCH(int, read);
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // Light 11 has to be a tunable white light here, since with the plain lights of
        // GroupGateway the group shows no colour temperature at all.
        gateway.logical->store({domain::Light(u"11"_s, domain::Name::withoutValidation(u"11"_s),
                                              domain::LightType::tunableWhiteLight)});
        gateway.standIn->setResource(
            u"rest/devices/lights/groups/101/colorcontrol"_s,
            {{"colorTemperature", {{"minimum", 2700}, {"maximum", 6500}, {"value", kelvin}}}});

        const auto temperature = gateway.hall().lightParameter().newColorTemperature;
        // Only the value is rounded; the limits 2700 and 6500 come through as the resource gives
        // them. The optional on the right also makes a missing temperature fail.
        QCOMPARE(temperature, std::optional(domain::ColorTemperature{read, 2700, 6500}));
    }

    void automaticColourIsTheHighestHclState()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        gateway.logical->store({domain::Light(u"11"_s, domain::Name::withoutValidation(u"11"_s),
                                              domain::LightType::tunableWhiteLight)});
        // Without an HCL module the state is missing from the list altogether, unlike the light
        // and motion controls, which are listed as unavailable.
        QVERIFY(!statesOf(gateway.hall()).contains(u"automaticColorControl"_s));
        const auto hall = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        // Gives the group its first HCL module, which the test never activates. The second one
        // below is linked to the same group and activated, so the two modules differ in state and
        // the group must show the higher one, active.
        runTask(hall->addHclIfNecessary(true));
        const QString second =
            runTask(gateway.taskModules->createTaskModule(u"colorsequencer"_s, u"HCL 2"_s));
        runTask(gateway.taskModules->addOutputGroupToTaskModule(second, u"101"_s));
        runTask(gateway.taskModules->activateTaskModule(second));

        QVERIFY2(statesOf(gateway.hall()).contains(u"automaticColorControl=active"_s),
                 qPrintable(statesOf(gateway.hall())));
    }

    void broadcastSwitchesJoinAGroupWithoutOwnSwitches()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        gateway.pushbuttons->broadcast = {test::pushbutton(u"31"_s), test::pushbutton(u"33"_s)};
        // Filling the fake's broadcast set is not enough: as long as the broadcast module does not
        // have the group as an output, Hall lists no switches.
        QCOMPARE(joined(gateway.hall().switchIds()), QString());
        runTask(gateway.taskModuleMapping->createSwitchRelatedTaskModule(
            test::pushbutton(u"broadcast"_s)));
        // The module can be looked up only after it was created just above; the result is
        // dereferenced without a check.
        const QString module = gateway.taskModuleMapping->getBroadcastSwitchTaskModule()->id();
        runTask(gateway.taskModules->addOutputGroupToTaskModule(module, u"101"_s));

        const Group hall = gateway.hall();
        QCOMPARE(joined(hall.switchIds()), u"31,33"_s);
        // Both broadcast switches are listed, but only 31 has a physical device (p3). Switch 33
        // has none, so the count is 1 and not 2.
        QCOMPARE(hall.numberOfPhysicalSwitches(), 1);
    }

    void anUnchangedGroupIsNotWritten()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const Group hall = gateway.hall();
        // The log is cleared after hall(), as the first read may itself write, for example to
        // create modules, and such writes must not count against update().
        gateway.clearLog();

        QCOMPARE(describe(runTask(gateway.repository->update(hall))), describe(hall));
        // Only writes are ruled out; update() may still read.
        QCOMPARE(gateway.writes(), QStringList{});
    }

    void aColourOnlyEditIsOneTagWrite()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        // The light sensor lifts the light control from unavailable to unconfigured. With the
        // control unavailable, a change to the group also switches the automatic modules off, and
        // the colour write would no longer be the only one.
        runTask(gateway.sensorGroups->addSensorToSensorGroup(u"22"_s,
                                                             *aggregated->lightSensorGroupId()));
        const Group hall = gateway.hall();
        QVERIFY(statesOf(hall).contains(u"automaticLightControl=unconfigured"_s));
        gateway.clearLog();

        const Group wanted = changed(hall, [](Group::Fields &f) { f.color = 0xFF00FF00; });
        const Group written = runTask(gateway.repository->update(wanted));

        // 0xFF00FF00 goes out as the decimal 4278255360 in a tag. Nothing else of the group is
        // sent, because nothing else differs.
        QCOMPARE(gateway.writes(),
                 QStringList{
                     uR"(POST rest/devices/lights/groups/101 {"tags":["color: 4278255360"]})"_s});
        // The group is read again in the course of the update. The two checks below then show that
        // both the returned group and the one held by the repository carry the new colour.
        QVERIFY(gateway.requests().contains(u"GET rest/devices/lights/groups/101"_s));
        QCOMPARE(written.color(), 0xFF00FF00);
        QCOMPARE(gateway.repository->getById(u"101"_s)->color(), 0xFF00FF00);
    }

    void writesTheDifferencesInOrder()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const Group hall = gateway.hall();
        // The id is fetched before clearLog(), so whatever requests the lookup causes stay out of
        // the writes compared below.
        const QString lightModule =
            *runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s))->lightSensorTaskModuleId();
        gateway.clearLog();

        // Five attributes change at once, and the writes must come out as name, colour tag, new
        // light, on/off and level. The level 150 is sent as it is, without a conversion.
        const Group wanted = changed(hall, [](Group::Fields &f) {
            f.name = domain::GroupName::withoutValidation(u"Foyer"_s);
            f.color = 5;
            f.lightIds.insert(u"13"_s);
            f.lightParameter.newOnState = domain::OnState{true};
            f.lightParameter.newBrightness = domain::Brightness(150);
        });
        runTask(gateway.repository->applyChangedAttributes(hall, wanted));

        const QStringList writes = gateway.writes();
        QCOMPARE(
            writes.mid(0, 5),
            (QStringList{
                uR"(PUT rest/devices/lights/groups/101 {"name":"Foyer"})"_s,
                uR"(POST rest/devices/lights/groups/101 {"tags":["color: 5"]})"_s,
                uR"(POST rest/devices/lights/groups/101 {"deviceUrl":"/rest/devices/lights/13"})"_s,
                uR"(PUT rest/devices/lights/groups/101/onoff {"on":true})"_s,
                uR"(PUT rest/devices/lights/groups/101/levelcontrol {"level":150})"_s}));
        // The automatic light control is unavailable (no light sensor): all
        // automatic modules are switched off, the light control first.
        QCOMPARE(
            writes.mid(5, 1),
            QStringList{uR"(PUT rest/devices/taskmodules/%1 {"active":false})"_s.arg(lightModule)});
        // Five attribute writes plus one switch-off for each of the two automatic modules make
        // seven, so this also rules out any further write.
        QCOMPARE(writes.size(), 7);
        QCOMPARE(gateway.repository->getById(u"101"_s)->name().text(), u"Foyer"_s);
    }

    void aSceneSwitchCannotJoin()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const Group hall = gateway.hall();
        gateway.clearLog();
        // The valid light 13 is changed together with the refused switch 32 to show how far the
        // work gets before it fails.
        const Group wanted = changed(hall, [](Group::Fields &f) {
            f.lightIds.insert(u"13"_s);
            f.switchIds.insert(u"32"_s);
        });

        QString message;
        // runTask passes on the exception the task ended with. If none is thrown, message stays
        // empty and the comparison below fails, so the missing refusal is noticed.
        try {
            runTask(gateway.repository->applyChangedAttributes(hall, wanted));
        } catch (const std::invalid_argument &error) {
            message = QString::fromUtf8(error.what());
        }

        QCOMPARE(message, u"BasicSwitch(32) is not configured as group switch"_s);
        // The change is not all or nothing: light 13 has already been added when the switch is
        // refused, and that write stays. For the switch itself nothing is sent.
        QCOMPARE(
            gateway.writes(),
            QStringList{
                uR"(POST rest/devices/lights/groups/101 {"deviceUrl":"/rest/devices/lights/13"})"_s});
    }

    void aTouchDimSwitchGetsItsOwnModuleFirst()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // The fake only notes the request for a module and creates none, so the test provides the
        // module that links pushbutton 31 to the group.
        runTask(
            gateway.taskModuleMapping->createSwitchRelatedTaskModule(test::pushbutton(u"31"_s)));
        const Group hall = gateway.hall();
        const Group wanted = changed(hall, [](Group::Fields &f) { f.switchIds.insert(u"31"_s); });

        runTask(gateway.repository->applyChangedAttributes(hall, wanted));

        QCOMPARE(gateway.pushbuttons->ensured, QStringList{u"31"_s});
        QCOMPARE(joined(gateway.repository->getById(u"101"_s)->switchIds()), u"31"_s);
    }

    void aNewLightSensorsModuleGetsInactiveMemoriesThenLeavesWithoutALightBatch()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        runTask(gateway.aggregatedGroups->findAll());
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        const QString module = *aggregated->lightSensorTaskModuleId();
        const QString sensorGroup = *aggregated->lightSensorGroupId();
        // The group has scenes 201 and 202, but the light control module knows only 202. Joining
        // the sensor must therefore add just 201 to the module.
        runTask(gateway.groups->addScene(u"101"_s, u"201"_s));
        runTask(gateway.groups->addScene(u"101"_s, u"202"_s));
        runTask(gateway.taskModules->addScene(module, u"202"_s));
        const Group hall = gateway.hall();
        gateway.clearLog();

        const Group withSensor =
            changed(hall, [](Group::Fields &f) { f.sensorIds.insert(u"22"_s); });
        runTask(gateway.repository->applyChangedAttributes(hall, withSensor));

        const QStringList added = gateway.writes();
        // First the sensor joins its sensor group, then the module gets the missing scene, and
        // last that scene's memory is set to inactive. The memory write names scene 201 and so
        // follows the write that adds it. Scene 202, already there, is not touched.
        QCOMPARE(
            added.mid(0, 3),
            (QStringList{
                uR"(POST rest/devices/controls/sensors/groups/%1 {"deviceUrl":"/rest/devices/controls/sensors/22"})"_s
                    .arg(sensorGroup),
                uR"(POST rest/devices/taskmodules/%1 {"sceneUrl":"/rest/devices/scenes/201"})"_s
                    .arg(module),
                uR"(PUT rest/devices/taskmodules/%1 {"scene":{"id":"201","sceneMemory":{"active":false}}})"_s
                    .arg(module)}));
        // The wanted group still shows the light control unavailable, which
        // switches the automatic modules off.
        QCOMPARE(added.mid(3),
                 (QStringList{uR"(PUT rest/devices/taskmodules/%1 {"active":false})"_s.arg(module),
                              uR"(PUT rest/devices/taskmodules/%1 {"active":false})"_s.arg(
                                  *aggregated->motionSensorTaskModuleId())}));
        // Taken from what the repository holds, without a new read, so it shows that the sensor
        // was stored there and gives the "before" side for the removal.
        const Group stored = *gateway.repository->getById(u"101"_s);
        QCOMPARE(joined(stored.sensorIds()), u"22"_s);
        gateway.clearLog();

        const Group without = changed(stored, [](Group::Fields &f) { f.sensorIds = {}; });
        runTask(gateway.repository->applyChangedAttributes(stored, without));
        QCOMPARE(gateway.writes().first(),
                 u"DELETE rest/devices/controls/sensors/groups/%1?deviceId=22"_s.arg(sensorGroup));
        // Taking the sensor out must not send light values: no write may go to the group's path or
        // anything below it, such as onoff or levelcontrol.
        QVERIFY(gateway.writes().filter(u"rest/devices/lights/groups/101"_s).isEmpty());
    }

    void devicesJoinAndLeaveSwitchesFirstThenLightThenMotionSensors()
    {
        // Whatever the order of the logical devices (here motion sensor 21
        // before light sensor 22 before pushbutton 31), the aggregated group
        // is written switches first, then light sensors, then motion sensors.
        GroupGateway gateway;
        QVERIFY(gateway.started);
        runTask(
            gateway.taskModuleMapping->createSwitchRelatedTaskModule(test::pushbutton(u"31"_s)));
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        // The module exists only since the call above. Its id and the two sensor group ids are
        // collected before the log is cleared, to fill the expected writes.
        const QString touchDim =
            gateway.taskModuleMapping->getTaskModulesBySwitchId(u"31"_s).front().id();
        const QString lightGroup = *aggregated->lightSensorGroupId();
        const QString motionGroup = *aggregated->motionSensorGroupId();
        const Group hall = gateway.hall();
        gateway.clearLog();

        // The local name joined hides the helper function of the same name for the rest of this
        // test.
        const Group joined = changed(hall, [](Group::Fields &f) {
            f.sensorIds = {u"21"_s, u"22"_s};
            f.switchIds = {u"31"_s};
        });
        runTask(gateway.repository->applyChangedAttributes(hall, joined));
        // Keeps just the writes that make a device a member: an outputUrl sent to the pushbutton's
        // module, or a post to a sensor group. Switch-offs and other writes in between are
        // dropped, so only the order of joining is compared.
        const QRegularExpression membership(
            u"^(POST rest/devices/taskmodules/%1 .*outputUrl|POST rest/devices/controls/sensors/groups/)"_s
                .arg(touchDim));
        QCOMPARE(
            gateway.writes().filter(membership),
            (QStringList{
                uR"(POST rest/devices/taskmodules/%1 {"outputUrl":"/rest/devices/lights/groups/101"})"_s
                    .arg(touchDim),
                uR"(POST rest/devices/controls/sensors/groups/%1 {"deviceUrl":"/rest/devices/controls/sensors/22"})"_s
                    .arg(lightGroup),
                uR"(POST rest/devices/controls/sensors/groups/%1 {"deviceUrl":"/rest/devices/controls/sensors/21"})"_s
                    .arg(motionGroup)}));

        const Group stored = *gateway.repository->getById(u"101"_s);
        gateway.clearLog();
        // The first reading of Hall, without sensors and switches, serves as the wanted state, so
        // this call takes all three devices out again.
        runTask(gateway.repository->applyChangedAttributes(stored, hall));
        // Leaving is logged in two forms: a module's output follows the path after a space, a
        // sensor's deviceId is part of the query. The pattern has to cover both.
        const QRegularExpression leaving(
            u"^DELETE rest/devices/(taskmodules/%1 outputId|controls/sensors/groups/)"_s.arg(
                touchDim));
        QCOMPARE(
            gateway.writes().filter(leaving),
            (QStringList{
                u"DELETE rest/devices/taskmodules/%1 outputId=101"_s.arg(touchDim),
                u"DELETE rest/devices/controls/sensors/groups/%1?deviceId=22"_s.arg(lightGroup),
                u"DELETE rest/devices/controls/sensors/groups/%1?deviceId=21"_s.arg(motionGroup)}));
    }

    void createAnswersBeforeTheBackgroundRefresh()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);

        const Group created =
            runTask(gateway.repository->create(Group::createNew(u"Lobby"_s, 0xFF00FF00)));

        // A new group takes two writes, as the first carries only the name and the colour tag
        // needs the id the gateway returns. Only these two are compared, because refreshing the
        // group may write more.
        QCOMPARE(gateway.writes().mid(0, 2),
                 (QStringList{
                     uR"(POST rest/devices/lights/groups {"name":"Lobby"})"_s,
                     uR"(POST rest/devices/lights/groups/%1 {"tags":["color: 4278255360"]})"_s.arg(
                         created.id())}));
        // On state, level and colour temperature are "-" and the list of states is empty: the
        // returned group holds what was asked for, not values read from the gateway.
        QCOMPARE(describe(created),
                 u"%1 'Lobby' lights  emergency  sensors  switches  physical 0/0 on - level - "
                 "kelvin - color 4278255360 | "_s.arg(created.id()));
        // The new group is not held yet at this point. It turns up once the refresh has run, so
        // this check has to stay ahead of runUntil, which lets the pending work go on.
        QVERIFY(!gateway.repository->getById(created.id()));
        QVERIFY(
            test::runUntil([&] { return gateway.repository->getById(created.id()).has_value(); }));
    }

    void deleteRemovesModulesThenTheGroup()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        // Both groups are loaded first; otherwise the final check, that only 101 is left, would
        // say little about the removal of 102.
        runTask(gateway.repository->findAll());
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"102"_s));
        gateway.clearLog();

        runTask(gateway.repository->delete_(u"102"_s));

        // For each control the task module goes before its sensor group, the light control pair
        // before the motion sensor pair, and the group itself comes last.
        QCOMPARE(gateway.writes(), (QStringList{u"DELETE rest/devices/taskmodules/"_s
                                                    + *aggregated->lightSensorTaskModuleId(),
                                                u"DELETE rest/devices/controls/sensors/groups/"_s
                                                    + *aggregated->lightSensorGroupId(),
                                                u"DELETE rest/devices/taskmodules/"_s
                                                    + *aggregated->motionSensorTaskModuleId(),
                                                u"DELETE rest/devices/controls/sensors/groups/"_s
                                                    + *aggregated->motionSensorGroupId(),
                                                u"DELETE rest/devices/lights/groups/102"_s}));
        QCOMPARE(gateway.repository->ids(), core::OrderedSet<QString>{u"101"_s});
    }

    void deactivatesTheAutomaticControlsLightControlFirst()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const Group hall = gateway.hall();
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        gateway.clearLog();
        // The new name is a marker: the call must not send it, yet it shows afterwards whether the
        // repository took over the group it was given.
        const Group renamed = changed(hall, [](Group::Fields &f) {
            f.name = domain::GroupName::withoutValidation(u"Foyer"_s);
        });

        runTask(gateway.repository->deactivateGroupsAutomaticControls({renamed}));

        QCOMPARE(gateway.writes(),
                 (QStringList{uR"(PUT rest/devices/taskmodules/%1 {"active":false})"_s.arg(
                                  *aggregated->lightSensorTaskModuleId()),
                              uR"(PUT rest/devices/taskmodules/%1 {"active":false})"_s.arg(
                                  *aggregated->motionSensorTaskModuleId())}));
        // The passed group replaces the held one as it is, so a caller should hand over groups
        // whose other values are current.
        QCOMPARE(gateway.repository->getById(u"101"_s)->name().text(), u"Foyer"_s);
    }

    void lightParametersGoInOneBatch()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        const Group hall = gateway.hall();
        gateway.clearLog();
        const Group bright = changed(hall, [](Group::Fields &f) {
            f.lightParameter.newBrightness = domain::Brightness(254);
        });

        runTask(gateway.repository->updateGroupsLightParameters({bright}));

        // All requests count here, not just writes, so the brightness takes a single batch with no
        // reading back. The new value the repository holds comes from the group passed in.
        QCOMPARE(gateway.requests().size(), 1);
        QCOMPARE(gateway.repository->getById(u"101"_s)->lightParameter().newBrightness,
                 std::optional(domain::Brightness(254)));
    }

    void reloadDropsAndRereadsTheGroups()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        runTask(gateway.repository->findAll());
        gateway.set(u"rest/devices/lights/groups/102"_s,
                    R"({"id":"102","name":"Office","tags":["color: 7"],"devices":[]})");
        gateway.clearLog();

        runTask(gateway.repository->reloadGroups({u"102"_s}));

        QVERIFY(gateway.requests().contains(u"GET rest/devices/lights/groups/102"_s));
        QCOMPARE(gateway.repository->getById(u"102"_s)->color(), 7);
    }

    void theAdapterReadsLiveValues()
    {
        GroupGateway gateway;
        QVERIFY(gateway.started);
        infrastructure::RestGroupAdapter adapter(gateway.sensorGroups, gateway.aggregatedGroups,
                                                 gateway.repository);
        const Group hall = gateway.hall();
        const auto aggregated = runTask(gateway.aggregatedGroups->findByGroupId(u"101"_s));
        const QString module = *aggregated->lightSensorTaskModuleId();
        const QString sensorGroup =
            u"rest/devices/controls/sensors/groups/"_s + *aggregated->lightSensorGroupId();
        // The reading 420 and the calculated nominal value 380 are put into the light control
        // module, where the adapter finds the pair it returns, measured value first.
        runTask(gateway.taskModules->updateRaw(
            module, {{"inputMeasureValue", 420},
                     {"specificParameters", {{"calculatedNominalValue", {{"value", 380}}}}}}));
        gateway.standIn->setResource(sensorGroup,
                                     {{"id", aggregated->lightSensorGroupId()->toStdString()},
                                      {"name", "lux"},
                                      {"type", "lightsensorgroup"},
                                      {"deviceCount", 0},
                                      {"measureValue", 512}});
        gateway.clearLog();

        QCOMPARE(runTask(adapter.getCurrentSensorValueForGroup(hall)), (std::pair{420, 380}));
        QCOMPARE(runTask(adapter.lightSensorGroupValueForGroup(hall)), std::optional(512));
        QCOMPARE(runTask(adapter.lightSensorGroupValueForGroup(hall)), std::optional(512));
        // Two calls must lead to two reads of the sensor group, which shows that the value is
        // fetched each time and not remembered.
        QCOMPARE(gateway.requests().filter(u"GET "_s + sensorGroup).size(), 2);
    }
};

// Runs the tests with a QCoreApplication, which gives them an event loop but needs no display. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstRestGroupRepository)
#include "tst_rest_group_repository.moc"
