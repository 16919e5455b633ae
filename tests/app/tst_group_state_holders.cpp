// The group holders against the stand-in gateway, checked through what the
// stand-in received.

#include "logged_in_session.h"

#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/utils/group_update_states.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Group;

namespace {

// Flattens a state into one string per group, so a single list comparison checks names, order and
// update flags together. A group being updated gets a trailing asterisk: "Hall" with isUpdating
// set becomes "Hall*". A state without groupStates gives an empty list, the same result as a state
// with no groups.
QStringList namesOf(const GetGroupsState &state)
{
    QStringList names;
    for (const GroupState &groupState : state.groupStates.value_or(std::vector<GroupState>{})) {
        names.append(groupState.name.text() + (groupState.isUpdating ? u"*"_s : QString()));
    }
    return names;
}

/// The request targets (method and path) the stand-in received since the
/// log was last cleared.
QStringList requests(const test::Session &session)
{
    QStringList lines;
    for (const auto &request : session.standIn->requestLog()) {
        // Joining the two with a space lets callers filter by substring on either the method
        // ("PUT") or part of the path ("groups/102").
        lines.append(QString::fromUtf8(request.method + ' ' + request.target));
    }
    return lines;
}

/// Starts an operation of a holder that is released when it returns.
using Start = std::function<QCoro::Task<>(test::Session &)>;

} // namespace

// Lets QTest::addColumn and QFETCH carry a Start through QVariant; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Start)

class TestGroupStateHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list and management holders are never connected here, so the list can only learn of the
    // rename through what the session shares between them. The recorder is attached after the
    // initial load, which keeps the load's states out of the recorded values.
    void renameElsewhereMarksAndReloadsOnlyThatGroup()
    {
        test::Session session(test::lightingSite());
        QVERIFY(session.loggedIn());
        auto list = session.get<GetGroupsCubit>();
        test::runTask(list->getAllGroups());
        auto management = session.get<GroupManagementCubit>();
        test::StreamRecorder<GetGroupsState> states(list->stream());
        const Group hall = *session.get<domain::GroupRepository>()->getById(u"101"_s);
        // Cleared after all setup, so the request checks below see only traffic caused by the
        // rename.
        session.standIn->clearRequestLog();

        test::runTask(management->renameGroup(hall, u"  Atrium "_s));
        // The rename task can finish before the list has reloaded, so the new name is awaited by
        // running events. It is expected without the surrounding spaces that were passed in.
        QVERIFY(test::runUntil([&] { return namesOf(list->state()).contains(u"Atrium"_s); }));

        // The first state after the rename starts must mark Hall alone, still under its old name.
        QCOMPARE(namesOf(states.values().front()), (QStringList{u"Hall*"_s, u"Office"_s}));
        QCOMPARE(namesOf(list->state()), (QStringList{u"Atrium"_s, u"Office"_s}));
        QVERIFY(management->state().is<RenameGroupFinished>());
        const QStringList sent = requests(session);
        QVERIFY2(sent.filter(u"PUT"_s).size() >= 1, qPrintable(sent.join(u'\n')));
        QVERIFY2(sent.filter(u"groups/102"_s).isEmpty(), qPrintable(sent.join(u'\n')));
    }

    void invalidNameFailsAndSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("41 characters") << QString(41, u'a');
    }

    // Runs once per row of the matching _data function. A rejected name shows in three places: an
    // empty return value, a failure state and an untouched request log.
    void invalidNameFailsAndSendsNothing()
    {
        QFETCH(QString, name);
        test::Session session(test::lightingSite());
        QVERIFY(session.loggedIn());
        auto management = session.get<GroupManagementCubit>();
        session.standIn->clearRequestLog();

        const std::optional<Group> created = test::runTask(management->createGroup(name));

        QVERIFY(!created);
        const auto *failure = management->state().as<UpdateFailure<Group>>();
        // A failing QVERIFY returns from the test, so the dereference below never sees a null
        // pointer.
        QVERIFY(failure != nullptr);
        QVERIFY(failure->error == domain::DomainError::nameValidation);
        QVERIFY(requests(session).isEmpty());
    }

    // Both light lists are loaded before the move and never reloaded explicitly, so the counts can
    // change only if the holders react to it: the group goes from 0 to 2 lights, the unassigned
    // list from 2 to 0.
    void movedLightsReloadGroupAndUnassignedLights()
    {
        test::Session session(test::lightingSite());
        QVERIFY(session.loggedIn());
        session.preload();
        auto groupLights = session.get<GetGroupLightsCubit>();
        auto unassigned = session.get<GetUnassignedLightsCubit>();
        test::runTask(groupLights->loadGroupLights(u"101"_s));
        test::runTask(unassigned->loadUnassignedLights());
        QCOMPARE(std::get<GetLightsLoaded>(groupLights->state()).allLightsCount(), 0);
        // Kept as a copy because the holder's state is replaced after the move, while these lights
        // are still needed as its argument.
        const GetLightsLoaded before = std::get<GetLightsLoaded>(unassigned->state());
        QCOMPARE(before.dimmableLights.size(), 2);

        auto moving = session.get<GroupLightsManagementCubit>();
        const Group hall = *session.get<domain::GroupRepository>()->getById(u"101"_s);
        // The empty first argument stands for the missing source group, as these lights belong to
        // none.
        test::runTask(moving->moveLightsToGroup(std::nullopt, hall, before.dimmableLights));

        QVERIFY(moving->state().is<MoveLightsToGroupFinished>());
        QVERIFY(test::runUntil([&] {
            // Uses get_if because the state may hold another alternative while reloading, where
            // std::get would throw.
            const auto *loaded = std::get_if<GetLightsLoaded>(&groupLights->state());
            return loaded != nullptr && loaded->allLightsCount() == 2;
        }));
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<GetLightsLoaded>(&unassigned->state());
            return loaded != nullptr && loaded->allLightsCount() == 0;
        }));
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<Start>("start");
        QTest::newRow("group list loading") << Start(
            [](test::Session &session) { return session.get<GetGroupsCubit>()->getAllGroups(); });
        // The local holder is destroyed when the lambda returns, leaving the caller with only the
        // unfinished task.
        QTest::newRow("rename") << Start([](test::Session &session) {
            auto management = session.get<GroupManagementCubit>();
            const Group hall = *session.get<domain::GroupRepository>()->getById(u"101"_s);
            return management->renameGroup(hall, u"Atrium"_s);
        });
        QTest::newRow("unassigned lights") << Start([](test::Session &session) {
            return session.get<GetUnassignedLightsCubit>()->loadUnassignedLights();
        });
    }

    // Has no check on the result: a row passes if the abandoned operation neither crashes nor
    // throws anything unexpected.
    void releasedMidOperation()
    {
        QFETCH(Start, start);
        test::Session session(test::lightingSite());
        QVERIFY(session.loggedIn());
        // Loads the groups up front, since the rename row dereferences the result of getById
        // without testing it.
        test::runTask(session.get<domain::GroupRepository>()->findAll());

        // The holder is released when `start` returns, its work still pending.
        auto pending = start(session);
        // Both outcomes are accepted, completion or ObjectReleasedError; any other exception
        // escapes and fails the test.
        try {
            test::runTask(std::move(pending));
        } catch (const core::ObjectReleasedError &) {
        }
        // Delivers events still queued while the session is alive, so a late callback into the
        // released holder would surface in this row.
        test::flushEvents();
    }
};

QTEST_MAIN(TestGroupStateHolders)
#include "tst_group_state_holders.moc"
