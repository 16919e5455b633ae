// The scene-group overview and details holders over an in-memory scene
// repository: the list with its scene names, each action's writes and bus
// events, refused actions shown as failures that end their updates on the
// bus, the lagging selection flag, and release while work is pending.

#include "scene_test_samples.h"

#include "application/scenes/scene_group_details_cubit.h"
#include "application/scenes/scene_group_update_states.h"
#include "application/scenes/scene_groups_overview_cubit.h"
#include "support/failure_name.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::LightScene;
using domain::SceneGroup;
using test::flushEvents;
using test::runTask;
using test::sampleScene;
using test::sampleSceneGroup;

namespace {

/// Calls scenes and records which; `fail` refuses every call.
class RecordingSceneAdapter final : public domain::LightSceneAdapter
{
public:
    // Holds the ids in call order, which lets a test check the sequence and not just the set of
    // calls.
    QStringList triggered;
    bool fail = false;

    QCoro::Task<> triggerScene(LightScene scene) override
    {
        // Thrown inside a coroutine, the exception is kept in the task and surfaces where the
        // caller awaits it. A refused call leaves no id behind, because recording comes after this
        // check.
        if (fail) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        triggered.append(scene.id());
        co_return;
    }
};

// Gives each test its own repository, adapter and bus. Recording starts in the constructor, before
// a test can create a holder, so no update of a holder is missed.
struct Fixture
{
    Fixture()
    {
        // Plain scene "s" and scene group "a" are default; "b" calls a scene
        // that no longer exists.
        repository->scenes = {sampleScene(u"s"_s, u"Spot"_s, true), sampleScene(u"t"_s, u"Table"_s),
                              sampleSceneGroup(u"a"_s, u"Zone 10"_s, {u"s"_s, u"t"_s}, true),
                              sampleSceneGroup(u"b"_s, u"zone 9"_s, {u"t"_s, u"gone"_s})};
        // One subscription is enough for both kinds of update: those typed for SceneGroup arrive
        // on the LightScene stream too, and `busEvents` tells them apart by their dynamic type.
        events.emplace(bus.on<UpdateState<LightScene>>());
    }

    // Rebuilds a SceneGroup from what the repository holds at the moment of the call, so after a
    // write it reflects the new values. An unknown id throws, which makes a typing mistake in a
    // row fail loudly.
    SceneGroup stored(const QString &id) const
    {
        for (const LightScene &scene : repository->scenes) {
            if (scene.id() == id) {
                return SceneGroup(scene.iconTag(), scene.id(), scene.isDefault(), scene.name(),
                                  scene.sceneIds());
            }
        }
        throw std::logic_error("no such scene group");
    }
    // One line per update in order of arrival. The prefix "group " marks updates typed for
    // SceneGroup, so "group finished [Zone 1]" and "finished [Zone 1]" are different events to a
    // test.
    QStringList busEvents() const
    {
        QStringList lines;
        for (const auto &update : events->values()) {
            QString line = test::describeSceneUpdate(*update);
            if (dynamic_cast<const UpdateFinished<SceneGroup> *>(update.get()) != nullptr
                || dynamic_cast<const UpdateInProgress<SceneGroup> *>(update.get()) != nullptr
                || dynamic_cast<const UpdateFailure<SceneGroup> *>(update.get()) != nullptr) {
                line.prepend(u"group "_s);
            }
            lines.append(line);
        }
        return lines;
    }
    // Formats each recorded write as id, name, "!" for default, and the scene ids. The default
    // scene group "b" reads "b zone 9! [t, gone]".
    QStringList writes() const
    {
        QStringList lines;
        for (const LightScene &scene : repository->writes) {
            QStringList ids(scene.sceneIds().begin(), scene.sceneIds().end());
            // Passing the four texts in one `arg` call fills the places in a single pass, so a
            // percent sign in a name cannot be taken for a place marker.
            lines.append(u"%1 %2%3 [%4]"_s.arg(scene.id(), scene.name().text(),
                                               scene.isDefault() ? u"!"_s : QString(),
                                               ids.join(u", "_s)));
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the bus, declared first, outlives the recorder
    // that listens to it.
    core::EventBus bus;
    std::shared_ptr<test::GatedSceneRepository> repository =
        std::make_shared<test::GatedSceneRepository>();
    std::shared_ptr<RecordingSceneAdapter> adapter = std::make_shared<RecordingSceneAdapter>();
    // Optional because the recorder needs a stream to be built with, and that is taken from the
    // bus in the constructor body.
    std::optional<test::StreamRecorder<std::shared_ptr<const UpdateState<LightScene>>>> events;
};

// Joins the list in display order with the scene names found by scene-group id. A scene group with
// no entry in the name map reads the same as one with an empty entry, as in "Zone 1 ()".
QString listText(const SceneGroupsOverviewState &state)
{
    QStringList entries;
    for (const SceneGroup &sceneGroup : state.sceneGroups) {
        const auto *names = state.sceneNames.find(sceneGroup.id());
        const QStringList list = names ? QStringList(names->begin(), names->end()) : QStringList();
        entries.append(sceneGroup.name().text() + u" ("_s + list.join(u", "_s) + u')');
    }
    return entries.join(u"; "_s);
}

using OverviewAction = std::function<QCoro::Task<>(SceneGroupsOverviewCubit &)>;

} // namespace

// QtTest accepts a column type only if the meta-type system knows it, and this macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(OverviewAction)

class TestSceneGroupHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overviewActions_data();
    void overviewActions();
    void selectionModeLagsOneStep();
    void detailsActions();
    void refusedDetailsActionsEndTheirUpdates();
    void releasedWhileReading();
};

void TestSceneGroupHolders::overviewActions_data()
{
    // Ids to toggle before the action runs, in this order.
    QTest::addColumn<QStringList>("select");
    QTest::addColumn<bool>("adapterFails");
    // Each row supplies its call as a function of the cubit, since the cubit does not exist yet
    // when the table is filled. The lambdas hand on the cubit's own task and are not coroutines
    // themselves.
    QTest::addColumn<OverviewAction>("action");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("busEvents");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("triggered");

    // Numbers compare by value and letter case is ignored: 9 comes before 10, and "zone" is not
    // placed after "Zone". By plain character order "Zone 10" would be first. The missing scene
    // "gone" gives no name.
    const QString unchanged = u"zone 9 (Table); Zone 10 (Spot, Table)"_s;
    QTest::newRow("loading sorts naturally and skips missing scenes")
        << QStringList{} << false
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.loadSceneGroups(); })
        << QStringList{} << QStringList{} << unchanged << u"none"_s << QStringList{};
    // The input has 35 characters, two blanks before and one after the 32 that count, so the limit
    // applies after trimming. The new scene group has no scenes, and its name sorts ahead of the
    // zones.
    QTest::newRow("creating trims a 32-character name")
        << QStringList{} << false << OverviewAction([](SceneGroupsOverviewCubit &c) {
               return c.createSceneGroup(u"  "_s + QString(32, u'x') + u" "_s);
           })
        << QStringList{} << QStringList{u"finished ["_s + QString(32, u'x') + u']'}
        << QString(32, u'x') + u" (); "_s + unchanged << u"none"_s << QStringList{};
    // One character over the limit is enough for a refusal. The bus stays silent and the list text
    // stays empty.
    QTest::newRow("creating with 33 characters writes nothing")
        << QStringList{} << false << OverviewAction([](SceneGroupsOverviewCubit &c) {
               return c.createSceneGroup(QString(33, u'x'));
           })
        << QStringList{} << QStringList{} << QString() << u"nameValidation"_s << QStringList{};
    // Trimming leaves an empty name, which fails the same validation as one that is too long.
    QTest::newRow("creating with blanks only writes nothing")
        << QStringList{} << false
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.createSceneGroup(u"  "_s); })
        << QStringList{} << QStringList{} << QString() << u"nameValidation"_s << QStringList{};
    // "s" and "a" are default at the start. Both are cleared before "b" is set, giving three
    // writes in that order. The write of "b" keeps the id "gone", although that scene no longer
    // exists.
    QTest::newRow("setting B default clears every other default first")
        << QStringList{u"b"_s} << false
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.setDefaults(); })
        << QStringList{u"s Spot []"_s, u"a Zone 10 [s, t]"_s, u"b zone 9! [t, gone]"_s}
        << QStringList{u"inProgress []"_s, u"finished [Spot, Zone 10, zone 9!]"_s} << unchanged
        << u"none"_s << QStringList{};
    // Only the two scenes that are default get written; "t" and "b" already lack the flag and are
    // left alone.
    QTest::newRow("setting defaults with nothing selected clears them all")
        << QStringList{} << false
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.setDefaults(); })
        << QStringList{u"s Spot []"_s, u"a Zone 10 [s, t]"_s}
        << QStringList{u"inProgress []"_s, u"finished [Spot, Zone 10]"_s} << unchanged << u"none"_s
        << QStringList{};
    // The deletion is not a recorded write, so the write list stays empty. The events name the
    // scene group as it was passed in, with its default mark.
    QTest::newRow("deleting announces the deleted scene groups")
        << QStringList{} << false << OverviewAction([](SceneGroupsOverviewCubit &c) {
               return c.deleteSceneGroups(
                   {sampleSceneGroup(u"a"_s, u"Zone 10"_s, {u"s"_s, u"t"_s}, true)});
           })
        << QStringList{} << QStringList{u"inProgress [Zone 10!]"_s, u"finished [Zone 10!]"_s}
        << u"zone 9 (Table)"_s << u"none"_s << QStringList{};
    // The calls follow the order of selection, b before a, which is the reverse of the
    // repository's order.
    QTest::newRow("calling the selection, one after another")
        << QStringList{u"b"_s, u"a"_s} << false
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.triggerSceneGroups(); })
        << QStringList{} << QStringList{} << unchanged << u"none"_s << QStringList{u"b"_s, u"a"_s};
    // The adapter refuses before recording, so no id shows up, and the error ends in the state
    // instead of escaping from the task.
    QTest::newRow("a refused call is shown")
        << QStringList{u"a"_s} << true
        << OverviewAction([](SceneGroupsOverviewCubit &c) { return c.triggerSceneGroups(); })
        << QStringList{} << QStringList{} << QString() << u"technicalError"_s << QStringList{};
}

void TestSceneGroupHolders::overviewActions()
{
    QFETCH(QStringList, select);
    QFETCH(bool, adapterFails);
    QFETCH(OverviewAction, action);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, busEvents);
    QFETCH(QString, list);
    QFETCH(QString, failure);
    QFETCH(QStringList, triggered);

    Fixture fixture;
    fixture.adapter->fail = adapterFails;
    SceneGroupsOverviewCubit cubit(fixture.repository, fixture.adapter, fixture.bus);
    // Toggling takes a SceneGroup and not an id, so each one is first built from the repository's
    // content.
    for (const QString &id : select) {
        cubit.toggleSceneGroupSelection(fixture.stored(id));
    }
    runTask(action(cubit));
    flushEvents();

    QCOMPARE(fixture.writes(), writes);
    QCOMPARE(fixture.busEvents(), busEvents);
    QCOMPARE(listText(cubit.state()), list);
    // The text form is "DomainError.technicalError"; taking the part after the first dot leaves
    // "technicalError", the form used in the rows.
    QCOMPARE(cubit.state().failure ? domain::toString(*cubit.state().failure).section(u'.', 1)
                                   : u"none"_s,
             failure);
    QCOMPARE(fixture.adapter->triggered, triggered);
}

// Each toggle sets the flag from the selection as it was before that toggle. Traced: empty gives
// off, {a} gives on, {a, b} gives on, {b} gives on. After the fourth toggle the selection is empty
// while the flag is still on.
void TestSceneGroupHolders::selectionModeLagsOneStep()
{
    Fixture fixture;
    SceneGroupsOverviewCubit cubit(fixture.repository, fixture.adapter, fixture.bus);
    const SceneGroup a = fixture.stored(u"a"_s);
    const SceneGroup b = fixture.stored(u"b"_s);
    QStringList flags;
    const auto record = [&] { flags.append(cubit.state().isSelectionActive ? u"on"_s : u"off"_s); };
    cubit.toggleSceneGroupSelection(a);
    record();
    cubit.toggleSceneGroupSelection(b);
    record();
    cubit.toggleSceneGroupSelection(a);
    record();
    cubit.toggleSceneGroupSelection(b);
    record();
    // Clearing does not touch the flag either, so the last recorded value remains on with nothing
    // selected.
    cubit.clearSelection();
    record();
    QCOMPARE(flags, (QStringList{u"off"_s, u"on"_s, u"on"_s, u"on"_s, u"on"_s}));
    QVERIFY(cubit.state().selectedSceneGroups.isEmpty());
    cubit.setBottomSheetState(true);
    QVERIFY(cubit.state().bottomSheetActive);
}

// The steps build on each other: each one works on the scene group the previous one left, and the
// expected writes and events are cumulative.
void TestSceneGroupHolders::detailsActions()
{
    Fixture fixture;
    // This holder is never called directly. It is here to show that changes made through the
    // details reach the overview by way of the bus.
    SceneGroupsOverviewCubit overview(fixture.repository, fixture.adapter, fixture.bus);
    SceneGroupDetailsCubit details(fixture.repository, fixture.adapter, fixture.bus,
                                   fixture.stored(u"b"_s));
    // The details holder loads its scenes without being asked, so the pending work has to run
    // before they can be checked. Of the ids t and gone, just "Table" is found.
    flushEvents();
    QCOMPARE(test::sceneNames(details.state().scenes), u"[Table]"_s);

    runTask(details.renameSceneGroup(u" Zone 1 "_s));
    runTask(details.updateSelectedScenes({}));
    runTask(details.applySceneGroup());
    flushEvents();
    // Renaming trims the name and carries the ids over unchanged, the missing "gone" included. The
    // second write has the new name with no scenes, so it started from the renamed scene group.
    QCOMPARE(fixture.writes(), (QStringList{u"b Zone 1 [t, gone]"_s, u"b Zone 1 []"_s}));
    QCOMPARE(details.state().sceneGroup.name().text(), u"Zone 1"_s);
    QVERIFY(details.state().scenes.isEmpty());
    // A scene group without scenes can still be called.
    QCOMPARE(fixture.adapter->triggered, QStringList{u"b"_s});
    QCOMPARE(fixture.busEvents(),
             (QStringList{u"group finished [Zone 1]"_s, u"group finished [Zone 1]"_s,
                          u"group finished []"_s}));
    // The overview reloads on every finished scene-group update.
    QCOMPARE(listText(overview.state()), u"Zone 1 (); Zone 10 (Spot, Table)"_s);

    runTask(details.deleteSceneGroup({fixture.stored(u"b"_s)}));
    flushEvents();
    QCOMPARE(QStringList(fixture.repository->deleted.begin(), fixture.repository->deleted.end()),
             QStringList{u"b"_s});
    // Skips the three events checked above, leaving the two that belong to the deletion.
    QCOMPARE(fixture.busEvents().mid(3),
             (QStringList{u"group inProgress all"_s, u"group finished all"_s}));
}

// Each refusal must end up in the holder's state. The bus comparison near the end covers the whole
// test, so it also shows that the refused rename and the refused scene change announced nothing.
void TestSceneGroupHolders::refusedDetailsActionsEndTheirUpdates()
{
    Fixture fixture;
    SceneGroupDetailsCubit details(fixture.repository, fixture.adapter, fixture.bus,
                                   fixture.stored(u"a"_s));
    runTask(details.renameSceneGroup(QString(33, u'x')));
    QVERIFY(details.state().failure == domain::DomainError::nameValidation);
    // The name is validated before the repository is reached, so the failure comes without a
    // write.
    QVERIFY(fixture.repository->writes.empty());

    fixture.repository->failWrites = true;
    runTask(details.updateSelectedScenes({sampleScene(u"s"_s, u"Spot"_s)}));
    QVERIFY(details.state().failure == domain::DomainError::technicalError);
    // The holder keeps the stored scene group after the refused write, so the page does not show a
    // change that was not saved.
    QCOMPARE(details.state().sceneGroup, fixture.stored(u"a"_s));

    // A refused deletion ends the update it started, so no tile stays dimmed.
    struct RefusingDelete : test::GatedSceneRepository
    {
        // The `co_return` is never reached but makes this function a coroutine. Without it the
        // exception would leave the call directly instead of travelling in the task.
        QCoro::Task<> delete_(QString) override
        {
            throw domain::DomainErrorException(domain::DomainError::insufficientRights);
            co_return;
        }
    };
    auto refusing = std::make_shared<RefusingDelete>();
    // A second holder with the refusing repository shares the fixture's bus, so its events land in
    // the same recording.
    SceneGroupDetailsCubit deleting(refusing, fixture.adapter, fixture.bus, fixture.stored(u"a"_s));
    runTask(deleting.deleteSceneGroup({fixture.stored(u"a"_s)}));
    flushEvents();
    QCOMPARE(fixture.busEvents(), (QStringList{u"group inProgress all"_s,
                                               u"group failure DomainError.insufficientRights"_s}));
    QVERIFY(deleting.state().failure == domain::DomainError::insufficientRights);
}

void TestSceneGroupHolders::releasedWhileReading()
{
    Fixture fixture;
    // The gate stops repository reads, which holds the action at a known point while the holder is
    // released. `stored` reads the scene list directly and is not held up by it.
    fixture.repository->readGate = std::make_shared<core::Completer<>>();
    auto overview = std::make_unique<SceneGroupsOverviewCubit>(fixture.repository, fixture.adapter,
                                                               fixture.bus);
    overview->toggleSceneGroupSelection(fixture.stored(u"a"_s));
    auto pending = overview->setDefaults();
    flushEvents();
    // Destroyed while its task is waiting on the read; opening the gate afterwards lets the task
    // go on without it.
    overview.reset();
    fixture.repository->readGate->complete();
    // The caller learns that the holder has gone through this error, although the work itself was
    // completed.
    QCOMPARE(test::failureOf(std::move(pending)), u"ObjectReleasedError"_s);
    flushEvents();
    // The write went through and was announced; only the holder is gone.
    QCOMPARE(fixture.busEvents(),
             (QStringList{u"inProgress []"_s, u"finished [Spot, Zone 10, Zone 10!]"_s}));
}

QTEST_GUILESS_MAIN(TestSceneGroupHolders)
#include "tst_scene_group_holders.moc"
