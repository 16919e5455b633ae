/*
 * Checks how a Group keeps its device ids, supported features and light parameter in step with
 * each other, and how the repository and GroupService build on that. Group operations return a
 * changed copy, so a test can compare the state before and after. The repository fake finds groups
 * by device id from the groups last set. GroupService moves devices by writing the group they
 * leave before the group they join, and the tests read this order from the writes the fake
 * recorded.
 */
#include "domain/domain_error.h"
#include "domain/groups/group.h"
#include "domain/groups/group_service.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using test::light;
using test::motionSensor;
using test::pushbutton;

using Devices = std::vector<AnyLogicalDevice>;
Q_DECLARE_METATYPE(Devices)
Q_DECLARE_METATYPE(orbilume::domain::FeatureSet)
Q_DECLARE_METATYPE(orbilume::domain::LightParameter)

namespace {

// All three fields are filled, so a value that a group has no feature for shows up as a dropped
// field.
const LightParameter kFullParameter{OnState{true}, Brightness(200),
                                    ColorTemperature{3000, 2700, 6500}};

/// A stored group holding the devices, with the features they give it.
Group grouped(const QString &id, const Devices &devices, const LightParameter &parameter = {})
{
    // The devices have to be added before the parameter is set, because setLightParameter keeps
    // only values the group supports at that moment. In the reverse order the still empty group
    // would drop them.
    return Group(Group::Fields{.id = id, .name = GroupName::withoutValidation(id)})
        .addDevices({}, devices)
        .setLightParameter(parameter);
}

} // namespace

class TestGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // createNew refuses a name made of blanks, while the unchecked variant accepts it and ends up
    // with an empty text. Either way the colour is -1 unless one is passed.
    void creation()
    {
        QVERIFY_THROWS_EXCEPTION(DomainErrorException, Group::createNew(QStringLiteral("   ")));
        const Group unchecked = Group::createNewWithoutValidation(QStringLiteral("   "));
        QCOMPARE(unchecked.name().text(), QString());
        QCOMPARE(unchecked.color(), -1);
        QCOMPARE(unchecked.id(), Entity::emptyId());
        QCOMPARE(Group::createNew(QStringLiteral("Hall"), 7).color(), 7);
    }

    // e1 is listed both as a light and as an emergency light, so of the two light ids only l1
    // counts as assigned.
    void countersAndEmergencyLights()
    {
        Group::Fields fields{.id = QStringLiteral("g"),
                             .name = GroupName::withoutValidation(QStringLiteral("g")),
                             .lightIds = {QStringLiteral("l1"), QStringLiteral("e1")},
                             .emergencyLightIds = {QStringLiteral("e1")},
                             .numberOfPhysicalSensors = 2};
        const Group group(fields);
        QCOMPARE(group.numberOfAssignedLights(), 1);
        QCOMPARE(group.lightIdsWithoutEmergencyLights(),
                 core::OrderedSet<QString>{QStringLiteral("l1")});
        // The number of physical sensors takes no part in equality: a group with 5 still equals
        // the one built with 2.
        fields.numberOfPhysicalSensors = 5;
        QCOMPARE(Group(fields), group);
    }

    // Each row takes devices out of a group that was given the full parameter and states what must
    // remain. Features follow from the devices still present, so a light value survives as long as
    // one remaining light supports it.
    void featureTrimming_data()
    {
        QTest::addColumn<Devices>("members");
        QTest::addColumn<Devices>("removed");
        QTest::addColumn<FeatureSet>("features");
        QTest::addColumn<LightParameter>("parameter");
        const Devices tunableAndDimmable{light(QStringLiteral("tw"), LightType::tunableWhiteLight),
                                         light(QStringLiteral("dim"))};
        // The on/off light left behind supports no brightness, so the level of 200 is cleared and
        // the on state stays.
        QTest::newRow("last dimmable light leaves: brightness goes")
            << Devices{light(QStringLiteral("dim")),
                       light(QStringLiteral("on"), LightType::onOffLight)}
            << Devices{light(QStringLiteral("dim"))} << FeatureSet{DeviceFeature::onoff}
            << LightParameter{OnState{true}, std::nullopt, std::nullopt};
        // Only the tunable light supported a colour temperature, so that value goes, while the
        // remaining light keeps dimmable and with it the level of 200.
        QTest::newRow("another dimmable light stays: brightness stays")
            << tunableAndDimmable
            << Devices{light(QStringLiteral("tw"), LightType::tunableWhiteLight)}
            << FeatureSet{DeviceFeature::onoff, DeviceFeature::dimmable}
            << LightParameter{OnState{true}, Brightness(200), std::nullopt};
        // Without a light even the on state has nothing to apply to, so the parameter ends up
        // empty.
        QTest::newRow("only a sensor remains: every light value goes")
            << Devices{light(QStringLiteral("tw"), LightType::tunableWhiteLight),
                       motionSensor(QStringLiteral("m"))}
            << Devices{light(QStringLiteral("tw"), LightType::tunableWhiteLight)}
            << FeatureSet{DeviceFeature::motionSensing} << LightParameter{};
        // The light values rest on the tunable light, which stays, so the colour temperature of
        // 3000 survives together with its limits.
        QTest::newRow("removing a switch keeps the features")
            << Devices{light(QStringLiteral("tw"), LightType::tunableWhiteLight),
                       pushbutton(QStringLiteral("s"))}
            << Devices{pushbutton(QStringLiteral("s"))}
            << FeatureSet{DeviceFeature::onoff, DeviceFeature::dimmable, DeviceFeature::wwcw}
            << kFullParameter;
    }
    void featureTrimming()
    {
        QFETCH(Devices, members);
        QFETCH(Devices, removed);
        QFETCH(FeatureSet, features);
        QFETCH(LightParameter, parameter);
        const Group group = grouped(QStringLiteral("g"), members, kFullParameter);
        // The current members are passed along with the removed ones so that the features can be
        // worked out again from the devices that are left.
        const Group trimmed = group.removeDevices(members, removed);
        QCOMPARE(trimmed.supportedFeatures(), features);
        QCOMPARE(trimmed.lightParameter(), parameter);
        for (const AnyLogicalDevice &device : removed) {
            QVERIFY(!trimmed.deviceIds().contains(device.id()));
        }
    }

    // Setting a parameter merges it into the present one: an empty field keeps the old value and
    // an unsupported field is ignored. Starting from off and 100, the change to 150 and 5000 gives
    // off and 150, because the group has no light with a colour temperature.
    void lightParameterTakesOnlySupportedValues()
    {
        const Group dimmable =
            grouped(QStringLiteral("g"), {light(QStringLiteral("dim"))},
                    {OnState{false}, Brightness(100), ColorTemperature{4000, 0, 0}});
        QCOMPARE(dimmable.lightParameter(),
                 (LightParameter{OnState{false}, Brightness(100), std::nullopt}));
        const Group changed = dimmable.setLightParameter(
            {std::nullopt, Brightness(150), ColorTemperature{5000, 0, 0}});
        QCOMPARE(changed.lightParameter(),
                 (LightParameter{OnState{false}, Brightness(150), std::nullopt}));
    }

    // Stopping lowers an active function to configured, but must not raise an unconfigured one to
    // that state.
    void deactivatingAutomaticControls()
    {
        Group::Fields fields{
            .id = QStringLiteral("g"),
            .name = GroupName::withoutValidation(QStringLiteral("g")),
            .lightFunctionStates = {
                {LightFunctionType::motionSensorControl, LightFunctionState::active},
                {LightFunctionType::automaticLightControl, LightFunctionState::unconfigured}}};
        const Group running(fields);
        const Group stopped = running.deactivateAllAutomaticControls();
        QVERIFY(stopped.lightFunctionStates().value(LightFunctionType::motionSensorControl)
                == LightFunctionState::configured);
        QVERIFY(stopped.lightFunctionStates().value(LightFunctionType::automaticLightControl)
                == LightFunctionState::unconfigured);
        // The original group must still report the function as active, since the change is made on
        // a copy.
        QVERIFY(running.lightFunctionStates().value(LightFunctionType::motionSensorControl)
                == LightFunctionState::active);
    }

    // Setting the groups again must replace the earlier lookup entries: s first leads to A and B,
    // and once A has lost it, to B alone.
    void indexFollowsTheState()
    {
        test::FakeGroupRepository repository;
        const Group a = grouped(QStringLiteral("A"),
                                {light(QStringLiteral("l")), pushbutton(QStringLiteral("s"))});
        const Group b = grouped(QStringLiteral("B"), {pushbutton(QStringLiteral("s"))});
        repository.setGroups({a, b});
        QCOMPARE(repository.getByDeviceId(QStringLiteral("s")).size(), 2);
        // The unknown id x is passed over and does not spoil the result for l.
        QCOMPARE(repository.getByDeviceIds({QStringLiteral("l"), QStringLiteral("x")}),
                 core::OrderedSet<Group>{a});

        const Group aWithoutSwitch = a.removeDevices({}, {pushbutton(QStringLiteral("s"))});
        repository.setGroups({aWithoutSwitch, b});
        QCOMPARE(repository.getByDeviceId(QStringLiteral("s")), core::OrderedSet<Group>{b});
        QCOMPARE(repository.getByDeviceId(QStringLiteral("l")),
                 core::OrderedSet<Group>{aWithoutSwitch});
        QVERIFY(repository.getByDeviceId(QStringLiteral("unknown")).isEmpty());
    }

    void movingDevicesWritesSourceThenTarget()
    {
        auto groups = std::make_shared<test::FakeGroupRepository>();
        auto devices = std::make_shared<test::FakeLogicalDeviceRepository>();
        const Devices inA{light(QStringLiteral("l1")), light(QStringLiteral("l2")),
                          motionSensor(QStringLiteral("m"))};
        // The service is handed only the target and the devices to move, so what else it needs to
        // know about A has to come from the two repositories.
        devices->store(inA);
        const Group a = grouped(QStringLiteral("A"), inA);
        const Group b = grouped(QStringLiteral("B"), {});
        groups->setGroups({a, b});
        GroupService service(groups, devices);

        const auto written = test::runTask(service.moveDevicesToGroup(
            b, {light(QStringLiteral("l1")), motionSensor(QStringLiteral("m"))}));

        // One write per group, source first. If the second write failed, a moved light would be in
        // neither group rather than in both.
        QCOMPARE(groups->writes.size(), size_t(2));
        QCOMPARE(groups->writes[0].id(), QStringLiteral("A"));
        QCOMPARE(groups->writes[1].id(), QStringLiteral("B"));
        QCOMPARE(written, (core::OrderedSet<Group>{groups->writes[0], groups->writes[1]}));
        // Lights and sensors are treated differently: the light l1 leaves A, so only l2 remains,
        // while the motion sensor stays in A and is added to B as well.
        QCOMPARE(groups->writes[0].lightIds(), core::OrderedSet<QString>{QStringLiteral("l2")});
        QVERIFY(groups->writes[0].sensorIds().contains(QStringLiteral("m")));
        QCOMPARE(groups->writes[1].deviceIds(),
                 (core::OrderedSet<QString>{QStringLiteral("l1"), QStringLiteral("m")}));
    }

    // A is the source and is written first, so its failure must also keep B from being written.
    // Otherwise l1 would be listed in both groups.
    void aFailingSourceWriteStopsTheMove()
    {
        auto groups = std::make_shared<test::FakeGroupRepository>();
        auto devices = std::make_shared<test::FakeLogicalDeviceRepository>();
        devices->store({light(QStringLiteral("l1"))});
        groups->setGroups({grouped(QStringLiteral("A"), {light(QStringLiteral("l1"))}),
                           grouped(QStringLiteral("B"), {})});
        groups->failWriteOf = QStringLiteral("A");
        GroupService service(groups, devices);
        QVERIFY_THROWS_EXCEPTION(DomainErrorException, test::runTask(service.moveDevicesToGroup(
                                                           *groups->getById(QStringLiteral("B")),
                                                           {light(QStringLiteral("l1"))})));
        QVERIFY(groups->writes.empty());
    }
};

QTEST_GUILESS_MAIN(TestGroups)
#include "tst_groups.moc"
