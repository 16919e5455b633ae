// The scene list and the scene management holders over an in-memory scene
// repository: how each update state on the bus changes the list, the
// management operations with the states they put on the bus and the
// gateway calls they make, the busy guard, and release or close while work
// is pending.

#include "scene_test_samples.h"

#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_group_update_states.h"
#include "application/scenes/scene_management_cubit.h"
#include "domain/scenes/light_scene_create_service.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Group;
using domain::LightScene;
using domain::SceneGroup;
using test::flushEvents;
using test::runTask;
using test::sampleGroup;
using test::sampleScene;
using test::sampleSceneGroup;

using Event = std::shared_ptr<const core::BusEvent>;
using Events = std::vector<Event>;
using Operation = std::function<QCoro::Task<>(SceneManagementCubit &)>;

// Test columns of these types travel through QVariant, so addColumn and QFETCH need them as
// metatypes. The macro specialises a Qt template and therefore has to stay outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(Events)
Q_DECLARE_METATYPE(std::vector<LightScene>)
Q_DECLARE_METATYPE(Operation)

namespace {

// Rows below reuse the ids a1 and g1 with other names to play a scene that changed in the gateway.
const LightScene kAlpha = sampleScene(u"a1"_s, u"Alpha"_s);
const LightScene kBeta = sampleScene(u"b1"_s, u"Beta"_s);
// Also placed in vectors of LightScene, so the list tests cover a scene group sitting among plain
// scenes.
const SceneGroup kGroup = sampleSceneGroup(u"g1"_s, u"Group"_s, {u"a1"_s});

// E is named by the caller and the constructor arguments are deduced. Returning the base pointer
// lets events of different types share one Events vector, while the object keeps its own type for
// the bus to dispatch on.
template<typename E, typename... Args>
Event busEvent(Args &&...args)
{
    return std::make_shared<const E>(std::forward<Args>(args)...);
}

QString statusName(GetScenesStatus status)
{
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later. A value outside the enum falls through to the empty string.
    switch (status) {
    case GetScenesStatus::initial: return u"initial"_s;
    case GetScenesStatus::loadingScenes: return u"loading"_s;
    case GetScenesStatus::sceneStatesAvailable: return u"available"_s;
    case GetScenesStatus::error: return u"error"_s;
    }
    return {};
}

/// "available [Alpha, Beta*] last Beta": "*" marks a scene being updated.
QString describe(const GetScenesState &state)
{
    QStringList entries;
    // An unset list is read as an empty set, so the loop simply does not run. value_or returns by
    // value, and the range-for keeps that temporary alive for the whole loop.
    for (const SceneState &entry : state.sceneStates.value_or(core::OrderedSet<SceneState>{})) {
        entries.append(entry.scene.name().text() + (entry.isUpdating ? u"*"_s : QString()));
    }
    QString text = statusName(state.status);
    // Brackets appear once a list exists, even an empty one: "available []" differs from
    // "available", which means that no list was set.
    if (state.sceneStates) {
        text += u" ["_s + entries.join(u", "_s) + u']';
    }
    if (state.lastTriggeredScene) {
        text += u" last "_s + state.lastTriggeredScene->name().text();
    }
    if (state.error) {
        text += u' ' + domain::toString(*state.error);
    }
    return text;
}

// One name per published state, repeats included, so "available, available" proves that two
// separate states went out.
QString statuses(const std::vector<GetScenesState> &states)
{
    QStringList names;
    for (const GetScenesState &state : states) {
        names.append(statusName(state.status));
    }
    return names.join(u", "_s);
}

/// Calls scenes and records which, in order.
class RecordingSceneAdapter final : public domain::LightSceneAdapter
{
public:
    QStringList triggered;

    QCoro::Task<> triggerScene(LightScene scene) override
    {
        // Ids are appended as the calls arrive and the coroutine finishes without suspending, so
        // the list gives the exact call order.
        triggered.append(u"trigger "_s + scene.id());
        co_return;
    }
};

struct ListFixture
{
    ListFixture()
    {
        repository->scenes = {kAlpha, kBeta, kGroup};
        // Explains the "last Beta" in the expected lists. It stays there even in rows whose
        // gateway no longer holds Beta, because this value is set apart from the scenes.
        repository->lastTriggered = kBeta;
    }

    std::shared_ptr<test::GatedSceneRepository> repository =
        std::make_shared<test::GatedSceneRepository>();
    // Declared before the cubit, which is constructed with it: members are destroyed in reverse
    // order, so the bus outlives the cubit.
    core::EventBus bus;
    std::unique_ptr<GetScenesCubit> cubit = std::make_unique<GetScenesCubit>(repository, bus);
};

struct ManagementFixture
{
    ManagementFixture()
    {
        repository->scenes = {kAlpha, kBeta};
        // Subscribes to the base state type, so progress, finish, failure and delete states land
        // in one recorder in their order of arrival. This happens before a test can start an
        // operation, so no state is missed.
        updates.emplace(bus.on<UpdateState<LightScene>>());
    }

    QStringList busEvents() const
    {
        QStringList lines;
        for (const auto &update : updates->values()) {
            lines.append(test::describeSceneUpdate(*update));
        }
        return lines;
    }
    // Groups the calls by kind: triggers, creates, writes, then deletes. Order is kept within a
    // kind, but a write made before a create would still be listed after it.
    QStringList gatewayCalls() const
    {
        QStringList calls = adapter->triggered;
        for (const LightScene &scene : repository->created) {
            calls.append(u"create %1 %2"_s.arg(scene.name().text(), scene.iconTag()));
        }
        for (const LightScene &scene : repository->writes) {
            // The default suffix brings its own leading space, so a scene that is not default
            // leaves no trailing blank in the line.
            calls.append(u"write %1 %2 %3%4"_s.arg(scene.id(), scene.name().text(), scene.iconTag(),
                                                   scene.isDefault() ? u" default"_s : QString()));
        }
        for (const QString &id : repository->deleted) {
            calls.append(u"delete "_s + id);
        }
        return calls;
    }

    // Clock and bus come before the cubit so that both are still alive while it is destroyed.
    test::FakeClock clock;
    core::EventBus bus;
    std::shared_ptr<test::GatedSceneRepository> repository =
        std::make_shared<test::GatedSceneRepository>();
    std::shared_ptr<RecordingSceneAdapter> adapter = std::make_shared<RecordingSceneAdapter>();
    std::optional<test::StreamRecorder<std::shared_ptr<const UpdateState<LightScene>>>> updates;
    // The create service and the cubit share one repository, so writes made through either end up
    // in the same records for gatewayCalls().
    std::unique_ptr<SceneManagementCubit> cubit = std::make_unique<SceneManagementCubit>(
        adapter, std::make_shared<domain::LightSceneCreateService>(repository), repository, bus,
        clock);
};

} // namespace

// Qt Test runs each slot once per row of its _data partner. The slots build their fixture or bus
// locally, so no state carries over from one row to the next.
class TestSceneListHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheList_data();
    void loadsTheList();
    void followsTheUpdateStates_data();
    void followsTheUpdateStates();
    void sceneGroupStatesReachOnlyTheirOwnAndTheSceneSubscribers();
    void managementOperations_data();
    void managementOperations();
    void dropsAnOperationWhileBusy();
    void releasedOrClosedMidOperation_data();
    void releasedOrClosedMidOperation();
};

void TestSceneListHolders::loadsTheList_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("published");

    QTest::newRow("loaded") << false << u"loading, available [Alpha, Beta, Group] last Beta"_s;
    QTest::newRow("read fails") << true << u"loading, error DomainError.technicalError"_s;
}

void TestSceneListHolders::loadsTheList()
{
    QFETCH(bool, readFails);
    QFETCH(QString, published);

    ListFixture fixture;
    // Subscribed before the load starts, otherwise the loading state would be missed.
    test::StreamRecorder<GetScenesState> states(fixture.cubit->stream());
    // A new cubit already counts as loading, before getAllScenes() has been called.
    QVERIFY(fixture.cubit->isLoading());
    if (readFails) {
        // The gate is completed with the error before the read begins, so the read fails on
        // reaching it instead of waiting.
        fixture.repository->readGate = std::make_shared<core::Completer<>>();
        fixture.repository->readGate->completeError(std::make_exception_ptr(
            domain::DomainErrorException(domain::DomainError::technicalError)));
    }
    runTask(fixture.cubit->getAllScenes());
    flushEvents();

    // Joins the first published status with the full final state, for example "loading" and
    // "available [Alpha, Beta, Group] last Beta". States in between would not show up here.
    QStringList texts{statusName(states.values().front().status)};
    texts.append(describe(fixture.cubit->state()));
    QCOMPARE(texts.join(u", "_s), published);
    QCOMPARE(fixture.cubit->isLoading(), false);
    // After a failed first read no list is set, and availableScenes() is expected to be empty.
    QCOMPARE(fixture.cubit->state().availableScenes().size(), readFails ? 0 : 3);
}

void TestSceneListHolders::followsTheUpdateStates_data()
{
    // "gateway" is what the repository holds once the first load is done, "list" the final state
    // in full, and "published" only the statuses sent after that load.
    QTest::addColumn<std::vector<LightScene>>("gateway");
    QTest::addColumn<Events>("events");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("published");

    const LightScene alpha2 = sampleScene(u"a1"_s, u"Alpha 2"_s);
    const LightScene gamma = sampleScene(u"c1"_s, u"Gamma"_s);
    // Same id as kGroup but without members, so it can replace the group in the gateway.
    const SceneGroup group2 = sampleSceneGroup(u"g1"_s, u"Group 2"_s, {});
    const std::vector<LightScene> unchanged{kAlpha, kBeta, kGroup};
    const Group hall = sampleGroup(u"hall"_s);
    using ScenesInProgress = UpdateInProgress<LightScene>;
    using ScenesFinished = UpdateFinished<LightScene>;

    // The affected entry is taken out and appended again: [Alpha, Beta, Group] becomes [Beta,
    // Group, Alpha*].
    QTest::newRow("a scene in progress moves to the end, marked")
        << unchanged << Events{busEvent<ScenesInProgress>(core::OrderedSet<LightScene>{kAlpha})}
        << u"available [Beta, Group, Alpha*] last Beta"_s << u"available"_s;
    // With everything affected the entries are marked where they stand, so the order does not
    // change.
    QTest::newRow("all scenes in progress")
        << unchanged << Events{busEvent<ScenesInProgress>(ScenesInProgress::allDataAffected())}
        << u"available [Alpha*, Beta*, Group*] last Beta"_s << u"available"_s;
    // The event carries the old Alpha while the list ends up with "Alpha 2": the payload only
    // tells which scenes to read, and the content comes from the gateway.
    QTest::newRow("a finished scene is read again")
        << std::vector<LightScene>{alpha2, kBeta, kGroup}
        << Events{busEvent<ScenesFinished>(core::OrderedSet<LightScene>{kAlpha})}
        << u"available [Beta, Group, Alpha 2] last Beta"_s << u"available"_s;
    QTest::newRow("a finished scene gone from the gateway leaves the list")
        << std::vector<LightScene>{kBeta, kGroup}
        << Events{busEvent<ScenesFinished>(core::OrderedSet<LightScene>{kAlpha})}
        << u"available [Beta, Group] last Beta"_s << u"available"_s;
    // Both events are queued before either is handled. Two published states show that they are not
    // merged, and the missing mark shows that the finish was applied last.
    QTest::newRow("in progress then finished, in arrival order")
        << unchanged
        << Events{busEvent<ScenesInProgress>(core::OrderedSet<LightScene>{kAlpha}),
                  busEvent<ScenesFinished>(core::OrderedSet<LightScene>{kAlpha})}
        << u"available [Beta, Group, Alpha] last Beta"_s << u"available, available"_s;
    // The event names no scene. Gamma appears although nothing announced it, which only a full
    // read can explain.
    QTest::newRow("deleted scenes reload the whole list")
        << std::vector<LightScene>{kBeta, kGroup, gamma}
        << Events{busEvent<DeleteLightSceneFinished>()}
        << u"available [Beta, Group, Gamma] last Beta"_s << u"available"_s;
    // The error in the event does not reach the final state. Unlike the delete row above, this
    // reload publishes loading first.
    QTest::newRow("a scene failure reloads, showing the loading first")
        << std::vector<LightScene>{kBeta}
        << Events{busEvent<UpdateFailure<LightScene>>(domain::DomainError::wrongConfiguration)}
        << u"available [Beta] last Beta"_s << u"loading, available"_s;
    // The group is already last, so moving it to the end leaves the order as it was and only adds
    // the mark.
    QTest::newRow("a scene group in progress arrives on the scene channel")
        << unchanged
        << Events{busEvent<UpdateInProgress<SceneGroup>>(core::OrderedSet<SceneGroup>{kGroup})}
        << u"available [Alpha, Beta, Group*] last Beta"_s << u"available"_s;
    QTest::newRow("a finished scene group arrives on the scene channel")
        << std::vector<LightScene>{kAlpha, kBeta, group2}
        << Events{busEvent<UpdateFinished<SceneGroup>>(core::OrderedSet<SceneGroup>{kGroup})}
        << u"available [Alpha, Beta, Group 2] last Beta"_s << u"available"_s;
    // The gateway holds just Beta here. Three marked entries in the result prove that the list was
    // not read again.
    QTest::newRow("a group in progress marks every scene without reading")
        << std::vector<LightScene>{kBeta}
        << Events{busEvent<UpdateInProgress<Group>>(core::OrderedSet<Group>{hall})}
        << u"available [Alpha*, Beta*, Group*] last Beta"_s << u"available"_s;
    // Beta is missing from the gateway and drops out although the event names only a group. The
    // two statuses show that this reload does not publish loading.
    QTest::newRow("a finished group clears the marks by a full reload")
        << std::vector<LightScene>{kAlpha, kGroup}
        << Events{busEvent<UpdateInProgress<Group>>(core::OrderedSet<Group>{hall}),
                  busEvent<UpdateFinished<Group>>(core::OrderedSet<Group>{hall})}
        << u"available [Alpha, Group] last Beta"_s << u"available, available"_s;
    QTest::newRow("a group failure reloads like a finished group")
        << unchanged
        << Events{busEvent<UpdateInProgress<Group>>(core::OrderedSet<Group>{hall}),
                  busEvent<UpdateFailure<Group>>(domain::DomainError::unknown)}
        << u"available [Alpha, Beta, Group] last Beta"_s << u"available, available"_s;
}

void TestSceneListHolders::followsTheUpdateStates()
{
    QFETCH(std::vector<LightScene>, gateway);
    QFETCH(Events, events);
    QFETCH(QString, list);
    QFETCH(QString, published);

    ListFixture fixture;
    runTask(fixture.cubit->getAllScenes());
    flushEvents();
    // Recording starts after the first load has been flushed, so its loading and available states
    // stay out of "published".
    test::StreamRecorder<GetScenesState> states(fixture.cubit->stream());
    // Swapped in only now, so the cubit still shows the old list and a fresh read can be told
    // apart from kept data.
    fixture.repository->scenes = gateway;
    // No flush between the events: they are pending together, as in a burst, and must be handled
    // in order.
    for (const Event &update : events) {
        fixture.bus.fire(update);
    }
    flushEvents();

    QCOMPARE(describe(fixture.cubit->state()), list);
    QCOMPARE(statuses(states.values()), published);
}

void TestSceneListHolders::sceneGroupStatesReachOnlyTheirOwnAndTheSceneSubscribers()
{
    core::EventBus bus;
    test::StreamRecorder sceneUpdates(bus.on<UpdateFinished<LightScene>>());
    test::StreamRecorder sceneGroupUpdates(bus.on<UpdateFinished<SceneGroup>>());
    bus.fire(UpdateFinished<LightScene>({kAlpha}));
    bus.fire(UpdateFinished<SceneGroup>({kGroup}));
    flushEvents();

    // The scene subscriber gets both events, the scene group subscriber only its own: delivery
    // runs from the scene group state to the scene state, not back.
    QCOMPARE(sceneUpdates.values().size(), std::size_t(2));
    QCOMPARE(test::sceneNames(sceneUpdates.values().back()->updatedData), u"[Group]"_s);
    QCOMPARE(sceneGroupUpdates.values().size(), std::size_t(1));
    // Equality takes the event's type into account: a scene group state and a scene state with the
    // same payload are not equal.
    QVERIFY(!(*sceneUpdates.values().back() == UpdateFinished<LightScene>({kGroup})));
}

void TestSceneListHolders::managementOperations_data()
{
    // The cubit is created later, in the test itself, so each row stores a function that receives
    // it.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("busEvents");
    QTest::addColumn<QStringList>("gatewayCalls");

    const LightScene alphaWithScenario = sampleScene(
        u"a1"_s, u"Alpha"_s, false, {{u"hall"_s, {std::make_shared<domain::OnOffFunction>(true)}}});

    // An empty set is not short-circuited: both states are still published, just without scenes.
    QTest::newRow("calling no scene calls nothing")
        << Operation([](SceneManagementCubit &c) { return c.triggerScenes({}); })
        << QStringList{u"inProgress []"_s, u"finished []"_s} << QStringList{};
    QTest::newRow("calling scenes calls each in order")
        << Operation([](SceneManagementCubit &c) {
               return c.triggerScenes({kBeta, kAlpha});
           })
        << QStringList{u"inProgress [Beta, Alpha]"_s, u"finished [Beta, Alpha]"_s}
        << QStringList{u"trigger b1"_s, u"trigger a1"_s};
    // The template is captured by value because the row runs after this function has returned.
    // Progress names no scene since none exists yet; the scene is created first and then written
    // again under its new id, with a single finish for both steps.
    QTest::newRow("creating from a template writes twice, finishes once")
        << Operation([alphaWithScenario](SceneManagementCubit &c) {
               return c.createScene(u"New"_s, u"reading"_s, alphaWithScenario);
           })
        << QStringList{u"inProgress []"_s, u"finished [New]"_s}
        << QStringList{u"create New reading"_s, u"write scene1 New reading"_s};
    // The name holds only blanks, so nothing is left after trimming. Validation runs after the
    // progress state is out, which is why the failure follows it.
    QTest::newRow("creating with an empty name fails before writing")
        << Operation([](SceneManagementCubit &c) { return c.createScene(u"  "_s, u"reading"_s); })
        << QStringList{u"inProgress []"_s, u"failure DomainError.nameValidation"_s}
        << QStringList{};
    // Progress carries the scene as passed in, the finish carries it as written.
    QTest::newRow("renaming trims the name")
        << Operation([](SceneManagementCubit &c) { return c.renameScene(kAlpha, u" Dawn "_s); })
        << QStringList{u"inProgress [Alpha]"_s, u"finished [Dawn]"_s}
        << QStringList{u"write a1 Dawn defaultIcon"_s};
    QTest::newRow("renaming to 33 characters fails before writing")
        << Operation(
               [](SceneManagementCubit &c) { return c.renameScene(kAlpha, QString(33, u'x')); })
        << QStringList{u"inProgress [Alpha]"_s, u"failure DomainError.nameValidation"_s}
        << QStringList{};
    QTest::newRow("changing the icon")
        << Operation([](SceneManagementCubit &c) { return c.changeSceneIcon(kAlpha, u"moon"_s); })
        << QStringList{u"inProgress [Alpha]"_s, u"finished [Alpha]"_s}
        << QStringList{u"write a1 Alpha moon"_s};
    QTest::newRow("deleting announces a reload of everything")
        << Operation([](SceneManagementCubit &c) {
               return c.deleteScenes({kAlpha, kBeta});
           })
        << QStringList{u"inProgress [Alpha, Beta]"_s, u"deleteFinished"_s}
        << QStringList{u"delete a1"_s, u"delete b1"_s};
    // Alpha is named once in progress but twice in the finish, as the default and the non-default
    // version differ. Beta is reported as finished although no write is expected for it.
    QTest::newRow("a scene in both default sets is written default, then not")
        << Operation([](SceneManagementCubit &c) {
               return c.setAsDefault({kAlpha}, {kAlpha, kBeta});
           })
        << QStringList{u"inProgress [Alpha, Beta]"_s, u"finished [Alpha!, Alpha, Beta]"_s}
        << QStringList{u"write a1 Alpha defaultIcon default"_s, u"write a1 Alpha defaultIcon"_s};
}

void TestSceneListHolders::managementOperations()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, busEvents);
    QFETCH(QStringList, gatewayCalls);

    ManagementFixture fixture;
    runTask(operation(*fixture.cubit), &fixture.clock);
    flushEvents();

    QCOMPARE(fixture.busEvents(), busEvents);
    QCOMPARE(fixture.gatewayCalls(), gatewayCalls);
    // Checked for failing rows too: an operation that ends in an error must also clear the busy
    // flag, or later ones would be dropped.
    QVERIFY(!fixture.cubit->isCurrentlyBusy());
}

void TestSceneListHolders::dropsAnOperationWhileBusy()
{
    ManagementFixture fixture;
    // Holds the first rename inside its write, which keeps the cubit busy until the gate is
    // completed.
    fixture.repository->writeGate = std::make_shared<core::Completer<>>();
    auto first = fixture.cubit->renameScene(kAlpha, u"First"_s);
    flushEvents();
    // Has to run while the gate is still closed. That it completes shows the second rename is
    // dropped at once rather than queued behind the first.
    runTask(fixture.cubit->renameScene(kBeta, u"Second"_s));
    fixture.repository->writeGate->complete();
    runTask(std::move(first));
    flushEvents();

    QCOMPARE(fixture.busEvents(), (QStringList{u"inProgress [Alpha]"_s, u"finished [First]"_s}));
    QCOMPARE(fixture.gatewayCalls(), QStringList{u"write a1 First defaultIcon"_s});
}

void TestSceneListHolders::releasedOrClosedMidOperation_data()
{
    // "load" awaits a read directly, "event" lets the bus start one, and "rename" waits in a
    // write. The event rows have no task to inspect, so their "failure" value is not compared.
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("closeOnly");
    QTest::addColumn<QString>("failure");

    QTest::newRow("list read, released") << u"load"_s << false << u"ObjectReleasedError"_s;
    QTest::newRow("list read, closed: logged, nothing published") << u"load"_s << true << u"none"_s;
    QTest::newRow("reload after a finished group, released") << u"event"_s << false << u"none"_s;
    QTest::newRow("reload after a finished group, closed") << u"event"_s << true << u"none"_s;
    QTest::newRow("rename, released") << u"rename"_s << false << u"ObjectReleasedError"_s;
}

void TestSceneListHolders::releasedOrClosedMidOperation()
{
    QFETCH(QString, work);
    QFETCH(bool, closeOnly);
    QFETCH(QString, failure);

    auto gate = std::make_shared<core::Completer<>>();
    if (work == u"rename") {
        ManagementFixture fixture;
        fixture.repository->writeGate = gate;
        auto pending = fixture.cubit->renameScene(kAlpha, u"Dawn"_s);
        flushEvents();
        // The cubit is destroyed while its coroutine waits at the gate. Once resumed, the task has
        // to end with ObjectReleasedError instead of going on with the destroyed object.
        fixture.cubit.reset();
        gate->complete();
        QCOMPARE(test::failureOf(std::move(pending)), failure);
        return;
    }
    ListFixture fixture;
    runTask(fixture.cubit->getAllScenes());
    flushEvents();
    // Set after the first load, so that only the second read is held back.
    fixture.repository->readGate = gate;
    std::optional<QCoro::Task<>> pending;
    if (work == u"load") {
        pending.emplace(fixture.cubit->getAllScenes());
    } else {
        fixture.bus.fire(UpdateFinished<Group>({sampleGroup(u"hall"_s)}));
    }
    flushEvents();
    // One read from the first load and one now waiting at the gate. Without this check, the
    // release or close below might happen before the read had even begun.
    QCOMPARE(fixture.repository->fullReads, 2);
    // Taken while the read is pending, so it already includes whatever the start of the reload
    // published.
    const QString atRead = describe(fixture.cubit->state());
    if (closeOnly) {
        runTask(fixture.cubit->close());
    } else {
        fixture.cubit.reset();
    }
    gate->complete();
    flushEvents();
    if (pending) {
        QCOMPARE(test::failureOf(std::move(*pending)), failure);
    }
    // A closed holder drops what the finished read would publish (and logs it).
    if (closeOnly) {
        // Only a closed cubit can be asked for its state; in the other rows it has been destroyed.
        QCOMPARE(describe(fixture.cubit->state()), atRead);
    }
}

// Runs on a QCoreApplication, which provides the event loop without needing a display. The moc
// include that follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSceneListHolders)
#include "tst_scene_list_holders.moc"
