/*
 * Exercises three REST clients, for event subscriptions, file storage and structure migration,
 * against a fake caller that replays prepared answers and records what was sent. The usual test
 * queues an answer, builds the client on that caller, runs the returned task to its end, then
 * compares the recorded method, path and body. Answers have to be in place before the call that
 * consumes them. Failures are compared by name, with "none" standing for success. Each test
 * function creates its own caller, so nothing carries over between rows or tests.
 */
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_migration_rest_api.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::DomainError;
using domain::DomainErrorException;
using infrastructure::BatchedRequest;
using infrastructure::BatchedResponse;
using infrastructure::RequestType;
using test::runTask;

namespace {

// Qt splits an empty string into a list holding one empty string, which would read as one device
// with an empty id. The check turns an empty column into an empty list instead, while "l 2,l1"
// becomes two ids with the space kept.
QStringList split(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(u',');
}

/// "POST url body [parameters]" per message.
QStringList describe(const QList<BatchedRequest> &messages)
{
    // Puts each message on one line so that a mismatch in order, address, body or parameters shows
    // up in a single list comparison. A message without a body prints "-" and one without
    // parameters prints "[]", so a missing body looks different from an empty one.
    QStringList lines;
    for (const BatchedRequest &message : messages) {
        lines.append(test::methodOf(message.action()) + u' ' + message.url() + u' '
                     + message.body().value_or(u"-"_s) + u" ["_s
                     + message.parameters().value_or(QList<QString>()).join(u',') + u']');
    }
    return lines;
}

// Builds the answer to one message of a batch. Only the address and status vary; the body is a
// fixed empty JSON object.
BatchedResponse posted(const QString &url, qint64 code)
{
    return BatchedResponse(
        {.action = RequestType::post, .url = url, .errorCode = code, .body = u"{}"_s});
}

} // namespace

class TstSmallRestApis : public QObject
{
    Q_OBJECT

    static void registerGateway(core::ServiceRegistry &registry, const QString &user)
    {
        // The user name is the only part that varies, because the subscription requests carry it
        // in their "username=" parameter. Tests that leave this call out run with an empty
        // registry.
        registry.registerSingleton(std::make_shared<domain::Orbilume>(
            domain::OrbilumeAddress(domain::IP(u"127.0.0.1"_s), u"8443"_s), domain::Username(user),
            domain::Password(u"secret"_s, false), domain::FirmwareVersion(), std::nullopt,
            domain::OrbilumeFeatures()));
    }

private Q_SLOTS:
    // --- events ------------------------------------------------------------

    void subscribesEachDeviceInOneBatch_data()
    {
        QTest::addColumn<QString>("motionSensors");
        QTest::addColumn<QString>("lightSensors");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QStringList>("messages");

        // Ends every expected line in the form describe() produces: the parameter list joined by a
        // comma without a space. The name has to match the user registered in the test body.
        const QString params = u"[subscribe,username=installer]"_s;
        // Switches ask for two properties in one message, whereas a sensor message asks for one.
        // The registration id reg-7 is repeated in every body.
        QTest::newRow("motion sensor before switch")
            << u"m1"_s << QString() << u"s1"_s
            << QStringList{u"POST rest/devices/controls/sensors/m1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":[\"motionDetected\"]} "_s
                               + params,
                           u"POST rest/devices/controls/switches/s1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":"
                           u"[\"buttonState\",\"broadcastConnectionEnabled\"]} "_s
                               + params};
        // The given order is kept, not sorted: "l 2" stays ahead of "l1". The space becomes %20
        // because the id is a path segment of the address.
        QTest::newRow("light sensors in their order, ids encoded")
            << QString() << u"l 2,l1"_s << QString()
            << QStringList{u"POST rest/devices/controls/sensors/l%202/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":[\"measureValue\"]} "_s
                               + params,
                           u"POST rest/devices/controls/sensors/l1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":[\"measureValue\"]} "_s
                               + params};
        // With all three kinds present, this row fixes the order between the groups. Motion and
        // light sensors share the "sensors" path and differ only in the property requested.
        QTest::newRow("motion, light, then switches")
            << u"m1"_s << u"l1"_s << u"s1"_s
            << QStringList{u"POST rest/devices/controls/sensors/m1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":[\"motionDetected\"]} "_s
                               + params,
                           u"POST rest/devices/controls/sensors/l1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":[\"measureValue\"]} "_s
                               + params,
                           u"POST rest/devices/controls/switches/s1/event "
                           u"{\"id\":\"reg-7\",\"subscriptionProperties\":"
                           u"[\"buttonState\",\"broadcastConnectionEnabled\"]} "_s
                               + params};
    }
    void subscribesEachDeviceInOneBatch()
    {
        QFETCH(QString, motionSensors);
        QFETCH(QString, lightSensors);
        QFETCH(QString, switches);
        QFETCH(QStringList, messages);
        core::ServiceRegistry registry;
        registerGateway(registry, u"installer"_s);
        auto caller = std::make_shared<test::FakeRestCaller>();
        QList<BatchedResponse> results;
        // One successful answer per expected message, so the batch result has the same length as
        // the request. The address "x" matches no message, so success here rests on the status
        // codes.
        for (qsizetype i = 0; i < messages.size(); ++i) {
            results.append(posted(u"x"_s, 200));
        }
        caller->enqueueBatch(results);
        infrastructure::EventingRestApi api(caller, registry);

        runTask(api.postSubscribeDevices(split(motionSensors), split(lightSensors), split(switches),
                                         u"reg-7"_s));

        // However many devices are given, there is one POST to "rest"; the individual
        // subscriptions exist only inside its batch.
        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(caller->calls.at(0).type), u"POST"_s);
        QCOMPARE(caller->calls.at(0).path, u"rest"_s);
        QCOMPARE(describe(caller->batchOf(0)), messages);
    }

    void subscriptionFailures()
    {
        core::ServiceRegistry registry;
        auto caller = std::make_shared<test::FakeRestCaller>();
        // The client is built while the registry is still empty and is used again after the
        // gateway is registered below. The gateway must therefore be looked up on each call, not
        // in the constructor.
        infrastructure::EventingRestApi api(caller, registry);

        // Without a logged-in gateway there is no user to subscribe for.
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError,
                                 runTask(api.postSubscribeDevices({u"m1"_s}, {}, {}, u"r"_s)));
        // The lookup fails before anything is sent, so the fake needs no queued answer up to this
        // point.
        QVERIFY(caller->calls.empty());

        registerGateway(registry, u"installer"_s);
        // The first device is accepted and the second refused with 404. A single refusal fails the
        // whole operation, even though the other subscription succeeded.
        caller->enqueueBatch({posted(u"rest/devices/controls/sensors/m1/event"_s, 200),
                              posted(u"rest/devices/controls/switches/s1/event"_s, 404)});
        QCOMPARE(test::failureOf(api.postSubscribeDevices({u"m1"_s}, {}, {u"s1"_s}, u"r"_s)),
                 u"DomainError.wrongConfiguration"_s);
    }

    void unsubscribesAll_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("accepted") << 200 << u"none"_s;
        QTest::newRow("refused") << 403 << u"DomainError.insufficientRights"_s;
    }
    void unsubscribesAll()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        core::ServiceRegistry registry;
        auto caller = std::make_shared<test::FakeRestCaller>();
        // The answer has no body, so the outcome depends on the status alone.
        caller->enqueue({QString(), status});
        infrastructure::EventingRestApi api(caller, registry);

        QCOMPARE(test::failureOf(api.postUnsubscribeAll()), failure);
        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(caller->calls.at(0).type), u"POST"_s);
        QCOMPARE(caller->calls.at(0).path, u"rest/system/subscriptions?unsubscribe"_s);
        // The whole request is expressed by the path and its query; the body stays empty.
        QCOMPARE(caller->calls.at(0).options.body, QString());
    }

    // --- file storage ----------------------------------------------------

    void fileStorageRequests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");

        QTest::newRow("file list")
            << u"getFileList"_s << u"GET"_s << u"rest/system/filestorage"_s << QString();
        // The file content is itself JSON but travels as a string value, so its quotes are
        // escaped: {"x":1} becomes {\"x\":1}. The space in the name stays as it is, since the name
        // is in the body and not in the address.
        QTest::newRow("create") << u"createFile"_s << u"POST"_s << u"rest/system/filestorage"_s
                                << u"{\"filename\":\"a b.json\",\"content\":\"{\\\"x\\\":1}\"}"_s;
        // The name is a query value here, so both the space and the ampersand are encoded. A bare
        // "&" would end the value after "a b" and start another parameter.
        QTest::newRow("delete, name encoded")
            << u"deleteFile"_s << u"DELETE"_s
            << u"rest/system/filestorage/file?name=a%20b%26c.json"_s << QString();
    }
    void fileStorageRequests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        auto caller = std::make_shared<test::FakeRestCaller>();
        // All three operations receive this same answer, but only the file list result is checked
        // against it.
        caller->enqueue({uR"({"diskSpace":{"free":10,"total":20},"fileCount":1,)"
                         uR"("files":[{"name":"migration_data.json","size":3}]})"_s,
                         200});
        infrastructure::FileStorageRestApi api(caller);

        // The last branch takes every name other than the two tested for, so a new row with
        // another operation needs its own branch or it would run the delete.
        if (operation == u"getFileList"_s) {
            const auto list = runTask(api.getFileList());
            QCOMPARE(list.diskSpace().free(), 10);
            QCOMPARE(list.files().at(0).name(), u"migration_data.json"_s);
        } else if (operation == u"createFile"_s) {
            runTask(api.createFile(u"a b.json"_s, uR"({"x":1})"_s));
        } else {
            runTask(api.deleteFile(u"a b&c.json"_s));
        }

        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(caller->calls.at(0).type), method);
        QCOMPARE(caller->calls.at(0).path, path);
        QCOMPARE(caller->calls.at(0).options.body, body);
    }

    void fileStorageFailures()
    {
        auto caller = std::make_shared<test::FakeRestCaller>();
        infrastructure::FileStorageRestApi api(caller);
        // One caller serves the three steps in turn, each queueing exactly one answer before its
        // call. "[]" is valid JSON with status 200, yet it is an array where an object is
        // expected, so the failure comes from reading the answer and not from the status.
        caller->enqueue({u"[]"_s, 200});
        QCOMPARE(test::failureOf(api.getFileList()), u"DomainError.wrongObjectType"_s);
        caller->enqueue({QString(), 500});
        QCOMPARE(test::failureOf(api.createFile(u"a"_s, u"b"_s)), u"DomainError.technicalError"_s);
        caller->enqueue({QString(), 404});
        QCOMPARE(test::failureOf(api.deleteFile(u"a"_s)), u"DomainError.wrongConfiguration"_s);
    }

    void downloadsMigrationData_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::addColumn<QString>("failure");
        QTest::newRow("downloaded") << 200 << u"none"_s;
        // A refused download and an absent answer end in the same exception, which is separate
        // from the DomainError values the other file operations report.
        QTest::newRow("not found") << 404 << u"FileStorageDownloadException"_s;
        QTest::newRow("no answer") << 0 << u"FileStorageDownloadException"_s;
    }
    void downloadsMigrationData()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        auto caller = std::make_shared<test::FakeRestCaller>();
        if (status != 0) {
            // With status 0 this member stays unset, which is how the fake represents a request
            // that got no answer.
            caller->download = infrastructure::HttpAnswer{status, QByteArrayLiteral("{\"a\":1}")};
        }
        // Passing the test's own folder lets the checks below see everything the download leaves
        // behind.
        infrastructure::FileStorageRestApi api(
            caller, infrastructure::PrivateTemporaryFiles(directory.path()));

        // Stays empty when the call throws, so it later tells the success row from the failure
        // rows.
        std::optional<domain::TemporaryDownloadFile> file;
        QCOMPARE(test::failureOfCall([&] { file = runTask(api.downloadFile()); }), failure);
        // The path is recorded on failure too. Downloads are listed apart from ordinary calls, so
        // the call list has to remain empty.
        QCOMPARE(caller->downloads,
                 QStringList{u"rest/system/filestorage/file?name=migration_data.json&download"_s});
        QVERIFY(caller->calls.empty());
        // A failed download must not leave an empty or partial file in the folder.
        if (!file) {
            QVERIFY(QDir(directory.path()).isEmpty());
            return;
        }
        // The reported name is the plain one, while the file on disk has extra characters between
        // "migration_data-" and ".json" to make it unique.
        QCOMPARE(file->fileName, u"migration_data.json"_s);
        const QFileInfo info(file->file);
        QCOMPARE(info.absolutePath(), QFileInfo(directory.path()).absoluteFilePath());
        QVERIFY(info.fileName().startsWith(u"migration_data-"_s));
        QCOMPARE(info.suffix(), u"json"_s);
        QFile content(file->file);
        QVERIFY(content.open(QIODevice::ReadOnly));
        QCOMPARE(content.readAll(), QByteArrayLiteral("{\"a\":1}"));
    }

    void migrationDataGoesToANewPrivateFile()
    {
        // Another local user may plant a link under the name a download
        // would get in the shared temporary folder; it must not be followed.
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QByteArray previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        // A failing QVERIFY or QCOMPARE returns from the function at once, so the variable is
        // restored by a guard; otherwise later tests would inherit a folder that has been deleted.
        const auto restoreTemp = qScopeGuard([&] { qputenv("TMPDIR", previousTemp); });
        // Confirms that the redirection took effect before anything relies on it. QDir::tempPath()
        // returns a canonical path, hence the canonical form on the other side.
        QCOMPARE(QDir::tempPath(), QFileInfo(shared.path()).canonicalFilePath());

        const QString victim = shared.filePath(u"victim.txt"_s);
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly));
        victimFile.write("untouched");
        victimFile.close();
        const QString planted = shared.filePath(u"migration_data.json"_s);
        // The link is named migration_data.json and points to victim.txt, so writing through that
        // name would overwrite "untouched".
        QVERIFY(QFile::link(victim, planted));

        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->download = infrastructure::HttpAnswer{200, QByteArrayLiteral("{\"a\":1}")};
        // No folder is passed, unlike in the previous test, so the default location is what gets
        // exercised.
        infrastructure::FileStorageRestApi api(caller);
        // Two downloads in a row show that each gets its own file, and that the second does not
        // reuse or overwrite the first.
        const auto first = runTask(api.downloadFile());
        const auto second = runTask(api.downloadFile());

        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        QCOMPARE(victimFile.readAll(), QByteArrayLiteral("untouched"));
        // The link itself must also survive: removing it or replacing it with a regular file would
        // leave the victim intact but fail here.
        QCOMPARE(QFileInfo(planted).symLinkTarget(), QFileInfo(victim).absoluteFilePath());
        QVERIFY(first.file != second.file);
        for (const auto &file : {first, second}) {
            // Qt reports the current user's rights next to the owner's, so the user bits are
            // masked out before comparing. Any group or other bit would remain and fail the check.
            const QFileInfo info(file.file);
            QVERIFY(!info.isSymLink());
            QVERIFY(info.absoluteFilePath() != QFileInfo(planted).absoluteFilePath());
            // Readable and writable by the owner only (0600).
            QCOMPARE(int(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser)),
                     int(QFile::ReadOwner | QFile::WriteOwner));
        }
    }

    // --- structure migration ----------------------------------------------

    void migrationDate_data()
    {
        // Rows with an error leave "migrated" unused. The error travels as an int so that -1 can
        // mean none, which the test body detects as a negative value.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("error"); // -1: none
        QTest::addColumn<bool>("migrated");

        // An empty date is a valid answer meaning no migration has taken place, so the result is
        // false. Leaving the key out, as a later row does, is an error instead.
        QTest::newRow("empty date") << 200 << uR"({"lastMigration":""})"_s << -1 << false;
        QTest::newRow("date set") << 200
                                  << uR"({"lastMigration":"2024-03-01","dbDisabled":false})"_s << -1
                                  << true;
        QTest::newRow("date missing")
            << 200 << uR"({"dbDisabled":true})"_s << int(DomainError::wrongObjectType) << false;
        QTest::newRow("no legacy database")
            << 501 << QString() << int(DomainError::technicalError) << false;
        QTest::newRow("forbidden")
            << 403 << QString() << int(DomainError::insufficientRights) << false;
    }
    void migrationDate()
    {
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(int, error);
        QFETCH(bool, migrated);
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->enqueue({answer, status});
        infrastructure::StructureMigrationRestApi api(caller);

        // The task is either run for its value or run for its failure name, never both, because
        // the single queued answer serves one call.
        if (error < 0) {
            QCOMPARE(runTask(api.isLastMigrationDateSet()), migrated);
        } else {
            QCOMPARE(test::failureOf(api.isLastMigrationDateSet()),
                     domain::toString(DomainError(error)));
        }
        QCOMPARE(caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(caller->calls.at(0).type), u"GET"_s);
        QCOMPARE(caller->calls.at(0).path, u"rest/system/dbmigration"_s);
        // 501 is the expected answer of gateways without the legacy database.
        QCOMPARE(test::statusList(caller->calls.at(0).options.codesIgnoredByMonitoring), u"501"_s);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSmallRestApis)
#include "tst_small_rest_apis.moc"
