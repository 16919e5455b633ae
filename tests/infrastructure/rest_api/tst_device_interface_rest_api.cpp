/*
 * Checks the DALI interface REST API against a scripted caller and a fake clock, so neither a
 * network nor real waiting is involved. A test queues its answers on the caller, runs an operation
 * and then compares the decoded result and the recorded calls with what it expects. The
 * table-driven tests name an operation as text, and runOperation turns that text into a call with
 * fixed arguments, so a row with a new name needs a matching entry there. Batched requests, which
 * share one POST, and the delay after adding several gateways have their own tests that call the
 * API directly.
 */
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>
#include <map>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::DomainError;
using domain::DomainErrorException;
using infrastructure::BatchedRequest;
using infrastructure::BatchedResponse;
using infrastructure::DeviceInterfaceRestApi;
using infrastructure::ManageEthernetDeviceInterfaceRequestData;
using infrastructure::QvResponse;
using infrastructure::RequestType;
using test::runTask;

namespace {

// Bus-scan answer with %1 in place of the progress, the one value that varies. A test can thus
// give a scan a progress equal to its interface id and see from the decoded number whose answer it
// got.
const QString kScan = uR"({"active":true,"foundDevices":3,"mode":"FullScan","progress":%1,)"
                      uR"("specificDeviceCount":{"lights":2,"sensors":1,"switches":0},)"
                      uR"("doubleAddressingDetected":false,"doubleAddressingDetection":true})"_s;

QString scanBody(int progress)
{
    return kScan.arg(progress);
}

// The name goes into the JSON text unescaped, so a quote or backslash in it would alter or break
// the body. The callers pass plain words.
QString instanceBody(const QString &name)
{
    return uR"({"busscanUrl":"b","daliBusState":"ok","currentlyInUse":true,)"
           uR"("currentlyInUseBy":"gw","ipAddress":"","macAddress":"","manualEntry":false,)"
           uR"("name":"%1","port":0})"_s.arg(name);
}

const ManageEthernetDeviceInterfaceRequestData kCoupler{
    .ipAddress = u"10.0.0.5"_s, .macAddress = u"00:11:22:33:44:55"_s, .port = 9001};
// Without an IP address the expected JSON has no ipAddress key at all, rather than an empty one.
// The MAC address and port differ from kCoupler, so a mix-up of the two would show.
const ManageEthernetDeviceInterfaceRequestData kCouplerWithoutIp{
    .ipAddress = QString(), .macAddress = u"00:11:22:33:44:66"_s, .port = 9002};

// Answer to one message inside a batch. The code is the status of this message alone, apart from
// the HTTP status of the batch around it; batchFailures relies on that difference with a 404
// inside a 200.
BatchedResponse result(const QString &url, qint64 code, QString body = {})
{
    return BatchedResponse(
        {.action = RequestType::get, .url = url, .errorCode = code, .body = std::move(body)});
}

/// "GET url" per message, with the id and content type when they are not the
/// usual ones.
QStringList describe(const QList<BatchedRequest> &messages)
{
    QStringList lines;
    for (const BatchedRequest &message : messages) {
        QString line = test::methodOf(message.action()) + u' ' + message.url();
        // A message is usual when its id is empty, it has neither body nor parameters, and its
        // content type is the text/json one. A test that expects plain "GET url" lines therefore
        // also fails on an extra in these fields, without listing them.
        if (!message.id().isEmpty() || message.body() || message.parameters()
            || message.contentType() != u"text/json; charset=\"utf-8\""_s) {
            line += u" (unusual)"_s;
        }
        lines.append(line);
    }
    return lines;
}

/// Runs one named operation and describes its result in a short text.
QString runOperation(infrastructure::IDeviceInterfaceRestApi &api, const QString &operation)
{
    // Building the map sends nothing. Just the lambda picked at the end calls the API, so the
    // recorded calls belong to that one operation. The lambdas hold api by reference and must not
    // outlive this function. An error in the task leaves runTask as an exception, which the
    // failure tests catch.
    const std::map<QString, std::function<QString()>> operations{
        {u"getDaliInterfaces"_s,
         [&] {
             const auto interfaces = runTask(api.getDaliInterfaces());
             return QString::number(interfaces.daliInstancesCount()) + u' '
                    + interfaces.daliInstances().at(0).daliInstanceType();
         }},
        {u"getInterfaceDeviceScan"_s,
         [&] {
             return u"progress "_s
                    + QString::number(runTask(api.getInterfaceDeviceScan(u"line 1"_s)).progress());
         }},
        {u"startDeviceScan full"_s,
         [&] {
             runTask(api.startDeviceScan(u"1"_s, true));
             return u"done"_s;
         }},
        {u"startDeviceScan partial"_s,
         [&] {
             runTask(api.startDeviceScan(u"1"_s, false));
             return u"done"_s;
         }},
        {u"getDeviceScan"_s,
         [&] {
             const auto scan = runTask(api.getDeviceScan());
             return QString::number(scan.items().size()) + u' ' + scan.mode();
         }},
        {u"getDaliEthernetInterfaceDetailsList"_s,
         [&] {
             const auto list = runTask(api.getDaliEthernetInterfaceDetailsList());
             return list.availableInstances().at(0).macAddress();
         }},
        {u"getDaliEthernetInterfaceUpdateList"_s,
         [&] {
             const auto list = runTask(api.getDaliEthernetInterfaceUpdateList());
             return list.gateways().at(0).version();
         }},
        {u"postDaliEthernetInterfaceUpdate"_s,
         [&] {
             runTask(api.postDaliEthernetInterfaceUpdate());
             return u"done"_s;
         }},
        {u"postEthernetDeviceInterfaces"_s,
         [&] {
             runTask(api.postEthernetDeviceInterfaces({kCoupler}));
             return u"done"_s;
         }},
        {u"postEthernetDeviceInterfaces without ip"_s,
         [&] {
             runTask(api.postEthernetDeviceInterfaces({kCouplerWithoutIp}));
             return u"done"_s;
         }},
        {u"deleteEthernetDeviceInterface"_s,
         [&] {
             // The gateway without an IP address is enough here, because a gateway is released by
             // its MAC address and port.
             runTask(api.deleteEthernetDeviceInterface(kCouplerWithoutIp));
             return u"done"_s;
         }},
        {u"putDaliInterfaceUpdate"_s,
         [&] {
             runTask(api.putDaliInterfaceUpdate(u"1"_s, uR"({"daliBusPower":"on"})"_s));
             return u"done"_s;
         }},
        {u"putDaliInterfaceUpdate without mode"_s,
         [&] {
             // Two cases in one: the slash in the id must become %2F to stay inside one path
             // segment, and a null mode must give a PUT with an empty body.
             runTask(api.putDaliInterfaceUpdate(u"uart/0"_s, QString()));
             return u"done"_s;
         }},
    };
    // at() throws std::out_of_range for an unknown name, so a mistyped operation in a row cannot
    // pass quietly.
    return operations.at(operation)();
}

// State shared by a test and the coroutine that watches a task. done becomes true on success and
// on failure alike, so it takes error to tell the two apart.
struct Outcome
{
    bool done = false;
    std::exception_ptr error;
};

// Watches a task without blocking, so a test can look at it while it is still waiting for the
// clock. The task is taken by value and lives in the coroutine's own frame, and the shared pointer
// keeps the outcome alive for whichever side needs it longer. An exception is stored and not
// passed on, so the test has to look at error itself.
QCoro::Task<> track(QCoro::Task<> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    // Set last and outside the try block: both paths reach it, and error is already in place when
    // a test sees done.
    outcome->done = true;
}

} // namespace

// A slot whose name ends in _data fills the table of its partner, which then runs once per row.
// QFETCH finds a column by name, while the values after newRow must follow the columns in order
// and type.
class TstDeviceInterfaceRestApi : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are initialised in the order of their declaration, and api is built from caller
        // and clock, so both must stay above it.
        std::shared_ptr<test::FakeRestCaller> caller = std::make_shared<test::FakeRestCaller>();
        test::FakeClock clock;
        DeviceInterfaceRestApi api{caller, std::make_shared<infrastructure::ApiUtils>(nullptr),
                                   clock};
    };

private Q_SLOTS:
    void sendsOneRequestAndDecodes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("ignored");
        QTest::addColumn<QString>("result");

        QTest::newRow("interface list")
            << u"getDaliInterfaces"_s
            << uR"({"daliInstancesCount":1,"daliInstancesFoundCount":0,"daliInstances":[)"
               uR"({"baseTechUrl":"u","busShortCircuit":"no","connectionState":"connected",)"
               uR"("daliInstanceType":"uart","setupInformation":""}]})"_s
            << u"GET"_s << u"rest/mods/dali/interfaces"_s << QString() << QString() << u"1 uart"_s;
        QTest::newRow("bus scan of one interface, id encoded")
            << u"getInterfaceDeviceScan"_s << scanBody(40) << u"GET"_s
            << u"rest/mods/dali/interfaces/line%201/busscan"_s << QString() << QString()
            << u"progress 40"_s;
        // The flag given to startDeviceScan picks the mode: true gives FullScan, false gives
        // PartialScan in the next row, and active is true in both. Bodies are compared as text, so
        // key order and spacing count.
        QTest::newRow("full scan")
            << u"startDeviceScan full"_s << QString() << u"PUT"_s
            << u"rest/mods/dali/interfaces/1/busscan"_s << uR"({"active":true,"mode":"FullScan"})"_s
            << u"500"_s << u"done"_s;
        QTest::newRow("partial scan")
            << u"startDeviceScan partial"_s << QString() << u"PUT"_s
            << u"rest/mods/dali/interfaces/1/busscan"_s
            << uR"({"active":true,"mode":"PartialScan"})"_s << u"500"_s << u"done"_s;
        // The 1 in the result is the length of the decoded items list, not the itemCount field.
        QTest::newRow("gateway-wide device scan")
            << u"getDeviceScan"_s
            << uR"({"active":false,"itemCount":1,"items":[{"id":"i1","isStarted":true,)"
               uR"("progress":100,"url":"x"}],"mode":"PartialScan","order":"parallel",)"
               uR"("specificDeviceCount":{"lights":2,"sensors":1,"switches":0}})"_s
            << u"GET"_s << u"rest/devices/devicescan"_s << QString() << QString()
            << u"1 PartialScan"_s;
        QTest::newRow("Ethernet gateways")
            << u"getDaliEthernetInterfaceDetailsList"_s
            << uR"({"availableInstances":[{"name":"c","currentlyInUse":false,)"
               uR"("currentlyInUseBy":"","ipAddress":"10.0.0.5","port":9001,)"
               uR"("macAddress":"00:11:22:33:44:55","manualEntry":false}],"interfacesInUse":[]})"_s
            << u"GET"_s << u"rest/mods/dali/ethernet"_s << QString() << QString()
            << u"00:11:22:33:44:55"_s;
        QTest::newRow("Ethernet gateway firmware")
            << u"getDaliEthernetInterfaceUpdateList"_s
            << uR"({"gateways":[{"hardware":"h","ip":"10.0.0.5","isConnected":true,)"
               uR"("name":"c","updatePossible":true,"version":"1.2"}]})"_s
            << u"GET"_s << u"rest/mods/dali/ethernet/update"_s << QString() << QString()
            << u"1.2"_s;
        QTest::newRow("Ethernet firmware update")
            << u"postDaliEthernetInterfaceUpdate"_s << QString() << u"POST"_s
            << u"rest/mods/dali/ethernet/update?update"_s << QString() << QString() << u"done"_s;
        QTest::newRow("take a gateway into use")
            << u"postEthernetDeviceInterfaces"_s << QString() << u"POST"_s
            << u"rest/mods/dali/ethernet"_s
            << uR"({"ethernetDevicesToUse":[{"macAddress":"00:11:22:33:44:55","port":9001,)"
               uR"("ipAddress":"10.0.0.5"}]})"_s
            << QString() << u"done"_s;
        QTest::newRow("take a gateway without address into use")
            << u"postEthernetDeviceInterfaces without ip"_s << QString() << u"POST"_s
            << u"rest/mods/dali/ethernet"_s
            << uR"({"ethernetDevicesToUse":[{"macAddress":"00:11:22:33:44:66","port":9002}]})"_s
            << QString() << u"done"_s;
        QTest::newRow("release a gateway, port in decimal")
            << u"deleteEthernetDeviceInterface"_s << QString() << u"DELETE"_s
            << u"rest/mods/dali/ethernet?macAddress=00:11:22:33:44:66&port=9002"_s << QString()
            << QString() << u"done"_s;
        QTest::newRow("power-supply mode")
            << u"putDaliInterfaceUpdate"_s << QString() << u"PUT"_s
            << u"rest/mods/dali/interfaces/1"_s << uR"({"daliBusPower":"on"})"_s << u"402"_s
            << u"done"_s;
        QTest::newRow("interface without mode, id encoded")
            << u"putDaliInterfaceUpdate without mode"_s << QString() << u"PUT"_s
            << u"rest/mods/dali/interfaces/uart%2F0"_s << QString() << u"402"_s << u"done"_s;
    }
    void sendsOneRequestAndDecodes()
    {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, ignored);
        QFETCH(QString, result);
        Fixture f;
        // Operations that return nothing get a null body here, which must not lead to a decoding
        // error.
        f.caller->enqueue({answer, 200});

        QCOMPARE(runOperation(f.api, operation), result);

        QCOMPARE(f.caller->calls.size(), size_t(1));
        const auto &call = f.caller->calls.at(0);
        QCOMPARE(test::methodOf(call.type), method);
        QCOMPARE(call.path, path);
        QCOMPARE(call.options.body, body);
        QCOMPARE(test::statusList(call.options.codesIgnoredByMonitoring), ignored);
        // Every request keeps the caller's default time-outs.
        QVERIFY(!call.options.requestTimeout);
        QCOMPARE(call.options.secondRequestTimeout, core::Milliseconds(5000));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        /// -1: no error.
        QTest::addColumn<int>("error");

        QTest::newRow("list refused")
            << u"getDaliInterfaces"_s << 404 << QString() << int(DomainError::wrongConfiguration);
        // The count is a string where a number is needed. As the status is 200, the failure comes
        // from decoding and not from the status.
        QTest::newRow("list of the wrong shape")
            << u"getDaliInterfaces"_s << 200 << u"{\"daliInstancesCount\":\"x\"}"_s
            << int(DomainError::wrongObjectType);
        QTest::newRow("no answer")
            << u"getDeviceScan"_s << 408 << QString() << int(DomainError::technicalError);
        QTest::newRow("scan not possible")
            << u"startDeviceScan full"_s << 500 << QString() << int(DomainError::technicalError);
        // This operation takes 402 as success, while the firmware update in the last row turns the
        // same status into unknown, so the exception belongs to the operation. Listing a status
        // for monitoring does not make it a success either: a full scan lists 500 and still fails
        // with it above.
        QTest::newRow("power mode unsupported is success")
            << u"putDaliInterfaceUpdate"_s << 402 << QString() << -1;
        QTest::newRow("power mode refused") << u"putDaliInterfaceUpdate"_s << 400 << QString()
                                            << int(DomainError::wrongConfiguration);
        QTest::newRow("release forbidden") << u"deleteEthernetDeviceInterface"_s << 403 << QString()
                                           << int(DomainError::insufficientRights);
        QTest::newRow("firmware update refused") << u"postDaliEthernetInterfaceUpdate"_s << 402
                                                 << QString() << int(DomainError::unknown);
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(int, error);
        Fixture f;
        f.caller->enqueue({answer, status});

        // Success is handled before the cast to DomainError below, for which -1 is not meant. The
        // comparison with "done" suits operations without a decoded result.
        if (error < 0) {
            QCOMPARE(runOperation(f.api, operation), u"done"_s);
            return;
        }
        QCOMPARE(test::failureOfCall([&] { runOperation(f.api, operation); }),
                 domain::toString(DomainError(error)));
    }

    // Progress equals the interface id, so a swapped answer shows at once: matched by position,
    // "10" would take the first answer and report 2 instead of 10.
    void scansAreMatchedByUrlNotPosition()
    {
        Fixture f;
        // Answered in another order than asked, and "1" must not take the
        // result of "10", whose url also contains it.
        f.caller->enqueueBatch(
            {result(u"rest/mods/dali/interfaces/2/busscan"_s, 200, scanBody(2)),
             result(u"rest/mods/dali/interfaces/10/busscan"_s, 200, scanBody(10)),
             result(u"rest/mods/dali/interfaces/1/busscan"_s, 200, scanBody(1))});

        const auto scans = runTask(
            f.api.getInterfaceDeviceScans(core::OrderedSet<QString>{u"10"_s, u"1"_s, u"2"_s}));

        QCOMPARE(f.caller->calls.size(), size_t(1));
        QCOMPARE(test::methodOf(f.caller->calls.at(0).type), u"POST"_s);
        QCOMPARE(f.caller->calls.at(0).path, u"rest"_s);
        QCOMPARE(describe(f.caller->batchOf(0)),
                 QStringList({u"GET rest/mods/dali/interfaces/10/busscan"_s,
                              u"GET rest/mods/dali/interfaces/1/busscan"_s,
                              u"GET rest/mods/dali/interfaces/2/busscan"_s}));
        // The keys are compared first, so a missing interface is reported before the values are
        // dereferenced.
        QCOMPARE(scans.keys(), core::OrderedSet<QString>({u"10"_s, u"1"_s, u"2"_s}));
        QCOMPARE(scans.value(u"10"_s)->progress(), 10);
        QCOMPARE(scans.value(u"1"_s)->progress(), 1);
        QCOMPARE(scans.value(u"2"_s)->progress(), 2);
    }

    // Details are asked for by url but returned under its last part, so
    // "rest/mods/dali/interfaces/uart" becomes "uart". A leading slash stays in the message and in
    // the matching answer, but does not show in the key.
    void instanceDetailsAreKeyedByLastSegment()
    {
        Fixture f;
        f.caller->enqueueBatch(
            {result(u"/rest/mods/dali/interfaces/eth2"_s, 200, instanceBody(u"second"_s)),
             result(u"rest/mods/dali/interfaces/uart"_s, 200, instanceBody(u"first"_s))});

        const auto details = runTask(f.api.getInstanceDetails(core::OrderedSet<QString>{
            u"rest/mods/dali/interfaces/uart"_s, u"/rest/mods/dali/interfaces/eth2"_s}));

        QCOMPARE(describe(f.caller->batchOf(0)),
                 QStringList({u"GET rest/mods/dali/interfaces/uart"_s,
                              u"GET /rest/mods/dali/interfaces/eth2"_s}));
        QCOMPARE(details.keys(), core::OrderedSet<QString>({u"uart"_s, u"eth2"_s}));
        QCOMPARE(details.value(u"uart"_s)->name(), u"first"_s);
        QCOMPARE(details.value(u"eth2"_s)->name(), u"second"_s);
    }

    void emptyBatchSendsNothing()
    {
        Fixture f;
        QVERIFY(runTask(f.api.getInterfaceDeviceScans({})).isEmpty());
        QVERIFY(runTask(f.api.getInstanceDetails({})).isEmpty());
        QVERIFY(f.caller->calls.empty());
    }

    void batchFailures_data()
    {
        // The columns describe the batch and its second message. Where the batch is answered, the
        // first message is fine, so the error must come from the second. The "batch refused" row
        // fills in the second message's values without using them.
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("secondCode");
        QTest::addColumn<QString>("secondUrl");
        QTest::addColumn<QString>("secondBody");
        QTest::addColumn<int>("error");

        const QString url = u"rest/mods/dali/interfaces/2/busscan"_s;
        QTest::newRow("batch refused")
            << 500 << 200 << url << scanBody(2) << int(DomainError::technicalError);
        QTest::newRow("one message refused")
            << 200 << 404 << url << QString() << int(DomainError::wrongConfiguration);
        QTest::newRow("one message of the wrong shape")
            << 200 << 200 << url << u"{}"_s << int(DomainError::wrongObjectType);
        // The answer is valid but belongs to interface 22. Its url begins like that of interface
        // 2, so a loose match would accept it; the expected error says that interface 2 has no
        // result.
        QTest::newRow("no result for one message")
            << 200 << 200 << u"rest/mods/dali/interfaces/22/busscan"_s << scanBody(2)
            << int(DomainError::wrongObjectType);
    }
    void batchFailures()
    {
        QFETCH(int, httpStatus);
        QFETCH(int, secondCode);
        QFETCH(QString, secondUrl);
        QFETCH(QString, secondBody);
        QFETCH(int, error);
        Fixture f;
        if (httpStatus == 200) {
            f.caller->enqueueBatch(
                {result(u"rest/mods/dali/interfaces/1/busscan"_s, 200, scanBody(1)),
                 result(secondUrl, secondCode, secondBody)});
        } else {
            f.caller->enqueue({QString(), httpStatus});
        }

        QCOMPARE(test::failureOf(
                     f.api.getInterfaceDeviceScans(core::OrderedSet<QString>{u"1"_s, u"2"_s})),
                 domain::toString(DomainError(error)));
    }

    void severalGatewaysSettleBeforeTheAnswerCounts_data()
    {
        // waitMs is the fake time that must pass before the operation ends. The refused rows show
        // that the wait applies to errors too: a 400 for two gateways surfaces after 1000 ms, not
        // at once.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("fails");

        QTest::newRow("one gateway returns at once") << 1 << 200 << 0 << false;
        QTest::newRow("one gateway refused at once") << 1 << 400 << 0 << true;
        QTest::newRow("two gateways wait a second") << 2 << 200 << 1000 << false;
        QTest::newRow("two gateways refused after a second") << 2 << 400 << 1000 << true;
    }
    void severalGatewaysSettleBeforeTheAnswerCounts()
    {
        QFETCH(int, entries);
        QFETCH(int, status);
        QFETCH(int, waitMs);
        QFETCH(bool, fails);
        Fixture f;
        f.caller->enqueue({QString(), status});
        QList<ManageEthernetDeviceInterfaceRequestData> gateways{kCoupler, kCouplerWithoutIp};
        // Cuts the list of two to the row's length. A value above 2 would make resize() append
        // default entries.
        gateways.resize(entries);

        auto outcome = std::make_shared<Outcome>();
        // The clock is moved by the test itself further down, so blocking in runTask here would
        // leave nobody to advance it.
        auto tracking = track(f.api.postEthernetDeviceInterfaces(gateways), outcome);
        test::flushEvents();
        if (waitMs > 0) {
            QVERIFY(!outcome->done);
            // Goes to 999 ms, where the operation must still be open, then adds the last
            // millisecond. A delay longer than 1000 ms would leave done false below.
            f.clock.advance(core::Milliseconds(waitMs - 1));
            QVERIFY(!outcome->done);
            f.clock.advance(core::Milliseconds(1));
        }
        test::flushEvents();

        QVERIFY(outcome->done);
        // Compares whether an exception was stored, not which one.
        QCOMPARE(bool(outcome->error), fails);
        QCOMPARE(f.caller->calls.size(), size_t(1));
        // One plain POST listing every gateway, not a batch.
        QCOMPARE(f.caller->calls.at(0).path, u"rest/mods/dali/ethernet"_s);
        const auto body = infrastructure::decodeJsonObject(f.caller->calls.at(0).options.body);
        QCOMPARE(int(body.at("ethernetDevicesToUse").size()), entries);
    }
};

QTEST_GUILESS_MAIN(TstDeviceInterfaceRestApi)
#include "tst_device_interface_rest_api.moc"
