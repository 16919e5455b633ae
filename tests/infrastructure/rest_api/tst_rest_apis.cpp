#include "gateway_fixture.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using domain::CommunicationError;
using domain::DomainError;
using domain::DomainErrorException;
using infrastructure::BatchedRequest;
using infrastructure::BatchedResponse;
using infrastructure::ConnectionError;
using infrastructure::ConnectionErrorException;
using infrastructure::Json;

namespace {

/// The body of the batch sent in batchBodyOnTheWireAndAnswersInOrder, written
/// by hand.
QString goldenBatch()
{
    // Written with ' for " and ` for an escaped \" inside a JSON string.
    QString text = QStringLiteral(
        "{'messages':["
        "{'action':'PUT','url':'rest/system/"
        "hostname','id':'','body':'{`hostname`:`hall`}','contentType':'text/json; "
        "charset=`utf-8`'},"
        "{'action':'GET','url':'rest/system/hostname','id':'','contentType':'text/json; "
        "charset=`utf-8`'},"
        "{'action':'POST','url':'rest/devices/lights/"
        "groups','id':'','body':'{`name`:`Hall`}','contentType':'text/json; charset=`utf-8`'},"
        "{'action':'POST','url':'rest/system/network/"
        "hotspot','id':'','body':'{}','parameters':['reload'],'contentType':'text/json; "
        "charset=`utf-8`'},"
        "{'action':'DELETE','url':'rest/devices/structures/p1/"
        "f2','id':'f2','parameters':[],'contentType':'text/json; charset=`utf-8`'}"
        "],'featureFlags':'abortOnError'}");
    // Example: `'body':'{`name`:`Hall`}'` becomes `"body":"{\"name\":\"Hall\"}"`. Neither
    // replacement produces a character the other one looks for, so they do not disturb each other.
    // Neither mark can appear literally in the expected text.
    return text.replace(u'`', QStringLiteral("\\\"")).replace(u'\'', u'"');
}

// Makes the logged bytes comparable with the texts in the tables. A request without a body matches
// a `QString()` there, because Qt compares null and empty strings as equal.
QString bodyOf(const tools::LoggedRequest &request)
{
    return QString::fromUtf8(request.body);
}

} // namespace

// What a test needs is built inside the test function, so requests, users and overrides from one
// test or row do not reach the next, and the tests can run singly or in another order.
class TstRestApis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before a login names the gateway, a request fails at once and nothing
    // is sent (the default address is a factory address in the network).
    void nothingIsSentBeforeALogin()
    {
        test::GatewayFixture f;
        // A second caller that shares the fixture's collaborators but has its own client provider
        // and has not been given an address. The fixture's own caller would not do, since the
        // other tests send through it without a login.
        auto unconnected = std::make_shared<infrastructure::RestCaller>(
            std::make_shared<infrastructure::HttpClientProvider>(f.trustStore), f.monitor,
            f.apiUtils, f.clock, &f.registry);
        QVERIFY(!unconnected->connectionAddress());
        // The macro also accepts exceptions derived from the named type, so this fixes the family
        // of the error and not its exact class.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 f.run(unconnected->request(infrastructure::RequestType::get,
                                                            QStringLiteral("rest"), {})));
    }

    // --- batches ---------------------------------------------------------

    void batchBodyOnTheWireAndAnswersInOrder()
    {
        // Sends five messages in one request and checks both directions: the exact text of the
        // batch, then the answers in the order of the messages and the effects on the gateway.
        test::GatewayFixture f;
        QVERIFY(f.started);
        infrastructure::RestEndpoint endpoint(f.caller, f.apiUtils);
        // Read before the batch because the last check is on the difference, whatever value the
        // gateway starts with.
        const qint64 counterBefore = f.standIn->changeCounter();

        // The messages differ in their optional parts, and the expected text shows the rule for
        // each. The GET has no `body` key. `parameters` is left out when no list is given, but
        // written as `[]` for the empty list of the DELETE. `id` is written even when it is empty.
        QList<BatchedRequest> messages{
            BatchedRequest::put(QStringLiteral("rest/system/hostname"), Json{{"hostname", "hall"}}),
            BatchedRequest::get(QStringLiteral("rest/system/hostname")),
            BatchedRequest::post(QStringLiteral("rest/devices/lights/groups"),
                                 Json{{"name", "Hall"}}),
            BatchedRequest::post(QStringLiteral("rest/system/network/hotspot"), Json::object(),
                                 QList<QString>{QStringLiteral("reload")}),
            BatchedRequest::delete_(QStringLiteral("rest/devices/structures/p1/f2"),
                                    QList<QString>{}, QStringLiteral("f2")),
        };
        // The lenient form is needed here, since the DELETE names a structure the gateway does not
        // have and `batch` would throw on its 404.
        const auto results = f.run(endpoint.sendBatch(messages));

        const auto log = f.standIn->requestLog();
        QCOMPARE(log.size(), size_t(1));
        // The signature after `hmac=` is left out of the comparison; the check covers the path,
        // the user and the order of the two signing parameters.
        QVERIFY(log[0].target.startsWith("/rest?username=administrator&hmac="));
        const QString golden = goldenBatch();
        // Compared as text and not as parsed JSON, so a changed key order or a changed content
        // type fails too.
        QCOMPARE(bodyOf(log[0]), golden);

        QCOMPARE(results.size(), 5);
        // Collected into one list so that a single comparison covers the number, the order and the
        // values of the codes.
        QList<qint64> codes;
        for (const BatchedResponse &result : results) {
            codes.append(result.errorCode());
        }
        QCOMPARE(codes, (QList<qint64>{200, 200, 200, 200, 404}));
        // Messages run in order: the GET sees the PUT before it.
        QCOMPARE(results[1].body(), QStringLiteral(R"({"hostname":"hall"})"));
        // The id is chosen by the gateway, so it is taken from the answer to the POST and then
        // used to look for the new group in the gateway's own store.
        const QString groupId = infrastructure::ApiUtils::pruneBodyToID(results[2].body());
        QVERIFY(!groupId.isEmpty());
        QVERIFY(f.standIn->resource(QStringLiteral("rest/devices/lights/groups/") + groupId));
        QCOMPARE(results[3].body(), QStringLiteral("{}"));
        QVERIFY(results[4].action() == infrastructure::RequestType::delete_);
        // One batch is one write for the change counter.
        QCOMPARE(f.standIn->changeCounter(), counterBefore + 1);
    }

    void strictBatchFailsAtTheFirstBadCode()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        infrastructure::RestEndpoint endpoint(f.caller, f.apiUtils);
        // Two existing resources, so the strict form has nothing to object to and returns one
        // result per message.
        const QList<BatchedRequest> good{BatchedRequest::get(QStringLiteral("rest/system")),
                                         BatchedRequest::get(QStringLiteral("rest/system/clock"))};
        QCOMPARE(f.run(endpoint.batch(good)).size(), 2);

        // 404 (wrong configuration) comes before 403 (insufficient rights).
        const QList<BatchedRequest> bad{
            BatchedRequest::get(QStringLiteral("rest/system")),
            BatchedRequest::get(QStringLiteral("rest/not/there")),
            BatchedRequest::delete_(QStringLiteral("rest/system/users/administrator"))};
        // The codes arrive as 200, 404 and 403. The strict form goes through them in message order
        // and throws for the 404, so the later 403 does not decide the error.
        QCOMPARE(test::failureOf(endpoint.batch(bad)),
                 domain::toString(DomainError::wrongConfiguration));

        // The lenient form hands every code back.
        const auto results = f.run(endpoint.sendBatch(bad));
        // The same messages without the strict check: three results come back, and the refusal of
        // the last one can still be read after the 404 before it.
        QCOMPARE(results.size(), 3);
        QCOMPARE(results[2].errorCode(), qint64(403));
    }

    void emptyBatchSendsNothing()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        infrastructure::RestEndpoint endpoint(f.caller, f.apiUtils);
        // An empty batch ends with an empty result list and without an exception; the log then
        // shows that no request was spent on it.
        QVERIFY(f.run(endpoint.batch({})).isEmpty());
        QCOMPARE(f.standIn->requestLog().size(), size_t(0));
    }

    void batchAnswerShapes_data()
    {
        // `status` is the code of the whole HTTP answer; the `errorCode` inside `answer` belongs
        // to a single message. `outcome` is either the text of the body or the name of the
        // failure.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");
        // A 204 for one message counts as success, and the missing `body` and `contentType` keys
        // read as empty texts.
        QTest::newRow("result without body")
            << 200 << QByteArray(R"({"messages":[{"action":"GET","url":"rest","errorCode":204}]})")
            << QStringLiteral("empty body");
        // Null values are treated like missing keys, and a code with a fraction is still accepted
        // as a number. The row on text codes below marks the limit: `"200"` in quotes is refused.
        QTest::newRow("null body and content type")
            << 200
            << QByteArray(
                   R"({"messages":[{"action":"PUT","url":"rest","errorCode":200.9,"body":null,"contentType":null}]})")
            << QStringLiteral("empty body");
        // `url` is required even when the code says success. Its absence makes the whole answer a
        // wrong object, not just this one result.
        QTest::newRow("result without url")
            << 200 << QByteArray(R"({"messages":[{"action":"GET","errorCode":200}]})")
            << QStringLiteral("DomainError.wrongObjectType");
        QTest::newRow("error code as text")
            << 200
            << QByteArray(R"({"messages":[{"action":"GET","url":"rest","errorCode":"200"}]})")
            << QStringLiteral("DomainError.wrongObjectType");
        QTest::newRow("no messages")
            << 200 << QByteArray("{}") << QStringLiteral("DomainError.wrongObjectType");
        // The shape is right here and just the value is unknown, which gives a JsonArgumentError
        // and not the wrong-object error of the rows above.
        QTest::newRow("unknown action")
            << 200
            << QByteArray(R"({"messages":[{"action":"PATCH","url":"rest","errorCode":200}]})")
            << QStringLiteral("JsonArgumentError");
        // The body is the same `{}` as in the row without messages, but the outcome differs: the
        // status of the HTTP answer is judged before its content.
        QTest::newRow("batch refused")
            << 500 << QByteArray("{}") << QStringLiteral("DomainError.technicalError");
    }
    void batchAnswerShapes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        test::GatewayFixture f;
        QVERIFY(f.started);
        // Replaces the gateway's answer for the path all batches go to, so the row decides what
        // the endpoint has to decode.
        f.standIn->setStatusOverride(QStringLiteral("rest"), status, answer);
        const QList<BatchedRequest> one{BatchedRequest::get(QStringLiteral("rest"))};
        infrastructure::RestEndpoint endpoint(f.caller, f.apiUtils);
        QString body;
        // The lambda runs the batch to its end and lets exceptions escape to `failureOfCall`,
        // which returns their name, or `none` if there was no exception. On a failure `body` stays
        // unset and is not looked at.
        QString actual = test::failureOfCall([&] {
            const auto results = f.run(endpoint.batch(one));
            // `value(0)` gives a default result for an empty list, so a wrong count cannot crash
            // the test. Both the body and the content type must be empty to earn the text `empty
            // body`; a leftover content type would leave an empty string and fail the comparison.
            body = results.value(0).body().isEmpty() && results.value(0).contentType().isEmpty()
                       ? QStringLiteral("empty body")
                       : results.value(0).body();
        });
        if (actual == QStringLiteral("none")) {
            actual = body;
        }
        QCOMPARE(actual, outcome);
    }

    // --- endpoint ------------------------------------------------------

    void endpointOperations_data()
    {
        // Selects the case in the test: 0 writes with PUT, 1 with POST, 2 deletes and 3 reads the
        // host name.
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("outcome");
        // Repeated in the test body, which sends to the same path with the same JSON. A change to
        // one of the two places needs the same change in the other.
        const QString group = QStringLiteral("rest/devices/lights/groups/g1");
        const QString hall = QStringLiteral(R"({"name":"Hall"})");
        QTest::newRow("JSON written with PUT")
            << 0 << 200 << QString() << u"PUT "_s + group << hall << QStringLiteral("done");
        QTest::newRow("JSON written with POST")
            << 1 << 200 << QString() << u"POST "_s + group << hall << QStringLiteral("done");
        // A 400 on a write is reported as a wrong configuration, the same error a 404 gives for
        // the delete below.
        QTest::newRow("write refused") << 0 << 400 << QString() << u"PUT "_s + group << hall
                                       << QStringLiteral("DomainError.wrongConfiguration");
        // Success is not tied to 200: the 204 of a delete without content also counts as done.
        QTest::newRow("delete") << 2 << 204 << QString() << u"DELETE "_s + group << QString()
                                << QStringLiteral("done");
        QTest::newRow("delete of a missing object")
            << 2 << 404 << QString() << u"DELETE "_s + group << QString()
            << QStringLiteral("DomainError.wrongConfiguration");
        QTest::newRow("get decodes the answer")
            << 3 << 200 << QStringLiteral(R"({"hostname":"hall"})")
            << QStringLiteral("GET rest/system/hostname") << QString() << QStringLiteral("hall");
        // `[]` is valid JSON but not an object, so the decoder passed to `get` fails, and the
        // endpoint reports that as a wrong object. Contrast `getHostname` in hostnameAnswers,
        // where the same answer surfaces as a JsonTypeError.
        QTest::newRow("get of the wrong shape")
            << 3 << 200 << QStringLiteral("[]") << QStringLiteral("GET rest/system/hostname")
            << QString() << QStringLiteral("DomainError.wrongObjectType");
        // A 408 with an empty answer ends as a technical error; the decoder has nothing to read
        // and must not turn this into a wrong-object error.
        QTest::newRow("get without answer")
            << 3 << 408 << QString() << QStringLiteral("GET rest/system/hostname") << QString()
            << QStringLiteral("DomainError.technicalError");
    }
    void endpointOperations()
    {
        QFETCH(int, operation);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, outcome);
        auto caller = std::make_shared<test::FakeRestCaller>();
        // One answer is queued for the one request the row expects; the count of calls below
        // confirms that no second one was made.
        caller->enqueue({answer, status});
        infrastructure::RestEndpoint endpoint(caller,
                                              std::make_shared<infrastructure::ApiUtils>(nullptr));
        const QString group = QStringLiteral("rest/devices/lights/groups/g1");
        const Json hall{{"name", "Hall"}};
        QString actual;
        // A number without a case would leave `actual` empty, and the comparison with the outcome
        // would then fail.
        switch (operation) {
        case 0:
            actual = test::failureOf(endpoint.write(infrastructure::RequestType::put, group, hall));
            break;
        case 1:
            actual =
                test::failureOf(endpoint.write(infrastructure::RequestType::post, group, hall));
            break;
        case 2:
            actual = test::failureOf(endpoint.write(infrastructure::RequestType::delete_, group));
            break;
        case 3: {
            QString hostname;
            // A successful read has to yield its decoded value as the outcome, so the result is
            // caught in `hostname` and replaces `none` afterwards.
            actual = test::failureOfCall([&] {
                hostname = test::runTask(
                    endpoint.get(QStringLiteral("rest/system/hostname"), [](const Json &json) {
                        return infrastructure::getString(json, "hostname");
                    }));
            });
            if (actual == QStringLiteral("none")) {
                actual = hostname;
            }
            break;
        }
        }
        // Reached with `none` by successful writes; for a read the text has already been replaced
        // by the host name.
        if (actual == QStringLiteral("none")) {
            actual = QStringLiteral("done");
        }
        QCOMPARE(actual, outcome);
        QCOMPARE(caller->calls.size(), size_t(1));
        // Joins method and path into the form used in the tables, for example `PUT
        // rest/devices/lights/groups/g1`.
        QCOMPARE(test::methodOf(caller->calls[0].type) + u' ' + caller->calls[0].path, request);
        QCOMPARE(caller->calls[0].options.body, body);
        // No expected statuses and the standard time-outs.
        QVERIFY(caller->calls[0].options.codesIgnoredByMonitoring.isEmpty());
        // An unset value leaves the choice of the first time-out to the caller. The second one has
        // a default of 5000 ms, which the endpoint must pass on unchanged; otaReadTimeouts shows a
        // call that sets both.
        QVERIFY(!caller->calls[0].options.requestTimeout);
        QCOMPARE(caller->calls[0].options.secondRequestTimeout.count(), 5000);
    }

    // --- resource paths --------------------------------------------------

    void resourcePaths_data()
    {
        namespace p = infrastructure::paths;
        // The path functions run while the rows are built, so the test body has two finished texts
        // to compare.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("light") << p::lightUri(QStringLiteral("7"))
                               << QStringLiteral("rest/devices/lights/7");
        QTest::newRow("light level") << p::lightsLevelControlUri(QStringLiteral("7"))
                                     << QStringLiteral("rest/devices/lights/7/levelcontrol");
        QTest::newRow("sensor event") << p::sensorsEventUri(QStringLiteral("s1"))
                                      << QStringLiteral("rest/devices/controls/sensors/s1/event");
        QTest::newRow("switch delete")
            << p::switchDeleteUri(QStringLiteral("d9"))
            << QStringLiteral("rest/devices/controls/switches?deviceId=d9");
        QTest::newRow("group for scene")
            << p::lightGroupUriForScene(QStringLiteral("g1"), QStringLiteral("s2"))
            << QStringLiteral("rest/devices/lights/groups/g1?sceneId=s2");
        QTest::newRow("sensor group for device")
            << p::sensorGroupUriForDevice(QStringLiteral("sg"), QStringLiteral("d"))
            << QStringLiteral("rest/devices/controls/sensors/groups/sg?deviceId=d");
        QTest::newRow("sub-scene delete keeps its slash")
            << p::subSceneDeleteUri(QStringLiteral("s3"))
            << QStringLiteral("rest/devices/scenes/s3/?subScenes");
        QTest::newRow("caller with scene")
            << p::scenecallerUriWithSceneId(QStringLiteral("c1"), QStringLiteral("s3"))
            << QStringLiteral("rest/devices/scenes/scenecallers/c1?sceneId=s3");
        QTest::newRow("app caller")
            << p::appcallerUri(QStringLiteral("s3"))
            << QStringLiteral("rest/devices/scenes/scenecallers/appcaller?sceneId=s3");
        QTest::newRow("bus scan") << p::deviceScanUriForInterface(QStringLiteral("i1"))
                                  << QStringLiteral("rest/mods/dali/interfaces/i1/busscan");
        // The port is given as a number and must appear in plain decimal digits: 1 becomes
        // `port=1`, and 10001 in the next row gets no grouping separator.
        QTest::newRow("ethernet delete with decimal port")
            << p::daliEthernetDeleteUri(QStringLiteral("00-11-22-33-44-55"), 1)
            << QStringLiteral("rest/mods/dali/ethernet?macAddress=00-11-22-33-44-55&port=1");
        QTest::newRow("MAC address keeps its colons")
            << p::daliEthernetDeleteUri(QStringLiteral("00:11:22:AA:BB:CC"), 10001)
            << QStringLiteral("rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:CC&port=10001");
        // `@ : ! ( ) ,` go through as they are, while `;` becomes `%3B` and `+` becomes `%2B`. A
        // plain `+` is often read as a space by servers, which would change the name.
        QTest::newRow("harmless characters stay, semicolon and plus are encoded")
            << p::userUri(QStringLiteral("a@b:c!(x),y;z+w"))
            << QStringLiteral("rest/system/users/a@b:c!(x),y%3Bz%2Bw");
        QTest::newRow("backup archive")
            << p::backupArchiveName(QStringLiteral("backup_2026.tar.gz"))
            << QStringLiteral("rest/system/backup/archive?backupName=backup_2026.tar.gz");
        QTest::newRow("file") << p::filenameUri(QStringLiteral("plan.dxf"))
                              << QStringLiteral("rest/system/filestorage/file?name=plan.dxf");
        // Left as they are, the slash would start a new segment, the question mark would start the
        // query and the ampersand would split it. Encoded as `%2F`, `%3F` and `%26` they stay part
        // of the user name.
        QTest::newRow("user name with slash, query and ampersand")
            << p::userUri(QStringLiteral("a/b?c&d"))
            << QStringLiteral("rest/system/users/a%2Fb%3Fc%26d");
        // Encoding applies to the path segment and to the query value alike: the space in the
        // group id becomes `%20`, and `s&x=1` stays one value as `s%26x%3D1` instead of adding a
        // parameter `x`.
        QTest::newRow("query value with ampersand and equals")
            << p::lightGroupUriForScene(QStringLiteral("g 1"), QStringLiteral("s&x=1"))
            << QStringLiteral("rest/devices/lights/groups/g%201?sceneId=s%26x%3D1");
        // A non-ASCII letter is encoded by its UTF-8 bytes, so `ü` gives `%C3%BC`. An unencoded
        // `#` would begin a fragment and cut the name off after `Büro`.
        QTest::newRow("file name with a hash and non-ASCII")
            << p::filenameUri(QStringLiteral("Büro#2.dxf"))
            << QStringLiteral("rest/system/filestorage/file?name=B%C3%BCro%232.dxf");
        // Ids are appended in the order of the list, each as a segment of its own.
        QTest::newRow("toUri of two ids") << p::toUri({QStringLiteral("a"), QStringLiteral("b")},
                                                      QStringLiteral("rest/devices/structures"))
                                          << QStringLiteral("rest/devices/structures/a/b");
        // The empty id adds no segment and the slash at the end of the base is not doubled, so
        // exactly one slash stands before `b`.
        QTest::newRow("toUri skips an empty id and a trailing slash")
            << p::toUri({QString(), QStringLiteral("b")},
                        QStringLiteral("rest/devices/structures/"))
            << QStringLiteral("rest/devices/structures/b");
        // Without ids the base comes back unchanged, with no slash added to its end.
        QTest::newRow("toUri of no ids") << p::toUri({}, QStringLiteral("rest/devices/types"))
                                         << QStringLiteral("rest/devices/types");
        QTest::newRow("toUri keeps an id with a slash one segment")
            << p::toUri({QStringLiteral("x/y")}, QStringLiteral("rest/devices/taskmodules"))
            << QStringLiteral("rest/devices/taskmodules/x%2Fy");
    }
    void resourcePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    void awkwardNameReachesTheGatewayAsOneSegment()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        // Holds characters that separate parts of a URL next to two that need no encoding, so a
        // gap in the encoding would send the request to another resource.
        const QString name = QStringLiteral("we/ird?name&x=1 #2:@");
        // Create, read and delete use the same name. The read proves that the gateway decodes the
        // path back to what was sent, not just that a request went out.
        f.run(f.systemApi->createUser(name, QStringLiteral("Passw0rd!")));
        const auto user = f.run(f.systemApi->getUser(name));
        QCOMPARE(user.name(), name);
        // The last entry in the log is the read. `/`, `?`, `&`, `=`, the space and `#` are
        // encoded, `:` and `@` are kept, and the first bare `?` is the one before the signing
        // parameters.
        QVERIFY(f.standIn->requestLog().back().target.startsWith(
            "/rest/system/users/we%2Fird%3Fname%26x%3D1%20%232:@?username=administrator&hmac="));

        // The account with the awkward name must be gone while the administrator is still there:
        // the delete reached this one user and not the list or a shortened name.
        f.run(f.systemApi->deleteUser(name));
        QVERIFY(!f.standIn->user(name));
        QVERIFY(f.standIn->user(QStringLiteral("administrator")));
    }

    // --- system API ------------------------------------------------------

    void loginOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // For a connection error the outcome ends with the seconds to wait before the next
        // attempt; a domain error carries no such number.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("accepted") << 200 << QByteArray("{}") << QStringLiteral("ok");
        // `nextAuthInSecs` supplies the wait, so the outcome ends in 60; `authFailureCount` does
        // not enter into it.
        QTest::newRow("403 with wait")
            << 403 << QByteArray(R"({"authFailureCount": 3, "nextAuthInSecs": 60})")
            << QStringLiteral("ConnectionError.wrongPassword 60");
        // A refusal need not have a body. Both 401 rows, without a body and without the wait key,
        // give a wait of 0 and no decoding error.
        QTest::newRow("401 with empty body")
            << 401 << QByteArray() << QStringLiteral("ConnectionError.wrongPassword 0");
        QTest::newRow("401 without wait") << 401 << QByteArray(R"({"authFailureCount": 1})")
                                          << QStringLiteral("ConnectionError.wrongPassword 0");
        // 522 counts as a gateway that was not found, while the 500 and 404 below came from a
        // gateway that did answer and become domain errors.
        QTest::newRow("522") << 522 << QByteArray() << QStringLiteral("ConnectionError.notFound 0");
        QTest::newRow("500") << 500 << QByteArray() << QStringLiteral("DomainError.technicalError");
        QTest::newRow("404") << 404 << QByteArray()
                             << QStringLiteral("DomainError.wrongConfiguration");
    }
    void loginOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setStatusOverride(QStringLiteral("rest"), status, body);
        // Stays `ok` unless the login throws one of the two exception types caught below.
        QString actual = QStringLiteral("ok");
        try {
            f.run(f.systemApi->login());
        } catch (const ConnectionErrorException &error) {
            actual = domain::toString(error.error) + u' ' + QString::number(error.seconds);
        } catch (const DomainErrorException &error) {
            actual = domain::toString(error.error);
        }
        QCOMPARE(actual, outcome);
    }

    void loginWithoutAnswerIsNotFound()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->dropConnections(-1);
        try {
            // A login that returns normally is the failure here. QFAIL records it and leaves the
            // test function, so the handler below runs just for the expected exception.
            f.run(f.systemApi->login());
            QFAIL("no error");
        } catch (const ConnectionErrorException &error) {
            QVERIFY(error.error == ConnectionError::notFound);
            QCOMPARE(error.seconds, 0);
        }
    }

    void readsDecodeTheGatewayAnswers()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        QCOMPARE(f.run(f.systemApi->getSystemInformation()).hardware().serialNumber(),
                 tools::GatewayStandIn::serialNumber(tools::GatewayVariant::wifi));
        QCOMPARE(f.run(f.systemApi->getSession()).persistentSaving(), true);
        const auto users = f.run(f.systemApi->getUserList());
        QCOMPARE(users.adminUser().name(), QStringLiteral("administrator"));
        QVERIFY(users.adminUser().isSuperUser());
        QCOMPARE(f.run(f.systemApi->getHostname()), QStringLiteral("OrbiLume-1CFF"));
        // QCOMPARE compares doubles with a small tolerance, so the way through JSON text need not
        // preserve the last bit.
        QCOMPARE(f.run(f.systemApi->getLocation()).latitude(), 48.2082);
        QCOMPARE(f.run(f.systemApi->getSystemClock()).timeZone(), QStringLiteral("Europe/Vienna"));
        const auto zeroConf = f.run(f.systemApi->getZeroConf());
        // `value(0)` gives a default entry for an empty list, so missing data ends in a failed
        // comparison and not in an access past the end.
        QCOMPARE(zeroConf.avahiServices().value(0).address(), f.host);
        QCOMPARE(f.run(f.systemApi->getOtaUpdate(true)).lastUpdateMessage(), QString());
        QCOMPARE(f.run(f.networkApi->getEthernetSettings()).mode(), QStringLiteral("dhcp"));
        QCOMPARE(f.run(f.networkApi->getNetworkHotspot()).name(), QStringLiteral("OrbiLume-1CFF"));
        QCOMPARE(f.run(f.networkApi->getNetworkClient()).networks().value(0).ssid(),
                 QStringLiteral("Office"));
        QCOMPARE(f.run(f.networkApi->getNetworkInterfaces()).interfaces().value(0).name(),
                 QStringLiteral("eth0"));
    }

    void writesSendTheirBodies_data()
    {
        // The numbers 0 to 9 select the call in the switch of the test; `request` is method and
        // path as the gateway logs them, without the signing parameters.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("body");
        // The date and the time zone are passed as `nullopt` and must be absent from the body.
        // Sending them as null or empty would ask the gateway to change more than the one setting.
        QTest::newRow("clock: only NTP off") << 0 << QStringLiteral("PUT rest/system/clock")
                                             << QStringLiteral(R"({"ntpEnabled":false})");
        // The keys have a fixed order of date, zone, NTP flag, which is not the order of the
        // arguments of `putSystemClock` (date, flag, zone).
        QTest::newRow("clock: all keys in order")
            << 1 << QStringLiteral("PUT rest/system/clock")
            << QStringLiteral(
                   R"({"currentDateTime":"2026-03-01T08:30:00","timeZone":"Europe/Vienna","ntpEnabled":true})");
        QTest::newRow("host name") << 2 << QStringLiteral("PUT rest/system/hostname")
                                   << QStringLiteral(R"({"hostname":"hall"})");
        QTest::newRow("persistent saving") << 3 << QStringLiteral("PUT rest/system/session")
                                           << QStringLiteral(R"({"persistentSaving":true})");
        QTest::newRow("reset") << 4 << QStringLiteral("PUT rest/system/reset")
                               << QStringLiteral(R"({"fullSystemReset":true})");
        // Actions like this one put their command into the query and send no body.
        QTest::newRow("reboot") << 5 << QStringLiteral("POST rest/system/power?reboot")
                                << QString();
        QTest::newRow("hotspot reload")
            << 6 << QStringLiteral("POST rest/system/network/hotspot?reload") << QString();
        // Connecting needs a configured network first (the network settings tests).
        QTest::newRow("client disconnect")
            << 7 << QStringLiteral("POST rest/system/network/client?disconnect") << QString();
        QTest::newRow("interfaces apply")
            << 8 << QStringLiteral("POST rest/system/network/interfaces?apply") << QString();
        // Three of the fields are set; the others must not appear in the body, neither as null nor
        // as empty text.
        QTest::newRow("hotspot settings without empty keys")
            << 9 << QStringLiteral("PUT rest/system/network/hotspot")
            << QStringLiteral(
                   R"({"name":"Hall","shutOffDelayActive":true,"shutOffDelayMinutes":10})");
    }
    void writesSendTheirBodies()
    {
        QFETCH(int, operation);
        QFETCH(QString, request);
        QFETCH(QString, body);
        test::GatewayFixture f;
        QVERIFY(f.started);
        auto &system = *f.systemApi;
        auto &network = *f.networkApi;
        switch (operation) {
        case 0: f.run(system.putSystemClock(std::nullopt, false, std::nullopt)); break;
        case 1:
            f.run(system.putSystemClock(QStringLiteral("2026-03-01T08:30:00"), true,
                                        QStringLiteral("Europe/Vienna")));
            break;
        case 2: f.run(system.putHostname(QStringLiteral("hall"))); break;
        case 3: f.run(system.putPersistentSaving(true)); break;
        case 4: f.run(system.resetOrbilumeToFactorySettings()); break;
        case 5: f.run(system.rebootOrbilume()); break;
        case 6: f.run(network.reloadHotspot()); break;
        case 7: f.run(network.postNetworkClientDisconnect()); break;
        case 8: f.run(network.postNetworkInterfacesApply()); break;
        case 9:
            f.run(network.putNetworkHotspot(
                infrastructure::dto::NetworkHotspotOutput({.name = QStringLiteral("Hall"),
                                                           .shutOffDelayActive = true,
                                                           .shutOffDelayMinutes = 10})));
            break;
        }
        // Comparing with a list of one entry also shows that the write made no additional request,
        // such as a read before or after it.
        QCOMPARE(f.requests(), QStringList{request});
        QCOMPARE(bodyOf(f.standIn->requestLog().back()), body);
        // The action word comes first, the signing parameters after "&".
        if (request.contains(u'?')) {
            // `section` with index 1 returns what follows the first `?`. For `POST
            // rest/system/power?reboot` that is `reboot`, so the logged target has to contain
            // `reboot&username=administrator&hmac=`.
            QVERIFY(f.standIn->requestLog().back().target.contains(
                request.section(u'?', 1).toUtf8() + "&username=administrator&hmac="));
        }
    }

    void expectedRefusalsRaiseNoSessionError_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("status");
        // The result or the error name, followed by `reported` if the monitor also announced a
        // communication error. That announcement is what separates an expected refusal from a
        // failure of the session.
        QTest::addColumn<QString>("outcome");
        // A missing location, or a 401 for it, yields the neutral position 0,0 without an
        // announcement. The 403 two rows on gives the same position but is announced, and a 500
        // becomes an error.
        QTest::newRow("location missing") << 0 << 404 << QStringLiteral("0,0");
        QTest::newRow("location not allowed") << 0 << 401 << QStringLiteral("0,0");
        QTest::newRow("location forbidden") << 0 << 403 << QStringLiteral("0,0 reported");
        QTest::newRow("location failing")
            << 0 << 500 << QStringLiteral("DomainError.technicalError reported");
        // 500 is the gateway's answer to a wrong old password; another server
        // error is a failure of the gateway.
        QTest::newRow("password change refused with 500")
            << 1 << 500 << QStringLiteral("ConnectionError.wrongPassword");
        QTest::newRow("password change without answer")
            << 1 << 408 << QStringLiteral("DomainError.technicalError reported");
        QTest::newRow("password change failing with 503")
            << 1 << 503 << QStringLiteral("DomainError.technicalError reported");
        QTest::newRow("password change refused with 400")
            << 1 << 400 << QStringLiteral("ConnectionError.wrongPassword reported");
        // The 400 is expected for this write and stays with the calling code; the 500 in the next
        // row is announced as well.
        QTest::newRow("interfaces refused")
            << 2 << 400 << QStringLiteral("DomainError.wrongConfiguration");
        QTest::newRow("interfaces failing")
            << 2 << 500 << QStringLiteral("DomainError.technicalError reported");
    }
    void expectedRefusalsRaiseNoSessionError()
    {
        QFETCH(int, operation);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        test::GatewayFixture f;
        QVERIFY(f.started);
        // Indexed by the `operation` column, so the override hits the path that this operation
        // requests.
        const QStringList paths{QStringLiteral("rest/system/location"),
                                QStringLiteral("rest/system/users/administrator"),
                                QStringLiteral("rest/system/network/interfaces")};
        f.standIn->setStatusOverride(paths[operation], status);
        // Subscribed before the request runs, so that an event raised during the call is recorded.
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        QString actual;
        try {
            if (operation == 0) {
                const auto location = f.run(f.systemApi->getLocation());
                actual = QStringLiteral("%1,%2").arg(location.latitude()).arg(location.longitude());
                // The fallback position must not come with a sunrise time, which would look like
                // real data.
                QVERIFY(!location.localSunRiseToday());
            } else if (operation == 1) {
                // The arguments are the user, the old password and the new one. What the gateway
                // thinks of them does not matter here, as the override fixes its status.
                f.run(f.systemApi->changeUserPassword(QStringLiteral("administrator"),
                                                      QStringLiteral("old"),
                                                      QStringLiteral("New-pass1")));
                actual = QStringLiteral("changed");
            } else {
                infrastructure::dto::NetworkInterfacesDataOutput output(
                    {.name = QStringLiteral("eth0"),
                     .mode = infrastructure::dto::NetworkInterfaceMode(
                         {.role = QStringLiteral("StaticIP")})});
                f.run(f.networkApi->putNetworkInterfaces(output));
                actual = QStringLiteral("written");
            }
        } catch (const ConnectionErrorException &error) {
            actual = domain::toString(error.error);
        } catch (const DomainErrorException &error) {
            actual = domain::toString(error.error);
        }
        // Gives events that are still queued the chance to arrive; reading the recorder right away
        // could miss a report and make a row look quiet.
        test::flushEvents();
        if (!errors.values().empty()) {
            actual += QStringLiteral(" reported");
        }
        QCOMPARE(actual, outcome);
    }

    void passwordChangeOnTheGateway()
    {
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->addUser(QStringLiteral("controller"), QStringLiteral("Old-pass1"));
        try {
            f.run(f.systemApi->changeUserPassword(QStringLiteral("controller"),
                                                  QStringLiteral("Not-it-1"),
                                                  QStringLiteral("New-pass1")));
            QFAIL("a wrong old password was accepted");
        } catch (const ConnectionErrorException &error) {
            QVERIFY(error.error == ConnectionError::wrongPassword);
        }
        // Uses the original password, so it also shows that the refused attempt above left the
        // account as it was.
        f.run(f.systemApi->changeUserPassword(QStringLiteral("controller"),
                                              QStringLiteral("Old-pass1"),
                                              QStringLiteral("New-pass1")));
        QCOMPARE(f.standIn->user(QStringLiteral("controller"))->password,
                 QStringLiteral("New-pass1"));
    }

    void hostnameAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // A host name, or the name of the failure, with `reported` added if the monitor announced
        // an error.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("host name")
            << 200 << QByteArray(R"({"hostname": "hall"})") << QStringLiteral("hall");
        // The text is read as it is, not as a data object: no wrong-object
        // error and no monitor event for an answer of another shape.
        QTest::newRow("host name of another type")
            << 200 << QByteArray(R"({"hostname": 5})") << QStringLiteral("JsonTypeError");
        QTest::newRow("no object") << 200 << QByteArray("[]") << QStringLiteral("JsonTypeError");
        // Unlike an answer of the wrong type, a failing gateway is announced on the monitor.
        QTest::newRow("refused") << 500 << QByteArray()
                                 << QStringLiteral("DomainError.technicalError reported");
    }
    void hostnameAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setStatusOverride(QStringLiteral("rest/system/hostname"), status, answer);
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        QString actual;
        // `actual` is assigned inside the lambda when the read succeeds. On an exception it stays
        // empty and takes the name of the failure below.
        const QString failure =
            test::failureOfCall([&] { actual = f.run(f.systemApi->getHostname()); });
        if (failure != QStringLiteral("none")) {
            actual = failure;
        }
        test::flushEvents();
        if (!errors.values().empty()) {
            actual += QStringLiteral(" reported");
        }
        QCOMPARE(actual, outcome);
    }

    void otaReadTimeouts_data()
    {
        QTest::addColumn<bool>("increased");
        // The limit expected for both the first and the second attempt, in milliseconds.
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("normal") << false << 3000;
        QTest::newRow("increased") << true << 8000;
    }
    void otaReadTimeouts()
    {
        QFETCH(bool, increased);
        QFETCH(int, milliseconds);
        auto caller = std::make_shared<test::FakeRestCaller>();
        infrastructure::SystemRestApi api(caller,
                                          std::make_shared<infrastructure::ApiUtils>(nullptr));
        // No answer has been queued in the fake, so the read ends in a technical error. That is
        // enough here, because the test is about the options the request was sent with.
        QCOMPARE(test::failureOf(api.getOtaUpdate(increased)),
                 domain::toString(DomainError::technicalError));
        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(caller->calls[0].path, QStringLiteral("rest/system/otaupdate"));
        // An unset time-out would show up as 0 in the comparison, so a call that fell back to the
        // default fails with a readable value.
        QCOMPARE(caller->calls[0].options.requestTimeout.value_or(0ms).count(), milliseconds);
        // The second time-out follows the flag as well, replacing the 5000 ms that
        // endpointOperations finds for ordinary requests.
        QCOMPARE(caller->calls[0].options.secondRequestTimeout.count(), milliseconds);
    }
};

// Starts the tests with an event loop and no GUI. The slots are found through the meta-object in
// the `.moc` file included below, since the class is defined in this source file.
QTEST_GUILESS_MAIN(TstRestApis)
#include "tst_rest_apis.moc"
