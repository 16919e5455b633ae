/*
 * Drives TaskModuleRestApi over a scripted caller, so that requests are checked as text and the
 * answers are chosen by the test. A Fixture starts with one stored module, tm1; a test queues
 * answers in the order in which the API will ask, runs one operation to its end, then compares
 * recorded calls, store and published changes. Edits put the write and its read-back in one batch,
 * partial removals and creation use a second batch for the read, and deleting a module reads
 * nothing. Operations that fail must leave store and stream untouched.
 */
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using core::OrderedSet;
using domain::DomainErrorException;
using infrastructure::BatchedRequest;
using infrastructure::BatchedResponse;
using infrastructure::Json;
using infrastructure::RequestType;
using infrastructure::TaskModuleRestApi;
using infrastructure::dto::TaskModule;
using test::batchResult;
using test::describeMessages;

using Edit = std::function<QCoro::Task<TaskModule>(TaskModuleRestApi *)>;
using Removal = std::function<QCoro::Task<>(TaskModuleRestApi *)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Removal)

namespace {

// kModulePath is built from kBase during static initialisation, which runs from top to bottom
// within one source file, so kBase must stay above it.
const QString kBase = u"rest/devices/taskmodules"_s;
const QString kModulePath = kBase + u"/tm1"_s;

Json moduleJson(const QString &id, const QString &name, bool active = true)
{
    return Json{{"active", active},
                {"id", id.toStdString()},
                {"name", name.toStdString()},
                {"type", "automaticcolorcontrol"},
                {"isLinkable", true}};
}

TaskModule module(const QString &id, const QString &name, bool active = true)
{
    return TaskModule::fromJson(moduleJson(id, name, active));
}

BatchedResponse readResult(const TaskModule &object, qint64 code = 200)
{
    // Scripts the answer to a GET of this very object: the path comes from its id and the body
    // from its own toJson, so what the API parses back should equal the object passed in. For tm1
    // the path is rest/devices/taskmodules/tm1.
    return batchResult(RequestType::get, kBase + u'/' + object.id(), code,
                       QString::fromStdString(object.toJson().dump()));
}

/// "id:name" per stored module in store order; "+dim" marks touch-dim modules.
QStringList contentOf(const TaskModuleRestApi &api)
{
    QStringList content;
    for (const TaskModule &object : api.values()) {
        content.append(object.id() + u':' + object.name()
                       + (object.touchDim() != nullptr ? u"+dim"_s : QString()));
    }
    return content;
}

QStringList idsOf(const OrderedSet<QString> &ids)
{
    QStringList list;
    for (const QString &id : ids) {
        list.append(id);
    }
    return list;
}

QString domainErrorOf(int status)
{
    // The expected error is derived from the status through ApiUtils, so the failure table checks
    // which status gets reported and not which error a status maps to.
    return domain::toString(infrastructure::ApiUtils::getDomainError(status));
}

QCoro::Task<> discard(QCoro::Task<TaskModule> task)
{
    // Turns an edit's task into one without a result, so that edits fit the Removal type. Taking
    // the task by value keeps it alive in this coroutine's frame while it is awaited, and an
    // exception from the edit still passes through.
    co_await std::move(task);
}

/// An API over a scripted caller whose store holds "tm1" ("Hall").
struct Fixture
{
    Fixture()
    {
        // init publishes a change of its own. The flush delivers it to the recorder before the
        // clear; in another order the set-up could be counted among the changes a test expects.
        api.init(std::vector{module(u"tm1"_s, u"Hall"_s)});
        test::flushEvents();
        changes.clear();
    }

    // Declaration order matters: api is built from caller and changes from the stream of api, and
    // destruction runs the other way round.
    std::shared_ptr<test::FakeRestCaller> caller = std::make_shared<test::FakeRestCaller>();
    TaskModuleRestApi api{caller};
    test::StreamRecorder<core::IdMapUpdate<TaskModule>> changes{api.stream()};
};

} // namespace

class TstTaskModuleRestApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- edits that write and read back ------------------------------------

    void editSendsOneBatchAndStoresTheReadBack_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("write");

        // The Edit parameter converts each lambda to the column's type before it is streamed;
        // QTest checks the cell type against the column and would reject the bare lambda.
        auto row = [](const char *name, Edit edit, const QString &write) {
            QTest::newRow(name) << edit << write;
        };
        // The trailing space separates path and body in the described message, so the first row
        // expects PUT rest/devices/taskmodules/tm1 {"active":false}.
        const QString put = u"PUT "_s + kModulePath + u' ';
        const QString post = u"POST "_s + kModulePath + u' ';

        row(
            "set active false",
            [](TaskModuleRestApi *api) { return api->setTaskModuleActive(u"tm1"_s, false); },
            put + uR"({"active":false})"_s);
        row(
            "activate", [](TaskModuleRestApi *api) { return api->activateTaskModule(u"tm1"_s); },
            put + uR"({"active":true})"_s);
        row(
            "deactivate",
            [](TaskModuleRestApi *api) { return api->deactivateTaskModule(u"tm1"_s); },
            put + uR"({"active":false})"_s);
        row(
            "rename",
            [](TaskModuleRestApi *api) { return api->renameTaskModule(u"tm1"_s, u"Foyer"_s); },
            put + uR"({"name":"Foyer"})"_s);
        // Adding an output is a POST, while replacing the input in the rows below is a PUT. The
        // reference is a whole path built from the bare id g1.
        row(
            "add output group",
            [](TaskModuleRestApi *api) {
                return api->addOutputGroupToTaskModule(u"tm1"_s, u"g1"_s);
            },
            post + uR"({"outputUrl":"/rest/devices/lights/groups/g1"})"_s);
        // Sensor group, sensor and switch share the one "input" key; only the path in the value
        // tells them apart.
        row(
            "input sensor group",
            [](TaskModuleRestApi *api) {
                return api->setTaskModuleInputSensorGroup(u"tm1"_s, u"sg1"_s);
            },
            put + uR"({"input":"/rest/devices/controls/sensors/groups/sg1"})"_s);
        row(
            "input sensor",
            [](TaskModuleRestApi *api) { return api->setTaskModuleInputSensor(u"tm1"_s, u"s1"_s); },
            put + uR"({"input":"/rest/devices/controls/sensors/s1"})"_s);
        row(
            "input switch",
            [](TaskModuleRestApi *api) { return api->setTaskModuleInputSwitch(u"tm1"_s, u"w1"_s); },
            put + uR"({"input":"/rest/devices/controls/switches/w1"})"_s);
        row(
            "link modules",
            [](TaskModuleRestApi *api) { return api->linkTaskModules(u"tm1"_s, u"tm2"_s); },
            post + uR"({"linkUrl":"/rest/devices/taskmodules/tm2"})"_s);
        row(
            "add scene with a leading slash",
            [](TaskModuleRestApi *api) { return api->addScene(u"tm1"_s, u"sc1"_s); },
            post + uR"({"sceneUrl":"/rest/devices/scenes/sc1"})"_s);
        // The body lists "active" before "type" although the JSON given here has them reversed:
        // the memory goes through its DTO and is not passed on as raw JSON.
        row(
            "scene memory",
            [](TaskModuleRestApi *api) {
                return api->putSceneMemory(
                    u"tm1"_s, u"sc1"_s,
                    infrastructure::dto::TaskModuleSceneMemory::fromJson(
                        Json{{"type", "colorSequencerSceneMemory"}, {"active", true}}));
            },
            put + uR"({"scene":{"id":"sc1","sceneMemory":{"active":true,"type":"colorSequencerSceneMemory"}}})"_s);
        // The reference starts with "rest" here and with "/rest" in addScene. Both spellings are
        // part of the expected messages, so shared path code must not even them out.
        row(
            "switch-on scene without a leading slash",
            [](TaskModuleRestApi *api) { return api->postOutputSwitchOnScene(u"tm1"_s, u"sc1"_s); },
            post
                + uR"({"outputScene":{"state":"SwitchOnScene","sceneUrl":"rest/devices/scenes/sc1"}})"_s);
        row(
            "switch-off scene without a leading slash",
            [](TaskModuleRestApi *api) {
                return api->postOutputSwitchOffScene(u"tm1"_s, u"sc1"_s);
            },
            post
                + uR"({"outputScene":{"state":"SwitchOffScene","sceneUrl":"rest/devices/scenes/sc1"}})"_s);
        row(
            "deactivate dimming",
            [](TaskModuleRestApi *api) { return api->deactivateDimFunction(u"tm1"_s); },
            put + uR"({"dimMode":"DimNone"})"_s);
        // Tags follow the order of insertion and keep their own spelling, including the space in
        // "color: 12".
        row(
            "tags in set order",
            [](TaskModuleRestApi *api) {
                return api->postTaskmoduleTags(
                    u"tm1"_s, OrderedSet<infrastructure::dto::Tag>{
                                  *infrastructure::dto::Tag::parseTag(u"icon=lamp"_s),
                                  *infrastructure::dto::Tag::parseTag(u"color: 12"_s)});
            },
            post + uR"({"tags":["icon=lamp","color: 12"]})"_s);
        // Key order survives too: "z" stays ahead of "a", which a map sorted by key would turn
        // round.
        row(
            "data posted unchanged",
            [](TaskModuleRestApi *api) {
                return api->postTaskModuleData(u"tm1"_s,
                                               Json::parse(R"({"z":1,"a":{"b":[true,1.5]}})"));
            },
            post + uR"({"z":1,"a":{"b":[true,1.5]}})"_s);
        // The slash and the question mark are percent-encoded as %2F and %3F. Left raw, the slash
        // would begin a new segment and the question mark a query.
        row(
            "a referenced id stays one path segment",
            [](TaskModuleRestApi *api) {
                return api->addOutputGroupToTaskModule(u"tm1"_s, u"g/1?x"_s);
            },
            post + uR"({"outputUrl":"/rest/devices/lights/groups/g%2F1%3Fx"})"_s);
    }
    void editSendsOneBatchAndStoresTheReadBack()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, write);
        Fixture f;
        // The read-back differs from the stored Hall in both name and active flag and is the same
        // for each row, whatever the edit asked for. The store must therefore take the answer of
        // the GET and not a state worked out from the edit.
        const TaskModule reread = module(u"tm1"_s, u"Foyer"_s, false);
        // The scripted result has to name the method of the write, so it is taken from the start
        // of the expected text: "PUT" gives put, anything else post.
        const RequestType action =
            write.startsWith(u"PUT"_s) ? RequestType::put : RequestType::post;
        f.caller->enqueueBatch(
            {batchResult(action, kModulePath, 200, u"{}"_s), readResult(reread)});

        const TaskModule answered = test::runTask(edit(&f.api));

        QCOMPARE(answered, reread);
        QCOMPARE(f.caller->calls.size(), std::size_t(1));
        QCOMPARE(describeMessages(f.caller->batchOf(0)),
                 (QStringList{write, u"GET "_s + kModulePath}));
        QCOMPARE(f.api.get(u"tm1"_s), std::optional<TaskModule>(reread));
        QCOMPARE(f.changes.values().size(), std::size_t(1));
        QCOMPARE(f.changes.values().front().updated(), OrderedSet<TaskModule>{reread});
        QVERIFY(f.changes.values().front().deleted().isEmpty());
    }

    // --- removals addressed by a parameter ---------------------------------

    void removalDeletesWithAParameterAndRereads_data()
    {
        QTest::addColumn<Removal>("removal");
        QTest::addColumn<QString>("parameter");

        QTest::newRow("output group") << Removal([](TaskModuleRestApi *api) {
            return api->removeTaskModuleOutputGroup(u"tm1"_s, u"g1"_s);
        }) << u"outputId=g1"_s;
        // Clearing the input names no id, yet the key must still be sent: empty brackets are what
        // the deletion of the whole module shows.
        QTest::newRow("input with an empty value")
            << Removal([](TaskModuleRestApi *api) { return api->removeTaskModuleInput(u"tm1"_s); })
            << u"input="_s;
        QTest::newRow("link") << Removal([](TaskModuleRestApi *api) {
            return api->removeLinkFromTaskModule(u"tm1"_s, u"tm2"_s);
        }) << u"linkId=tm2"_s;
        QTest::newRow("scene") << Removal([](TaskModuleRestApi *api) {
            return api->removeScene(u"tm1"_s, u"sc1"_s);
        }) << u"sceneId=sc1"_s;
    }
    void removalDeletesWithAParameterAndRereads()
    {
        QFETCH(Removal, removal);
        QFETCH(QString, parameter);
        Fixture f;
        const TaskModule reread = module(u"tm1"_s, u"Hall"_s, false);
        f.caller->enqueueBatch({batchResult(RequestType::delete_, kModulePath, 200)});
        f.caller->enqueueBatch({readResult(reread)});

        test::runTask(removal(&f.api));

        QCOMPARE(f.caller->calls.size(), std::size_t(2));
        // Method and path are the same as for deleting the module itself; the bracketed parameter
        // alone limits the call to one reference. The output group row gives DELETE
        // rest/devices/taskmodules/tm1 [outputId=g1] id=tm1.
        QCOMPARE(describeMessages(f.caller->batchOf(0)),
                 QStringList{u"DELETE "_s + kModulePath + u" ["_s + parameter + u"] id=tm1"_s});
        QCOMPARE(describeMessages(f.caller->batchOf(1)), QStringList{u"GET "_s + kModulePath});
        // The module stays, in its re-read state.
        QCOMPARE(f.api.get(u"tm1"_s), std::optional<TaskModule>(reread));
        QCOMPARE(f.changes.values().size(), std::size_t(1));
        QCOMPARE(f.changes.values().front().updated(), OrderedSet<TaskModule>{reread});
        // Dropping a reference must not be announced as the deletion of the module that held it.
        QVERIFY(f.changes.values().front().deleted().isEmpty());
    }

    // --- create and delete --------------------------------------------------

    void createReadsTheModuleBackAndAnswersItsId()
    {
        Fixture f;
        const TaskModule created = module(u"tm9"_s, u"HCL for group A"_s);
        // The POST goes to the collection path, as the module has no id yet. The resourceId in the
        // answer, tm9, supplies both the path of the following GET and the returned id.
        f.caller->enqueueBatch(
            {batchResult(RequestType::post, kBase, 200, uR"({"resourceId":"tm9"})"_s)});
        f.caller->enqueueBatch({readResult(created)});

        const QString id =
            test::runTask(f.api.createTaskModule(u"colorsequencer"_s, u"HCL for group A"_s));

        QCOMPARE(id, u"tm9"_s);
        QCOMPARE(describeMessages(f.caller->batchOf(0)),
                 QStringList{u"POST "_s + kBase
                             + uR"( {"name":"HCL for group A","type":"colorsequencer"})"_s});
        QCOMPARE(describeMessages(f.caller->batchOf(1)),
                 QStringList{u"GET "_s + kBase + u"/tm9"_s});
        QCOMPARE(contentOf(f.api), (QStringList{u"tm1:Hall"_s, u"tm9:HCL for group A"_s}));
        QCOMPARE(f.changes.values().size(), std::size_t(1));
        QCOMPARE(f.changes.values().front().updated(), OrderedSet<TaskModule>{created});
    }

    void deleteRemovesTheModuleAndPublishesItsId()
    {
        Fixture f;
        // One batch is enough: with the module gone there is nothing to read back.
        f.caller->enqueueBatch({batchResult(RequestType::delete_, kModulePath, 200)});

        test::runTask(f.api.deleteTaskModule(u"tm1"_s));

        QCOMPARE(describeMessages(f.caller->batchOf(0)),
                 QStringList{u"DELETE "_s + kModulePath + u" [] id=tm1"_s});
        QVERIFY(f.api.ids().isEmpty());
        QCOMPARE(f.changes.values().size(), std::size_t(1));
        QCOMPARE(idsOf(f.changes.values().front().deleted()), QStringList{u"tm1"_s});
    }

    // --- failures -------------------------------------------------------------

    void failedBatchLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<Removal>("operation");
        QTest::addColumn<QList<BatchedResponse>>("answer");
        QTest::addColumn<int>("status");

        const Removal rename = [](TaskModuleRestApi *api) {
            return discard(api->renameTaskModule(u"tm1"_s, u"Foyer"_s));
        };
        const BatchedResponse renamed = readResult(module(u"tm1"_s, u"Foyer"_s));

        // Even a good read-back is ignored when the write beside it failed: Foyer must not reach
        // the store, and the 403 of the write is the error reported.
        QTest::newRow("write refused, read answered")
            << rename << QList{batchResult(RequestType::put, kModulePath, 403), renamed} << 403;
        // The write went through, but without the read its outcome is unknown, so the store keeps
        // Hall and the caller gets the 500 of the read.
        QTest::newRow("write done, read failed")
            << rename
            << QList{batchResult(RequestType::put, kModulePath, 200, u"{}"_s),
                     batchResult(RequestType::get, kModulePath, 500)}
            << 500;
        QTest::newRow("partial delete not found")
            << Removal([](TaskModuleRestApi *api) { return api->removeScene(u"tm1"_s, u"x"_s); })
            << QList{batchResult(RequestType::delete_, kModulePath, 404)} << 404;
        QTest::newRow("delete refused")
            << Removal([](TaskModuleRestApi *api) { return api->deleteTaskModule(u"tm1"_s); })
            << QList{batchResult(RequestType::delete_, kModulePath, 409)} << 409;
        // The lambda is itself a coroutine and captures nothing; a capture would live in the
        // lambda object and not in the coroutine frame. It awaits the new id and drops it.
        QTest::newRow("create refused") << Removal([](TaskModuleRestApi *api) -> QCoro::Task<> {
            auto creating = api->createTaskModule(u"touchdim"_s, u"Button"_s);
            co_await creating;
        }) << QList{batchResult(RequestType::post, kBase, 400)}
                                        << 400;
        // An empty list queues nothing, so the caller has no batch result to give, which is
        // expected to surface as status 408.
        QTest::newRow("no answer at all") << rename << QList<BatchedResponse>() << 408;
    }
    void failedBatchLeavesTheStoreAsItWas()
    {
        QFETCH(Removal, operation);
        QFETCH(QList<BatchedResponse>, answer);
        QFETCH(int, status);
        Fixture f;
        if (!answer.isEmpty()) {
            f.caller->enqueueBatch(answer);
        }

        QCOMPARE(test::failureOfCall([&] { test::runTask(operation(&f.api)); }),
                 domainErrorOf(status));

        QCOMPARE(f.caller->calls.size(), std::size_t(1));
        QCOMPARE(contentOf(f.api), QStringList{u"tm1:Hall"_s});
        // Pending notifications are delivered first; otherwise a wrongly published change could
        // still be waiting and the check for none would pass.
        test::flushEvents();
        QVERIFY(f.changes.values().empty());
    }

    // --- reading the whole collection ----------------------------------------

    void readAllReadsEveryListedModule()
    {
        Fixture f;
        const TaskModule a = module(u"a"_s, u"Hall"_s);
        const TaskModule b = module(u"b"_s, u"Stairs"_s);
        // The list is fetched by a plain request and so is queued with enqueue; the reads it leads
        // to come as one batch. That makes the list call 0 and the batch call 1.
        f.caller->enqueue({uR"({"moduleCount":2,"modules":[
            {"active":true,"id":"a","name":"Hall","type":"automaticcolorcontrol","url":"rest/devices/taskmodules/a"},
            {"active":true,"id":"b","name":"Stairs","type":"automaticcolorcontrol","url":"rest/devices/taskmodules/b"}]})"_s,
                           200});
        f.caller->enqueueBatch({readResult(a), readResult(b)});

        const std::vector<TaskModule> all = test::runTask(f.api.readAll());

        QCOMPARE(all, (std::vector{a, b}));
        QVERIFY(f.caller->calls.front().type == RequestType::get);
        QCOMPARE(f.caller->calls.front().path, kBase);
        QCOMPARE(describeMessages(f.caller->batchOf(1)),
                 (QStringList{u"GET "_s + kBase + u"/a"_s, u"GET "_s + kBase + u"/b"_s}));
        // The module no longer listed is gone.
        QCOMPARE(contentOf(f.api), (QStringList{u"a:Hall"_s, u"b:Stairs"_s}));
    }

    // --- the show-children fill ------------------------------------------------

    void fillWithShowChildren_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("content");

        const QStringList before{u"tm1:Hall"_s};
        // The list decides membership and order: b precedes a as listed, and c is left out because
        // it has an entry but no place in the list. The "+dim" mark on b comes with its type
        // colortouchdim.
        QTest::newRow("each listed module from under its url")
            << uR"({"rest/devices/lights":{"lights":[]},
                    "rest/devices/taskmodules":{"moduleCount":2,"modules":[
                      {"active":true,"id":"b","name":"Button","type":"colortouchdim","url":"rest/devices/taskmodules/b"},
                      {"active":false,"id":"a","name":"Hall","type":"automaticcolorcontrol","url":"rest/devices/taskmodules/a"}]},
                    "rest/devices/taskmodules/a":{"active":false,"id":"a","name":"Hall","type":"automaticcolorcontrol","isLinkable":false},
                    "rest/devices/taskmodules/b":{"active":true,"id":"b","name":"Button","type":"colortouchdim","colorMode":"HueSaturation"},
                    "rest/devices/taskmodules/c":{"active":true,"id":"c","name":"Unlisted","type":"automaticcolorcontrol","isLinkable":false}})"_s
            << u"none"_s << QStringList{u"b:Button+dim"_s, u"a:Hall"_s};
        // An empty list is a valid answer, so tm1 goes; the absent list of the next row is an
        // error and keeps it.
        QTest::newRow("an empty list empties the store")
            << uR"({"rest/devices/taskmodules":{"modules":[]}})"_s << u"none"_s << QStringList();
        QTest::newRow("no list") << uR"({"rest/devices/lights":{"lights":[]}})"_s
                                 << u"JsonTypeError"_s << before;
        QTest::newRow("list is no object")
            << uR"({"rest/devices/taskmodules":[]})"_s << u"JsonTypeError"_s << before;
        // The list names a, but the map has nothing under its url. The fill fails as a whole and
        // tm1 is still there.
        QTest::newRow("a listed module is missing") << uR"({"rest/devices/taskmodules":{"modules":[
                      {"active":true,"id":"a","name":"Hall","type":"automaticcolorcontrol","url":"rest/devices/taskmodules/a"}]}})"_s
                                                    << u"JsonTypeError"_s << before;
    }
    void fillWithShowChildren()
    {
        QFETCH(QString, map);
        QFETCH(QString, failure);
        QFETCH(QStringList, content);
        Fixture f;

        QCOMPARE(test::failureOfCall(
                     [&] { f.api.fillWithShowChildren(Json::parse(map.toStdString())); }),
                 failure);

        QCOMPARE(contentOf(f.api), content);
        // The map has to supply everything: no request may be sent, whether the fill succeeds or
        // fails.
        QVERIFY(f.caller->calls.empty());
    }
};

// Supplies a main with a QCoreApplication and no GUI. The generated moc code refers to the class
// above, so its include has to follow the definition.
QTEST_GUILESS_MAIN(TstTaskModuleRestApi)
#include "tst_task_module_rest_api.moc"
