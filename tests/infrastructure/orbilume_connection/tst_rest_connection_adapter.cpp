#include "core/lifetime.h"
#include "infrastructure/orbilume_connection/rest_connection_adapter.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/platform/fake_platform_info.h"
#include "support/stream_recorder.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

using namespace orbilume;
using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using domain::OrbilumeFeature;
using domain::SessionError;
using tools::GatewayVariant;

namespace {

const QString kAdministrator = QStringLiteral("administrator");
const QString kController = QStringLiteral("controller");
const QString kControllerPassword = QStringLiteral("Contr0l-pass");

// The base class members are built before the adapter, so it can be given references to them, and
// it is destroyed before they are. platformInfo has to stay declared above the adapter for the
// same reason.
struct AdapterFixture : test::GatewayFixture
{
    explicit AdapterFixture(GatewayVariant variant = GatewayVariant::wifi, bool ethernet = true)
        : GatewayFixture(variant, ethernet)
    {
        // A second account besides the administrator, for the tests that log in as a plain user.
        standIn->addUser(kController, kControllerPassword);
    }

    domain::Orbilume connect(const QString &user = kAdministrator)
    {
        // Any user other than the administrator gets the controller's password, so a new account
        // in a test needs that password too.
        const QString password =
            user == kAdministrator ? test::kStandInPassword : kControllerPassword;
        return run(
            adapter.connect(address, domain::Username(user), domain::Password(password, false)));
    }

    /// "ok", "address wrong <s>", "password wrong <s>" or the domain error.
    QString outcome(const QString &password)
    {
        // Turns the result of a login into one text that a data row can hold. An InputError counts
        // as an address problem if it has an address reason, otherwise as a password problem. The
        // section call drops the text up to the first dot, leaving for example "password wrong
        // 30", where 30 is the wait in seconds.
        try {
            run(adapter.connect(address, domain::Username(kAdministrator),
                                domain::Password(password, false)));
            return QStringLiteral("ok");
        } catch (const domain::InputError &error) {
            if (error.address) {
                return QStringLiteral("address %1 %2")
                    .arg(domain::toString(*error.address).section(u'.', 1))
                    .arg(error.seconds);
            }
            return QStringLiteral("password %1 %2")
                .arg(domain::toString(error.password.value_or(domain::InputErrorReason::none))
                         .section(u'.', 1))
                .arg(error.seconds);
        } catch (const domain::DomainErrorException &error) {
            return domain::toString(error.error);
        }
    }

    std::shared_ptr<test::FakePlatformInfo> platformInfo =
        std::make_shared<test::FakePlatformInfo>();
    infrastructure::RestConnectionAdapter adapter{systemApi, networkApi, platformInfo, monitor,
                                                  caller,    clock,      &registry};
};

QStringList featureNames(const domain::OrbilumeFeatures &features)
{
    QStringList names;
    for (const OrbilumeFeature feature : features) {
        names.append(domain::toString(feature).section(u'.', 1));
    }
    // Sorted so that the comparison does not depend on the order of the set; the expected lists
    // are therefore written in alphabetical order.
    names.sort();
    return names;
}

} // namespace

class TstRestConnectionAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("valid administrator") << 0 << QByteArray() << true << QStringLiteral("ok");
        QTest::newRow("wrong password: the gateway's lock-out")
            << 0 << QByteArray() << false << QStringLiteral("password wrong 30");
        // Status 401 counts as a wrong password whatever was typed. Without a body there is no
        // waiting time, hence 0.
        QTest::newRow("401 with empty body")
            << 401 << QByteArray() << true << QStringLiteral("password wrong 0");
        // The waiting time is read from nextAuthInSecs in the body.
        QTest::newRow("403 with wait") << 403 << QByteArray(R"({"nextAuthInSecs": 45})") << true
                                       << QStringLiteral("password wrong 45");
        // Timeout statuses are blamed on the address, just like a connection that gives no answer,
        // so the user is not told that the password is wrong.
        QTest::newRow("408") << 408 << QByteArray() << true << QStringLiteral("address wrong 0");
        QTest::newRow("522") << 522 << QByteArray() << true << QStringLiteral("address wrong 0");
        QTest::newRow("no answer at all")
            << -1 << QByteArray() << true << QStringLiteral("address wrong 0");
        QTest::newRow("500") << 500 << QByteArray() << true
                             << QStringLiteral("DomainError.technicalError");
    }
    void loginOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, rightPassword);
        QFETCH(QString, outcome);
        AdapterFixture f;
        QVERIFY(f.started);
        f.standIn->setLockoutSeconds(30);
        if (status > 0) {
            f.standIn->setStatusOverride(QStringLiteral("rest"), status, body);
        } else if (status < 0) {
            f.standIn->dropConnections(-1);
        }
        QCOMPARE(f.outcome(rightPassword ? test::kStandInPassword : QStringLiteral("Wrong-pass1")),
                 outcome);
        // A failed login must not leave a gateway object behind in the adapter.
        QCOMPARE(f.adapter.currentOrbilume().has_value(), outcome == QStringLiteral("ok"));
    }

    void superUserLoginRequestsInOrder_data()
    {
        QTest::addColumn<bool>("ntp");
        QTest::newRow("clock without NTP") << false;
        QTest::newRow("clock with NTP") << true;
    }
    void superUserLoginRequestsInOrder()
    {
        QFETCH(bool, ntp);
        AdapterFixture f;
        QVERIFY(f.started);
        auto clock = *f.standIn->resource(QStringLiteral("rest/system/clock"));
        clock["ntpEnabled"] = ntp;
        f.standIn->setResource(QStringLiteral("rest/system/clock"), clock);
        // A fixed time zone makes the body of the clock write predictable on any machine.
        f.platformInfo->timezone = QStringLiteral("Europe/Berlin");

        f.connect();

        // The administrator's login: after the login itself come the user, the system information
        // and the zero-conf data, and the clock is read before it is written.
        QStringList expected{
            QStringLiteral("GET rest"), QStringLiteral("GET rest/system/users/administrator"),
            QStringLiteral("GET rest/system"), QStringLiteral("GET rest/system/network/zeroconf"),
            QStringLiteral("GET rest/system/clock")};
        // Taken from the clock the adapter was given, in local time and without an offset, since
        // the time zone is sent as a field of its own.
        const QString now =
            f.clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        QStringList bodies{
            QStringLiteral(R"({"currentDateTime":"%1","timeZone":"Europe/Berlin"})").arg(now)};
        // With NTP on, the time is set in three writes: NTP off, the new time, NTP on again. With
        // NTP off, the one write of the time is enough.
        if (ntp) {
            bodies.prepend(QStringLiteral(R"({"ntpEnabled":false})"));
            bodies.append(QStringLiteral(R"({"ntpEnabled":true})"));
        }
        // One PUT is expected for each body, so the request list grows by 1 or 3.
        for (qsizetype i = 0; i < bodies.size(); ++i) {
            expected.append(QStringLiteral("PUT rest/system/clock"));
        }
        expected << QStringLiteral("GET rest/system/network/hotspot")
                 << QStringLiteral("GET rest/system/network/ethernet")
                 << QStringLiteral("GET rest/system");
        QCOMPARE(f.requests(), expected);

        QStringList sent;
        for (const auto &request : f.standIn->requestLog()) {
            if (request.method == "PUT") {
                sent.append(QString::fromUtf8(request.body));
            }
        }
        QCOMPARE(sent, bodies);
        // The fallback is the opposite value, so a missing field fails the check instead of
        // passing by accident.
        QCOMPARE(
            f.standIn->resource(QStringLiteral("rest/system/clock"))->value("ntpEnabled", !ntp),
            ntp);
    }

    void gatewayVariants_data()
    {
        // The features are what the login found out. macFilter tells whether later requests carry
        // the MAC address, and advertisement whether the login built one, which a plain user's
        // login does not.
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("ethernet");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<bool>("macFilter");
        QTest::addColumn<bool>("advertisement");
        QTest::newRow("Wi-Fi edition with Ethernet")
            << int(GatewayVariant::wifi) << true << kAdministrator
            << QStringList{QStringLiteral("ethernet"), QStringLiteral("wifi")} << true << true;
        QTest::newRow("Wi-Fi edition without Wi-Fi and Ethernet")
            << int(GatewayVariant::lan) << false << kAdministrator << QStringList{} << true << true;
        QTest::newRow("premium") << int(GatewayVariant::premium) << true << kAdministrator
                                 << QStringList{QStringLiteral("ethernet"),
                                                QStringLiteral("premium")}
                                 << false << true;
        QTest::newRow("premium without Ethernet")
            << int(GatewayVariant::premium) << false << kAdministrator
            << QStringList{QStringLiteral("premium")} << false << true;
        // The features match those of the administrator, so finding Ethernet and Wi-Fi does not
        // depend on the advertisement.
        QTest::newRow("plain user on the Wi-Fi edition")
            << int(GatewayVariant::wifi) << true << kController
            << QStringList{QStringLiteral("ethernet"), QStringLiteral("wifi")} << true << false;
        // Without the advertisement nothing tells premium: only the probes count.
        QTest::newRow("plain user on premium")
            << int(GatewayVariant::premium) << true << kController
            << QStringList{QStringLiteral("ethernet"), QStringLiteral("wifi")} << false << false;
    }
    void gatewayVariants()
    {
        QFETCH(int, variant);
        QFETCH(bool, ethernet);
        QFETCH(QString, user);
        QFETCH(QStringList, features);
        QFETCH(bool, macFilter);
        QFETCH(bool, advertisement);
        AdapterFixture f(GatewayVariant(variant), ethernet);
        QVERIFY(f.started);

        const domain::Orbilume orbilume = f.connect(user);
        QCOMPARE(featureNames(orbilume.features()), features);
        QCOMPARE(orbilume.advertisement().has_value(), advertisement);
        // The edition comes from the firmware version and is right for plain users as well, even
        // where the premium feature is not recognised.
        const bool premium = GatewayVariant(variant) == GatewayVariant::premium;
        QVERIFY(orbilume.firmwareVersion().edition()
                == (premium ? domain::FirmwareEdition::premium : domain::FirmwareEdition::wifi));
        QCOMPARE(orbilume.firmwareVersion().toString(),
                 premium ? QStringLiteral("3.2.0-rc2") : QStringLiteral("1.15.1-rc7"));
        if (advertisement) {
            QCOMPARE(orbilume.advertisement()->ip(), f.host);
            QCOMPARE(orbilume.advertisement()->serialNumber(),
                     tools::GatewayStandIn::serialNumber(GatewayVariant(variant)));
            QVERIFY(orbilume.advertisement()->mode() == domain::Mode::master);
            QVERIFY(orbilume.advertisement()->configStep() == domain::ConfigStep::configFinished);
        }
        const QStringList requests = f.requests();
        // The clock is touched only in logins that also build the advertisement; a plain user's
        // login leaves it alone.
        QCOMPARE(requests.contains(QStringLiteral("GET rest/system/clock")), advertisement);

        // One more request after the login, because the MAC filter shows in the query of requests
        // sent once the login has set it up.
        f.run(f.systemApi->getHostname());
        const QByteArray target = f.standIn->requestLog().back().target;
        // The MAC address has to stand directly before the signature. On premium the parameter
        // must be missing altogether, which the next check makes sure of.
        QCOMPARE(target.contains("&macAdr=A4:5E:60:0B:1C:FF&hmac="), macFilter);
        QCOMPARE(target.contains("macAdr"), macFilter);
    }

    void unreadableUserLogsInAsPlainUser()
    {
        AdapterFixture f(GatewayVariant::premium);
        QVERIFY(f.started);
        // The user request is refused although the login itself succeeded. The adapter then goes
        // on as for a plain user: no advertisement, no premium feature and no zero-conf request,
        // even though the account is the administrator.
        f.standIn->setStatusOverride(QStringLiteral("rest/system/users/administrator"), 403);
        const domain::Orbilume orbilume = f.connect();
        QVERIFY(!orbilume.advertisement());
        QVERIFY(!orbilume.features().contains(OrbilumeFeature::premium));
        QVERIFY(!f.requests().contains(QStringLiteral("GET rest/system/network/zeroconf")));
    }

    void probesNeverFailTheLogin()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        // Three steps of the login fail, yet it must succeed. The failed clock read is ignored,
        // the 500 from the hotspot still counts as Wi-Fi present, and the 404 from Ethernet means
        // that there is none, which leaves "wifi" alone.
        f.standIn->setStatusOverride(QStringLiteral("rest/system/clock"), 500);
        f.standIn->setStatusOverride(QStringLiteral("rest/system/network/hotspot"), 500);
        f.standIn->setStatusOverride(QStringLiteral("rest/system/network/ethernet"), 404);
        const domain::Orbilume orbilume = f.connect();
        QCOMPARE(featureNames(orbilume.features()), QStringList{QStringLiteral("wifi")});
    }

    void communicationErrorsBecomeSessionErrors()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        // Listens before the login, so that an error reported by the login itself would be seen.
        test::StreamRecorder<SessionError> errors(f.adapter.sessionErrorState());
        f.connect();
        test::flushEvents();
        QVERIFY(errors.values().empty());

        // The change by another client is noticed with the next answer from the gateway, so a
        // request has to follow.
        f.standIn->makeForeignChange();
        f.run(f.systemApi->getHostname());
        f.standIn->setStatusOverride(QStringLiteral("rest/system/hostname"), 500);
        // The exception is expected and ignored, because the test is about the error that reaches
        // the stream as well.
        try {
            f.run(f.systemApi->getHostname());
        } catch (const domain::DomainErrorException &) {
        }
        test::flushEvents();
        // The foreign client stays the last to have changed the configuration,
        // so the monitor may report it once more before the failure.
        const SessionError foreign{ErrorLevel::warning, ErrorGroup::communication,
                                   CommunicationError::foreignConfiguration};
        const SessionError failure{ErrorLevel::critical, ErrorGroup::communication,
                                   CommunicationError::technicalError};
        // At least two, not exactly two, because the foreign change may be reported again; the
        // first and last entries are certain.
        QVERIFY(errors.values().size() >= 2);
        QVERIFY(errors.values().front() == foreign);
        QVERIFY(errors.values().back() == failure);

        // A lost event socket is a hint: REST work goes on.
        f.monitor->reportEventSocketLost();
        test::flushEvents();
        QVERIFY(errors.values().back()
                == (SessionError{ErrorLevel::warning, ErrorGroup::communication,
                                 CommunicationError::eventSocketLost}));
        // Remembered so that the failing request after the disconnect can be shown to add nothing.
        const size_t delivered = errors.values().size();

        f.run(f.adapter.disconnect());
        QVERIFY(!f.adapter.currentOrbilume());
        try {
            f.run(f.systemApi->getHostname());
        } catch (const domain::DomainErrorException &) {
        }
        test::flushEvents();
        QCOMPARE(errors.values().size(), delivered);
    }

    // Regression: a write of the last session answered after its end left
    // its writer and counter behind, so the next login (to another gateway
    // or as another user) reported another client's change at once.
    void aLoginForgetsLateAnswersOfTheLastSession()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        f.connect();
        f.run(f.adapter.disconnect());
        // Feeds two late answers straight into the monitor after the disconnect. They name another
        // client, and the counter goes from 1000 to 1001, which looks like a change by that client
        // if the next login does not start afresh.
        f.monitor->checkOrbilumeConfigInterrupted(infrastructure::RequestType::put, 200, 1000,
                                                  QStringLiteral("controller@192.0.2.9"), {});
        f.monitor->checkOrbilumeConfigInterrupted(infrastructure::RequestType::put, 200, 1001,
                                                  QStringLiteral("controller@192.0.2.9"), {});

        test::StreamRecorder<SessionError> errors(f.adapter.sessionErrorState());
        f.connect();
        f.run(f.systemApi->getHostname());
        test::flushEvents();
        // Errors of other kinds would be accepted; what counts is that no communication error is
        // among them.
        for (const SessionError &error : errors.values()) {
            const CommunicationError reported =
                error.communicationError.value_or(CommunicationError::none);
            QVERIFY2(reported == CommunicationError::none, qPrintable(domain::toString(reported)));
        }
    }

    // Regression: a login that failed after subscribing kept relaying, so
    // the next login's errors reached the session twice.
    void failedLoginRelaysNothing()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        test::StreamRecorder<SessionError> errors(f.adapter.sessionErrorState());
        // Zero-conf is the fourth request, so the login fails after the password was already
        // accepted.
        f.standIn->setStatusOverride(QStringLiteral("rest/system/network/zeroconf"), 500);
        QCOMPARE(f.outcome(test::kStandInPassword), QStringLiteral("DomainError.technicalError"));
        test::flushEvents();
        QVERIFY(errors.values().empty());

        // Without this the second login would fail at the same request.
        f.standIn->clearStatusOverrides();
        f.connect();
        f.standIn->setStatusOverride(QStringLiteral("rest/system/hostname"), 500);
        try {
            f.run(f.systemApi->getHostname());
        } catch (const domain::DomainErrorException &) {
        }
        test::flushEvents();
        // Exactly one error for one failed request; a relay left over from the failed login would
        // deliver it a second time.
        QCOMPARE(errors.values().size(), size_t(1));
    }

    void pendingSaveIsCarriedOutOnce_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("session goes on: the save follows") << false;
        // The write is on the gateway: logging out saves it at once.
        QTest::newRow("logout: the save is carried out before") << true;
    }
    void pendingSaveIsCarriedOutOnce()
    {
        QFETCH(bool, logout);
        AdapterFixture f;
        QVERIFY(f.started);
        const domain::Orbilume orbilume = f.connect();
        // Registers the gateway object as the application does in a session; the adapter was given
        // this same registry.
        f.registry.registerSingleton(std::make_shared<domain::Orbilume>(orbilume));
        // A write that still needs a save request to the gateway afterwards, which is the pending
        // save of this test.
        f.run(f.systemApi->putHostname(QStringLiteral("hall")));
        // On logout the save must already be sent by the disconnect, before the clock moves. The
        // request after it makes sure the log is read once the save is through.
        if (logout) {
            f.run(f.adapter.disconnect());
            QVERIFY(!f.adapter.currentOrbilume());
            // Queued behind the save.
            f.run(f.systemApi->getHostname());
            QCOMPARE(f.requests().count(QStringLiteral("POST rest/system/session?save")), 1);
        }
        // Moves the clock far enough for a waiting save to be sent. After a logout nothing may be
        // waiting any more, so the count stays at 1 in both rows.
        f.clock.advance(std::chrono::seconds(31));
        // Queued behind a save that may have started.
        f.run(f.systemApi->getHostname());
        QCOMPARE(f.requests().count(QStringLiteral("POST rest/system/session?save")), 1);
    }

    void reconnectKeepsTheSession()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        test::StreamRecorder<SessionError> errors(f.adapter.sessionErrorState());
        const domain::Orbilume orbilume = f.connect();
        // Counted before the reconnect, so that any request the reconnect sends would show up.
        const size_t loginRequests = f.standIn->requestLog().size();

        f.run(f.adapter.reconnect());
        // The login is not repeated and the gateway object stays.
        QCOMPARE(f.standIn->requestLog().size(), loginRequests);
        QVERIFY(f.adapter.currentOrbilume() == orbilume);

        // The renewed client still reaches the gateway, and errors still reach the session.
        QCOMPARE(f.run(f.systemApi->getHostname()), QStringLiteral("OrbiLume-1CFF"));
        f.standIn->setStatusOverride(QStringLiteral("rest/system/hostname"), 500);
        try {
            f.run(f.systemApi->getHostname());
        } catch (const domain::DomainErrorException &) {
        }
        test::flushEvents();
        const SessionError failure{ErrorLevel::critical, ErrorGroup::communication,
                                   CommunicationError::technicalError};
        // One error, not two: the reconnect may not add a second relay beside the one from the
        // login.
        QCOMPARE(errors.values().size(), size_t(1));
        QVERIFY(errors.values().front() == failure);
    }

    void hostnameAndPasswordRenewTheGatewayObject()
    {
        AdapterFixture f;
        QVERIFY(f.started);
        const domain::Orbilume orbilume = f.connect();
        // Regression: returning the gateway object moved it out of the adapter.
        QVERIFY(f.adapter.currentOrbilume() == orbilume);
        // The update calls replace the registered object, so one must be registered first for the
        // checks to read back.
        f.registry.registerSingleton(std::make_shared<domain::Orbilume>(orbilume));

        // Changes the gateway object in the adapter and the registry but sends nothing. That is
        // why the gateway still answers with its old hostname at the end of the test.
        f.adapter.updateHostname(QStringLiteral("hall"));
        QCOMPARE(f.registry.get<domain::Orbilume>()->hostname(), QStringLiteral("hall"));

        const domain::Password changed(QStringLiteral("Changed-pass2"), false);
        // The gateway has to learn the new password before the adapter does. In the other order
        // this request would already be signed with a password the gateway does not know.
        f.run(f.systemApi->changeUserPassword(kAdministrator, test::kStandInPassword,
                                              changed.text()));
        f.adapter.updatePassword(changed);
        QVERIFY(f.registry.get<domain::Orbilume>()->password() == changed);
        // The password update has to build on the renewed object; starting from the one made at
        // login would lose the hostname "hall".
        QCOMPARE(f.registry.get<domain::Orbilume>()->hostname(), QStringLiteral("hall"));
        QVERIFY(f.adapter.currentOrbilume()->password() == changed);
        // Requests are signed with the new password.
        QCOMPARE(f.run(f.systemApi->getHostname()), QStringLiteral("OrbiLume-1CFF"));
    }

    // The adapter released while one of its login requests is in flight
    // (the REST APIs live on, as in the session scope), then the gateway
    // answers: no access to freed memory, the caller gets ObjectReleasedError.
    void releasedWhileARequestIsInFlight_data()
    {
        QTest::addColumn<int>("requestsSeen");
        QTest::newRow("login") << 1;
        QTest::newRow("user") << 2;
        QTest::newRow("system information") << 3;
        QTest::newRow("zero-conf") << 4;
        QTest::newRow("clock read") << 5;
        QTest::newRow("clock write") << 6;
        QTest::newRow("hotspot") << 7;
        QTest::newRow("ethernet") << 8;
        QTest::newRow("MAC filter") << 9;
    }
    void releasedWhileARequestIsInFlight()
    {
        QFETCH(int, requestsSeen);
        AdapterFixture f;
        QVERIFY(f.started);
        const auto seen = [&f] { return int(f.standIn->requestLog().size()); };
        // A separate adapter that the test can destroy early, while the fixture and its REST APIs
        // live on.
        auto adapter = std::make_unique<infrastructure::RestConnectionAdapter>(
            f.systemApi, f.networkApi, f.platformInfo, f.monitor, f.caller, f.clock, &f.registry);
        auto login = adapter->connect(f.address, domain::Username(kAdministrator),
                                      domain::Password(test::kStandInPassword, false));
        const QDeadlineTimer deadline(std::chrono::seconds(30));
        // Turns the event loop until the wanted request has arrived. The timer wakes the loop
        // every 20 ms, so that waiting for events cannot block past the deadline of 30 seconds.
        while (seen() < requestsSeen && !deadline.hasExpired()) {
            QTimer wake;
            wake.start(20);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // Must match exactly: fewer means the deadline ran out, more means the login moved on and
        // the wrong request would be interrupted.
        QCOMPARE(seen(), requestsSeen);
        adapter.reset();
        // The task is run after its adapter is gone, so the answer arrives at a login that must
        // end with the exception instead of going on.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, f.run(std::move(login)));
    }
};

QTEST_GUILESS_MAIN(TstRestConnectionAdapter)
#include "tst_rest_connection_adapter.moc"
