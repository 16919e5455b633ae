#include "core/detach.h"
#include "core/memory_shared_preferences.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "infrastructure/rest_api/rest_caller/download_file_writer.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/hostile_tls_server.h"
#include "support/loopback_host.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QSemaphore>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace orbilume;
using namespace std::chrono_literals;
using domain::CommunicationError;
using infrastructure::RequestOptions;
using infrastructure::RequestType;

namespace {

const QString kPassword = test::kStandInPassword;

// Computes the expected signature independently of the caller: HMAC-SHA1 keyed with the UTF-8
// bytes of the password, written as 40 lower-case hex digits. The text is taken as bytes, so that
// a binary body can be signed as well as a JSON one.
QString hmacHex(const QString &password, const QByteArray &text)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text, password.toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

// The target is what stood on the request line: a leading slash, the path and the whole query
// including the signature. The signed text itself has neither the slash nor the hmac parameter, so
// the tests add both before they compare.
QString target(const tools::LoggedRequest &request)
{
    return QString::fromUtf8(request.target);
}

/// Bytes that differ from one position to the next over long stretches, so
/// that a misplaced or lost chunk shows.
QByteArray patternedBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The start value is fixed, so two calls with the same size give identical bytes and a test
    // can compare a file with the array it sent.
    quint32 state = 1;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte of the 32-bit state. The multiplication may overflow, which is well
        // defined for an unsigned type and simply wraps.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

/// What the process holds in memory now.
qint64 residentBytes()
{
    // The second field of statm counts resident pages, so value(1) times the page size gives
    // bytes. When the file cannot be opened the result is 0.
    QFile status(QStringLiteral("/proc/self/statm"));
    return status.open(QIODevice::ReadOnly)
               ? status.readAll().split(' ').value(1).toLongLong() * 4096
               : 0;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The checks return from this helper only: when one fails the test is marked as failed, but its
// body goes on after the call.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Wraps a plain future in a task so that runTask can drive it. The future is taken by value
// because the coroutine frame must own it across the suspension.
QCoro::Task<QString> awaitFuture(QFuture<QString> future)
{
    const QString result = co_await future;
    co_return result;
}

/// Processes real events (loopback I/O) until `done`, bounded by rounds.
template<typename Predicate>
bool processUntil(Predicate done)
{
    // At most 2000 rounds of at most 5 ms each, with the predicate asked before every round and
    // once more at the end. A predicate that stays false is used on purpose: it runs all the
    // rounds, which gives an unwanted extra request the chance to arrive before the test counts.
    for (int round = 0; round < 2000 && !done(); ++round) {
        test::flushEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

/// A REST caller pointed at a hostile server; answers are limited to 1 MiB
/// so that the size bound is reached quickly.
struct HostileFixture
{
    // A constructor cannot report a failed check, so the outcome of listening is kept in
    // `started`, which each test verifies first. The certificate is trusted for this host by its
    // SHA-256 digest; without that entry the caller would not get past the TLS handshake.
    HostileFixture()
    {
        started = server.listen(8443);
        trust->trust(host, server.certificate().digest(QCryptographicHash::Sha256));
        caller.updateConnectionParameters(
            domain::OrbilumeAddress(domain::IP(host), QStringLiteral("8443")),
            domain::Password(kPassword, false), domain::Username(QStringLiteral("administrator")));
    }

    // Static because it is called from the initialiser of `caller`, while the fixture is still
    // being built.
    static infrastructure::RestCallerLimits limits()
    {
        infrastructure::RestCallerLimits limits;
        limits.maxAnswerBytes = 1024 * 1024;
        limits.maxDownloadBytes = 1024 * 1024;
        return limits;
    }

    /// Runs `task` to its end. The clock moves to its next timer only while
    /// the client is quiet (the server saw nothing from it for a moment) and
    /// the server holds a connection whose request is in: time-outs fire
    /// while the client waits for the server, never while it connects.
    template<typename T>
    T drive(QCoro::Task<T> task)
    {
        std::optional<T> result;
        // The lambda captures nothing and gets everything as parameters, which are copied or moved
        // into the coroutine frame. Captures would live in the lambda object instead and not in
        // the frame.
        auto collect = [](QCoro::Task<T> inner, std::optional<T> *out) -> QCoro::Task<> {
            T value = co_await inner;
            *out = std::move(value);
        };
        auto collecting = collect(std::move(task), &result);
        int quietWindows = 0;
        // Each step waits up to 20 ms of real time, so 4000 steps bound the whole wait at about 80
        // s. The fake clock is not touched by the waiting itself.
        for (int step = 0; step < 4000 && !result; ++step) {
            const quint64 events = server.clientEvents();
            test::runUntil([&] { return result.has_value(); }, 20ms);
            // A window counts as quiet only if the server's event counter did not move during it,
            // a connection is open and no request is still outstanding on it. Any one of these
            // failing sets the count back to 0.
            const bool waiting = events == server.clientEvents() && server.openConnections() > 0
                                 && !server.awaitsRequest();
            quietWindows = waiting ? quietWindows + 1 : 0;
            // Three quiet windows in a row, about 60 ms, are needed before a timer may fire. If
            // the client stirs in the third window the count restarts, so the clock moves after
            // three further quiet ones at the earliest.
            if (!result && quietWindows >= 3) {
                clock.advanceToNextTimer();
                quietWindows = 0;
            }
        }
        if (!result) {
            // There is no value of T that could stand for a missing result, so a request that
            // hangs is turned into an exception.
            throw std::runtime_error("the request did not end");
        }
        return std::move(*result);
    }

    // Members are built in the order they are declared and the later ones use the earlier: the
    // server needs `host` and `clock`, the monitor needs `clock`, and the caller needs `trust`,
    // `monitor` and `clock`. Keep that order when adding a member.
    QString host = test::nextLoopbackHost();
    test::FakeClock clock;
    test::HostileTlsServer server{QHostAddress(host), clock};
    bool started = false;
    std::shared_ptr<infrastructure::CommunicationMonitor> monitor =
        std::make_shared<infrastructure::CommunicationMonitor>(clock);
    // Shared with the client provider below, so the certificate that the constructor body adds
    // after the caller was built still counts for its connections.
    std::shared_ptr<infrastructure::PreferencesCertificateTrustStore> trust =
        std::make_shared<infrastructure::PreferencesCertificateTrustStore>(
            std::make_shared<core::MemorySharedPreferences>());
    // The null argument is the place of the service registry, so this caller has no gateway object
    // to look up, and the writes of these tests run without one.
    infrastructure::RestCaller caller{std::make_shared<infrastructure::HttpClientProvider>(trust),
                                      monitor,
                                      std::make_shared<infrastructure::ApiUtils>(monitor),
                                      clock,
                                      nullptr,
                                      limits()};
};

} // namespace

// Lets the test tables hold the enum as a column type. It has to stand at global scope, outside
// any namespace, because it specialises a Qt template there.
Q_DECLARE_METATYPE(orbilume::test::HostileBehaviour)

class TstRestCaller : public QObject
{
    Q_OBJECT

private:
    /// The stand-in gateway and a REST caller pointed at it.
    struct Fixture : test::GatewayFixture
    {
        explicit Fixture(bool trustStandIn = true)
            : GatewayFixture(tools::GatewayVariant::wifi, true, trustStandIn)
        {}

        // Puts the gateway object into the registry that the fixture's caller consults before it
        // plans a save. The defaults describe a gateway whose writes are followed by one: not
        // premium, and used by the administrator.
        void registerGateway(domain::OrbilumeFeatures features = {},
                             const QString &user = QStringLiteral("administrator"))
        {
            registry.registerSingleton(std::make_shared<domain::Orbilume>(
                address, domain::Username(user), domain::Password(kPassword, false),
                domain::FirmwareVersion(), std::nullopt, features));
        }

        infrastructure::QvResponse run(RequestType type, const QString &path,
                                       RequestOptions options = {})
        {
            // No clock is handed to runTask, so a request takes no time on the fake clock. The
            // tests that count seconds rely on this: after ten writes with 2 s between them the
            // clock stands at exactly 20 s.
            return test::runTask(caller->request(type, path, std::move(options)));
        }

        /// A caller of its own, to be released by the test.
        std::shared_ptr<infrastructure::RestCaller>
        makeCaller(infrastructure::RestCallerLimits limits)
        {
            // Shares the fixture's trust store, monitor and clock but has a client provider of its
            // own. The test gets the owning pointer, so that resetting it can release the caller
            // in the middle of a download.
            auto own = std::make_shared<infrastructure::RestCaller>(
                std::make_shared<infrastructure::HttpClientProvider>(trustStore), monitor, apiUtils,
                clock, nullptr, limits);
            own->updateConnectionParameters(address, domain::Password(kPassword, false),
                                            domain::Username(QStringLiteral("administrator")));
            return own;
        }

        int saveRequests() const
        {
            int count = 0;
            for (const auto &request : standIn->requestLog()) {
                // The comparison adds 1 or 0. The prefix ends in `save&` because the user name
                // always follows the bare `save` parameter in the signed query.
                count += target(request).startsWith(QStringLiteral("/rest/system/session?save&"));
            }
            return count;
        }
    };

private Q_SLOTS:
    void signsPathQueryAndBody_data()
    {
        // The request type travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("signedText");
        QTest::newRow("plain path")
            << int(RequestType::get) << QStringLiteral("rest/devices/lights") << QString()
            << QStringLiteral("rest/devices/lights?username=administrator");
        QTest::newRow("path with a query")
            << int(RequestType::get) << QStringLiteral("rest?showChildren") << QString()
            << QStringLiteral("rest?showChildren&username=administrator");
        // Nothing separates query and body in the signed text. The umlaut makes the encoding
        // matter: it is one character in the QString but two bytes in the UTF-8 form that is
        // signed and sent.
        QTest::newRow("body follows the query directly")
            << int(RequestType::put) << QStringLiteral("rest/system/network/hotspot")
            << QStringLiteral("{\"ssid\":\"Büro\"}")
            << QStringLiteral(
                   "rest/system/network/hotspot?username=administrator{\"ssid\":\"Büro\"}");
    }
    void signsPathQueryAndBody()
    {
        QFETCH(int, type);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, signedText);
        Fixture f;
        QVERIFY(f.started);
        RequestOptions options;
        options.body = body;
        const auto response = f.run(RequestType(type), path, options);
        QCOMPARE(response.statusCode, 200);
        const auto log = f.standIn->requestLog();
        // One request means the signature was accepted at the first attempt.
        QCOMPARE(log.size(), size_t(1));
        // Cuts the body off the signed text to get the visible part; both sizes count UTF-16
        // units, so the umlaut does not shift the cut. The plain path becomes
        // `/rest/devices/lights?username=administrator&hmac=` followed by the digest of the text
        // without its leading slash.
        const QString expectedTarget = u'/' + signedText.left(signedText.size() - body.size())
                                       + QStringLiteral("&hmac=")
                                       + hmacHex(kPassword, signedText.toUtf8());
        QCOMPARE(target(log[0]), expectedTarget);
        QCOMPARE(QString::fromUtf8(log[0].body), body);
    }

    void wrongKeyGets401()
    {
        Fixture f;
        QVERIFY(f.started);
        f.caller->updateConnectionParameters(
            domain::OrbilumeAddress(domain::IP(f.host), QStringLiteral("8443")),
            domain::Password(QStringLiteral("not-the-password"), false),
            domain::Username(QStringLiteral("administrator")));
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        const auto response = f.run(RequestType::get, QStringLiteral("rest"));
        QCOMPARE(response.statusCode, 401);
        QVERIFY(response.body.contains(QStringLiteral("authFailureCount")));
        // A 401 is a complete answer and not a broken connection, so it is not tried again. One
        // entry in the log proves it.
        QCOMPARE(f.standIn->requestLog().size(), size_t(1));
        test::flushEvents();
        QCOMPARE(errors.values().size(), size_t(1));
        QVERIFY(errors.values()[0] == CommunicationError::requestError);
    }

    void macFilterIsUpperCasedAndClearedByNewParameters()
    {
        Fixture f;
        QVERIFY(f.started);
        // Given in lower case; the target checked below carries it in upper case, after the user
        // name and inside the signed text.
        f.caller->setMacAddressFilter(QStringLiteral("a4:5e:60:0b:1c:ff"));
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest")).statusCode, 200);
        const QString signedText =
            QStringLiteral("rest?username=administrator&macAdr=A4:5E:60:0B:1C:FF");
        QCOMPARE(target(f.standIn->requestLog().back()),
                 u'/' + signedText + QStringLiteral("&hmac=")
                     + hmacHex(kPassword, signedText.toUtf8()));

        // The values are the same as before. The call alone drops the filter, so code that wants
        // one has to set it again after each update of the parameters.
        f.caller->updateConnectionParameters(
            domain::OrbilumeAddress(domain::IP(f.host), QStringLiteral("8443")),
            domain::Password(kPassword, false), domain::Username(QStringLiteral("administrator")));
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest")).statusCode, 200);
        QVERIFY(!target(f.standIn->requestLog().back()).contains(QStringLiteral("macAdr")));
    }

    void droppedConnectionIsTriedThreeTimesThenAnswers408()
    {
        Fixture f;
        QVERIFY(f.started);
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        // A negative count drops connections without end, until another count is set.
        f.standIn->dropConnections(-1);
        const auto response = f.run(RequestType::get, QStringLiteral("rest/system"));
        QCOMPARE(response.statusCode, 408);
        QCOMPARE(response.body, QString());
        // Three tries; Qt's HTTP stack itself sends each try once more when
        // the connection closes before any answer byte.
        QCOMPARE(f.standIn->requestLog().size(), size_t(3 * 2));
        test::flushEvents();
        // Three failed tries are reported as one event, raised for the request as a whole and not
        // for each try.
        QCOMPARE(errors.values().size(), size_t(1));
        QVERIFY(errors.values()[0] == CommunicationError::notFound);

        // A try that fails is followed by the next one.
        f.standIn->clearRequestLog();
        // The first try uses up both drops, since the HTTP stack repeats it once by itself; the
        // second try is answered. That makes 2 + 1 = 3 requests in the log, and the caller sees
        // only the 200.
        f.standIn->dropConnections(2);
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest/system")).statusCode, 200);
        QCOMPARE(f.standIn->requestLog().size(), size_t(3));
    }

    void openingTimesOutAfterFirstAndLaterTimeouts()
    {
        // A peer that accepts the connection but never speaks TLS.
        const QString host = test::nextLoopbackHost();
        QTcpServer silent;
        // The TCP connection is set up, but nothing in the test reads from it or writes to it, so
        // the handshake never gets its reply.
        QVERIFY(silent.listen(QHostAddress(host), 8443));
        test::FakeClock clock;
        auto monitor = std::make_shared<infrastructure::CommunicationMonitor>(clock);
        auto trust = std::make_shared<infrastructure::PreferencesCertificateTrustStore>(
            std::make_shared<core::MemorySharedPreferences>());
        infrastructure::RestCaller caller(
            std::make_shared<infrastructure::HttpClientProvider>(trust), monitor,
            std::make_shared<infrastructure::ApiUtils>(monitor), clock, nullptr);
        caller.updateConnectionParameters(
            domain::OrbilumeAddress(domain::IP(host), QStringLiteral("8443")),
            domain::Password(kPassword, false), domain::Username(QStringLiteral("administrator")));
        const auto response =
            test::runTask(caller.request(RequestType::get, QStringLiteral("rest")), &clock);
        QCOMPARE(response.statusCode, 408);
        // The first try may take 8 s to open and each of the two later ones 5 s, so the fake clock
        // ends at 18 s. An exact match also shows that no pause lies between the tries.
        QCOMPARE(clock.monotonic(), core::Milliseconds(8000 + 5000 + 5000));
    }

    void tenWritesCauseOneSaveThirtySecondsAfterTheFirst()
    {
        Fixture f;
        QVERIFY(f.started);
        f.registerGateway();
        test::StreamRecorder<infrastructure::CommunicationBusyIdle> states(
            f.monitor->communicationState());
        for (int write = 0; write < 10; ++write) {
            RequestOptions options;
            options.body = QStringLiteral("{}");
            QCOMPARE(
                f.run(RequestType::post, QStringLiteral("rest/devices/lights"), options).statusCode,
                200);
            // The writes fall at 0, 2, 4 and so on up to 18 s. Were each one to restart the timer,
            // the save would come at 48 s instead of 30 s.
            f.clock.advance(2s);
        }
        // First write at 0 s, now at 20 s.
        f.clock.advance(9999ms);
        // The clock stands at 29.999 s, one millisecond before the save is due.
        test::flushEvents();
        QCOMPARE(savingStates(states), 0);
        f.clock.advance(1ms);
        test::flushEvents();
        QCOMPARE(savingStates(states), 1);
        // The saving state is reported before the request has crossed the socket, so the request
        // itself is awaited with real events.
        QVERIFY(test::runUntil([&] { return f.saveRequests() == 1; }));
        processUntil([&] { return false; });
        // Four more save intervals pass. A timer armed again by one of the nine later writes would
        // show here as a second save.
        f.clock.advance(120s);
        processUntil([&] { return false; });
        QCOMPARE(f.saveRequests(), 1);
        QCOMPARE(savingStates(states), 1);
    }

    // Counts the saving states alone, since the recorder also holds the other states that ordinary
    // requests cause. It stands among the test slots, but Qt Test runs only slots without
    // parameters, so it is not taken for a test.
    static int
    savingStates(const test::StreamRecorder<infrastructure::CommunicationBusyIdle> &states)
    {
        return int(std::count(states.values().begin(), states.values().end(),
                              infrastructure::CommunicationBusyIdle::saving));
    }

    void saveFollowsOnlyQualifyingWrites_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("saves");
        const QString admin = QStringLiteral("administrator");
        const int put = int(RequestType::put);
        // The rows change one condition at a time. A save follows when a gateway object is
        // registered, it is not premium, its user is the administrator and the request is not a
        // GET.
        QTest::newRow("write by the administrator")
            << true << false << admin << put << QString() << 1;
        // The outcome of the write does not matter: a 404 or a missing answer still leads to a
        // save. After a dropped connection the caller cannot know whether the gateway had already
        // applied the change.
        QTest::newRow("write refused with an error status")
            << true << false << admin << put << QStringLiteral("refused") << 1;
        QTest::newRow("write without any answer")
            << true << false << admin << put << QStringLiteral("dropped") << 1;
        QTest::newRow("a GET is no write")
            << true << false << admin << int(RequestType::get) << QString() << 0;
        QTest::newRow("no gateway object") << false << false << admin << put << QString() << 0;
        QTest::newRow("premium gateway") << true << true << admin << put << QString() << 0;
        QTest::newRow("other user")
            << true << false << QStringLiteral("operator") << put << QString() << 0;
    }
    void saveFollowsOnlyQualifyingWrites()
    {
        QFETCH(bool, registered);
        QFETCH(bool, premium);
        QFETCH(QString, user);
        QFETCH(int, type);
        QFETCH(QString, fault);
        QFETCH(int, saves);
        Fixture f;
        QVERIFY(f.started);
        if (registered) {
            // The user is set on the registered gateway object only, while the caller keeps
            // signing with the fixture's own parameters. The row with another user therefore shows
            // that the decision rests on the registered object.
            f.registerGateway(premium ? domain::OrbilumeFeatures{domain::OrbilumeFeature::premium}
                                      : domain::OrbilumeFeatures{},
                              user);
        }
        test::StreamRecorder<infrastructure::CommunicationBusyIdle> states(
            f.monitor->communicationState());
        const QString path = QStringLiteral("rest/system/network/hotspot");
        if (fault == QStringLiteral("refused")) {
            f.standIn->setStatusOverride(path, 404);
        } else if (fault == QStringLiteral("dropped")) {
            f.standIn->dropConnections(-1);
        }
        RequestOptions options;
        // A GET carries no body, so its row tests a plain read.
        options.body = type == int(RequestType::get) ? QString() : QStringLiteral("{}");
        const int status = f.run(RequestType(type), path, options).statusCode;
        QCOMPARE(status, fault == QStringLiteral("refused")   ? 404
                         : fault == QStringLiteral("dropped") ? 408
                                                              : 200);
        // Ends the fault before the save is due, so that the save meets a gateway that answers.
        f.standIn->dropConnections(0);
        // The write took no time on the fake clock, so 29999 ms is the last moment before the save
        // and one more millisecond makes it due.
        f.clock.advance(29999ms);
        test::flushEvents();
        QCOMPARE(savingStates(states), 0);
        f.clock.advance(1ms);
        test::flushEvents();
        QCOMPARE(savingStates(states), saves);
        // Where no save is expected this holds at once. Those rows are decided by the 60 s and the
        // rounds of events that follow, which would bring a late save to light.
        QVERIFY(test::runUntil([&] { return f.saveRequests() == saves; }));
        f.clock.advance(60s);
        processUntil([&] { return false; });
        QCOMPARE(f.saveRequests(), saves);
        QCOMPARE(savingStates(states), saves);
    }

    void refusedRequestIsLoggedWithoutItsSecrets()
    {
        // A failure the user sees is traced through this line to its
        // request: method, path and status, never the signed query or a key
        // in the body.
        Fixture f;
        QVERIFY(f.started);
        const QString path = QStringLiteral("rest/system/network/hotspot");
        // The override is keyed by the path alone, so it applies although the request adds its
        // query with the user name and signature.
        f.standIn->setStatusOverride(path, 404);
        QStringList lines;
        // setSink returns the sink it replaces, which is put back once both requests are through.
        auto previous = core::QvLogger::instance().setSink(
            [&lines](const QString &line) { lines.append(line); });
        RequestOptions options;
        options.body = QStringLiteral(R"({"password":"Secret-Key-17"})");
        QCOMPARE(f.run(RequestType::put, path, options).statusCode, 404);
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest?showChildren")).statusCode, 200);
        core::QvLogger::instance().setSink(previous);
        const QStringList refused = lines.filter(QStringLiteral("Refused request"));
        // The whole list is compared, not just searched. That pins the exact text, which leaves no
        // place for the query or the body, and shows that the request answered with 200 wrote no
        // such line.
        QCOMPARE(refused,
                 QStringList{QStringLiteral("Refused request: PUT /%1 status 404").arg(path)});
    }

    void saveIsOneSignedPostThenANewClient()
    {
        Fixture f;
        QVERIFY(f.started);
        f.registerGateway();
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        RequestOptions write;
        write.body = QStringLiteral("{\"name\":\"Hall\"}");
        QCOMPARE(f.run(RequestType::put, QStringLiteral("rest"), write).statusCode, 200);
        // The gateway is too busy to save: an expected answer of the save.
        f.standIn->setStatusOverride(QStringLiteral("rest/system/session"), 429);
        f.clock.advance(30s);
        QVERIFY(test::runUntil([&] { return f.saveRequests() == 1; }));
        // Lets the 429 arrive and the caller finish with it before the log is read; a repeated
        // save would then be the last entry or raise the count.
        processUntil([&] { return false; });
        const tools::LoggedRequest save = f.standIn->requestLog().back();
        QCOMPARE(save.method, QByteArray("POST"));
        QCOMPARE(save.body, QByteArray());
        // The bare `save` parameter comes first and the user name is joined with `&`, as for any
        // path that already has a query. The body is empty, so the signature ends with the query.
        const QByteArray signedText = "rest/system/session?save&username=administrator";
        QCOMPARE(target(save), u'/' + QString::fromLatin1(signedText) + QStringLiteral("&hmac=")
                                   + hmacHex(kPassword, signedText));
        test::flushEvents();
        // The 429 must not surface as a technical error. Other events are not ruled out, which is
        // why this searches for one value instead of expecting an empty list.
        QVERIFY(std::find(errors.values().begin(), errors.values().end(),
                          CommunicationError::technicalError)
                == errors.values().end());

        // The write and the save shared one kept-alive connection; after the
        // save the client is new, so the next request opens another one.
        QCOMPARE(f.standIn->acceptedConnections(), 1);
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest")).statusCode, 200);
        QCOMPARE(f.standIn->acceptedConnections(), 2);
    }

    // A request that waits for its turn while the next login names another
    // user or gateway belongs to the session that ended: it is not sent in
    // the new one's name. A new password of the same user changes nothing.
    void waitingRequestIsNotSentForAnotherLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("sent");
        QTest::newRow("another user") << QStringLiteral("controller") << false;
        QTest::newRow("same user, new password") << QStringLiteral("administrator") << true;
    }
    void waitingRequestIsNotSentForAnotherLogin()
    {
        QFETCH(QString, user);
        QFETCH(bool, sent);
        Fixture f;
        QVERIFY(f.started);
        // Real time, not fake: the first request occupies the caller for 20 ms, long enough for
        // the second to queue and the login to change behind it.
        f.standIn->setResponseDelay(20ms);
        struct Outcome
        {
            bool done = false;
            bool failed = false;
        };
        // The caller's pointer is copied into the frame, so the caller lives as long as the read.
        // Only an exception sets `failed`; an answer with an error status still counts as an
        // answer.
        const auto read = [](std::shared_ptr<infrastructure::RestCaller> caller, QString path,
                             Outcome *outcome) -> QCoro::Task<> {
            try {
                auto reading = caller->request(RequestType::get, path);
                co_await reading;
            } catch (const std::exception &) {
                outcome->failed = true;
            }
            outcome->done = true;
        };
        Outcome first;
        Outcome waiting;
        // The order decides the roles: the first read is on its way when the parameters change,
        // and the second is still waiting for its turn.
        core::detach(read(f.caller, QStringLiteral("rest/system"), &first));
        core::detach(read(f.caller, QStringLiteral("rest/devices/lights"), &waiting));
        f.caller->updateConnectionParameters(f.address,
                                             domain::Password(QStringLiteral("Other-pass1"), false),
                                             domain::Username(user));
        QVERIFY(test::runUntil([&] { return first.done && waiting.done; }));
        // The read that was already out is left to finish in both rows; a new login affects only
        // what has not been sent.
        QVERIFY(!first.failed);
        QCOMPARE(waiting.failed, !sent);
        int lightReads = 0;
        for (const auto &request : f.standIn->requestLog()) {
            // The question mark in the prefix ties the match to this exact path.
            lightReads += target(request).startsWith(QStringLiteral("/rest/devices/lights?"));
        }
        QCOMPARE(lightReads, sent ? 1 : 0);
    }

    void pendingSaveIsCarriedOutOnce_data()
    {
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<int>("saves");
        QTest::newRow("write then password change") << QStringLiteral("password change") << 1;
        QTest::newRow("write then logout") << QStringLiteral("logout") << 1;
        QTest::newRow("logout while a read is on its way, then another login")
            << QStringLiteral("logout behind a read, another login") << 1;
        // Two saves are right here: the first was already under way when the second write was
        // made, so that write needs a save of its own.
        QTest::newRow("reconnect during the save, then write")
            << QStringLiteral("reconnect during the save") << 2;
    }
    void pendingSaveIsCarriedOutOnce()
    {
        QFETCH(QString, interruption);
        QFETCH(int, saves);
        Fixture f;
        QVERIFY(f.started);
        f.registerGateway();
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        // Answers take a moment, so that a save is caught while in flight.
        f.standIn->setResponseDelay(20ms);
        RequestOptions write;
        write.body = QStringLiteral("{\"ssid\":\"Hall\"}");
        const QString path = QStringLiteral("rest/system/network/hotspot");
        QCOMPARE(f.run(RequestType::put, path, write).statusCode, 200);

        if (interruption == QStringLiteral("password change")) {
            // The fake clock has not moved since the write, so the save that the test awaits below
            // is sent by this call and not by the timer.
            f.caller->updateConnectionParameters(f.address, domain::Password(kPassword, false),
                                                 domain::Username(QStringLiteral("administrator")));
        } else if (interruption == QStringLiteral("logout")) {
            // Despite its name, the call does not drop the pending save: it stops the wait and the
            // save goes out at once, which is why the table expects one.
            f.caller->cancelSaveTimer();
        } else if (interruption == QStringLiteral("logout behind a read, another login")) {
            // The save waits for the read's turn to end; the next login's
            // credentials are set meanwhile.
            core::detach([](std::shared_ptr<infrastructure::RestCaller> caller) -> QCoro::Task<> {
                // This read takes the turn first, so the save that the logout sends has to queue
                // behind it.
                auto reading = caller->request(RequestType::get, QStringLiteral("rest"));
                co_await reading;
            }(f.caller));
            f.caller->cancelSaveTimer();
            // An ordinary request waiting at this point would be given up, because the user
            // changes. The save is still sent and keeps the user name it was queued with, as the
            // check of the last request shows.
            f.caller->updateConnectionParameters(
                f.address, domain::Password(QStringLiteral("Other-pass1"), false),
                domain::Username(QStringLiteral("controller")));
        } else {
            f.clock.advance(30s);
            QVERIFY(test::runUntil([&] { return f.saveRequests() == 1; }));
            // The save is held by the 20 ms answer delay at this moment. The write that follows
            // must wait for it even though the client was replaced, or two requests would be in
            // flight together.
            f.caller->resetClient();
            QCOMPARE(f.run(RequestType::put, path, write).statusCode, 200);
            f.clock.advance(30s);
        }
        QVERIFY(test::runUntil([&] { return f.saveRequests() == saves; }));
        processUntil([&] { return false; });
        // Longer than any save timer that might still be armed, so a save carried out twice would
        // be counted.
        f.clock.advance(120s);
        processUntil([&] { return false; });
        QCOMPARE(f.saveRequests(), saves);
        // The last write is saved after it, by its own user, and nothing ran
        // side by side.
        QVERIFY(
            target(f.standIn->requestLog().back())
                .startsWith(QStringLiteral("/rest/system/session?save&username=administrator&")));
        QCOMPARE(f.standIn->maxRequestsInFlight(), 1);
        test::flushEvents();
        // The caller raises this event when it believes the gateway has restarted. None of these
        // interruptions may look like that.
        QVERIFY(
            std::find(errors.values().begin(), errors.values().end(), CommunicationError::crashed)
            == errors.values().end());
    }

    void silentGatewayHoldsTheQueueForOneBudget()
    {
        using infrastructure::RestCaller;
        Fixture f;
        QVERIFY(f.started);
        f.standIn->setSilent(true);
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        using Outcome = std::shared_ptr<std::optional<infrastructure::QvResponse>>;
        // The result is written through a shared pointer that the frame holds too, so it remains
        // valid whichever of test and coroutine ends first.
        auto collect = [](QCoro::Task<infrastructure::QvResponse> task,
                          Outcome out) -> QCoro::Task<> {
            infrastructure::QvResponse response = co_await task;
            *out = response;
        };
        const Outcome first = std::make_shared<std::optional<infrastructure::QvResponse>>();
        const Outcome second = std::make_shared<std::optional<infrastructure::QvResponse>>();
        // Both requests are started before any event runs. The first goes out and the second waits
        // its turn.
        auto collectingFirst =
            collect(f.caller->request(RequestType::get, QStringLiteral("rest")), first);
        auto collectingSecond =
            collect(f.caller->request(RequestType::get, QStringLiteral("rest/system")), second);
        // The gateway has the request, and the caller has noticed that it was
        // sent and waits for the answer (not for the opening).
        QVERIFY(test::runUntil([&] {
            return f.standIn->requestLog().size() == 1
                   && f.clock.timeToNextTimer() == RestCaller::kRequestBudget;
        }));
        // The clock has stood at zero so far, so this single step takes it to exactly one budget,
        // and the first request ends there.
        QVERIFY(f.clock.advanceToNextTimer());
        QVERIFY(test::runUntil([&] { return first->has_value(); }));
        // One budget for all tries: no second try once it is spent, and the
        // session hears of the silence after one minute, not three.
        QCOMPARE((*first)->statusCode, 408);
        QCOMPARE(f.clock.monotonic(), RestCaller::kRequestBudget);
        test::flushEvents();
        QCOMPARE(errors.values().size(), size_t(1));
        // The queue is free: the next request goes out at once, with a
        // budget of its own.
        QVERIFY(test::runUntil([&] {
            return f.standIn->requestLog().size() == 2
                   && f.clock.timeToNextTimer() == RestCaller::kRequestBudget;
        }));
        // The budget of the second request starts when it is sent and not when it was queued: its
        // timer shows the full amount although a whole budget has already passed.
        QVERIFY(target(f.standIn->requestLog().back()).startsWith(QStringLiteral("/rest/system?")));
        QVERIFY(f.clock.advanceToNextTimer());
        QVERIFY(test::runUntil([&] { return second->has_value(); }));
        QCOMPARE((*second)->statusCode, 408);
        QCOMPARE(f.standIn->requestLog().size(), size_t(2));
    }

    /// A waiting frame may hold the caller after the registry it served and
    /// that registry's clock are gone: the try that ends then is not tried
    /// again and starts no timer.
    void requestEndsWithTheRegistry()
    {
        Fixture f;
        QVERIFY(f.started);
        f.standIn->setSilent(true);
        // Both belong to the test alone, separate from the fixture's registry and clock, so that
        // they can be destroyed while the request is still waiting.
        auto registry = std::make_unique<core::ServiceRegistry>();
        auto clock = std::make_unique<test::FakeClock>();
        auto caller = std::make_shared<infrastructure::RestCaller>(
            std::make_shared<infrastructure::HttpClientProvider>(f.trustStore), f.monitor,
            f.apiUtils, *clock, registry.get(), infrastructure::RestCallerLimits{});
        caller->updateConnectionParameters(f.address, domain::Password(kPassword, false),
                                           domain::Username(QStringLiteral("administrator")));
        auto requesting = caller->request(RequestType::get, QStringLiteral("rest"));
        QVERIFY(test::runUntil([&] { return f.standIn->requestLog().size() == 1; }));
        registry.reset();
        clock.reset();
        // The gateway drops the connection: a GET would be tried again.
        f.standIn.reset();
        // With its registry alive the caller would try again and answer 408 in the end. Here the
        // task must end with the error for a released object, because another try would need a
        // timer from the clock that is gone.
        QCOMPARE(test::failureOf(std::move(requesting)), QStringLiteral("ObjectReleasedError"));
    }

    void oneRequestInFlightInArrivalOrder()
    {
        Fixture f;
        QVERIFY(f.started);
        f.standIn->setResponseDelay(20ms);
        std::vector<QCoro::Task<infrastructure::QvResponse>> tasks;
        const QStringList paths{QStringLiteral("rest"), QStringLiteral("rest/system"),
                                QStringLiteral("rest/devices/lights"),
                                QStringLiteral("rest/devices/scenes")};
        for (const QString &path : paths) {
            // QCoro tasks start running when they are created, so all four requests are queued
            // before the first is awaited below.
            tasks.push_back(f.caller->request(RequestType::get, path));
        }
        for (auto &task : tasks) {
            QCOMPARE(test::runTask(std::move(task)).statusCode, 200);
        }
        // Each answer takes 20 ms, so requests sent side by side would overlap and raise this peak
        // above 1.
        QCOMPARE(f.standIn->maxRequestsInFlight(), 1);
        const auto log = f.standIn->requestLog();
        QCOMPARE(log.size(), size_t(paths.size()));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // The question mark matters: without it `/rest` would also match the targets of the
            // other three paths and a wrong order could go unnoticed.
            QVERIFY(target(log[i]).startsWith(u'/' + paths[i] + u'?'));
        }
    }

    void foreignChangeAndRestartAreReported()
    {
        Fixture f;
        QVERIFY(f.started);
        test::StreamRecorder<CommunicationError> errors(f.monitor->communicationError());
        // The caller's own write and the read after it must stay silent. This shows that a change
        // made by the caller itself is not mistaken for one by another client.
        RequestOptions write;
        write.body = QStringLiteral("{\"ssid\":\"a\"}");
        QCOMPARE(f.run(RequestType::put, QStringLiteral("rest/system/network/hotspot"), write)
                     .statusCode,
                 200);
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest")).statusCode, 200);
        test::flushEvents();
        QCOMPARE(errors.values().size(), size_t(0));

        f.standIn->makeForeignChange();
        f.run(RequestType::get, QStringLiteral("rest"));
        test::flushEvents();
        // Once through the counter, once through the other client's name.
        QCOMPARE(errors.values().size(), size_t(2));
        QVERIFY(errors.values()[0] == CommunicationError::foreignConfiguration);
        QVERIFY(errors.values()[1] == CommunicationError::foreignConfiguration);

        // Cleared so that the events of the foreign change do not mix with those of the restart.
        // The search below accepts further events beside the expected one.
        errors.clear();
        f.standIn->restart(1);
        f.run(RequestType::get, QStringLiteral("rest"));
        test::flushEvents();
        QVERIFY(
            std::find(errors.values().begin(), errors.values().end(), CommunicationError::crashed)
            != errors.values().end());
    }

    void certificateIsTrustedOnlyForItsHost_data()
    {
        QTest::addColumn<QString>("trustedFor");
        QTest::addColumn<int>("status");
        // An empty name means that nothing is trusted. The word `gateway` is replaced by the
        // fixture's host, which is known only at run time, and any other name is used as it
        // stands.
        QTest::newRow("untrusted") << QString() << 408;
        QTest::newRow("trusted for the gateway host") << QStringLiteral("gateway") << 200;
        QTest::newRow("trusted for another host") << QStringLiteral("127.0.0.99") << 408;
    }
    void certificateIsTrustedOnlyForItsHost()
    {
        QFETCH(QString, trustedFor);
        QFETCH(int, status);
        Fixture f(false);
        QVERIFY(f.started);
        if (!trustedFor.isEmpty()) {
            f.trustStore->trust(trustedFor == QStringLiteral("gateway") ? f.host : trustedFor,
                                f.standIn->certificate().digest(QCryptographicHash::Sha256));
        }
        QCOMPARE(f.run(RequestType::get, QStringLiteral("rest")).statusCode, status);
        // The refusal happens in the handshake, before any HTTP is sent, so the log stays empty.
        // An untrusted server thus never receives the signed query.
        QCOMPARE(f.standIn->requestLog().empty(), status != 200);
    }

    void hostileAnswersEndBoundedAndFreeTheQueue_data()
    {
        using test::HostileBehaviour;
        QTest::addColumn<HostileBehaviour>("behaviour");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requestsSeen");
        const int get = int(RequestType::get);
        const int post = int(RequestType::post);
        const QString none;
        // Bounded failures are tried up to three times, each try ending by a bound.
        QTest::newRow("trickling body") << HostileBehaviour::trickleBody << get << none << 408 << 3;
        QTest::newRow("held short body")
            << HostileBehaviour::holdShortBody << get << none << 408 << 3;
        QTest::newRow("endless chunked body")
            << HostileBehaviour::endlessChunkedBody << get << none << 408 << 3;
        QTest::newRow("header flood") << HostileBehaviour::headerFlood << get << none << 408 << 3;
        QTest::newRow("100 MB body") << HostileBehaviour::largeBody << get << none << 408 << 3;
        QTest::newRow("truncated body")
            << HostileBehaviour::truncatedBody << get << none << 408 << 3;
        // The open time-out covers only the sending of a body-less write.
        QTest::newRow("body-less POST answered after 10 s")
            << HostileBehaviour::answerAfterTenSeconds << post << none << 200 << 1;
        QTest::newRow("body-less PUT answered after 10 s")
            << HostileBehaviour::answerAfterTenSeconds << int(RequestType::put) << none << 200 << 1;
        QTest::newRow("body-less DELETE answered after 10 s")
            << HostileBehaviour::answerAfterTenSeconds << int(RequestType::delete_) << none << 200
            << 1;
        // A POST that went out is never sent again, neither by a try of the
        // caller nor by the HTTP stack.
        QTest::newRow("drop after a POST") << HostileBehaviour::dropAfterRequest << post
                                           << QStringLiteral("{\"name\":\"Scene\"}") << 408 << 1;
        QTest::newRow("drop after a body-less POST")
            << HostileBehaviour::dropAfterRequest << post << none << 408 << 1;
    }
    void hostileAnswersEndBoundedAndFreeTheQueue()
    {
        QFETCH(test::HostileBehaviour, behaviour);
        QFETCH(int, type);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(int, requestsSeen);
        HostileFixture f;
        QVERIFY(f.started);
        // Set before the request, so that its first connection already meets the chosen behaviour.
        f.server.setBehaviour(behaviour);
        RequestOptions options;
        options.body = body;
        const auto response =
            f.drive(f.caller.request(RequestType(type), QStringLiteral("rest/x"), options));
        QCOMPARE(response.statusCode, status);
        if (RequestType(type) == RequestType::get) {
            // Never more than the three tries; on a loaded machine a try may
            // end by its open time-out before it reaches the server.
            QVERIFY(f.server.requestsSeen() >= 1 && f.server.requestsSeen() <= requestsSeen);
        } else {
            QCOMPARE(f.server.requestsSeen(), requestsSeen);
        }
        // All tries together end within the request's one budget.
        QVERIFY(f.clock.monotonic() <= infrastructure::RestCaller::kRequestBudget);

        // The queue is free for the next request.
        f.server.setBehaviour(test::HostileBehaviour::answer);
        // A request that still held its turn would keep this one from being sent, and drive would
        // give up with an exception.
        QCOMPARE(f.drive(f.caller.request(RequestType::get, QStringLiteral("rest"))).statusCode,
                 200);
    }

    void largeAnswerWithinTheBoundArrivesWhole()
    {
        // Above the size decoded inline: decoded on a worker thread.
        HostileFixture f;
        QVERIFY(f.started);
        f.server.setBehaviour(test::HostileBehaviour::largeBody);
        // 768 KiB stays below the fixture's bound of 1 MiB, so the answer may be large without
        // being cut off.
        f.server.setLargeBodyBytes(768 * 1024);
        // Real I/O only: no time-out is to fire while the answer streams in.
        const auto response =
            test::runTask(f.caller.request(RequestType::get, QStringLiteral("rest?showChildren")));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.body.size(), 768 * 1024);
    }

    void downloadReportsProgress()
    {
        HostileFixture f;
        QVERIFY(f.started);
        f.server.setBehaviour(test::HostileBehaviour::largeBody);
        // Half of the fixture's download bound, so the size limit plays no part.
        f.server.setLargeBodyBytes(512 * 1024);
        QStringList lines;
        auto previous = core::QvLogger::instance().setSink(
            [&lines](const QString &line) { lines.append(line); });
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("download.bin"));
        // Real I/O only: no time-out is to fire while the answer streams in.
        QVERIFY(test::runTask(f.caller.downloadFile(QStringLiteral("rest/file"), file)));
        core::QvLogger::instance().setSink(previous);
        QCOMPARE(QFileInfo(file).size(), 512 * 1024);
        QVERIFY(lines.contains(QStringLiteral("download File: received 100 %")));
        // The sink receives every logged line, so this limits the whole output: progress is
        // reported in steps and not for each chunk that arrives.
        QVERIFY(lines.size() <= 10);
    }

    void brokenDownloadsReturnNothing_data()
    {
        using test::HostileBehaviour;
        QTest::addColumn<HostileBehaviour>("behaviour");
        QTest::newRow("truncated") << HostileBehaviour::truncatedBody;
        QTest::newRow("held") << HostileBehaviour::holdShortBody;
        QTest::newRow("too large") << HostileBehaviour::largeBody;
        QTest::newRow("endless") << HostileBehaviour::endlessChunkedBody;
    }
    void brokenDownloadsReturnNothing()
    {
        QFETCH(test::HostileBehaviour, behaviour);
        HostileFixture f;
        QVERIFY(f.started);
        f.server.setBehaviour(behaviour);
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("backup.tar.gz"));
        QStringList lines;
        auto previous = core::QvLogger::instance().setSink(
            [&lines](const QString &line) { lines.append(line); });
        // Driven with the fake clock, since the held answer never finishes by itself. The two
        // oversized answers are stopped by the 1 MiB bound for downloads.
        QVERIFY(!f.drive(f.caller.downloadFile(QStringLiteral("rest/system/backup"), file)));
        core::QvLogger::instance().setSink(previous);
        // A download is attempted once, unlike an ordinary GET, which gets up to three tries.
        QCOMPARE(f.server.requestsSeen(), 1);
        // The failure reaches the log, and no partial file stays behind.
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Failed to download File")));
        // File work runs on the global thread pool, so the removal of the part file may still be
        // pending when the task has ended. The directory is looked at only after the pool is idle.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QDir(directory.path()).isEmpty());
        f.server.setBehaviour(test::HostileBehaviour::answer);
        // The same target path is used again, which shows that the failed download blocks neither
        // the queue nor the file name.
        QVERIFY(f.drive(f.caller.downloadFile(QStringLiteral("rest/file"), file)));
        QCOMPARE(fileContent(file), QByteArray("{}"));
    }

    void largeDownloadGoesIntoItsPrivateFile_data()
    {
        QTest::addColumn<qint64>("maxDownloadBytes");
        QTest::addColumn<bool>("downloaded");
        // The body is 16 MiB, so it fits into 64 MiB and exceeds 1 MiB. The rows differ in nothing
        // else.
        QTest::newRow("within the bound") << qint64(64) * 1024 * 1024 << true;
        QTest::newRow("above the bound") << qint64(1024) * 1024 << false;
    }
    void largeDownloadGoesIntoItsPrivateFile()
    {
        QFETCH(qint64, maxDownloadBytes);
        QFETCH(bool, downloaded);
        Fixture f;
        QVERIFY(f.started);
        // More than the writer lets wait, so that the reading waits for it.
        const QByteArray body = patternedBytes(16 * 1024 * 1024);
        f.standIn->setStatusOverride(QStringLiteral("rest/system/backup/archive"), 200, body);
        infrastructure::RestCallerLimits limits;
        limits.maxDownloadBytes = maxDownloadBytes;
        const auto caller = f.makeCaller(limits);
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("backup.tar.gz"));
        // An older file at the target tells the two outcomes apart: a finished download replaces
        // it, and a failed one must leave it untouched.
        writeFile(file, "the previous backup");

        QCOMPARE(test::runTask(
                     caller->downloadFile(
                         QStringLiteral("rest/system/backup/archive?backupName=b.tar.gz"), file))
                     .has_value(),
                 downloaded);
        QThreadPool::globalInstance()->waitForDone();
        // Only the target is there: the part file is gone either way.
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("backup.tar.gz")});
        QCOMPARE(fileContent(file), downloaded ? body : QByteArray("the previous backup"));
        if (downloaded) {
            // Qt reports the rights of the current user in addition to those of the owner, so the
            // user bits are masked out first. What remains must be read and write for the owner
            // alone; a bit for the group or for others would make the values differ.
            QCOMPARE(int(QFileInfo(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser)),
                     int(QFile::ReadOwner | QFile::WriteOwner));
        }
    }

    void downloadReleasedMidwayLeavesNoFile()
    {
        Fixture f;
        QVERIFY(f.started);
        // Large enough that the body is still arriving when the part file is first seen with
        // content.
        f.standIn->setStatusOverride(QStringLiteral("rest/file"), 200,
                                     patternedBytes(16 * 1024 * 1024));
        auto caller = f.makeCaller({});
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("download.bin"));
        auto downloading = caller->downloadFile(QStringLiteral("rest/file"), file);
        // Part of the body is in the part file.
        QVERIFY(test::runUntil([&] {
            const QFileInfoList parts =
                QDir(directory.path()).entryInfoList(QDir::Files | QDir::Hidden);
            return !parts.isEmpty() && parts.front().size() > 0;
        }));
        // Gives up the test's own reference while the download is suspended. The task must notice
        // this when it resumes, end with an error and remove what it had written.
        caller.reset();
        QCOMPARE(test::failureOf(std::move(downloading)), QStringLiteral("ObjectReleasedError"));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QDir(directory.path()).isEmpty());
    }

    void downloadWriterHoldsBoundedBytes()
    {
        // The reading waits while the writer has its fill, and goes on once
        // half of it is written. The workers are kept busy meanwhile, so
        // that nothing is written until the test lets them go.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        QSemaphore started;
        QSemaphore release;
        for (int i = 0; i < threads; ++i) {
            pool->start([&] {
                started.release();
                release.acquire();
            });
        }
        // Waits until every worker has reported in and is about to block. With one free thread
        // left, the writer could start writing and the exact count below would not hold.
        started.acquire(threads);
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("out.bin"));
        infrastructure::DownloadFileWriter writer(file);
        QVERIFY(writer.openError().isEmpty());
        int roomCalls = 0;
        writer.setRoomCallback([&roomCalls] { ++roomCalls; });
        const QByteArray chunk = patternedBytes(64 * 1024);
        QByteArray written;
        // The second condition only guards the test: if the writer never reported that it was
        // full, the loop would stop soon after twice the limit instead of growing without end.
        while (writer.hasRoom()
               && written.size() <= 2 * infrastructure::DownloadFileWriter::kMaxPendingBytes) {
            writer.append(chunk);
            written += chunk;
        }
        // The limit is reached exactly because it is a multiple of the 64 KiB chunk; hasRoom turns
        // false when the pending bytes equal the limit and not one chunk later.
        QCOMPARE(written.size(), infrastructure::DownloadFileWriter::kMaxPendingBytes);
        test::flushEvents();
        QCOMPARE(roomCalls, 0);
        // Frees all workers at once, after which the writer's queued work gets a thread.
        release.release(threads);
        QVERIFY(test::runUntil([&] { return roomCalls == 1; }));
        QVERIFY(writer.hasRoom());
        writer.append(chunk);
        written += chunk;
        // The future yields an error text, so an empty string means success. Committing also
        // covers the chunk appended just before, as the comparison of the whole content shows.
        QCOMPARE(test::runTask(awaitFuture(writer.commit())), QString());
        QCOMPARE(fileContent(file), written);
        // The single chunk added after the pause did not fill the writer again, so the callback is
        // not called a second time.
        QCOMPARE(roomCalls, 1);
    }

    void downloadAndBackupUploadAreSignedWithoutMacFilter()
    {
        Fixture f;
        QVERIFY(f.started);
        // Set so that its absence means something: the signed texts below contain no macAdr
        // parameter although the filter is active for ordinary requests.
        f.caller->setMacAddressFilter(QStringLiteral("aa:bb:cc:dd:ee:ff"));
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("system.json"));
        QVERIFY(test::runTask(f.caller->downloadFile(QStringLiteral("rest/system"), file)));
        QVERIFY(fileContent(file).contains("Hardware"));
        const QByteArray signedDownload = "rest/system?username=administrator";
        QCOMPARE(target(f.standIn->requestLog().back()), u'/' + QString::fromLatin1(signedDownload)
                                                             + QStringLiteral("&hmac=")
                                                             + hmacHex(kPassword, signedDownload));
        QVERIFY(!test::runTask(f.caller->downloadFile(QStringLiteral("rest/nothing/here"), file)));

        const QByteArray archive("\x1f\x8b\x08\x00binary", 10);
        const QString archiveFile = directory.filePath(QStringLiteral("backup.tar.gz"));
        writeFile(archiveFile, archive);
        // The stand-in would refuse what is no backup of its own.
        f.standIn->setStatusOverride(QStringLiteral("rest/system/backup/archive"), 200);
        const auto upload = test::runTask(
            f.caller->uploadBackup(QStringLiteral("rest/system/backup/archive"), archiveFile));
        QVERIFY(upload.has_value());
        const tools::LoggedRequest last = f.standIn->requestLog().back();
        QCOMPARE(last.body, archive);
        const QByteArray signedPath = "rest/system/backup/archive?username=administrator";
        // The archive follows the query directly, as a JSON body does. It is signed as raw bytes,
        // since converting it to a string and back could change bytes that are not valid text.
        QCOMPARE(target(last), u'/' + QString::fromLatin1(signedPath) + QStringLiteral("&hmac=")
                                   + hmacHex(kPassword, signedPath + archive));
    }
    // The upload's signature covers the file, so the file is read to sign it
    // and read again as it goes out; it used to be read whole into memory.
    // While the gateway does not read on, the program holds only what the
    // connection takes; a file changed after its signing never goes out whole.
    void uploadStreamsOnlyTheFileItSigned_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << QString();
        QTest::newRow("a byte changed") << QStringLiteral("changed");
        QTest::newRow("shorter") << QStringLiteral("shorter");
        QTest::newRow("longer") << QStringLiteral("longer");
    }
    void uploadStreamsOnlyTheFileItSigned()
    {
        QFETCH(QString, change);
        HostileFixture f;
        QVERIFY(f.started);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("backup.tar.gz"));
        // A sparse file: neither the disk nor the test's memory holds it.
        constexpr qint64 kSize = qint64(96) * 1024 * 1024;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets the length without writing any data; the file reads as zeros throughout.
            QVERIFY(file.resize(kSize));
        }
        // Hashes through the device, which reads the file piece by piece, so computing the
        // expected value does not itself take 96 MiB and distort the memory measured next.
        const QByteArray expectedHash = [&] {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result()
                                                                         : QByteArray();
        }();
        // The server reads the head of the request but leaves the body unread, so the sender comes
        // to a stop once the buffers in between are full.
        f.server.setHoldRequestBodies(true);
        const qint64 before = residentBytes();
        // Two levels: the outer one tells whether the upload has ended, the inner one is its
        // result and is empty when the upload failed.
        std::optional<std::optional<infrastructure::HttpAnswer>> result;
        auto upload =
            [](infrastructure::RestCaller &caller, QString file,
               std::optional<std::optional<infrastructure::HttpAnswer>> *out) -> QCoro::Task<> {
            auto uploading =
                caller.uploadBackup(QStringLiteral("rest/system/backup/archive"), std::move(file));
            *out = co_await uploading;
        };
        auto uploading = upload(f.caller, path, &result);
        // The signature is part of the request line, so once the head has arrived the file has
        // been read through and signed. A change made from here on comes after the signing.
        QVERIFY(test::runUntil([&] { return f.server.headsSeen() == 1; }));
        // The connection's buffers fill; then nothing more is read from the file.
        qint64 grown = 0;
        for (int window = 0, steady = 0; window < 200 && steady < 3; ++window) {
            test::runUntil([] { return false; }, 20ms);
            const qint64 now = residentBytes() - before;
            // `grown` keeps the peak, and three windows without a new peak end the loop. With
            // growth of 4, 6, 6, 6 and 6 MiB it stops after the fifth window; the limit of 200
            // windows is about 4 s.
            steady = now <= grown ? steady + 1 : 0;
            grown = std::max(grown, now);
        }
        // Half the file is 48 MiB. Holding the whole file would add 96 MiB, so the margin leaves
        // room for buffers and unrelated allocations.
        QVERIFY2(grown < kSize / 2, qPrintable(QStringLiteral("grown by %1 MiB").arg(grown >> 20)));
        QVERIFY(!result);

        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (change == u"changed") {
                // Close to the end of the file, a part that cannot have been read for sending yet,
                // as less than half of it is in memory. The file held zeros, so writing an `x`
                // really changes it.
                QVERIFY(file.seek(kSize - 10));
                QCOMPARE(file.write("x", 1), qint64(1));
            } else if (change == u"shorter") {
                QVERIFY(file.resize(kSize - 1000));
            } else if (change == u"longer") {
                QVERIFY(file.resize(kSize + 1));
            }
        }
        f.server.setHoldRequestBodies(false);
        // Real time, because the remaining body now has to pass through the socket.
        QVERIFY(test::runUntil([&] { return result.has_value(); }, 60s));
        if (change.isEmpty()) {
            QVERIFY(result->has_value());
            QCOMPARE((*result)->statusCode, 200);
            QCOMPARE(f.server.requestsSeen(), 1);
            // The size alone would not show a misplaced part, so the received body is compared by
            // its hash.
            QCOMPARE(f.server.lastBodyHash(), expectedHash);
        } else {
            QVERIFY(!result->has_value());
            // The server never counted a complete request and received fewer bytes than were
            // announced. This holds for the longer file too: the last bytes are withheld until the
            // content is known to match what was signed.
            QCOMPARE(f.server.requestsSeen(), 0);
            QVERIFY(f.server.bodyBytesRead() < kSize);
        }
    }
};

// Runs the tests with a core application: the sockets and coroutines need an event loop but no
// display. The moc output is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TstRestCaller)
#include "tst_rest_caller.moc"
