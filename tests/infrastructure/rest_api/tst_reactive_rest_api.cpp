#include "infrastructure/rest_api/rest_api/reactive_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"

// Only for the data object of this test.
#include "gateway_fixture.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/stream_recorder.h"

#include <QTest>
#include <QThread>

#include <atomic>

using namespace orbilume;
using namespace Qt::StringLiterals;
using core::OrderedSet;
using domain::DomainError;
using domain::DomainErrorException;
using infrastructure::BatchedRequest;
using infrastructure::BatchedResponse;
using infrastructure::Json;
using infrastructure::RequestType;
using test::batchResult;
using test::describeMessages;

namespace modules {

/// A small gateway object of one kind, kept under "rest/devices/modules".
class Module : public infrastructure::dto::IDto
{
// The id is marked Id and the name Required, so a body such as {"id":"b"} does not parse as a
// Module; the test of failed batches relies on this.
#define MODULE_FIELDS(X)                                                                           \
    X(QString, id, "id", Id)                                                                       \
    X(QString, name, "name", Required)
    ORBILUME_DTO(Module, "Module", MODULE_FIELDS)
#undef MODULE_FIELDS
};
ORBILUME_DTO_DEFINE(Module)

const QString kBase = u"rest/devices/modules"_s;

/// A reactive API over modules: the list answer is {"modules": [...]}, and
/// the show-children fill skips an absent list.
class ModuleApi final : public infrastructure::ReactiveRestApi<Module>
{
public:
    explicit ModuleApi(std::shared_ptr<infrastructure::IRestCaller> caller)
        : ReactiveRestApi(kBase, &Module::fromJson, std::move(caller))
    {}

    // Splits the fill in two: parsing happens here, while the store changes only when the returned
    // commit is called. The commit captures this, so the api must outlive it.
    Commit readShowChildren(const infrastructure::ShowChildrenMap &map) override
    {
        // An answer without this path gives a commit that does nothing, so the present content
        // stays; it is not treated as an empty list.
        const std::optional<Json> list = map.find(basePath());
        if (!list) {
            return [] {};
        }
        // The capture is evaluated now, so a malformed entry throws from the read and no commit
        // exists that could store half a list.
        return [this, modules = modulesOf(*list)] { init(modules); };
    }

    // Shared by the fill and by requestReadAll(), so both accept the same list shape. A missing
    // "modules" member or one bad entry throws and gives no partial result; an empty array gives
    // an empty vector.
    static std::vector<Module> modulesOf(const Json &list)
    {
        std::vector<Module> result;
        for (const Json &entry : list.at("modules")) {
            result.push_back(Module::fromJson(entry));
        }
        return result;
    }

protected:
    // Only fetches and parses; the test calls readAll() of the base class, which also puts the
    // result into the store.
    QCoro::Task<std::vector<Module>> requestReadAll() override
    {
        return endpoint().get(basePath(), &ModuleApi::modulesOf);
    }
};

Module module(const QString &id, const QString &name)
{
    return Module({.id = id, .name = name});
}

QString bodyOf(const Module &object)
{
    return QString::fromStdString(object.toJson().dump());
}

// The code is that of this single result inside a batch, not the status of the batch request
// itself. The path is built from the object's own id, so a result about a mismatching object has
// to be put together by hand.
BatchedResponse readResult(const Module &object, qint64 code = 200)
{
    return batchResult(RequestType::get, kBase + u'/' + object.id(), code, bodyOf(object));
}

QStringList idsOf(const ModuleApi &api)
{
    QStringList ids;
    for (const QString &id : api.ids()) {
        ids.append(id);
    }
    return ids;
}

/// "id:name" per stored object, in store order.
QStringList contentOf(const ModuleApi &api)
{
    QStringList content;
    for (const Module &object : api.values()) {
        content.append(object.id() + u':' + object.name());
    }
    return content;
}

} // namespace modules

using namespace modules;

namespace {

/// Every path of `map` with its JSON, as one object's text.
QString wholeMap(const infrastructure::ShowChildrenMap &map)
{
    // Starts as an object, not as null, so that a map without paths gives "{}" and compares equal
    // to the dump of an empty "rest".
    Json whole = Json::object();
    map.forEachUnder({}, [&](std::string_view path, const Json &resource) {
        whole[std::string(path)] = resource;
    });
    return QString::fromStdString(whole.dump());
}

/// A fill target that writes its name into a shared log, and fails when told.
class RecordingCachable final : public infrastructure::ICachableApi
{
public:
    RecordingCachable(QString name, std::shared_ptr<QStringList> log, bool fails = false)
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_fails(fails)
    {}

    Commit readShowChildren(const infrastructure::ShowChildrenMap &map) override
    {
        // Throws in the read step, before a commit exists, so a failing target leaves no entry in
        // the log.
        if (m_fails) {
            throw DomainErrorException(DomainError::wrongObjectType);
        }
        // The map is turned into text during the read, so the commit does not depend on the map
        // still being there. The log is written only in the commit, which makes its order the
        // order of the commits and not that of the reads.
        return [this, content = wholeMap(map)] { m_log->append(m_name + u':' + content); };
    }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
    bool m_fails;
};

/// A fill target whose read, once started, waits until the test lets it go
/// on and then keeps using the target for a while.
class SlowReader final : public infrastructure::ICachableApi
{
public:
    // Shared between test and reader, so the test can still hold it after the reader is gone. The
    // flags are atomic because the read spins on one thread while the test sets them from another.
    struct Gate
    {
        std::atomic<bool> started = false;
        std::atomic<bool> goOn = false;
    };

    explicit SlowReader(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {}

    // Blocks its thread until goOn is set; it must therefore not run on the thread of the test,
    // which would then never get to open the gate.
    Commit readShowChildren(const infrastructure::ShowChildrenMap &) override
    {
        // Set before the wait, so a test that sees started knows the read is inside its target and
        // has not ended.
        m_gate->started = true;
        while (!m_gate->goOn) {
            QThread::yieldCurrentThread();
        }
        // Reads a member over and over after the gate opens, which widens the time in which a
        // target destroyed too early would be touched.
        qsizetype total = 0;
        for (int round = 0; round < 100000; ++round) {
            total += m_text.size();
        }
        // Captures the sum alone and not this, so the commit itself needs nothing from the target.
        // Using the sum also keeps the loop above from being without effect.
        return [total] { Q_UNUSED(total) };
    }

private:
    std::shared_ptr<Gate> m_gate;
    QString m_text = u"in use"_s;
};

// The order in which the loader must commit its targets. It matches the order of the fields set in
// recordingTargets().
const QStringList kFillOrder = {u"taskModules"_s, u"sensorGroups"_s, u"groups"_s,    u"devices"_s,
                                u"scenes"_s,      u"deviceTypes"_s,  u"structures"_s};

// Gives each target the same log, so one list shows the order across all of them. An empty failing
// name equals none of the names, so then no target fails.
infrastructure::ShowChildrenFillTargets recordingTargets(const std::shared_ptr<QStringList> &log,
                                                         const QString &failing = {})
{
    auto make = [&](const QString &name) {
        return std::make_shared<RecordingCachable>(name, log, name == failing);
    };
    // Designated initialisers must follow the order in which the struct declares its fields, so
    // these lines cannot be sorted freely.
    return {.taskModules = make(u"taskModules"_s),
            .sensorGroups = make(u"sensorGroups"_s),
            .groups = make(u"groups"_s),
            .devices = make(u"devices"_s),
            .scenes = make(u"scenes"_s),
            .deviceTypes = make(u"deviceTypes"_s),
            .structures = make(u"structures"_s)};
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The tests build their own caller and api, so they share no state and do not
// depend on their order.
class TstReactiveRestApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- reading ---------------------------------------------------------

    void readManyStoresTheObjectsBeforeReturning()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        test::StreamRecorder recorder(api.stream());
        const Module a = module(u"a"_s, u"Hall"_s);
        const Module b = module(u"b"_s, u"Stairs"_s);
        // Answers are queued before the call that uses them; one queued batch holds one result per
        // message, in message order.
        caller->enqueueBatch({readResult(a), readResult(b)});

        // The change set must have reached the listeners when the read returns.
        std::size_t deliveredAtReturn = 0;
        // The coroutine gets pointers as parameters instead of captures: parameters are copied
        // into the coroutine frame, while captures live in the lambda object, which is gone at the
        // end of this statement, before the task is run.
        auto reading = [](ModuleApi *api,
                          const test::StreamRecorder<core::IdMapUpdate<Module>> *recorder,
                          std::size_t *delivered) -> QCoro::Task<OrderedSet<Module>> {
            auto task = api->readMany({u"a"_s, u"b"_s});
            // Nothing else is awaited between the end of the read and the count taken next, so the
            // count cannot include a change set delivered by a later turn of the event loop.
            OrderedSet<Module> read = co_await task;
            *delivered = recorder->values().size();
            co_return read;
        }(&api, &recorder, &deliveredAtReturn);
        const OrderedSet<Module> read = test::runTask(std::move(reading));

        QCOMPARE(read, (OrderedSet<Module>{a, b}));
        QCOMPARE(deliveredAtReturn, std::size_t(1));
        QCOMPARE(recorder.values().front().updated(), (OrderedSet<Module>{a, b}));
        QCOMPARE(idsOf(api), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(caller->calls.size(), std::size_t(1));
        // Both reads travel in one request to "rest"; the paths of the objects appear only in the
        // messages inside it.
        QCOMPARE(caller->calls.front().path, u"rest"_s);
        QCOMPARE(describeMessages(caller->batchOf(0)),
                 (QStringList{u"GET rest/devices/modules/a"_s, u"GET rest/devices/modules/b"_s}));
    }

    // No answer is queued, as none should be needed: an empty id list ends with an empty set
    // before the caller is reached.
    void readManyOfNoIdsSendsNothing()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        const OrderedSet<Module> read = test::runTask(api.readMany({}));
        QVERIFY(read.isEmpty());
        QVERIFY(caller->calls.empty());
    }

    void readAllReplacesTheWholeContent()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        // The store holds x and a, and the answer lists a and b. So x must be reported as deleted
        // and b as updated, while a, which is equal in both, must appear in neither set.
        api.init(std::vector{module(u"x"_s, u"Old"_s), module(u"a"_s, u"Hall"_s)});
        // Lets the change set of init() go out before the recorder starts, so that the count of 1
        // below belongs to readAll() alone.
        test::flushEvents();
        test::StreamRecorder recorder(api.stream());
        caller->enqueue(
            {uR"({"modules":[{"id":"a","name":"Hall"},{"id":"b","name":"Roof"}]})"_s, 200});

        const std::vector<Module> all = test::runTask(api.readAll());

        QCOMPARE(all.size(), std::size_t(2));
        QCOMPARE(idsOf(api), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(recorder.values().size(), std::size_t(1));
        QCOMPARE(recorder.values().front().deleted(), (OrderedSet<QString>{u"x"_s}));
        QCOMPARE(recorder.values().front().updated(),
                 (OrderedSet<Module>{module(u"b"_s, u"Roof"_s)}));
        QVERIFY(caller->calls.front().type == RequestType::get);
        QCOMPARE(caller->calls.front().path, kBase);
    }

    // --- writing ---------------------------------------------------------

    void updateAppliesTheReadBackObject_data()
    {
        QTest::addColumn<bool>("usePost");
        QTest::addColumn<QString>("writeAnswer");
        QTest::newRow("update with PUT") << false << u"{}"_s;
        QTest::newRow("add with POST answered {}") << true << u"{}"_s;
        // The write's own body names the object "Ignored" while the GET in the same batch says
        // "Foyer"; only the latter may reach the store.
        QTest::newRow("PUT answered with a body") << false << uR"({"id":"a","name":"Ignored"})"_s;
    }
    void updateAppliesTheReadBackObject()
    {
        QFETCH(bool, usePost);
        QFETCH(QString, writeAnswer);
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        api.init(std::vector{module(u"a"_s, u"Hall"_s)});
        test::flushEvents();
        test::StreamRecorder recorder(api.stream());
        const Module renamed = module(u"a"_s, u"Foyer"_s);
        const RequestType write = usePost ? RequestType::post : RequestType::put;
        // The write and its read-back share one batch, so two results are queued in one answer:
        // first that of the PUT or POST, then that of the GET.
        caller->enqueueBatch(
            {batchResult(write, kBase + u"/a"_s, 200, writeAnswer), readResult(renamed)});

        const Json body = {{"name", "Foyer"}};
        const Module updated = usePost ? test::runTask(api.addRaw(u"a"_s, body))
                                       : test::runTask(api.updateRaw(u"a"_s, body));

        QCOMPARE(updated, renamed);
        QCOMPARE(api.get(u"a"_s), std::optional<Module>(renamed));
        // Two results came back for the object, but listeners must see a single change, from
        // "Hall" to "Foyer".
        QCOMPARE(recorder.values().size(), std::size_t(1));
        const QString verb = usePost ? u"POST"_s : u"PUT"_s;
        QCOMPARE(describeMessages(caller->batchOf(0)),
                 (QStringList{verb + u" rest/devices/modules/a {\"name\":\"Foyer\"}"_s,
                              u"GET rest/devices/modules/a"_s}));
    }

    void createReadsTheCreatedObjectBack()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        const Module created = module(u"n1"_s, u"New"_s);
        // Creation takes two batches, unlike an update: the path to read back is known only once
        // the POST has answered with the resourceId, here n1.
        caller->enqueueBatch(
            {batchResult(RequestType::post, kBase, 200, uR"({"resourceId":"n1"})"_s)});
        caller->enqueueBatch({readResult(created)});

        QCOMPARE(test::runTask(api.create(module(QString(), u"New"_s))), created);

        QCOMPARE(contentOf(api), QStringList{u"n1:New"_s});
        QCOMPARE(caller->calls.size(), std::size_t(2));
        // The object to create has a null id, which is sent as an empty string and not left out.
        QCOMPARE(describeMessages(caller->batchOf(0)),
                 QStringList{u"POST rest/devices/modules {\"id\":\"\",\"name\":\"New\"}"_s});
        QCOMPARE(describeMessages(caller->batchOf(1)),
                 QStringList{u"GET rest/devices/modules/n1"_s});
    }

    void createAnsweredWithoutIdReadsNothing()
    {
        // A POST answered "{}" created nothing: there is nothing to read back.
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        caller->enqueueBatch({batchResult(RequestType::post, kBase, 200, u"{}"_s)});

        QCOMPARE(test::failureOfCall([&] {
                     test::runTask(api.createRaw(Json{{"name", "New"}}));
                 }),
                 u"DomainError.unknown"_s);
        // The one call is the POST; without an id there must be no follow-up GET, and nothing may
        // be stored.
        QCOMPARE(caller->calls.size(), std::size_t(1));
        QVERIFY(api.ids().isEmpty());
    }

    // --- applying batch results -------------------------------------------

    void processBatchedAppliesResults_data()
    {
        QTest::addColumn<QList<BatchedRequest>>("messages");
        // One inner list per batch the api is expected to send. A second list stands for the
        // follow-up read, so its presence also states that such a read must happen.
        QTest::addColumn<QList<QList<BatchedResponse>>>("answers");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("content");

        const QString a = kBase + u"/a"_s;
        const QString b = kBase + u"/b"_s;
        const QStringList untouched{u"a:Hall"_s, u"b:Stairs"_s};
        const QList<QString> none;
        const QList<QString> position{u"devicePositionId=dp1"_s};

        QTest::newRow("POST answered {} creates nothing")
            << QList{BatchedRequest::post(kBase, Json::object())}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::post, kBase, 200, u"{}"_s)}}
            << QStringList() << QStringList() << untouched;
        // The new id c is reported as created, yet the content stays as it was: processBatched()
        // does not read or store the new object.
        QTest::newRow("POST answered with a resourceId creates it")
            << QList{BatchedRequest::post(kBase, Json::object())}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::post, kBase, 200,
                                                          uR"({"resourceId":"c"})"_s)}}
            << QStringList() << QStringList{u"c"_s} << untouched;
        // This POST goes to the base path and its answer has no resourceId, so there is neither a
        // created id to report nor a single object to read again.
        QTest::newRow("POST answered with another body was applied")
            << QList{BatchedRequest::post(kBase, Json::object())}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::post, kBase, 200,
                                                          uR"({"state":"done"})"_s)}}
            << QStringList() << QStringList() << untouched;
        // Here the path names object b, so the api can refresh it. The answer "done" is not even
        // JSON, which must not make the batch fail.
        QTest::newRow("POST to an object answered with another body reads it again")
            << QList{BatchedRequest::post(b, Json{{"name", "Landing"}})}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::post, b, 200, u"done"_s)},
                                             {readResult(module(u"b"_s, u"Landing"_s))}}
            << QStringList() << QStringList() << QStringList{u"a:Hall"_s, u"b:Landing"_s};
        // The batch already brings the new state of a, so no second read is sent: one inner list,
        // one call.
        QTest::newRow("PUT, then GET: the GET's object counts")
            << QList{BatchedRequest::put(a, Json{{"name", "Foyer"}}), BatchedRequest::get(a)}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::put, a, 200, u"{}"_s),
                                              readResult(module(u"a"_s, u"Foyer"_s))}}
            << QStringList() << QStringList() << QStringList{u"a:Foyer"_s, u"b:Stairs"_s};
        // The result does carry a parseable object named "Foyer", but with code 201 in place of
        // 200 it must not be applied.
        QTest::newRow("GET answered 201 is not read")
            << QList{BatchedRequest::get(a)}
            << QList<QList<BatchedResponse>>{{readResult(module(u"a"_s, u"Foyer"_s), 201)}}
            << QStringList() << QStringList() << untouched;
        QTest::newRow("DELETE of a held id removes it")
            << QList{BatchedRequest::delete_(b, none, u"b"_s)}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::delete_, b, 200)}}
            << QStringList{u"b"_s} << QStringList() << QStringList{u"a:Hall"_s};
        QTest::newRow("DELETE answered 204 removes nothing")
            << QList{BatchedRequest::delete_(b, none, u"b"_s)}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::delete_, b, 204)}}
            << QStringList() << QStringList() << untouched;
        // The id z is missing from the deleted set too, so the outcome lists ids that really left
        // the store and not those that were asked for.
        QTest::newRow("DELETE of an id not held changes nothing")
            << QList{BatchedRequest::delete_(kBase + u"/z"_s, none, u"z"_s)}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::delete_, kBase + u"/z"_s,
                                                          200)}}
            << QStringList() << QStringList() << untouched;
        // With devicePositionId=dp1 the request does not delete b as a whole, so b stays in the
        // store and is read again, here coming back as "Landing".
        QTest::newRow("DELETE with parameters reads the object again")
            << QList{BatchedRequest::delete_(b, position, u"b"_s)}
            << QList<QList<BatchedResponse>>{{batchResult(RequestType::delete_, b, 200)},
                                             {readResult(module(u"b"_s, u"Landing"_s))}}
            << QStringList() << QStringList() << QStringList{u"a:Hall"_s, u"b:Landing"_s};
    }
    void processBatchedAppliesResults()
    {
        QFETCH(QList<BatchedRequest>, messages);
        QFETCH(QList<QList<BatchedResponse>>, answers);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, created);
        QFETCH(QStringList, content);
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        api.init(std::vector{module(u"a"_s, u"Hall"_s), module(u"b"_s, u"Stairs"_s)});
        test::flushEvents();
        test::StreamRecorder recorder(api.stream());
        for (const auto &answer : std::as_const(answers)) {
            caller->enqueueBatch(answer);
        }

        const auto outcome = test::runTask(api.processBatched(messages));

        // Compared as sets built from the row's lists; the content below is compared as a list and
        // so checks the store order too.
        QCOMPARE(outcome.deleted, OrderedSet<QString>(deleted));
        QCOMPARE(outcome.created, OrderedSet<QString>(created));
        QCOMPARE(contentOf(api), content);
        // As many calls as queued batches: this shows both that a needed follow-up read was sent
        // and that no needless one was.
        QCOMPARE(caller->calls.size(), std::size_t(answers.size()));
        // One change set per effective change, none otherwise.
        const bool changed = content != QStringList{u"a:Hall"_s, u"b:Stairs"_s};
        QCOMPARE(recorder.values().size(), std::size_t(changed ? 1 : 0));
        // Both rows with a follow-up read concern b, so the path can be fixed here. A new row with
        // a second batch for another object would need its own path.
        if (answers.size() == 2) {
            QCOMPARE(describeMessages(caller->batchOf(1)),
                     QStringList{u"GET "_s + kBase + u"/b"_s});
        }
    }

    void failedBatchLeavesTheStoreUnchanged_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");

        // Builds the answer as raw text, so that a row can pair it with a status of the whole
        // request that is separate from the codes of the results inside.
        const auto batchOf = [](QList<BatchedResponse> results) {
            const infrastructure::BatchResponse response({.messages = std::move(results)});
            return QString::fromStdString(response.toJson().dump());
        };
        // The result for a is good and comes first, yet it must not be stored: results are applied
        // only when the whole batch is usable. The same holds for the other rows that start with a
        // good a.
        QTest::newRow("second result fails") << batchOf(
            {readResult(module(u"a"_s, u"Foyer"_s)), readResult(module(u"b"_s, u"Landing"_s), 404)})
                                             << 200 << u"DomainError.wrongConfiguration"_s;
        // The request itself fails, so there is no body, and the expected text is taken from the
        // same status mapping the library offers.
        QTest::newRow("batch answered 403")
            << QString() << 403 << domain::toString(infrastructure::ApiUtils::getDomainError(403));
        QTest::newRow("read body of the wrong shape")
            << batchOf({readResult(module(u"a"_s, u"Foyer"_s)),
                        batchResult(RequestType::get, kBase + u"/b"_s, 200, uR"({"id":"b"})"_s)})
            << 200 << u"JsonTypeError"_s;
        // The GET was for b but the body describes a. Taking it in by the body's id would
        // overwrite a with "Other", so the mismatch has to fail the read.
        QTest::newRow("answer about another object")
            << batchOf({readResult(module(u"a"_s, u"Foyer"_s)),
                        batchResult(RequestType::get, kBase + u"/b"_s, 200,
                                    bodyOf(module(u"a"_s, u"Other"_s)))})
            << 200 << u"DomainError.wrongObjectType"_s;
    }
    void failedBatchLeavesTheStoreUnchanged()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, failure);
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        api.init(std::vector{module(u"a"_s, u"Hall"_s), module(u"b"_s, u"Stairs"_s)});
        test::flushEvents();
        test::StreamRecorder recorder(api.stream());
        caller->enqueue({answer, status});

        QCOMPARE(test::failureOfCall([&] {
                     test::runTask(api.readMany({u"a"_s, u"b"_s}));
                 }),
                 failure);
        // Gives a change set that was wrongly queued the chance to arrive before the recorder is
        // checked for being empty.
        test::flushEvents();
        QCOMPARE(contentOf(api), (QStringList{u"a:Hall"_s, u"b:Stairs"_s}));
        QVERIFY(recorder.values().empty());
    }

    // --- deleting ----------------------------------------------------------

    void deleteOperationsBuildTheirMessages()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        api.init(std::vector{module(u"a"_s, u"Hall"_s), module(u"b"_s, u"Stairs"_s)});
        // The three queued batches are used in this order: the DELETE with parameters, the
        // read-back it causes, then the two plain DELETEs of deleteMany().
        caller->enqueueBatch({batchResult(RequestType::delete_, kBase + u"/b"_s, 200)});
        caller->enqueueBatch({readResult(module(u"b"_s, u"Landing"_s))});
        caller->enqueueBatch({batchResult(RequestType::delete_, kBase + u"/a"_s, 200),
                              batchResult(RequestType::delete_, kBase + u"/b"_s, 200)});

        // The parameters turn this into a partial delete: b is still there afterwards, with the
        // name from the read-back.
        test::runTask(api.delete_(u"b"_s, Json{{"devicePositionId", "dp1"}}));
        QCOMPARE(contentOf(api), (QStringList{u"a:Hall"_s, u"b:Landing"_s}));
        // Without parameters the ids are removed straight from the results, in one batch and with
        // no read afterwards.
        test::runTask(api.deleteMany({u"a"_s, u"b"_s}));
        QVERIFY(api.ids().isEmpty());

        QCOMPARE(describeMessages(caller->batchOf(0)),
                 QStringList{u"DELETE rest/devices/modules/b [devicePositionId=dp1] id=b"_s});
        QCOMPARE(describeMessages(caller->batchOf(1)),
                 QStringList{u"GET rest/devices/modules/b"_s});
        QCOMPARE(describeMessages(caller->batchOf(2)),
                 (QStringList{u"DELETE rest/devices/modules/a [] id=a"_s,
                              u"DELETE rest/devices/modules/b [] id=b"_s}));
    }

    // Unlike deleteMany(), this is a single DELETE on the base path outside any batch. Even after
    // success the store still holds a, so a caller must not expect it to be emptied.
    void deleteAllIsOnePlainRequestThatKeepsTheStore()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        ModuleApi api(caller);
        api.init(std::vector{module(u"a"_s, u"Hall"_s)});
        caller->enqueue({u"{}"_s, 200});
        // Answers the second call, which shows that the failing status reaches the caller as an
        // exception.
        caller->enqueue({u"{}"_s, 403});

        test::runTask(api.deleteAll());
        QCOMPARE(test::failureOfCall([&] { test::runTask(api.deleteAll()); }),
                 domain::toString(infrastructure::ApiUtils::getDomainError(403)));

        QCOMPARE(caller->calls.size(), std::size_t(2));
        QVERIFY(caller->calls.front().type == RequestType::delete_);
        QCOMPARE(caller->calls.front().path, kBase);
        QCOMPARE(contentOf(api), QStringList{u"a:Hall"_s});
    }

    void batchBuildersJoinTheBasePath()
    {
        // The builders only put messages together, so the caller gets no answers queued; it is
        // there because the constructor takes one.
        ModuleApi api(std::make_shared<test::FakeRestCaller>());
        // A string, a number and a boolean, to show that each becomes plain text in the message:
        // "dp 1", "3" and "true".
        const Json parameters = {{"devicePositionId", "dp 1"}, {"index", 3}, {"keep", true}};
        // Covers the variants in turn: an explicit path used as it stands in place of the joined
        // one, a parent id p put before the new object, a raw body without an object, and the
        // final true, which makes the update a POST.
        const QList<BatchedRequest> messages{
            api.batchRead(),
            api.batchRead({u"a"_s}, u"rest/devices/modules/a/part"_s),
            api.batchCreate(module(u"n"_s, u"New"_s), {u"p"_s}),
            api.batchCreate(std::nullopt, {}, Json{{"type", "x"}}),
            api.batchUpdate({u"a"_s}, std::nullopt, Json{{"name", "A"}}, true),
            api.batchDelete({u"p"_s, u"f 2"_s}, parameters),
        };
        // The last line shows where escaping applies: the id "f 2" becomes f%202 in the path, but
        // stays "f 2" as the message's id, and the parameter value "dp 1" is not escaped either.
        QCOMPARE(
            describeMessages(messages),
            (QStringList{
                u"GET rest/devices/modules"_s,
                u"GET rest/devices/modules/a/part"_s,
                u"POST rest/devices/modules/p {\"id\":\"n\",\"name\":\"New\"}"_s,
                u"POST rest/devices/modules {\"type\":\"x\"}"_s,
                u"POST rest/devices/modules/a {\"name\":\"A\"}"_s,
                u"DELETE rest/devices/modules/p/f%202 [devicePositionId=dp 1,index=3,keep=true] id=f 2"_s,
            }));
    }

    // --- the show-children load ----------------------------------------------

    void loadFillsEveryApiInOrder_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("all fills succeed") << QString();
        QTest::newRow("a failing fill is skipped") << u"groups"_s;
        // The first target has nothing before it, so this row shows that a failure at the very
        // start does not stop the fills after it.
        QTest::newRow("the first fill fails") << u"taskModules"_s;
    }
    void loadFillsEveryApiInOrder()
    {
        QFETCH(QString, failing);
        auto caller = std::make_shared<test::FakeRestCaller>();
        auto log = std::make_shared<QStringList>();
        infrastructure::ShowChildrenConfigurationLoader loader(
            std::make_shared<infrastructure::RestShowChildrenApi>(caller),
            recordingTargets(log, failing));
        // The "name" member beside "rest" must not reach the targets; the expected log texts below
        // contain only the path inside "rest".
        caller->enqueue(
            {uR"({"name":"gw","rest":{"rest/devices/modules":{"modules":[]}}})"_s, 200});
        if (!failing.isEmpty()) {
            // Qt Test fails the test if an announced message does not come, so this also requires
            // that the skipped fill is logged. It is announced only for rows with a failing
            // target.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^Filling the .* failed: "_s));
        }

        test::runTask(loader.loadConfiguration());

        QStringList expected;
        for (const QString &name : kFillOrder) {
            // A failing read takes nothing in.
            if (name != failing) {
                // With "groups" failing, six entries remain, from taskModules and sensorGroups on
                // to structures, each holding the whole map and not just a part meant for that
                // target.
                expected.append(name + uR"(:{"rest/devices/modules":{"modules":[]}})"_s);
            }
        }
        QCOMPARE(*log, expected);
        QCOMPARE(caller->calls.size(), std::size_t(1));
        QVERIFY(caller->calls.front().type == RequestType::get);
        QCOMPARE(caller->calls.front().path, u"rest?showChildren"_s);
    }

    void loadWithoutAUsableAnswerFillsNothing_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        // The body alone would parse, so this row and the 408 one depend on the status; the three
        // rows with 200 depend on the body.
        QTest::newRow("request fails") << u"{}"_s << 500;
        QTest::newRow("no answer at all") << QString() << 408;
        QTest::newRow("answer without rest") << uR"({"name":"gw"})"_s << 200;
        QTest::newRow("rest is no object") << uR"({"rest":[1]})"_s << 200;
        QTest::newRow("no JSON") << u"<html>"_s << 200;
    }
    void loadWithoutAUsableAnswerFillsNothing()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        auto caller = std::make_shared<test::FakeRestCaller>();
        auto log = std::make_shared<QStringList>();
        infrastructure::ShowChildrenConfigurationLoader loader(
            std::make_shared<infrastructure::RestShowChildrenApi>(caller), recordingTargets(log));
        caller->enqueue({body, status});
        // Must be announced before the load runs. The load reports its failure through this
        // message and then ends normally, so no exception is expected below.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(u"^Loading the configuration failed: "_s));

        test::runTask(loader.loadConfiguration());

        QVERIFY(log->isEmpty());
    }

    void releasedWhileTheApisRead()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->enqueue({uR"({"rest":{}})"_s, 200});
        auto gate = std::make_shared<SlowReader::Gate>();
        auto reader = std::make_shared<SlowReader>(gate);
        // Watches the reader without keeping it alive; it expires exactly when the last owner lets
        // go.
        const std::weak_ptr<SlowReader> watched = reader;
        infrastructure::ShowChildrenFillTargets targets;
        // Moved, not copied, so that the test keeps no owning pointer of its own.
        targets.taskModules = std::move(reader);
        auto loader = std::make_unique<infrastructure::ShowChildrenConfigurationLoader>(
            std::make_shared<infrastructure::RestShowChildrenApi>(caller), targets);
        // Drops the last copy the test holds. From here on only the loader and its load can keep
        // the reader alive, which is what the check at the end depends on.
        targets = {};
        // Held in an optional so that the task can be destroyed while it is still unfinished.
        std::optional<QCoro::Task<>> loading = loader->loadConfiguration();
        // Without this wait the load could be released before the read has begun, and the test
        // would miss the case it is about.
        QVERIFY(test::runUntil([&] { return gate->started.load(); }));

        // The read goes on using its target while the load and the loader
        // that hold the target are released.
        gate->goOn = true;
        loading.reset();
        loader.reset();

        // The load lets the target go once the read has ended.
        QVERIFY(test::runUntil([&] { return watched.expired(); }));
    }

    void severalTargetsReleasedWhileTheyRead()
    {
        // Once the released load has seen its first read end, the reads still
        // running must keep their targets: each is let go after its own read.
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->enqueue({uR"({"rest":{}})"_s, 200});
        std::vector<std::shared_ptr<SlowReader::Gate>> gates;
        std::vector<std::weak_ptr<SlowReader>> watched;
        infrastructure::ShowChildrenFillTargets targets;
        // Goes through pointers to the fields to fill three of the targets, each with its own
        // gate, so that the reads can be ended one at a time. The other fields stay null.
        for (std::shared_ptr<infrastructure::ICachableApi> *target :
             {&targets.taskModules, &targets.groups, &targets.structures}) {
            gates.push_back(std::make_shared<SlowReader::Gate>());
            auto reader = std::make_shared<SlowReader>(gates.back());
            watched.push_back(reader);
            *target = std::move(reader);
        }
        auto loader = std::make_unique<infrastructure::ShowChildrenConfigurationLoader>(
            std::make_shared<infrastructure::RestShowChildrenApi>(caller), targets);
        targets = {};
        std::optional<QCoro::Task<>> loading = loader->loadConfiguration();
        QVERIFY(test::runUntil([&] { return gates.front()->started.load(); }));
        loading.reset();
        loader.reset();

        // Ends the first read only. Its target must be let go although the load is already gone
        // and two gates are still closed.
        gates.at(0)->goOn = true;
        QVERIFY(test::runUntil([&] { return watched.at(0).expired(); }));
        // These two readers have not been let through their gates, so an expired pointer here
        // would mean that the end of the first read released them all.
        QVERIFY(!watched.at(1).expired());
        QVERIFY(!watched.at(2).expired());

        // The gates must be opened before the test ends in any case, as a read behind a closed
        // gate would spin for ever.
        gates.at(1)->goOn = true;
        gates.at(2)->goOn = true;
        QVERIFY(test::runUntil([&] { return watched.at(1).expired() && watched.at(2).expired(); }));
    }

    void showChildrenMapFindsEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("found");
        QTest::newRow("object") << u"rest/a"_s << uR"({"x":1})"_s;
        QTest::newRow("path written with escapes") << u"rest/a/b"_s << uR"({"y":2})"_s;
        QTest::newRow("no object") << u"rest/list"_s << u"[1]"_s;
        // The answer does have a top-level "name", but the map covers only what lies inside
        // "rest", so the lookup finds nothing.
        QTest::newRow("outside rest") << u"name"_s << u"none"_s;
        QTest::newRow("no such path") << u"rest/none"_s << u"none"_s;
    }
    void showChildrenMapFindsEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, found);
        // The doubled backslashes leave the JSON escapes in the text for the parser to decode,
        // rather than having the C++ compiler resolve them.
        const infrastructure::ShowChildrenMap map = infrastructure::ShowChildrenMap::fromAnswer(
            "{\"name\":\"gw\",\"rest\":{\"rest/a\":{\"x\":1},\"rest\\/a\\u002fb\":{\"y\":2},"
            "\"rest/list\":[1]}}");

        const std::optional<Json> entry = map.find(path);

        QCOMPARE(entry ? QString::fromStdString(entry->dump()) : u"none"_s, found);
    }

    void showChildrenAnswerParsedInPartsAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // Two levels short of the limit, because the root object and the "rest" object around it
        // take up the other two.
        const QByteArray nested = QByteArray("[").repeated(infrastructure::kMaxJsonDepth - 2)
                                  + QByteArray("]").repeated(infrastructure::kMaxJsonDepth - 2);
        // The string under rest/c holds closing brackets and an escaped quote, so a search for the
        // end of a value must not count brackets inside strings or stop at that quote.
        QTest::newRow("values of every kind")
            << QByteArray("{\"name\":\"gw\",\"rest\":{\"rest/a\":{\"x\":1},\"rest/b\":[1,2],"
                          "\"rest/c\":\"s}]\\\"{\",\"rest/d\":null,\"rest/e\":-1.5e3,"
                          "\"rest/f\":{\"g\":[{}]}}}");
        QTest::newRow("white space everywhere")
            << QByteArray(" {\n \"rest\" : { \"a\" : 1 ,\t\"b\" : { } } , \"x\" : [ ] }\r\n");
        // The path a occurs first and last. When the parts are parsed apart, joining them must
        // keep the same value as one parse of the whole text does.
        QTest::newRow("a path repeated in another part")
            << QByteArray(R"({"rest":{"a":1,"b":2,"c":3,"d":4,"a":5}})");
        QTest::newRow("rest repeated") << QByteArray(R"({"rest":{"a":1},"rest":{"b":2}})");
        QTest::newRow("rest written with escapes") << QByteArray("{\"r\\u0065st\":{\"a\":1}}");
        QTest::newRow("empty rest") << QByteArray(R"({"rest":{}})");
        QTest::newRow("nested to the limit") << QByteArray(R"({"rest":{"a":)") + nested + "}}";
        // One more array around the nested text makes the depth kMaxJsonDepth + 1, just past the
        // limit.
        QTest::newRow("nested one level deeper")
            << QByteArray(R"({"rest":{"a":[)") + nested + "]}}";
        // The excess depth lies outside "rest": root, two arrays and the nested text again make
        // kMaxJsonDepth + 1. Members that the map does not keep must still be checked like the
        // others.
        QTest::newRow("a member beside rest nested too deep")
            << QByteArray(R"({"x":[[)") + nested + R"(]],"rest":{"a":1}})";
        QTest::newRow("a broken value") << QByteArray(R"({"rest":{"a":1,"b":tru,"c":3}})");
        QTest::newRow("a broken member beside rest") << QByteArray(R"({"name":tru,"rest":{}})");
        QTest::newRow("text after the answer") << QByteArray(R"({"rest":{"a":1}} x)");
        QTest::newRow("a comma too many") << QByteArray(R"({"rest":{"a":1,}})");
        // The array opened for a is closed by a brace, so a check that tracks depth alone, without
        // the kind of bracket, would not notice it at that point.
        QTest::newRow("brackets that do not pair") << QByteArray(R"({"rest":{"a":[1},"b":2]}})");
        QTest::newRow("rest is no object") << QByteArray(R"({"rest":[1]})");
        QTest::newRow("no rest") << QByteArray(R"({"name":"gw"})");
        QTest::newRow("cut off") << QByteArray(R"({"rest":{"a":[1,)");
    }
    void showChildrenAnswerParsedInPartsAsAWhole()
    {
        QFETCH(QByteArray, answer);
        using infrastructure::ShowChildrenMap;
        // Joins the failure name and the map's text into one string, so that a single comparison
        // covers both outcomes. When parsing throws, text is never assigned and stays empty.
        const auto inParts = [&](int runs) {
            QString text;
            const QString failure = test::failureOfCall(
                [&] { text = wholeMap(ShowChildrenMap::fromAnswer(answer, runs)); });
            return failure + u' ' + text;
        };
        // The answer parsed at once, and its "rest" object taken.
        QString text;
        // Works out the expected result with the plain parser instead of fixed texts, so the rows
        // need not say which of them are valid.
        const QString failure = test::failureOfCall([&] {
            const Json root = infrastructure::parseJsonObject(answer.toStdString());
            const auto rest = root.find("rest");
            // The plain parser has no objection to a missing "rest" or one that is no object, so
            // the error expected of the map is raised by hand.
            if (rest == root.end() || !rest->is_object()) {
                throw infrastructure::dto::JsonTypeError("no rest");
            }
            text = QString::fromStdString(rest->dump());
        });
        const QString whole = failure + u' ' + text;

        // Several runs and a single run must both agree with the plain parse, in the result as
        // well as in the kind of error.
        QCOMPARE(inParts(3), whole);
        QCOMPARE(inParts(1), whole);
    }

    void loadFillsFromTheStandInGateway()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setResource(kBase, Json::parse(R"({"modules":[
            {"id":"a","name":"Hall"},{"id":"b","name":"Stairs"}]})"));
        // The single object is available too, but the request list at the end shows that the load
        // does not fetch it.
        f.standIn->setResource(kBase + u"/a"_s, Json::parse(R"({"id":"a","name":"Hall"})"));
        auto api = std::make_shared<ModuleApi>(f.caller);
        auto other = std::make_shared<ModuleApi>(f.caller);
        // Only the first and the last target are set. The null ones between them must be skipped
        // without ending the fill.
        infrastructure::ShowChildrenConfigurationLoader loader(
            std::make_shared<infrastructure::RestShowChildrenApi>(f.caller),
            {.taskModules = api,
             .sensorGroups = nullptr,
             .groups = nullptr,
             .devices = nullptr,
             .scenes = nullptr,
             .deviceTypes = nullptr,
             .structures = other});

        f.run(loader.loadConfiguration());

        QCOMPARE(contentOf(*api), (QStringList{u"a:Hall"_s, u"b:Stairs"_s}));
        QCOMPARE(contentOf(*other), contentOf(*api));
        // One request fills both stores; neither api asks for its own list.
        QCOMPARE(f.requests(), QStringList{u"GET rest?showChildren"_s});
    }

    void readUpdateDeleteThroughTheStandInGateway()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setResource(kBase, Json::parse(R"({"modules":[{"id":"a","name":"Hall"}]})"));
        f.standIn->setResource(kBase + u"/a"_s, Json::parse(R"({"id":"a","name":"Hall"})"));
        ModuleApi api(f.caller);
        const Module read = f.run(api.read(u"a"_s));
        QCOMPARE(idsOf(api), QStringList{u"a"_s});

        const Module renamed = f.run(api.updateRaw(read.id(), Json{{"name", "Foyer"}}));
        QCOMPARE(renamed, module(u"a"_s, u"Foyer"_s));
        QCOMPARE(api.get(read.id()), std::optional<Module>(renamed));

        f.run(api.delete_(read.id()));
        QVERIFY(api.ids().isEmpty());
        QVERIFY(!f.standIn->resource(kBase + u'/' + read.id()).has_value());
    }
};

// Supplies a main() with a core application, whose event loop the asynchronous tests need, but
// without a GUI. The moc include after it is required because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TstReactiveRestApi)
#include "tst_reactive_rest_api.moc"
