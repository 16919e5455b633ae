// Every REST API, and the REST caller, released while its request is on its
// way and then answered: nothing touches the released object (the sanitizer
// build turns any such access into a failure), and the awaiting caller gets
// a clear failure or nothing.

#include "gateway_fixture.h"

#include "core/service_registry.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/fake_rest_caller.h"

#include <QTest>

#include <functional>
#include <map>

using namespace orbilume;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using infrastructure::RequestType;

namespace {

/// A call on its way, and the one owner of the object it runs on.
struct InFlight
{
    // Type-erased, so that objects of unrelated classes fit one struct. A `shared_ptr<void>`
    // converted from a `shared_ptr<Api>` keeps the deleter of the original, so `reset()` still
    // runs the destructor of the real class.
    std::shared_ptr<void> owner;
    // Declared after `owner`, so an InFlight that goes out of scope with both members set destroys
    // the coroutine before the object it runs on.
    QCoro::Task<> call;
};

// Turns a task with a result into one without, so that calls returning different data share the
// `call` field. A failure inside `task` is rethrown by the co_await and ends the outer task with
// the same exception, which the test reads later. The parameter is taken by value: it then lives
// in this coroutine's frame and outlasts the first suspension, which a reference to the temporary
// of the calling code would not.
template<typename T>
QCoro::Task<> awaited(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// What one data row needs around the object under test. The test creates it before the InFlight,
// so it is destroyed after it, and the caller, registry and clock handed to an API are still there
// when that API goes away.
struct Context
{
    // Shared with the object under test. The test's own reference keeps the fake alive after the
    // release, so its record of requests can still be read at the end.
    std::shared_ptr<test::FakeRestCaller> caller = std::make_shared<test::FakeRestCaller>();
    std::shared_ptr<infrastructure::ApiUtils> apiUtils =
        std::make_shared<infrastructure::ApiUtils>(nullptr);
    core::ServiceRegistry registry;
    test::FakeClock clock;
};

/// Starts `call` on a new `Api` made from `make`; the returned owner is the
/// only one.
template<typename Api, typename Make, typename Call>
InFlight start(Make make, Call call)
{
    // The factories below return a fresh `make_shared` and keep no copy, so this pointer is the
    // single strong reference. Storing another one here would keep the object alive past
    // `owner.reset()`, and the row would no longer exercise a release.
    std::shared_ptr<Api> api = make();
    // A QCoro task starts running when it is created, so the request is under way once this line
    // returns. `call` receives a plain reference, which leaves the lifetime of the object entirely
    // to `api`. The lambdas passed as `call` are ordinary functions returning the API's task, so
    // they have no coroutine frame of their own that could dangle.
    QCoro::Task<> running = awaited(call(*api));
    return {std::move(api), std::move(running)};
}

using Starter = std::function<InFlight(Context &)>;

// Maps the name in a row's `api` column to the code that builds the object and starts its call.
// The outer lambdas capture nothing and take the Context as an argument, so one table, built on
// the first use, serves rows that each have a Context of their own. An entry runs through a row of
// the same name in the data function below; a new entry needs a new row there.
const std::map<QString, Starter> &starters()
{
    using namespace infrastructure;
    static const std::map<QString, Starter> all{
        {u"system read"_s,
         [](Context &c) {
             // The factory captures `c` by reference. That is enough because `start` runs it
             // before returning and does not store it.
             return start<SystemRestApi>(
                 [&] { return std::make_shared<SystemRestApi>(c.caller, c.apiUtils); },
                 [](SystemRestApi &api) { return api.getSystemInformation(); });
         }},
        {u"system write"_s,
         [](Context &c) {
             return start<SystemRestApi>(
                 [&] { return std::make_shared<SystemRestApi>(c.caller, c.apiUtils); },
                 [](SystemRestApi &api) { return api.putHostname(u"hall"_s); });
         }},
        {u"system login"_s,
         [](Context &c) {
             return start<SystemRestApi>(
                 [&] { return std::make_shared<SystemRestApi>(c.caller, c.apiUtils); },
                 [](SystemRestApi &api) { return api.login(); });
         }},
        {u"network read"_s,
         [](Context &c) {
             return start<NetworkRestApi>(
                 [&] { return std::make_shared<NetworkRestApi>(c.caller, c.apiUtils); },
                 [](NetworkRestApi &api) { return api.getEthernetSettings(); });
         }},
        {u"network write"_s,
         [](Context &c) {
             return start<NetworkRestApi>(
                 [&] { return std::make_shared<NetworkRestApi>(c.caller, c.apiUtils); },
                 [](NetworkRestApi &api) { return api.postNetworkInterfacesApply(); });
         }},
        {u"device read"_s,
         [](Context &c) {
             return start<DeviceRestApi>(
                 [&] { return std::make_shared<DeviceRestApi>(c.caller, c.apiUtils); },
                 [](DeviceRestApi &api) { return api.getLightList(); });
         }},
        {u"device write"_s,
         [](Context &c) {
             return start<DeviceRestApi>(
                 [&] { return std::make_shared<DeviceRestApi>(c.caller, c.apiUtils); },
                 [](DeviceRestApi &api) { return api.putLightOnState(u"1"_s, true); });
         }},
        {u"device interface batch"_s,
         [](Context &c) {
             return start<DeviceInterfaceRestApi>(
                 [&] {
                     return std::make_shared<DeviceInterfaceRestApi>(c.caller, c.apiUtils, c.clock);
                 },
                 [](DeviceInterfaceRestApi &api) {
                     // One device id is enough to get a batch out; the matching row answers with
                     // an empty `messages` list.
                     return api.getInterfaceDeviceScans(core::OrderedSet<QString>{u"1"_s});
                 });
         }},
        {u"device interface Ethernet gateways"_s,
         [](Context &c) {
             return start<DeviceInterfaceRestApi>(
                 [&] {
                     return std::make_shared<DeviceInterfaceRestApi>(c.caller, c.apiUtils, c.clock);
                 },
                 [](DeviceInterfaceRestApi &api) {
                     // Two gateways, yet the test accepts one request in total. If the object went
                     // on to another request after its release, the second count check would fail.
                     return api.postEthernetDeviceInterfaces(
                         {{.ipAddress = {}, .macAddress = u"00:11"_s, .port = 1},
                          {.ipAddress = {}, .macAddress = u"00:22"_s, .port = 2}});
                 });
         }},
        {u"eventing"_s,
         [](Context &c) {
             return start<EventingRestApi>(
                 [&] { return std::make_shared<EventingRestApi>(c.caller, c.registry); },
                 [](EventingRestApi &api) { return api.postUnsubscribeAll(); });
         }},
        {u"file storage download"_s,
         [](Context &c) {
             return start<FileStorageRestApi>(
                 [&] { return std::make_shared<FileStorageRestApi>(c.caller); },
                 [](FileStorageRestApi &api) { return api.downloadFile(); });
         }},
        {u"structure migration"_s,
         [](Context &c) {
             return start<StructureMigrationRestApi>(
                 [&] { return std::make_shared<StructureMigrationRestApi>(c.caller); },
                 [](StructureMigrationRestApi &api) { return api.isLastMigrationDateSet(); });
         }},
        {u"show children"_s,
         [](Context &c) {
             return start<RestShowChildrenApi>(
                 [&] { return std::make_shared<RestShowChildrenApi>(c.caller); },
                 [](RestShowChildrenApi &api) { return api.getShowChildren(); });
         }},
        {u"show-children loader"_s,
         [](Context &c) {
             return start<ShowChildrenConfigurationLoader>(
                 [&] {
                     // The inner API is created in place and the test keeps no pointer to it, so
                     // after the release nothing in the test prolongs its life. The same holds for
                     // the raw APIs wrapped by the cached classes and mappings further down.
                     return std::make_shared<ShowChildrenConfigurationLoader>(
                         std::make_shared<RestShowChildrenApi>(c.caller),
                         ShowChildrenFillTargets{});
                 },
                 [](ShowChildrenConfigurationLoader &loader) {
                     return loader.loadConfiguration();
                 });
         }},
        {u"task module list"_s,
         [](Context &c) {
             return start<TaskModuleRestApi>(
                 [&] { return std::make_shared<TaskModuleRestApi>(c.caller); },
                 [](TaskModuleRestApi &api) { return api.readAll(); });
         }},
        {u"reactive store batch"_s,
         [](Context &c) {
             // The row for this entry is labelled ReactiveRestApi batch and answers with a
             // `messages` list, while the object built and released here is a TaskModuleRestApi.
             return start<TaskModuleRestApi>(
                 [&] { return std::make_shared<TaskModuleRestApi>(c.caller); },
                 [](TaskModuleRestApi &api) { return api.renameTaskModule(u"t1"_s, u"Hall"_s); });
         }},
        {u"group read"_s,
         [](Context &c) {
             return start<GroupRestApi>([&] { return std::make_shared<GroupRestApi>(c.caller); },
                                        [](GroupRestApi &api) { return api.getGroupList(); });
         }},
        {u"group batch"_s,
         [](Context &c) {
             return start<GroupRestApi>([&] { return std::make_shared<GroupRestApi>(c.caller); },
                                        [](GroupRestApi &api) {
                                            // The group id comes first, then the set of devices to
                                            // add; with one device the call still has to go out as
                                            // a single request.
                                            return api.addDevicesToGroup(
                                                u"1"_s, core::OrderedSet<QString>{u"2"_s});
                                        });
         }},
        {u"scene create"_s,
         [](Context &c) {
             return start<ScenesRestApi>(
                 [&] { return std::make_shared<ScenesRestApi>(c.caller); },
                 [](ScenesRestApi &api) { return api.createScene(u"A"_s); });
         }},
        {u"sensor group create"_s,
         [](Context &c) {
             return start<SensorGroupRestApi>(
                 [&] { return std::make_shared<SensorGroupRestApi>(c.caller); },
                 [](SensorGroupRestApi &api) {
                     return api.createSensorGroup(u"A"_s, u"lightsensorgroup"_s);
                 });
         }},
        {u"structure update"_s,
         [](Context &c) {
             return start<StructureRestApi>(
                 [&] { return std::make_shared<StructureRestApi>(c.caller); },
                 [](StructureRestApi &api) {
                     // The argument list is evaluated first, so `deleteFloor` runs on the living
                     // object before the update starts. The count of one request after the start
                     // shows that it prepares a message for the batch and sends nothing by itself.
                     return api.requestProjectUpdate(core::OrderedSet<QString>{u"1"_s},
                                                     {api.deleteFloor(u"1"_s, u"2"_s)});
                 });
         }},
        {u"device types create"_s,
         [](Context &c) {
             // Even with an empty argument this has to put one request on its way, or the first
             // count check of the test fails.
             return start<RestDeviceTypeInfoApi>(
                 [&] { return std::make_shared<RestDeviceTypeInfoApi>(c.caller); },
                 [](RestDeviceTypeInfoApi &api) { return api.createAll({}); });
         }},
        {u"cached device write"_s,
         [](Context &c) {
             return start<CachedDeviceRestApi>(
                 [&] {
                     return std::make_shared<CachedDeviceRestApi>(
                         std::make_shared<DeviceRestApi>(c.caller, c.apiUtils));
                 },
                 [](CachedDeviceRestApi &api) { return api.deleteLight(u"1"_s); });
         }},
        {u"caller mapping"_s,
         [](Context &c) {
             return start<CallerMapping>(
                 [&] {
                     return std::make_shared<CallerMapping>(
                         std::make_shared<ScenesRestApi>(c.caller));
                 },
                 [](CallerMapping &mapping) {
                     // Two ids, so that a mapping which went on to the next id after its release
                     // would show up as a second request.
                     return mapping.deleteCallers({u"1"_s, u"2"_s});
                 });
         }},
        {u"aggregated group look-up"_s,
         [](Context &c) {
             return start<AggregatedGroupMapping>(
                 [&] {
                     // Both APIs are handed to the mapping directly and again through
                     // TaskModuleMapping. The two local pointers end with this lambda, so the
                     // references that remain are those inside the object being built. The curve
                     // gets its text from a lambda and needs no request.
                     const auto taskModules = std::make_shared<TaskModuleRestApi>(c.caller);
                     const auto sensorGroups = std::make_shared<SensorGroupRestApi>(c.caller);
                     return std::make_shared<AggregatedGroupMapping>(AggregatedGroup::Collaborators{
                         taskModules, sensorGroups,
                         std::make_shared<TaskModuleMapping>(taskModules, sensorGroups),
                         std::make_shared<GroupRestApi>(c.caller),
                         std::make_shared<HclDefaultCurve>([] { return u"{}"_s; })});
                 },
                 [](AggregatedGroupMapping &mapping) { return mapping.findAll(); });
         }},
        {u"cached group read"_s,
         [](Context &c) {
             return start<CachedGroupRestApi>(
                 [&] {
                     // The caller goes in twice, directly and inside the raw API. Both are the
                     // same fake, so requests made by either route end up in the same count and
                     // answer to the same gate.
                     return std::make_shared<CachedGroupRestApi>(
                         std::make_shared<GroupRestApi>(c.caller), c.caller);
                 },
                 [](CachedGroupRestApi &api) { return api.getGroupInformation(u"1"_s); });
         }},
        {u"cached group write"_s,
         [](Context &c) {
             return start<CachedGroupRestApi>(
                 [&] {
                     return std::make_shared<CachedGroupRestApi>(
                         std::make_shared<GroupRestApi>(c.caller), c.caller);
                 },
                 [](CachedGroupRestApi &api) { return api.putGroupOnState(u"1"_s, true); });
         }},
        {u"cached group reload"_s,
         [](Context &c) {
             return start<CachedGroupRestApi>(
                 [&] {
                     return std::make_shared<CachedGroupRestApi>(
                         std::make_shared<GroupRestApi>(c.caller), c.caller);
                 },
                 [](CachedGroupRestApi &api) { return api.reload(); });
         }},
        {u"cached scene write"_s,
         [](Context &c) {
             return start<CachedSceneRestApi>(
                 [&] {
                     return std::make_shared<CachedSceneRestApi>(
                         std::make_shared<ScenesRestApi>(c.caller));
                 },
                 [](CachedSceneRestApi &api) { return api.renameScene(u"1"_s, u"A"_s); });
         }},
        {u"cached sensor group write"_s,
         [](Context &c) {
             return start<CachedSensorGroupRestApi>(
                 [&] {
                     return std::make_shared<CachedSensorGroupRestApi>(
                         std::make_shared<SensorGroupRestApi>(c.caller));
                 },
                 [](CachedSensorGroupRestApi &api) { return api.deleteSensorGroup(u"1"_s); });
         }},
    };
    return all;
}

} // namespace

// Covers the release at two levels. The first test takes the objects of the table above, with a
// fake caller whose answer is held back by a gate. The second releases the real REST caller while
// a gateway run by the fixture delays its answer. Qt Test pairs a test with the function of the
// same name ending in `_data` and runs it once for each row.
class TstReleasedInFlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apiReleasedWhileItsRequestIsInFlight_data()
    {
        // Must match a key of `starters()` exactly; the labels given to `newRow` are for the test
        // log and play no part in the look-up.
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("failure");
        // The text `test::failureOf` gives for the exception that ended the call. A call that ends
        // without one gives `none`, as the loader row expects.
        const QString released = u"ObjectReleasedError"_s;
        // Each answer is one the object would go on with if it were alive.
        QTest::newRow("SystemRestApi read") << u"system read"_s << u"{}"_s << released;
        QTest::newRow("SystemRestApi write") << u"system write"_s << u"{}"_s << released;
        QTest::newRow("SystemRestApi login") << u"system login"_s << u"{}"_s << released;
        QTest::newRow("NetworkRestApi read") << u"network read"_s << u"{}"_s << released;
        QTest::newRow("NetworkRestApi write") << u"network write"_s << u"{}"_s << released;
        // Here and in the other list rows the answer has the expected key with an empty list, so a
        // released object cannot hide behind a decoding error: the expected failure names the
        // release itself.
        QTest::newRow("DeviceRestApi read")
            << u"device read"_s << uR"({"lights":[]})"_s << released;
        QTest::newRow("DeviceRestApi write") << u"device write"_s << u"{}"_s << released;
        QTest::newRow("DeviceInterfaceRestApi batch")
            << u"device interface batch"_s << uR"({"messages":[]})"_s << released;
        QTest::newRow("DeviceInterfaceRestApi settling Ethernet gateways")
            << u"device interface Ethernet gateways"_s << u"{}"_s << released;
        QTest::newRow("EventingRestApi") << u"eventing"_s << u"{}"_s << released;
        QTest::newRow("FileStorageRestApi download")
            << u"file storage download"_s << u"{}"_s << released;
        QTest::newRow("StructureMigrationRestApi")
            << u"structure migration"_s << uR"({"lastMigration":"2024-03-01"})"_s << released;
        QTest::newRow("RestShowChildrenApi")
            << u"show children"_s << uR"({"rest":{}})"_s << released;
        // Nobody waits for the session-start load: it ends quietly.
        QTest::newRow("ShowChildrenConfigurationLoader")
            << u"show-children loader"_s << uR"({"rest":{}})"_s << u"none"_s;
        QTest::newRow("TaskModuleRestApi list")
            << u"task module list"_s << uR"({"modules":[]})"_s << released;
        QTest::newRow("ReactiveRestApi batch")
            << u"reactive store batch"_s << uR"({"messages":[]})"_s << released;
        QTest::newRow("GroupRestApi read") << u"group read"_s << uR"({"groups":[]})"_s << released;
        QTest::newRow("GroupRestApi batch")
            << u"group batch"_s << uR"({"messages":[]})"_s << released;
        QTest::newRow("ScenesRestApi create")
            << u"scene create"_s << uR"({"resourceId":"7"})"_s << released;
        QTest::newRow("SensorGroupRestApi create")
            << u"sensor group create"_s << uR"({"resourceId":"7"})"_s << released;
        QTest::newRow("StructureRestApi project update")
            << u"structure update"_s << uR"({"messages":[]})"_s << released;
        QTest::newRow("RestDeviceTypeInfoApi create")
            << u"device types create"_s << u"{}"_s << released;
        // The shared load ends with the released raw API; the reader gets that.
        QTest::newRow("CachedGroupRestApi read")
            << u"cached group read"_s << uR"({"name":"Hall"})"_s << released;
        QTest::newRow("CachedDeviceRestApi write")
            << u"cached device write"_s << u"{}"_s << released;
        QTest::newRow("CallerMapping") << u"caller mapping"_s << u"{}"_s << released;
        // The list holds one group, unlike the empty list of the GroupRestApi read row, so a
        // living mapping would have an entry to work on after the first answer.
        QTest::newRow("AggregatedGroupMapping look-up")
            << u"aggregated group look-up"_s
            << uR"({"groups":[{"id":"1","name":"G","url":"u","type":"group","deviceCount":0}]})"_s
            << released;
        QTest::newRow("CachedGroupRestApi write") << u"cached group write"_s << u"{}"_s << released;
        QTest::newRow("CachedGroupRestApi reload")
            << u"cached group reload"_s << uR"({"rest/devices/lights/groups":{}})"_s << released;
        QTest::newRow("CachedSceneRestApi write") << u"cached scene write"_s << u"{}"_s << released;
        QTest::newRow("CachedSensorGroupRestApi write")
            << u"cached sensor group write"_s << u"{}"_s << released;
    }
    // The order of steps is the test: set the answers, close the gate, start the call, see one
    // request recorded, drop the owner, open the gate, then read how the call ended.
    void apiReleasedWhileItsRequestIsInFlight()
    {
        QFETCH(QString, api);
        QFETCH(QString, answer);
        QFETCH(QString, failure);
        Context context;
        // Rows differ in the route they take: file downloads are recorded in `downloads` and other
        // requests in `calls`. The same answer is set for both, so the row need not say which one
        // its object uses.
        context.caller->fallback = {answer, 200};
        context.caller->download = infrastructure::HttpAnswer{200, answer.toUtf8()};
        // Has to come before the start, because the call runs at once and its request would
        // otherwise be answered before the object is released.
        core::Completer<> gate = context.caller->holdNextRequest();

        // `at` throws for a name that is not in the table, so a mistyped row fails here rather
        // than passing without a call.
        InFlight inFlight = starters().at(api)(context);
        // Proves that the request has gone out and that the release below falls between question
        // and answer. Zero would mean the object was released before it asked; the sum covers both
        // routes.
        QCOMPARE(context.caller->calls.size() + size_t(context.caller->downloads.size()),
                 size_t(1));
        // Drops the single strong reference while the coroutine is still suspended. With this line
        // and the next one swapped, a living object would handle the answer and the rows expecting
        // `ObjectReleasedError` would fail.
        inFlight.owner.reset();
        gate.complete();

        // The clock passed on is the one DeviceInterfaceRestApi was built with, so both work on
        // the same fake time.
        QCOMPARE(test::failureOf(std::move(inFlight.call), &context.clock), failure);
        // The released object asked for nothing more.
        QCOMPARE(context.caller->calls.size() + size_t(context.caller->downloads.size()),
                 size_t(1));
    }

    void callerReleasedWhileItsRequestIsInFlight_data()
    {
        // The request type travels as an int and is cast back in the test.
        QTest::addColumn<int>("type");
        QTest::newRow("read") << int(RequestType::get);
        QTest::newRow("write") << int(RequestType::put);
    }
    // Here the answer is held back by time and not by a gate, since the real caller talks to the
    // fixture's gateway over a connection.
    void callerReleasedWhileItsRequestIsInFlight()
    {
        QFETCH(int, type);
        test::GatewayFixture f;
        QVERIFY(f.started);
        // Only this test holds the caller.
        f.systemApi.reset();
        f.networkApi.reset();
        // Leaves a window between the arrival of the request, which the log shows, and its answer.
        // Without the delay the answer could arrive before the caller is released.
        f.standIn->setResponseDelay(50ms);
        infrastructure::RequestOptions options;
        // The read goes out with a null body and the write with an empty JSON object.
        options.body = type == int(RequestType::get) ? QString() : u"{}"_s;
        QCoro::Task<> call =
            awaited(f.caller->request(RequestType(type), u"rest/system"_s, options));
        // Runs the event loop until the gateway has logged the request. Releasing the caller
        // earlier could catch it before it had sent, which is a different case from the one tested
        // here.
        QVERIFY(test::runUntil([&] { return f.standIn->requestLog().size() == 1; }));
        f.caller.reset();

        QCOMPARE(test::failureOf(std::move(call)), u"ObjectReleasedError"_s);
        // A repeated attempt after the release would appear as a second entry in the log.
        QCOMPARE(f.standIn->requestLog().size(), size_t(1));
    }
};

// Runs the tests with a QCoreApplication, which gives them an event loop without a GUI. The
// include of the `.moc` file below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TstReleasedInFlight)
#include "tst_released_in_flight.moc"
