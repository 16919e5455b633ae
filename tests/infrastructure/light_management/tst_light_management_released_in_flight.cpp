// The group and scene repositories and the scene trigger released while
// their request is on its way, then answered: nothing touches the released
// object (the sanitizer build turns such an access into a failure) and the
// awaiting caller gets `ObjectReleasedError`.

#include "infrastructure/groups/rest_group_repository.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/scenes/rest_light_scene_adapter.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/fake_rest_caller.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;

namespace {

// Answers at once with an empty set and no module work, so the group repository's pushbutton
// collaborator adds no REST request to the ones the test counts.
class NoPushbuttons final : public GroupPushbuttons
{
public:
    QCoro::Task<core::OrderedSet<domain::BasicSwitch>> getBroadcastSwitches() override
    {
        co_return {};
    }
    QCoro::Task<> ensureOwnTaskModuleExists(domain::BasicSwitch) override { co_return; }
};

/// The APIs and mappings over a scripted caller; they outlive the objects
/// under test.
struct Context
{
    // Declared first because members are initialised in declaration order and the APIs below copy
    // this pointer. They share this one caller, so `calls` counts a request whichever API sends
    // it.
    std::shared_ptr<test::FakeRestCaller> caller = std::make_shared<test::FakeRestCaller>();
    test::FakeClock clock;
    std::shared_ptr<TaskModuleRestApi> taskModules = std::make_shared<TaskModuleRestApi>(caller);
    std::shared_ptr<CachedSensorGroupRestApi> sensorGroups =
        std::make_shared<CachedSensorGroupRestApi>(std::make_shared<SensorGroupRestApi>(caller));
    std::shared_ptr<CachedGroupRestApi> groups =
        std::make_shared<CachedGroupRestApi>(std::make_shared<GroupRestApi>(caller), caller);
    std::shared_ptr<CachedSceneRestApi> sceneApi =
        std::make_shared<CachedSceneRestApi>(std::make_shared<ScenesRestApi>(caller));
    std::shared_ptr<TaskModuleMapping> taskModuleMapping =
        std::make_shared<TaskModuleMapping>(taskModules, sensorGroups);
    std::shared_ptr<AggregatedGroupMapping> aggregatedGroups =
        std::make_shared<AggregatedGroupMapping>(AggregatedGroup::Collaborators{
            taskModules, sensorGroups, taskModuleMapping, groups,
            std::make_shared<HclDefaultCurve>([] { return u"{}"_s; })});

    // Builds a new repository per call and keeps no reference to it. A pointer cached here would
    // keep the object alive after the test drops its owner, and nothing would be released in
    // flight.
    std::shared_ptr<RestLightSceneRepository> scenes()
    {
        return std::make_shared<RestLightSceneRepository>(RestLightSceneRepository::Collaborators{
            aggregatedGroups, sceneApi, groups, taskModules});
    }
    std::shared_ptr<RestGroupRepository> groupRepository()
    {
        return std::make_shared<RestGroupRepository>(RestGroupRepository::Collaborators{
            groups, taskModules, aggregatedGroups,
            std::make_shared<test::FakeLogicalDeviceRepository>(),
            std::make_shared<test::FakePhysicalDeviceRepository>(),
            std::make_shared<NoPushbuttons>(), taskModuleMapping, scenes()});
    }
};

// Pairs the object under test with the operation begun on it. `shared_ptr<void>` lets the
// repositories and the adapter share one type and still runs the real type's destructor, since the
// deleter is kept with the control block.
struct InFlight
{
    std::shared_ptr<void> owner;
    QCoro::Task<> call;
};

// Drops the result so that the starters can all return `QCoro::Task<>`. The task is taken by value
// and so lives in this coroutine's frame until it ends; an exception from it passes on to whoever
// awaits the outer task.
template<typename T>
QCoro::Task<> awaited(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using Starter = std::function<InFlight(Context &)>;

// The id is 101 in each call, so two of these with different names describe one group before and
// after a rename.
domain::Group hall(const QString &name)
{
    return domain::Group({.id = u"101"_s, .name = domain::GroupName::withoutValidation(name)});
}

domain::LightScene morning(const QString &name)
{
    return domain::LightScene(u"defaultIcon"_s, u"201"_s, domain::Name::withoutValidation(name),
                              {});
}

} // namespace

// Makes the starter usable as a test data column. The macro has to stand at global scope, hence
// its place after the anonymous namespace.
Q_DECLARE_METATYPE(Starter)

class TstLightManagementReleasedInFlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releasedWhileItsRequestIsPending_data()
    {
        QTest::addColumn<Starter>("start");
        // A row's local pointer ends with its lambda, which leaves `InFlight::owner` as the
        // reference the test can drop.
        QTest::newRow("group repository: full refresh") << Starter([](Context &c) {
            auto repository = c.groupRepository();
            return InFlight{repository, awaited(repository->findAll())};
        });
        QTest::newRow("group repository: create") << Starter([](Context &c) {
            auto repository = c.groupRepository();
            return InFlight{repository, awaited(repository->create(hall(u"Hall"_s)))};
        });
        QTest::newRow("group repository: a rename") << Starter([](Context &c) {
            auto repository = c.groupRepository();
            return InFlight{repository, awaited(repository->applyChangedAttributes(
                                            hall(u"Hall"_s), hall(u"Foyer"_s)))};
        });
        QTest::newRow("scene repository: all scenes") << Starter([](Context &c) {
            auto repository = c.scenes();
            return InFlight{repository, awaited(repository->findAll())};
        });
        QTest::newRow("scene repository: a rename") << Starter([](Context &c) {
            auto repository = c.scenes();
            return InFlight{repository, awaited(repository->applyChangedAttributes(
                                            morning(u"Morning"_s), morning(u"Dawn"_s)))};
        });
        QTest::newRow("scene trigger: the call") << Starter([](Context &c) {
            auto adapter = std::make_shared<RestLightSceneAdapter>(
                RestLightSceneAdapter::Collaborators{c.scenes(), c.sceneApi, c.groups,
                                                     c.taskModules, c.aggregatedGroups},
                c.clock);
            return InFlight{adapter, awaited(adapter->triggerScene(morning(u"Morning"_s)))};
        });
    }
    void releasedWhileItsRequestIsPending()
    {
        QFETCH(Starter, start);
        Context context;
        context.caller->fallback = {u"{}"_s, 200};
        // Taken before `start`, since it is the next request that is held and QCoro tasks run
        // eagerly up to their first suspension.
        core::Completer<> gate = context.caller->holdNextRequest();

        InFlight inFlight = start(context);
        // Shows that one request has gone out. With none sent, the release below would not fall in
        // flight.
        QCOMPARE(context.caller->calls.size(), std::size_t(1));
        // Release first, answer second: completing the gate with the owner still held would let
        // the operation resume on a live object.
        inFlight.owner.reset();
        gate.complete();

        QCOMPARE(test::failureOf(std::move(inFlight.call), &context.clock),
                 u"ObjectReleasedError"_s);
    }
};

QTEST_GUILESS_MAIN(TstLightManagementReleasedInFlight)
#include "tst_light_management_released_in_flight.moc"
