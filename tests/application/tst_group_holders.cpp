// The group holders over in-memory repositories: the list's phases and its
// reactions to the bus, management, parameters and the brightness type.

#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/utils/group_update_states.h"
#include "core/event_bus.h"
#include "domain/groups/group_service.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/platform/fake_preferences.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Group;
using domain::GroupName;

// Lets QTest keep the enum in a data column. The macro specialises a template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(orbilume::domain::BrightnessType)

namespace {

// Skips the name check and leaves all other fields at their defaults, so a test names only what it
// needs.
Group group(const QString &id, const QString &name, core::OrderedSet<QString> lights = {},
            Group::LightFunctionStates functions = {})
{
    return Group(Group::Fields{.id = id,
                               .name = GroupName::withoutValidation(name),
                               .lightIds = std::move(lights),
                               .lightFunctionStates = std::move(functions)});
}

// Without a group this is an entry of the names phase, where just the name is known. It is not
// marked as updating.
GroupState entry(const QString &name, std::optional<Group> full = std::nullopt)
{
    return GroupState{GroupName::withoutValidation(name), std::move(full), false};
}

/// Records the repository calls a test looks at, in order.
class RecordingGroupRepository : public test::FakeGroupRepository
{
public:
    // One text per call, the operation followed by its ids or name. Tests clear it after their
    // setup, so that comparing the whole list also rules out extra calls.
    QStringList calls;

    QCoro::Task<core::OrderedSet<Group>> findByIds(core::OrderedSet<QString> ids) override
    {
        calls.append(u"findByIds "_s + QStringList(ids.begin(), ids.end()).join(u','));
        co_return getByIds(ids);
    }
    // Gives the group the fixed id "new", whatever came in, and stores it so that a later
    // findByIds finds it. The recorded name is the one received, which shows whether the caller
    // has trimmed it.
    QCoro::Task<Group> create(Group created) override
    {
        calls.append(u"create "_s + created.name().text());
        Group stored(Group::Fields{.id = u"new"_s,
                                   .name = GroupName::withoutValidation(created.name().text())});
        store({stored});
        co_return stored;
    }
    // Also records a call with no groups, as "deactivate " with nothing after the blank. The test
    // of parameter changes relies on this.
    QCoro::Task<> deactivateGroupsAutomaticControls(std::vector<Group> groups) override
    {
        calls.append(u"deactivate "_s + idsOf(groups));
        store(groups);
        co_return;
    }
    QCoro::Task<> updateGroupsLightParameters(std::vector<Group> groups) override
    {
        calls.append(u"parameters "_s + idsOf(groups));
        store(groups);
        co_return;
    }

private:
    static QString idsOf(const std::vector<Group> &groups)
    {
        QStringList ids;
        for (const Group &each : groups) {
            ids.append(each.id());
        }
        return ids.join(u',');
    }
};

// Puts the list into a short form, with "*" after each group marked as updating. A state that has
// no list yet gives no names, the same as an empty list.
QStringList namesOf(const GetGroupsState &state)
{
    QStringList names;
    for (const GroupState &each : state.groupStates.value_or(std::vector<GroupState>{})) {
        names.append(each.name.text() + (each.isUpdating ? u"*"_s : QString()));
    }
    return names;
}

/// Two groups, Hall (101) and Office (102), and two lights in no group.
struct Site
{
    // Bus and clock are handed to the holders of a test, so the holders are created after the Site
    // and released before it.
    core::EventBus bus;
    test::FakeClock clock;
    std::shared_ptr<RecordingGroupRepository> groups = std::make_shared<RecordingGroupRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> devices =
        std::make_shared<test::FakeLogicalDeviceRepository>();

    Site()
    {
        // Office is stored first on purpose: when the list shows Hall first, it has sorted and not
        // just kept the order.
        groups->setGroups({group(u"102"_s, u"Office"_s), group(u"101"_s, u"Hall"_s)});
        // Light 13 is an emergency light, which makes the two counts differ: 2 without emergency
        // lights, 3 with them.
        devices->store({test::light(u"11"_s), test::light(u"12"_s),
                        test::light(u"13"_s, domain::LightType::emergencyLight)});
    }

    // Builds a new list on the shared groups and bus without loading it, so a test can also send
    // events before the first load.
    std::shared_ptr<GetGroupsCubit> list()
    {
        return std::make_shared<GetGroupsCubit>(
            groups, std::make_shared<test::FakeBuildingRepository>(),
            std::make_shared<test::FakeLightSceneRepository>(), bus);
    }
};

} // namespace

// Has to come before the first use of GroupState in a data column, as a template cannot be
// specialised after it has been instantiated.
Q_DECLARE_METATYPE(GroupState)

class TestGroupHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupStatesOrderByNameThenId_data()
    {
        QTest::addColumn<GroupState>("a");
        QTest::addColumn<GroupState>("b");
        QTest::addColumn<int>("expected");
        // Ids compare as text: "2" comes after "10" because '2' is greater than '1', hence 1. By
        // number the result would be -1.
        QTest::newRow("equal names, by id") << entry(u"Hall"_s, group(u"2"_s, u"Hall"_s))
                                            << entry(u"Hall"_s, group(u"10"_s, u"Hall"_s)) << 1;
        // The ids 1 and 2 would decide the order, but they are looked at only when the names match
        // exactly, so this is a tie.
        QTest::newRow("names equal but for case, no id tie-break")
            << entry(u"hall"_s, group(u"1"_s, u"hall"_s))
            << entry(u"Hall"_s, group(u"2"_s, u"Hall"_s)) << 0;
        QTest::newRow("full entry against a names-only one")
            << entry(u"Hall"_s, group(u"1"_s, u"Hall"_s)) << entry(u"Hall"_s) << 0;
        QTest::newRow("names-only entry against a full one")
            << entry(u"Hall"_s) << entry(u"Hall"_s, group(u"1"_s, u"Hall"_s)) << -1;
        // Numbers inside names compare by value, 9 before 10. Plain text order would put "Room 10"
        // first.
        QTest::newRow("natural order of names") << entry(u"Room 9"_s) << entry(u"Room 10"_s) << -1;
    }

    void groupStatesOrderByNameThenId()
    {
        QFETCH(GroupState, a);
        QFETCH(GroupState, b);
        QFETCH(int, expected);
        // Only the sign of the result has a meaning, so a value such as 5 or -3 is reduced to 1 or
        // -1 before comparing.
        QCOMPARE(std::clamp(a.compareTo(b), -1, 1), expected);
    }

    void listShowsNamesFirstThenGroups()
    {
        Site site;
        auto list = site.list();
        // Attached before the load, so that the short phases in between are recorded and not just
        // the final state.
        test::StreamRecorder<GetGroupsState> states(list->stream());
        QVERIFY(list->isLoading());

        test::runTask(list->getAllGroups());
        test::flushEvents();

        // The three states are the start of loading, the list with names only, and the list with
        // full groups.
        QCOMPARE(states.values().size(), size_t(3));
        QCOMPARE(states.values().at(0).status, GetGroupsStatus::loadingNames);
        QVERIFY(states.values().at(0).availableGroups().isEmpty());
        QCOMPARE(namesOf(states.values().at(1)), (QStringList{u"Hall"_s, u"Office"_s}));
        // The names are there, but no entry has its group yet, so nothing can be used as a group
        // so far.
        QVERIFY(states.values().at(1).availableGroups().isEmpty());
        QCOMPARE(list->state().availableGroups().size(), 2);
        QVERIFY(!list->isLoading());

        // From the list a second load skips the names.
        states.clear();
        // The second load ends in a list equal to the present one, and an equal state is not sent
        // out again.
        test::runTask(list->getAllGroups());
        test::flushEvents();
        QVERIFY(states.values().empty()); // the same list again
    }

    void renameElsewhereMarksAndReloadsOnlyThatGroup()
    {
        Site site;
        auto list = site.list();
        test::runTask(list->getAllGroups());
        GroupManagementCubit management(site.groups, site.bus);
        // Attached after the first load, so the first recorded state is already the reaction to
        // the rename.
        test::StreamRecorder<GetGroupsState> states(list->stream());
        // Drops the calls of the first load, so that the check at the end sees the reload alone.
        site.groups->calls.clear();

        test::runTask(management.renameGroup(*site.groups->getById(u"101"_s), u" Atrium "_s));
        test::flushEvents();

        QVERIFY(management.state().is<RenameGroupFinished>());
        // The old name with a star comes first: the entry is marked when the rename starts and
        // gets its new name only after the reload.
        QCOMPARE(namesOf(states.values().front()), (QStringList{u"Hall*"_s, u"Office"_s}));
        QCOMPARE(namesOf(list->state()), (QStringList{u"Atrium"_s, u"Office"_s}));
        // Only 101 is read again, Office is not. The list shows "Atrium" without the blanks that
        // were passed in.
        QCOMPARE(site.groups->calls, QStringList{u"findByIds 101"_s});
    }

    void eventBeforeTheFirstLoadListsOnlyTheTouchedGroups()
    {
        Site site;
        auto list = site.list();
        // Nothing has been loaded yet, so the list has to get its entries in response to this
        // event. With all data affected, both groups get the star.
        site.bus.fire(UpdateInProgress<Group>::allDataAffected());
        test::flushEvents();
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall*"_s, u"Office*"_s}));

        // The finish names Office alone, yet no star is left on Hall either.
        site.bus.fire(UpdateFinished<Group>({*site.groups->getById(u"102"_s)}));
        test::flushEvents();
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall"_s, u"Office"_s}));
    }

    // Only a scene deletion reloads the groups marked as updating; another
    // holder's scene finish with all data affected changes no group.
    void onlyADeletedSceneReloadsTheUpdatingGroups()
    {
        Site site;
        auto list = site.list();
        test::runTask(list->getAllGroups());
        // Leaves Hall marked with no finish to follow, so that it is still waiting when the scene
        // events arrive.
        site.bus.fire(UpdateInProgress<Group>({*site.groups->getById(u"101"_s)}));
        test::flushEvents();
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall*"_s, u"Office"_s}));
        site.groups->calls.clear();

        site.bus.fire(UpdateFinished<domain::LightScene>::allDataAffected());
        test::flushEvents();
        // Neither a read nor a change of the mark: the star on Hall stays.
        QCOMPARE(site.groups->calls, QStringList());
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall*"_s, u"Office"_s}));

        // This event names no groups. The id 101 in the call comes from the mark that the list
        // itself keeps.
        site.bus.fire(DeleteLightSceneFinished());
        test::flushEvents();
        QCOMPARE(site.groups->calls, QStringList{u"findByIds 101"_s});
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall"_s, u"Office"_s}));
    }

    void createdAndDeletedGroupsReachTheList()
    {
        Site site;
        auto list = site.list();
        test::runTask(list->getAllGroups());
        GroupManagementCubit management(site.groups, site.bus);

        // The name is trimmed before it reaches the repository, which is why the recorded call
        // reads "create Corridor".
        const std::optional<Group> created =
            test::runTask(management.createGroup(u"  Corridor "_s));
        test::flushEvents();
        // Ends the test here if no group came back, since the value is dereferenced further down.
        QVERIFY(created);
        // The list reads just the new group, by the id the repository gave it, and sorts it in
        // ahead of Hall.
        QCOMPARE(site.groups->calls, (QStringList{u"create Corridor"_s, u"findByIds new"_s}));
        QCOMPARE(namesOf(list->state()), (QStringList{u"Corridor"_s, u"Hall"_s, u"Office"_s}));

        // Uses the group as returned by createGroup, so it carries the stored id "new" and not the
        // empty one of a draft.
        test::runTask(management.deleteGroups({*created}));
        test::flushEvents();
        QVERIFY(management.state().is<DeleteGroupFinished>());
        QCOMPARE(namesOf(list->state()), (QStringList{u"Hall"_s, u"Office"_s}));
    }

    void invalidNameFailsAndSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        // Trimming removes the two blanks around it but leaves 41 letters, so it is the length
        // that is refused.
        QTest::newRow("41 characters") << u" "_s + QString(41, u'a') + u" "_s;
        // Nothing is left after trimming, so this stands for an empty name.
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("forbidden character") << u"Hall #1"_s;
    }

    void invalidNameFailsAndSendsNothing()
    {
        QFETCH(QString, name);
        Site site;
        GroupManagementCubit management(site.groups, site.bus);

        // The failure does not come as an exception: the result is empty, and the reason is found
        // in the state.
        QVERIFY(!test::runTask(management.createGroup(name)));

        const auto *failure = management.state().as<UpdateFailure<Group>>();
        QVERIFY(failure != nullptr);
        QVERIFY(failure->error == domain::DomainError::nameValidation);
        // The name is checked before the repository is called, so no request is made for a bad
        // one.
        QVERIFY(site.groups->calls.isEmpty());
    }

    void movedLightsReloadGroupAndUnassignedLights()
    {
        Site site;
        GetGroupLightsCubit groupLights(site.groups, site.devices, site.bus);
        GetUnassignedLightsCubit unassigned(site.groups, site.devices, site.bus);
        // Both holders are loaded before the move, so what changes later can only come from their
        // reaction to the bus.
        test::runTask(groupLights.loadGroupLights(u"101"_s));
        test::runTask(unassigned.loadUnassignedLights());
        QCOMPARE(std::get<GetLightsLoaded>(groupLights.state()).allLightsCount(), 0);
        // A copy is needed because the state is replaced by the reload, and the lights in it are
        // passed to the move below.
        const GetLightsLoaded before = std::get<GetLightsLoaded>(unassigned.state());
        // Lights 11 and 12 make 2; emergency light 13 brings the full count to 3.
        QCOMPARE(before.allNonEmergencyLightsCount(), 2);
        QCOMPARE(before.allLightsCount(), 3);

        GroupLightsManagementCubit moving(
            std::make_shared<domain::GroupService>(site.groups, site.devices), site.bus);
        // No source group is given, as the lights belong to none. Lights 11 and 12 move to Hall,
        // while 13 is not among the dimmable ones.
        test::runTask(moving.moveLightsToGroup(std::nullopt, *site.groups->getById(u"101"_s),
                                               before.dimmableLights));
        QVERIFY(moving.state().is<MoveLightsToGroupFinished>());
        // The reload takes an unknown number of event passes, so this waits for the result itself.
        // The pointer form is used because the state may hold another alternative in the meantime.
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<GetLightsLoaded>(&groupLights.state());
            return loaded != nullptr && loaded->dimmableLights.size() == 2;
        }));
        // The other side of the same move: the count of lights without a group falls from 2 to 0.
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<GetLightsLoaded>(&unassigned.state());
            return loaded != nullptr && loaded->allNonEmergencyLightsCount() == 0;
        }));
    }

    void movingNoLightsPublishesNothing()
    {
        Site site;
        GroupLightsManagementCubit moving(
            std::make_shared<domain::GroupService>(site.groups, site.devices), site.bus);
        // With nothing to move the state stays initial. A start or finish event would only make
        // the lists reload for no reason.
        test::runTask(moving.moveLightsToGroup(std::nullopt, *site.groups->getById(u"101"_s), {}));
        QVERIFY(moving.state().is<UpdateInitial<Group>>());
    }

    void parameterChangeDeactivatesFirst_data()
    {
        QTest::addColumn<bool>("deactivate");
        QTest::addColumn<QStringList>("calls");
        // Only 101 is deactivated, because its automatic control is active; that of 102 is merely
        // configured. The parameters go to both groups.
        QTest::newRow("deactivation asked")
            << true << QStringList{u"deactivate 101"_s, u"parameters 101,102"_s};
        // The deactivation is still called, but with no groups, hence the text that ends in a
        // blank.
        QTest::newRow("deactivation not asked")
            << false << QStringList{u"deactivate "_s, u"parameters 101,102"_s};
    }

    void parameterChangeDeactivatesFirst()
    {
        QFETCH(bool, deactivate);
        QFETCH(QStringList, calls);
        Site site;
        const Group automatic = group(u"101"_s, u"Hall"_s, {},
                                      {{domain::LightFunctionType::automaticLightControl,
                                        domain::LightFunctionState::active}});
        const Group manual = group(u"102"_s, u"Office"_s, {},
                                   {{domain::LightFunctionType::automaticLightControl,
                                     domain::LightFunctionState::configured}});
        site.groups->setGroups({automatic, manual});
        GroupParametersBloc parameters(site.groups, site.bus, site.clock);
        // Attached before the change is added, so that the start is recorded as well as the end.
        test::StreamRecorder<UpdateStateValue<Group>> states(parameters.stream());

        parameters.add(ChangeGroupParameter{
            {automatic, manual},
            domain::LightParameter{domain::OnState{true}, std::nullopt, std::nullopt},
            deactivate});
        // The pause runs on the fake clock, so flushing alone cannot finish the change and the
        // state in progress can be checked.
        test::flushEvents();
        QVERIFY(parameters.state().is<UpdateInProgress<Group>>());
        // Ends the settle pause at once; without this step the finish would never come, however
        // often events are flushed.
        site.clock.advance(GroupParametersBloc::kSettleDelay);
        test::flushEvents();

        // The comparison includes the order, so a parameter write ahead of the deactivation would
        // fail.
        QCOMPARE(site.groups->calls, calls);
        // Exactly one start and one finish, even though two repository calls and two groups are
        // involved.
        QCOMPARE(states.values().size(), size_t(2));
        QVERIFY(parameters.state().is<UpdateFinished<Group>>());
    }

    void emptyParameterChangeStillFinishes()
    {
        Site site;
        GroupParametersBloc parameters(site.groups, site.bus, site.clock);
        // An empty change takes the same way through start and pause as a real one, so anyone
        // waiting for the finish is not left hanging. The finish then lists no groups.
        parameters.add(ChangeGroupParameter{{}, {}, true});
        test::flushEvents();
        QVERIFY(parameters.state().is<UpdateInProgress<Group>>());
        site.clock.advance(GroupParametersBloc::kSettleDelay);
        test::flushEvents();
        QVERIFY(parameters.state().as<UpdateFinished<Group>>()->updatedData.isEmpty());
    }

    void brightnessTypeSurvivesANewHolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<domain::BrightnessType>("first");
        QTest::newRow("nothing stored") << QString() << domain::BrightnessType::perceivedBrightness;
        // A stored text that matches no type is treated like nothing stored and falls back to the
        // same default.
        QTest::newRow("unknown text")
            << u"candles"_s << domain::BrightnessType::perceivedBrightness;
    }

    void brightnessTypeSurvivesANewHolder()
    {
        QFETCH(QString, stored);
        QFETCH(domain::BrightnessType, first);
        auto store = std::make_shared<test::FakePreferences>();
        // In the first row the key is not written at all, so the case of a missing entry is
        // covered and not that of an empty text.
        if (!stored.isEmpty()) {
            test::runTask(store->set<QString>(u"LastBrightnessType"_s, stored));
        }
        auto preferences = std::make_shared<BrightnessTypePreferences>(store);
        BrightnessTypeCubit cubit(preferences);
        QVERIFY(cubit.state().brightnessType == first);

        test::runTask(cubit.setNewBrightnessType(domain::BrightnessType::dali));
        // Moves the shared type away from dali. When it is dali again below, the second cubit must
        // have set it from the stored value, as nothing else has touched it.
        domain::Brightness::setType(domain::BrightnessType::lightOutput);
        BrightnessTypeCubit next(preferences);

        QVERIFY(next.state().brightnessType == domain::BrightnessType::dali);
        QVERIFY(domain::Brightness::type() == domain::BrightnessType::dali);
        // The type is static and outlives this test, so it is put back to the default for whatever
        // runs next.
        domain::Brightness::setType(domain::BrightnessType::perceivedBrightness);
    }

    void releasedMidOperation()
    {
        // Listens from before the holders are made, so that it covers their release and everything
        // after it.
        test::LogCapture log;
        Site site;
        // Released during its settle pause, and a list while its reload
        // waits for the bus delivery.
        auto parameters = std::make_unique<GroupParametersBloc>(site.groups, site.bus, site.clock);
        parameters->add(ChangeGroupParameter{{*site.groups->getById(u"101"_s)}, {}, false});
        auto list = site.list();
        // Brings the parameter change as far as its settle pause, where it waits for the clock
        // when the holder is released.
        test::flushEvents();
        parameters.reset();
        site.bus.fire(UpdateFinished<Group>({*site.groups->getById(u"101"_s)}));
        // No flush comes between firing and release, so the event is still on its way to the list.
        list.reset();
        // Lets the pause of the released holder run out. Whatever resumes now must cope with its
        // holder being gone and leave nothing in the log.
        site.clock.advance(GroupParametersBloc::kSettleDelay);
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestGroupHolders)
#include "tst_group_holders.moc"
