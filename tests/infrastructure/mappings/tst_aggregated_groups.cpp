// The aggregated groups against the stand-in: what completing a group's
// light functions writes, and that look-ups run one at a time.

#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using test::runTask;

namespace {

// Builds the mapping with everything it works with. The members are initialised in the order of
// their declaration, and each uses the ones before it, so reordering them would hand on pointers
// that are not yet set.
struct Fixture
{
    explicit Fixture(test::LightingGateway &gateway)
        : taskModules(std::make_shared<TaskModuleRestApi>(gateway.caller))
        , sensorGroups(std::make_shared<SensorGroupRestApi>(gateway.caller))
        , with{taskModules, sensorGroups,
               std::make_shared<TaskModuleMapping>(taskModules, sensorGroups),
               std::make_shared<GroupRestApi>(gateway.caller),
               std::make_shared<HclDefaultCurve>([] { return u"{}"_s; })}
        , mapping(with)
    {}
    // The same store that the mapping uses, so tests can look at the modules left in it.
    std::shared_ptr<TaskModuleRestApi> taskModules;
    std::shared_ptr<SensorGroupRestApi> sensorGroups;
    // Kept so that a test can build a group by hand or exchange one collaborator and create
    // another mapping from the result.
    AggregatedGroup::Collaborators with;
    AggregatedGroupMapping mapping;
};

/// Every logged write as "METHOD path body" (a batch by its first message);
/// reads are left out.
QStringList writes(const test::LightingGateway &gateway)
{
    QStringList result;
    const QStringList requests = gateway.log();
    // Counts by index because batchMessages() needs the position of the entry in the log.
    for (std::size_t i = 0; i < std::size_t(requests.size()); ++i) {
        QString request = requests.at(qsizetype(i));
        // A batch is logged as a POST to the bare "rest" path with the messages in its body; its
        // first message takes its place.
        if (request.startsWith(u"POST rest {"_s)) {
            request = gateway.batchMessages(i).first();
        }
        // Checked after the replacement, so a batch that starts with a read is left out too.
        if (!request.startsWith(u"GET "_s)) {
            result.append(request);
        }
    }
    return result;
}

// The full sequence for group 101, "Hall", when it has no light functions yet. Modules and sensor
// groups share one numbering: light control 1, its sensor group 2, motion control 3, its sensor
// group 4. Each sensor group is created before it is set as input, and the link from 1 to 3 comes
// last because it needs both controls. Tests also use the tail of this list, so the position of
// the entries matters.
const QStringList kBareGroupCompletion{
    uR"(POST rest/devices/taskmodules {"name":"automaticlightcontrol for group Hall","type":"automaticlightcontrol"})"_s,
    uR"(POST rest/devices/controls/sensors/groups {"name":"lightsensorgroup for group Hall","type":"lightsensorgroup"})"_s,
    uR"(PUT rest/devices/taskmodules/1 {"input":"/rest/devices/controls/sensors/groups/2"})"_s,
    uR"(POST rest/devices/taskmodules/1 {"outputUrl":"/rest/devices/lights/groups/101"})"_s,
    uR"(POST rest/devices/taskmodules {"name":"motionsensorcontrol for group Hall","type":"motionsensorcontrol"})"_s,
    uR"(PUT rest/devices/taskmodules/3 {"generalParameters":{"outputMode":{"mode":"LightMode","switchOn":"LightMode","switchOff":"LightMode","autoDefaultScene":true},"switchMode":"SwitchBoth","switchOffTimeout":0}})"_s,
    uR"(POST rest/devices/controls/sensors/groups {"name":"motionsensorgroup for group Hall","type":"motionsensorgroup"})"_s,
    uR"(PUT rest/devices/taskmodules/3 {"input":"/rest/devices/controls/sensors/groups/4"})"_s,
    uR"(POST rest/devices/taskmodules/3 {"outputUrl":"/rest/devices/lights/groups/101"})"_s,
    uR"(POST rest/devices/taskmodules/1 {"linkUrl":"/rest/devices/taskmodules/3"})"_s,
};

// A switch with id 7 and the touch dim function; the module created for it has that id as its
// input switch.
domain::BasicSwitch doorSwitch()
{
    return domain::BasicSwitch(u"7"_s, domain::Name::withoutValidation(u"Door"_s),
                               domain::ButtonState::released, domain::SwitchFunction::touchDim, {},
                               {}, {}, domain::LongButtonPressAction::both,
                               domain::ShortButtonPressAction::onOff);
}

} // namespace

class TstAggregatedGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first look-up completes the group and the second finds everything in place, so that it
    // only reads the group list and writes nothing.
    void aBareGroupIsCompletedOnceInOrder()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);

        const auto group = runTask(fixture.mapping.findByGroupId(u"101"_s));

        QCOMPARE(writes(gateway), kBareGroupCompletion);
        // The ids the group reports are those given out during the completion: 1 and 4 here, 2 and
        // 3 after the second look-up.
        QCOMPARE(group->lightSensorTaskModuleId(), std::optional<QString>(u"1"_s));
        QCOMPARE(group->motionSensorGroupId(), std::optional<QString>(u"4"_s));
        QCOMPARE(group->automaticLightControlDto()->links().first().id(), u"3"_s);
        QCOMPARE(group->motionSensorControlDto()->inputSensorGroupId(),
                 std::optional<QString>(u"/4"_s));
        QVERIFY(group->hclSequencersDtos().empty());
        // The accessor answers an optional holding a task; the task has to be moved out of it
        // before it can be run.
        auto reading = std::move(*group->lightSensorGroupDto());
        QCOMPARE(runTask(std::move(reading)).name(), u"lightsensorgroup for group Hall"_s);
        gateway.clearLog();

        const auto again = runTask(fixture.mapping.findByGroupId(u"101"_s));
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/lights/groups"_s});
        QCOMPARE(again->lightSensorGroupId(), std::optional<QString>(u"2"_s));
        QCOMPARE(again->motionSensorTaskModuleId(), std::optional<QString>(u"3"_s));
    }

    // Two look-ups for the same bare group overlap. If they interleaved, both would find the
    // functions missing and create them twice; the writes of exactly one completion show that the
    // second waited.
    void concurrentLookUpsRunOneAfterTheOther()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);

        auto first = fixture.mapping.findByGroupId(u"101"_s);
        auto second = fixture.mapping.findByGroupIds(core::OrderedSet<QString>{u"101"_s});
        // The second is awaited first on purpose: it can only finish once the first, which nobody
        // is waiting for yet, has run to its end.
        runTask(std::move(second));
        runTask(std::move(first));

        QCOMPARE(writes(gateway), kBareGroupCompletion);
        // The second look-up read the group list only after the first had ended.
        QCOMPARE(gateway.requests().last(), u"GET rest/devices/lights/groups"_s);
    }

    // Creating the sensor group fails, which is the second step of the completion. The light
    // control made in the first step keeps its place in the group, and later look-ups must not be
    // blocked by the failure.
    void aFailedStepReleasesTheLookUpAndKeepsWhatWasSet()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        gateway.standIn->setStatusOverride(u"rest/devices/controls/sensors/groups"_s, 500);

        // Built by hand, since a failed look-up through the mapping returns no group whose state
        // could be examined.
        AggregatedGroup group(fixture.with, u"101"_s, u"Hall"_s);
        QCOMPARE(test::failureOf(group.finalizeConfiguration()), u"DomainError.technicalError"_s);
        QCOMPARE(group.lightSensorTaskModuleId(), std::optional<QString>(u"1"_s));
        QVERIFY(!group.lightSensorGroupId().has_value());

        // The same failure through the mapping, where look-ups wait for one another.
        QCOMPARE(test::failureOf(fixture.mapping.findByGroupId(u"101"_s)),
                 u"DomainError.technicalError"_s);
        gateway.standIn->clearStatusOverrides();
        // Not held by the failed look-up: the next one runs.
        const auto found = runTask(fixture.mapping.findByGroupId(u"101"_s));
        QVERIFY(found->motionSensorGroupId().has_value());
    }

    // A look-up that failed half way leaves module 1 behind. The next one must recognise it as the
    // group's light control and continue with the sensor group.
    void aRetryGoesOnWithWhatTheFailedLookUpCreated()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        gateway.standIn->setStatusOverride(u"rest/devices/controls/sensors/groups"_s, 500);
        QCOMPARE(test::failureOf(fixture.mapping.findByGroupId(u"101"_s)),
                 u"DomainError.technicalError"_s);
        gateway.standIn->clearStatusOverrides();
        gateway.clearLog();

        runTask(fixture.mapping.findByGroupId(u"101"_s));

        // The automatic light control of the failed attempt is taken up, not
        // created a second time.
        QCOMPARE(writes(gateway), kBareGroupCompletion.mid(1));
        // One light control and one motion control, ids 1 and 3; a duplicate from the failed
        // attempt would make it three.
        QCOMPARE(fixture.taskModules->values().size(), std::size_t(2));
    }

    // Unknown ids are tolerated as long as at least one group is found. Asking for nothing is no
    // failure, but asking only for unknown ids is.
    void lookUpFailures_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("found");
        QTest::newRow("no ids: nothing asked") << QStringList{} << u"none"_s << 0;
        QTest::newRow("an unknown id beside a known one")
            << QStringList{u"999"_s, u"102"_s} << u"none"_s << 1;
        QTest::newRow("only unknown ids") << QStringList{u"999"_s} << u"logic_error"_s << 0;
    }
    void lookUpFailures()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, failure);
        QFETCH(int, found);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        core::OrderedSet<QString> set;
        for (const QString &id : ids) {
            set.insert(id);
        }
        // Stays at 0 if the look-up throws, because the assignment inside the call is then never
        // reached.
        std::size_t count = 0;

        QCOMPARE(test::failureOfCall(
                     [&] { count = runTask(fixture.mapping.findByGroupIds(set)).size(); }),
                 failure);
        QCOMPARE(count, std::size_t(found));
        // The row that finds group 102 also completes it and therefore writes; only the rows
        // without a group must leave the gateway unchanged.
        if (found == 0) {
            QCOMPARE(writes(gateway), QStringList{});
        }
    }

    void findByGroupIdFailsForAnIdNoGroupHas_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("an unknown id") << u"999"_s;
        QTest::newRow("the empty id") << QString();
    }
    void findByGroupIdFailsForAnIdNoGroupHas()
    {
        // The empty id once slipped past the not-found check and took the
        // first of no groups.
        QFETCH(QString, id);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        // Remains empty if nothing is thrown, and the comparison below then fails, so a missing
        // exception does not go unnoticed.
        QString message;
        try {
            runTask(fixture.mapping.findByGroupId(id));
        } catch (const std::logic_error &error) {
            message = QString::fromUtf8(error.what());
        }
        // The id is put into the message as given, so the empty id yields "Group DTO() not found
        // in List."
        QCOMPARE(message, u"Group DTO(%1) not found in List."_s.arg(id));
        QCOMPARE(writes(gateway), QStringList{});
    }

    // A switch joins through its touch dim module, which gets the group as output and is linked
    // from both controls. Leaving must undo the output even when unlinking fails.
    void pushbuttonsJoinAndLeaveTheGroup()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        const domain::BasicSwitch door = doorSwitch();
        // Created before the group is completed, so the touch dim takes id 1 and everything else
        // moves up by one: light control 2, its sensor group 3, motion control 4.
        runTask(fixture.with.taskModuleMapping->createSwitchRelatedTaskModule(door));
        const auto group = runTask(fixture.mapping.findByGroupId(u"101"_s));
        gateway.clearLog();

        runTask(group->addSwitch(door));
        // The output is set first, then the module is activated, and finally the controls 2 and 4
        // are linked to it.
        QCOMPARE(
            writes(gateway),
            (QStringList{
                uR"(POST rest/devices/taskmodules/1 {"outputUrl":"/rest/devices/lights/groups/101"})"_s,
                uR"(PUT rest/devices/taskmodules/1 {"active":true})"_s,
                uR"(POST rest/devices/taskmodules/2 {"linkUrl":"/rest/devices/taskmodules/1"})"_s,
                uR"(POST rest/devices/taskmodules/4 {"linkUrl":"/rest/devices/taskmodules/1"})"_s}));
        QCOMPARE(group->touchDimInputSwitchIds().toVector(), std::vector<QString>{u"7"_s});
        // A new look-up finds the touch dim by its output and input.
        gateway.clearLog();
        const auto again = runTask(fixture.mapping.findByGroupId(u"101"_s));
        QCOMPARE(again->touchDimTaskModuleIds().toVector(), std::vector<QString>{u"1"_s});
        QCOMPARE(writes(gateway), QStringList{});

        // Unlinking fails (the motion control is gone): logged, and the group
        // still leaves the touch dim's outputs.
        gateway.standIn->removeResource(u"rest/devices/taskmodules/4"_s);
        runTask(again->removeSwitch(door));
        QVERIFY(again->touchDimTaskModuleIds().isEmpty());
        QCOMPARE(writes(gateway).last(), u"DELETE rest/devices/taskmodules/1 outputId=101"_s);
        // Looks into the store as well, since the DELETE in the log alone would not show that the
        // local copy was updated.
        QVERIFY(!drivesGroup(*fixture.taskModules->get(u"1"_s), u"101"_s));
    }

    // Same failing unlink as in the test before, but the group disappears while the removal is
    // still running.
    void aSwitchLeavingAReleasedGroupStopsAfterAFailedUnlink()
    {
        // The failed unlink is only logged; the group, released meanwhile,
        // must not be touched afterwards.
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        const domain::BasicSwitch door = doorSwitch();
        runTask(fixture.with.taskModuleMapping->createSwitchRelatedTaskModule(door));
        auto group = runTask(fixture.mapping.findByGroupId(u"101"_s));
        runTask(group->addSwitch(door));
        gateway.standIn->removeResource(u"rest/devices/taskmodules/4"_s);
        gateway.clearLog();

        // Started but not awaited, so that the release on the next line comes in the middle of it.
        auto leaving = group->removeSwitch(door);
        group.reset();
        QCOMPARE(test::failureOf(std::move(leaving)), u"ObjectReleasedError"_s);
        // The removal of the output, which follows the failed unlink when the group still exists,
        // must not be sent here.
        QVERIFY(writes(gateway).filter(u"outputId"_s).isEmpty());
    }

    // An HCL is added to group 102 but not to group 101. The curve's sequence is written to a new
    // module, which is then linked to the group's light control.
    void hclIsAddedOnlyToColourGroupsWithoutOne()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        // The fixture's own mapping was built before this exchange, so a new one is made from the
        // changed collaborators.
        fixture.with.hclDefaultCurve = std::make_shared<HclDefaultCurve>(
            [] { return uR"({"id":"x","name":"Curve","colorSequence":[]})"_s; });
        AggregatedGroupMapping mapping(fixture.with);
        // The order fixes the ids used below: the first group takes 1 to 4 and the second 5 to 8,
        // which makes 5 the second group's light control and 9 the next module.
        const auto hall = runTask(mapping.findByGroupId(u"101"_s));
        const auto office = runTask(mapping.findByGroupId(u"102"_s));
        gateway.clearLog();

        runTask(hall->addHclIfNecessary());
        // For this group the check costs one read of the group list and ends there.
        QCOMPARE(gateway.requests(), QStringList{u"GET rest/devices/lights/groups"_s});
        runTask(office->addHclIfNecessary());
        const QStringList added = writes(gateway);
        QCOMPARE(added.size(), 4);
        // Only the colour sequence of the curve is sent; its id and name are left out.
        QCOMPARE(added.at(1), uR"(POST rest/devices/taskmodules/9 {"colorSequence":[]})"_s);
        QCOMPARE(added.at(3),
                 uR"(POST rest/devices/taskmodules/9 {"linkUrl":"/rest/devices/taskmodules/5"})"_s);
        gateway.clearLog();
        // The group has its sequencer by now, so even a call with true sends neither a read nor a
        // write.
        runTask(office->addHclIfNecessary(true));
        QVERIFY(gateway.log().isEmpty());
    }

    // Each control is deleted before the sensor group that feeds it: 1 then 2 for light, 3 then 4
    // for motion.
    void deleteRemovesTheLightFunctionsButNotTheTouchDims()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        Fixture fixture(gateway);
        runTask(fixture.mapping.findByGroupId(u"101"_s));
        gateway.clearLog();

        runTask(fixture.mapping.delete_(u"101"_s));

        QCOMPARE(writes(gateway),
                 (QStringList{u"DELETE rest/devices/taskmodules/1"_s,
                              u"DELETE rest/devices/controls/sensors/groups/2"_s,
                              u"DELETE rest/devices/taskmodules/3"_s,
                              u"DELETE rest/devices/controls/sensors/groups/4"_s}));
    }
};

QTEST_GUILESS_MAIN(TstAggregatedGroups)
#include "tst_aggregated_groups.moc"
