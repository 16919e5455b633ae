/*
 * Checks how REST answers become values, domain errors and log text. Most answers go through
 * ApiUtils, which weighs the status, parses the body under a depth limit and hands the JSON to a
 * reader callback; failures come out as a DomainErrorException, and some are also reported on the
 * error stream of a CommunicationMonitor. Other tests call the parser, the masking functions and
 * the batch types directly. Tests that need a monitor build their own on a fake clock, whereas the
 * log sink is process-wide and is swapped by one test.
 */
#include "core/guarded_call.h"
#include "core/qv_logger.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"
#include "infrastructure/rest_api/rest_caller/batched_request.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/json_object_parser.h"
#include "infrastructure/rest_api/rest_caller/secret_mask.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/stream_recorder.h"

#include <QTest>

// Declared before the first use of the type in a data table.
Q_DECLARE_METATYPE(orbilume::infrastructure::QvResponse)

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::CommunicationError;
using domain::DomainError;
using infrastructure::ApiUtils;
using infrastructure::Json;
using infrastructure::QvResponse;

// Qt Test calls the private slots through the meta-object system. A slot whose name ends in _data
// runs first and fills a table, and the slot without that ending then runs once per row, so the
// two names have to be changed together.
class TstApiUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two mappings sit side by side because they disagree for some codes: 401 is
    // insufficientRights for the domain but requestError for the communication side. The row for
    // 600 pins that a code above the 5xx range is sorted like 400, while 199 and 300, just outside
    // the success range, give unknown in both.
    void statusTables_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<DomainError>("domainError");
        QTest::addColumn<CommunicationError>("communicationError");
        QTest::newRow("400") << 400 << DomainError::wrongConfiguration
                             << CommunicationError::requestError;
        QTest::newRow("401 differs")
            << 401 << DomainError::insufficientRights << CommunicationError::requestError;
        QTest::newRow("403") << 403 << DomainError::insufficientRights
                             << CommunicationError::insufficientRights;
        QTest::newRow("404") << 404 << DomainError::wrongConfiguration
                             << CommunicationError::requestError;
        QTest::newRow("408 no answer")
            << 408 << DomainError::technicalError << CommunicationError::notFound;
        QTest::newRow("429") << 429 << DomainError::technicalError
                             << CommunicationError::technicalError;
        QTest::newRow("501 differs")
            << 501 << DomainError::technicalError << CommunicationError::requestError;
        QTest::newRow("504") << 504 << DomainError::technicalError
                             << CommunicationError::technicalError;
        QTest::newRow("600") << 600 << DomainError::wrongConfiguration
                             << CommunicationError::requestError;
        QTest::newRow("300 outside") << 300 << DomainError::unknown << CommunicationError::unknown;
        QTest::newRow("199 outside") << 199 << DomainError::unknown << CommunicationError::unknown;
    }
    // The enums are compared through toString so that a failing row prints names instead of
    // numbers. No row holds a code from 200 to 299, which lets the same table check that none of
    // them counts as a success; a row with such a code would break the last assertion.
    void statusTables()
    {
        QFETCH(int, status);
        QFETCH(DomainError, domainError);
        QFETCH(CommunicationError, communicationError);
        QCOMPARE(domain::toString(ApiUtils::getDomainError(status)), domain::toString(domainError));
        QCOMPARE(domain::toString(ApiUtils::getCommunicationErrorFromStatusCode(status)),
                 domain::toString(communicationError));
        QVERIFY(!ApiUtils::isResponseSuccessful(QvResponse{{}, status}));
    }

    // Together with the rows 199 and 300 of statusTables this fixes both edges of the success
    // range from either side.
    void successRangeIsInclusive()
    {
        QVERIFY(ApiUtils::isResponseSuccessful(QvResponse{{}, 200}));
        QVERIFY(ApiUtils::isResponseSuccessful(QvResponse{{}, 299}));
    }

    // The monitorEvents column separates failures that end in the same wrongObjectType. A body
    // that is valid JSON but does not fit the reader, such as [] or {"name":5}, is also reported
    // once to the monitor, while a body that is no JSON at all raises the exception without a
    // report. An error status makes no report here either, even though its body is readable.
    void handleJsonResponse_data()
    {
        QTest::addColumn<QvResponse>("response");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("monitorEvents");
        QTest::newRow("object") << QvResponse{QStringLiteral("{\"name\":\"a\"}"), 200}
                                << QStringLiteral("a") << 0;
        QTest::newRow("list is the wrong shape")
            << QvResponse{QStringLiteral("[]"), 200} << QStringLiteral("wrongObjectType") << 1;
        QTest::newRow("member of another type") << QvResponse{QStringLiteral("{\"name\":5}"), 200}
                                                << QStringLiteral("wrongObjectType") << 1;
        QTest::newRow("missing member")
            << QvResponse{QStringLiteral("{}"), 200} << QStringLiteral("wrongObjectType") << 1;
        QTest::newRow("error status") << QvResponse{QStringLiteral("{\"name\":\"a\"}"), 403}
                                      << QStringLiteral("insufficientRights") << 0;
        QTest::newRow("no JSON") << QvResponse{QStringLiteral("<html>"), 200}
                                 << QStringLiteral("wrongObjectType") << 0;
    }
    void handleJsonResponse()
    {
        QFETCH(QvResponse, response);
        QFETCH(QString, outcome);
        QFETCH(int, monitorEvents);
        test::FakeClock clock;
        auto monitor = std::make_shared<infrastructure::CommunicationMonitor>(clock);
        // The recorder subscribes before the call, so that a report made during it is not missed.
        test::StreamRecorder<CommunicationError> errors(monitor->communicationError());
        ApiUtils utils(monitor);
        QString result;
        try {
            // The reader checks nothing itself: at() throws for a list or a missing member, and
            // get() throws for a number. The rows thereby show that exceptions of the JSON library
            // leave handleJsonResponse as a DomainErrorException.
            result = utils.handleJsonResponse(response, [](const Json &json) {
                return QString::fromStdString(json.at("name").get<std::string>());
            });
        } catch (const domain::DomainErrorException &e) {
            // Keeps what follows the first dot, so a text ending in ".insufficientRights" matches
            // the plain "insufficientRights" of the table.
            result = domain::toString(e.error).section(u'.', 1);
        }
        // Pending events are processed before the recorder is read; without this, a count of 0
        // could merely mean that a report had not arrived yet.
        test::flushEvents();
        QCOMPARE(result, outcome);
        QCOMPARE(int(errors.values().size()), monitorEvents);
        if (monitorEvents > 0) {
            QVERIFY(errors.values().front() == CommunicationError::unknown);
        }
    }

    // The failure column names the expected exception, or "none" for a text that must parse.
    // Malformed text is a parse_error, whereas well-formed JSON that is no object is a
    // JsonTypeError.
    void linearParseBuildsTheParsersDocument_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("failure");
        // Builds the members k0 to k39 and leaves a trailing comma, so the row using it can append
        // two more members that repeat k3 and k39.
        QByteArray manyKeys = "{";
        for (int key = 0; key < 40; ++key) {
            manyKeys += "\"k" + QByteArray::number(key) + "\":" + QByteArray::number(key) + ",";
        }
        // The value of "u" is 2^64 - 1, which fits only an unsigned 64-bit integer, so a parser
        // that stored every integer as signed would change it.
        QTest::newRow("values of every kind")
            << QByteArray("{\"s\":\"t\\u00e9\\n\\\"q\\\"\",\"i\":-42,\"u\":18446744073709551615,"
                          "\"f\":2.5e-3,\"b\":[true,false,null],\"o\":{\"z\":{},"
                          "\"a\":[[],{\"k\":[1]}]},\"e\":\"\"}")
            << u"none"_s;
        QTest::newRow("keys keep their order") << QByteArray(R"({"z":1,"a":2,"m":3})") << u"none"_s;
        // The expected document is {"a":{"c":3},"b":2}: the second "a" replaces the value but does
        // not move behind "b".
        QTest::newRow("a repeated key keeps its place and its last value")
            << QByteArray(R"({"a":1,"b":2,"a":{"c":3}})") << u"none"_s;
        QTest::newRow("a repeated key among many")
            << manyKeys + R"("k3":"last","k39":[]})" << u"none"_s;
        QTest::newRow("an escaped key repeats a plain one")
            << QByteArray("{\"ab\":1,\"a\\u0062\":2}") << u"none"_s;
        QTest::newRow("no object") << QByteArray("[1,2]") << u"JsonTypeError"_s;
        QTest::newRow("no JSON") << QByteArray("<html>") << u"parse_error"_s;
        QTest::newRow("empty") << QByteArray() << u"parse_error"_s;
        QTest::newRow("cut off") << QByteArray(R"({"a":[1,)") << u"parse_error"_s;
        // The byte 0xFF cannot occur in UTF-8, so the text is refused although its brackets and
        // quotes are complete.
        QTest::newRow("ill-formed UTF-8") << QByteArray("{\"a\":\"\xff\"}") << u"parse_error"_s;
        // The object is the first level and the brackets add kMaxJsonDepth more, one above the
        // limit. The text is also cut off, yet JsonTypeError is expected: the depth has to be
        // noticed while reading, before the missing end is.
        QTest::newRow("too deep") << QByteArray("{\"a\":")
                                         + QByteArray("[").repeated(infrastructure::kMaxJsonDepth)
                                  << u"JsonTypeError"_s;
    }
    // The JSON library's own parse serves as the reference, so the table needs no expected
    // documents. Comparing the dumped texts instead of the values makes the order of the keys
    // count as well.
    void linearParseBuildsTheParsersDocument()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, failure);
        // The view does not own its bytes; it stays valid because text lives unchanged until the
        // end of the test.
        const std::string_view utf8(text.constData(), std::size_t(text.size()));
        Json parsed;
        QCOMPARE(test::failureOfCall([&] { parsed = infrastructure::parseJsonObject(utf8); }),
                 failure);
        if (failure == u"none"_s) {
            QCOMPARE(QByteArray::fromStdString(parsed.dump()),
                     QByteArray::fromStdString(Json::parse(utf8).dump()));
        }
    }

    void nestingIsBounded_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << infrastructure::kMaxJsonDepth << true;
        QTest::newRow("one level more") << infrastructure::kMaxJsonDepth + 1 << false;
        QTest::newRow("100,000 levels") << 100000 << false;
    }
    // A depth of n gives n objects inside each other, the innermost empty: 1 is {} and 3 is
    // {"a":{"a":{}}}. Hence the repeat count of depth - 1.
    void nestingIsBounded()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        // {"a":{"a":...{}...}} copied member by member, as the readers do.
        const QString body = QStringLiteral("{\"a\":").repeated(depth - 1) + QStringLiteral("{}")
                             + QStringLiteral("}").repeated(depth - 1);
        test::FakeClock clock;
        ApiUtils utils(std::make_shared<infrastructure::CommunicationMonitor>(clock));
        // Copying a JSON value recurses into its members, so a very deep document could exhaust
        // the stack, which no catch block can handle. The loop ends at the innermost object, which
        // is empty.
        auto copyAll = [](const Json &json) {
            Json inner = json;
            while (!inner.empty()) {
                inner = infrastructure::getMap(inner, "a");
            }
            return true;
        };
        try {
            QVERIFY(utils.handleJsonResponse(QvResponse{body, 200}, copyAll));
            // Reached only when nothing was thrown, so a document above the limit that is let
            // through fails here; the catch block makes the opposite check for one that is wrongly
            // refused.
            QVERIFY(accepted);
        } catch (const domain::DomainErrorException &e) {
            QVERIFY(!accepted);
            QVERIFY(e.error == DomainError::wrongObjectType);
        }
    }

    // Only the value of the parameter named exactly hmac is replaced, up to the next & or the end
    // of the URL. The mask has eight asterisks for a value of four characters, so it does not show
    // the length.
    void signatureIsMaskedInLoggedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("last parameter")
            << QStringLiteral("https://h/rest/system/power?reboot&username=a&hmac=0f1e")
            << QStringLiteral("https://h/rest/system/power?reboot&username=a&hmac=********");
        QTest::newRow("followed by another parameter")
            << QStringLiteral("https://h/rest?hmac=0f1e&x=1")
            << QStringLiteral("https://h/rest?hmac=********&x=1");
        QTest::newRow("a name only ending in hmac")
            << QStringLiteral("https://h/rest?xhmac=1") << QStringLiteral("https://h/rest?xhmac=1");
    }
    void signatureIsMaskedInLoggedUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, logged);
        QCOMPARE(infrastructure::maskSignature(url), logged);
    }

    // Follows a body with a secret in it along two paths, the exception that reaches the log
    // through callGuarded and the masked text of the body itself.
    void undecodableBodyIsLoggedMasked()
    {
        QStringList lines;
        // setSink hands back the sink in use until now, which is kept so that it can be
        // reinstalled; the new one refers to the local list.
        auto previous = core::QvLogger::instance().setSink(
            [&lines](const QString &line) { lines.append(line); });
        test::FakeClock clock;
        ApiUtils utils(std::make_shared<infrastructure::CommunicationMonitor>(clock));
        // One closing brace is missing, so the body cannot be decoded although the key inside it
        // is complete.
        const QString body = QStringLiteral(
            "{\"rest/system/network/wifi\":{\"wifiKey\":\"s3cr3t!\",\"ssid\":\"x\"}");
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                 utils.handleJsonMapResponse(QvResponse{body, 200}));
        // An answer cut off inside the key used to escape as the parser's own
        // error, whose text quotes the key, and detached work logged it.
        const QString cutOff = body.left(body.indexOf(u"!"_s));
        // The text ends right after s3cr3t, inside the string of the key, so the parser fails
        // while it is reading the secret.
        try {
            utils.convertJsonResponse(cutOff, [](const Json &) { return 0; });
            QFAIL("a cut-off answer was decoded");
        } catch (const domain::DomainErrorException &error) {
            QVERIFY(error.error == DomainError::wrongObjectType);
            // The bare throw passes on the exception being handled, which works only because
            // callGuarded runs the lambda within this catch block. It stands in for detached work
            // whose error ends up in the log.
            core::callGuarded(u"Wi-Fi refresh"_s, [] { throw; });
        }
        core::QvLogger::instance().setSink(previous);
        // The section "restApi" is never switched on, so only the escaped
        // error reaches the sink; the masking is checked on the text itself.
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("s3cr3t")));
        const QString masked = infrastructure::maskSecrets(body);
        QVERIFY(!masked.contains(QStringLiteral("s3cr3t")));
        QVERIFY(masked.contains(QStringLiteral("\"ssid\":\"x\"")));
    }

    // Expected texts differ from the bodies only in the masked values: spaces, escapes and the
    // order of members are kept. The rows also show that a name is matched by a part of it and
    // regardless of case, as with newPassword.
    void maskSecrets_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("masked");
        // The value contains an escaped quote, which must not be taken for its end; otherwise the
        // rest of the password would stay in the text.
        QTest::newRow("password")
            << QStringLiteral("{\"username\":\"anna\",\"password\":\"Pa55w\\\"rd!\"}")
            << QStringLiteral("{\"username\":\"anna\",\"password\":\"********\"}");
        QTest::newRow("old and new password")
            << QStringLiteral("{\"oldPassword\": \"a\", \"newPassword\" :\"b\"}")
            << QStringLiteral("{\"oldPassword\": \"********\", \"newPassword\" :\"********\"}");
        QTest::newRow("no secret")
            << QStringLiteral("{\"name\":\"Room 1\"}") << QStringLiteral("{\"name\":\"Room 1\"}");
        // A secret name covers everything nested below it, so "old" and "new" are masked although
        // neither name is secret. The member "x" after the closing brace shows that the cover ends
        // with the object.
        QTest::newRow("password change holds an object")
            << QStringLiteral(
                   "{\"password\": {\"old\": \"Old-pa55\", \"new\": \"New-pa55\"}, \"x\": \"y\"}")
            << QStringLiteral(
                   "{\"password\": {\"old\": \"********\", \"new\": \"********\"}, \"x\": \"y\"}");
        QTest::newRow("Wi-Fi client key among other members")
            << QStringLiteral("{\"ssid\":\"Office\",\"psk\":\"wpa-s3cret\",\"ipMode\":\"dhcp\"}")
            << QStringLiteral("{\"ssid\":\"Office\",\"psk\":\"********\",\"ipMode\":\"dhcp\"}");
        QTest::newRow("list of secrets")
            << QStringLiteral("{\"tokens\":[\"a\",\"b\"],\"n\":1}")
            << QStringLiteral("{\"tokens\":[\"********\",\"********\"],\"n\":1}");
        QTest::newRow("name written with escapes")
            << QStringLiteral("{\"pass\\u0077ord\":\"x1\",\"Wifi\\\"Key\":\"x2\"}")
            << QStringLiteral("{\"pass\\u0077ord\":\"********\",\"Wifi\\\"Key\":\"********\"}");
        // A tab followed by "oken" is no token; a backslash before "token" is.
        QTest::newRow("control escapes are the characters they stand for")
            << QStringLiteral("{\"\\token\":\"v\",\"\\bpsk\\f\":\"w\",\"\\\\token\":\"x\"}")
            << QStringLiteral(
                   "{\"\\token\":\"v\",\"\\bpsk\\f\":\"********\",\"\\\\token\":\"********\"}");
        // The two escapes form the single character U+1F511, and the rest of the name, "key",
        // still has to be recognised behind it.
        QTest::newRow("surrogate pair in a name")
            << QStringLiteral("{\"\\uD83D\\uDD11key\":\"x\"}")
            << QStringLiteral("{\"\\uD83D\\uDD11key\":\"********\"}");
        // Closing brackets with nothing open must not upset the tracking of the nesting: "new"
        // below "password" is masked and "n", after both objects have closed, is not.
        QTest::newRow("stray closing brackets before the object")
            << QStringLiteral("]]}{\"user\":{\"password\":{\"new\":\"x1\"}},\"n\":\"v\"}")
            << QStringLiteral("]]}{\"user\":{\"password\":{\"new\":\"********\"}},\"n\":\"v\"}");
        // Numbers, booleans and null below a secret name become the quoted mask too, so the result
        // changes their type. "pin" is not among the secret names and keeps its 1.
        QTest::newRow("numbers, booleans and null under secrets")
            << QStringLiteral("{\"pin\":1,\"psk\":12345,\"token\":true,\"key\":[-1.5e3,null]}")
            << QStringLiteral("{\"pin\":1,\"psk\":\"********\",\"token\":\"********\","
                              "\"key\":[\"********\",\"********\"]}");
        // A string is taken as a name by its position, not by the colon after it; here "x1"
        // already is the value of "password" and is masked.
        QTest::newRow("a secret's value before a colon")
            << QStringLiteral("{\"password\":\"x1\":2}")
            << QStringLiteral("{\"password\":\"********\":2}");
        // The string never ends, yet its beginning is masked. The mask brings its own closing
        // quote, but the missing braces are not added.
        QTest::newRow("truncated body") << QStringLiteral("{\"user\":{\"password\":\"half-writ")
                                        << QStringLiteral("{\"user\":{\"password\":\"********\"");
    }
    void maskSecrets()
    {
        QFETCH(QString, body);
        QFETCH(QString, masked);
        QCOMPARE(infrastructure::maskSecrets(body), masked);
    }

    // A batch answer comes with status 200 as a whole, while each message inside carries its own
    // errorCode, so failures have to be looked for per message.
    void strictBatchResults_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("204 passes") << QStringLiteral(
            R"({"messages":[{"action":"DELETE","url":"rest/a","errorCode":204}]})")
                                    << QStringLiteral("passed");
        QTest::newRow("404 is a wrong configuration")
            << QStringLiteral(R"({"messages":[{"action":"GET","url":"rest/a","errorCode":404}]})")
            << QStringLiteral("wrongConfiguration");
        // The 200 passes, the 403 throws and ends the loop, and the 404 behind it is not looked
        // at, so the outcome is insufficientRights and not wrongConfiguration.
        QTest::newRow("the first failed result decides") << QStringLiteral(
            R"({"messages":[{"action":"GET","url":"rest/a","errorCode":200},{"action":"PUT","url":"rest/b","errorCode":403},{"action":"GET","url":"rest/c","errorCode":404}]})")
                                                         << QStringLiteral("insufficientRights");
        // A missing action leaves handleJsonResponse as a JsonArgumentError, not converted into a
        // domain error as a missing errorCode is. Callers that catch only DomainErrorException
        // would not see it.
        QTest::newRow("no action fails as an argument")
            << QStringLiteral(R"({"messages":[{"url":"rest/a","errorCode":200}]})")
            << QStringLiteral("argument error");
        QTest::newRow("no error code is the wrong shape")
            << QStringLiteral(R"({"messages":[{"action":"GET","url":"rest/a"}]})")
            << QStringLiteral("wrongObjectType");
    }
    // The result starts as "passed" and keeps that value only if neither decoding nor any message
    // throws.
    void strictBatchResults()
    {
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        test::FakeClock clock;
        ApiUtils utils(std::make_shared<infrastructure::CommunicationMonitor>(clock));
        QString result = QStringLiteral("passed");
        try {
            const auto results =
                utils.handleJsonResponse(QvResponse{answer, 200}, [](const Json &json) {
                    return infrastructure::BatchResponse::fromJson(json).messages();
                });
            for (const auto &message : results) {
                ApiUtils::handleBatchedResponse(message);
            }
        } catch (const domain::DomainErrorException &e) {
            result = domain::toString(e.error).section(u'.', 1);
        } catch (const infrastructure::dto::JsonArgumentError &) {
            result = QStringLiteral("argument error");
        }
        QCOMPARE(result, outcome);
    }

    // Only the beginning of each text is fixed, so members may be added behind the action; on
    // failure the whole text is printed.
    void batchTextForms()
    {
        const auto request = infrastructure::BatchedRequest::get(QStringLiteral("rest/a"));
        QVERIFY2(request.toString().startsWith(QStringLiteral("BatchedRequest.__(action: ")),
                 qPrintable(request.toString()));
        const auto response = infrastructure::BatchedResponse::fromJson(
            Json::parse(R"({"action":"GET","url":"rest/a","errorCode":200})"));
        QVERIFY2(response.toString().startsWith(QStringLiteral("BatchedResponse(action: ")),
                 qPrintable(response.toString()));
    }

    // These helpers raise JsonTypeError directly when a member has the wrong type. A missing
    // member is no error for pruneBodyToID and getMap, which give an empty string and an empty
    // object.
    void helpers()
    {
        QCOMPARE(ApiUtils::pruneBodyToID(QStringLiteral("{\"resourceId\":\"rest/x/1\"}")),
                 QStringLiteral("rest/x/1"));
        QCOMPARE(ApiUtils::pruneBodyToID(QStringLiteral("{}")), QString());
        QVERIFY_THROWS_EXCEPTION(infrastructure::dto::JsonTypeError,
                                 ApiUtils::pruneBodyToID(QStringLiteral("{\"resourceId\":3}")));
        const Json json = Json::parse("{\"a\":{\"b\":1},\"l\":[1],\"h\":\"gw\",\"m\":true}");
        QVERIFY(infrastructure::getMap(json, "absent") == Json::object());
        QVERIFY(infrastructure::getMap(json, "a") == Json::parse("{\"b\":1}"));
        QVERIFY_THROWS_EXCEPTION(infrastructure::dto::JsonTypeError,
                                 infrastructure::getMap(json, "l"));
        QCOMPARE(infrastructure::getString(json, "h"), QStringLiteral("gw"));
        QCOMPARE(infrastructure::getBool(json, "m"), true);
        QVERIFY_THROWS_EXCEPTION(infrastructure::dto::JsonTypeError,
                                 infrastructure::getBool(json, "h"));
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below; without it the meta-object functions would be undefined when linking.
QTEST_GUILESS_MAIN(TstApiUtils)
#include "tst_api_utils.moc"
