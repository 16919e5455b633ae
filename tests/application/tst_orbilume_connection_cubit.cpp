#include "session_fixture.h"

#include "application/session/startup/configuration_migration_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "infrastructure/repositories/rest_gateway_session_reader.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_migration_ports.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/failure_name.h"
#include "support/stream_recorder.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::OrbilumeConnectionState;
using Kind = OrbilumeConnectionState::Kind;

namespace {

// Keeps what follows the first dot of the enum's text, so a value printed as
// InputErrorReason.wrong becomes wrong.
QString reason(domain::InputErrorReason value)
{
    return domain::toString(value).section(u'.', 1);
}

/// One line per state, as the login dialogs tell them apart.
QString describe(const OrbilumeConnectionState &state)
{
    switch (state.kind()) {
    case Kind::unauthorized: {
        const auto &v = *state.validation();
        // The wait is the lockout in seconds, so a refusal under a 30 second lockout ends in
        // wait=30 and one without a lockout in wait=0.
        return u"unauthorized address=%1 user=%2 password=%3 wait=%4"_s.arg(
            reason(v.addressValidation), reason(v.usernameValidation), reason(v.passwordValidation),
            QString::number(state.authTimeout()));
    }
    case Kind::checking: return u"checking"_s;
    case Kind::authorized:
        return u"authorized %1%2"_s.arg(domain::toString(state.user()->role()).section(u'.', 1),
                                        state.productInfo() ? u" with advertisement"_s : QString());
    // Unlike the reasons and roles, the connection error keeps its type prefix, as in
    // ConnectionError.unknown.
    case Kind::error: return u"error "_s + domain::toString(*state.connectionError());
    case Kind::notAllowed: return u"notAllowed"_s;
    }
    // Reached only for a kind that no case handles; the empty text then matches none of the
    // expected outcomes.
    return {};
}

/// A user list in which nobody is found.
class NoUsers final : public domain::UserRepository
{
public:
    QCoro::Task<core::OrderedSet<domain::User>> findAll() override { co_return {}; }
    QCoro::Task<std::optional<domain::User>> findByName(domain::Username) override
    {
        co_return std::nullopt;
    }
    // Hands the given user back and stores nothing, so a later findByName still finds nobody.
    QCoro::Task<domain::User> create(domain::User user, domain::Password) override
    {
        co_return user;
    }
    QCoro::Task<> delete_(domain::User) override { co_return; }
    QCoro::Task<domain::User> updatePassword(domain::User user, domain::Password,
                                             std::optional<domain::Password>) override
    {
        co_return user;
    }
};

enum class Gateway
{
    normal,
    unreachable,
    failing,
    roleLookupFails,
    flashing,
    readyForReboot,
    userUnknown,
};

// Picks which holder startWork builds and which of its operations it leaves pending.
enum class SessionWork
{
    preloading,
    userChange,
    statusCheck,
};

/// A holder of the session at work, as a step view or a settings page
/// holds it, and its pending operation.
struct PendingWork
{
    // The type-erased pointer still destroys the concrete cubit, because a shared_ptr keeps the
    // deleter it was made with. Members are destroyed in reverse order, so a task that was not
    // moved out goes before its holder.
    std::shared_ptr<void> holder;
    // Kept apart from the holder so that a test can release the holder first and then await the
    // task to its end.
    std::optional<QCoro::Task<>> task;
};

// Builds the holder for the chosen work and starts its operation without awaiting it. QCoro tasks
// run at once up to their first suspension, so the request is on its way when this returns. Call
// it only after a login, since the loader, user repository and session reader are looked up in the
// registry, where the test registers them for the session scope.
PendingWork startWork(SessionWork work, test::SessionFixture &f)
{
    const domain::User admin(domain::Username(u"administrator"_s), std::nullopt,
                             domain::UserRole::admin);
    switch (work) {
    case SessionWork::preloading: {
        auto holder = std::make_shared<application::DataPreloadingCubit>(
            f.registry.get<domain::OrbilumeInitialConfigurationLoader>(),
            std::make_shared<domain::OrbilumeInitialRepoLoader>(
                std::make_shared<test::FakeLogicalDeviceRepository>(),
                std::make_shared<test::FakeGroupRepository>(),
                std::make_shared<test::FakeLocationService>(),
                std::make_shared<test::FakePhysicalDeviceRepository>(),
                std::make_shared<test::FakeThresholdSwitchRepository>()));
        // The local pointer ends with this return, which leaves the returned holder as the
        // reference the test has to reset.
        return {holder, holder->init(admin)};
    }
    case SessionWork::userChange: {
        auto holder = std::make_shared<application::UserManagementCubit>(
            f.registry.get<domain::UserRepository>(), f.bus, f.clock);
        const domain::User controller(domain::Username(test::kController), std::nullopt,
                                      domain::UserRole::controller);
        // No current password is passed here, because the administrator changes another user's
        // password; the administrator's own change further down does pass it.
        return {holder, holder->changePassword(controller, u"N3w-pass!x"_s, std::nullopt)};
    }
    case SessionWork::statusCheck: {
        auto holder = std::make_shared<application::PasswordRequiresUpdateCubit>(
            f.registry.get<domain::GatewaySessionReader>());
        return {holder, holder->checkPasswordRequiresUpdate(admin)};
    }
    }
    // Not reached for the three values above; a result without a task would fail the test that
    // dereferences it.
    return {};
}

// Counts the log entries that equal the whole text of method and path, such as GET
// rest/system/users/administrator; a longer path does not count.
int requestsTo(const test::SessionFixture &f, const QString &request)
{
    return int(f.requests().count(request));
}

} // namespace

class TstOrbilumeConnectionCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginOutcomes_data()
    {
        QTest::addColumn<Gateway>("gateway");
        // An empty address stands for the fixture's host, which is not known before the fixture
        // exists.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("outcome");
        const QString admin = u"administrator"_s;
        const QString right = test::kStandInPassword;
        QTest::newRow("administrator") << Gateway::normal << QString() << admin << right
                                       << u"authorized admin with advertisement"_s;
        QTest::newRow("controller") << Gateway::normal << QString() << test::kController
                                    << test::kControllerPassword << u"authorized controller"_s;
        // 300 exceeds the 255 an IPv4 part can hold, so the text itself is invalid. An address
        // that is well formed but does not answer is reported as wrong instead, as in the
        // unreachable row.
        QTest::newRow("invalid address text")
            << Gateway::normal << u"300.1.1.1"_s << admin << right
            << u"unauthorized address=invalid user=none password=none wait=0"_s;
        QTest::newRow("invalid user name")
            << Gateway::normal << QString() << u"Admin"_s << right
            << u"unauthorized address=none user=invalid password=none wait=0"_s;
        QTest::newRow("unknown address")
            << Gateway::unreachable << QString() << admin << right
            << u"unauthorized address=wrong user=none password=none wait=0"_s;
        QTest::newRow("wrong password: the gateway's wait")
            << Gateway::normal << QString() << admin << u"Wrong-pass1"_s
            << u"unauthorized address=none user=none password=wrong wait=30"_s;
        QTest::newRow("gateway fails") << Gateway::failing << QString() << admin << right
                                       << u"error ConnectionError.unknown"_s;
        QTest::newRow("unknown user: not allowed")
            << Gateway::userUnknown << QString() << admin << right << u"notAllowed"_s;
        // The login itself succeeds and only the read of the user fails; the administrator is then
        // let in with the controller role and without the advertisement.
        QTest::newRow("failing role look-up: controller")
            << Gateway::roleLookupFails << QString() << admin << right
            << u"authorized controller"_s;
        // An update in progress keeps administrators out, both while flashing and while waiting
        // for the reboot; the controller row shows that a controller still gets in.
        QTest::newRow("administrator while flashing")
            << Gateway::flashing << QString() << admin << right << u"notAllowed"_s;
        QTest::newRow("administrator while ready for reboot")
            << Gateway::readyForReboot << QString() << admin << right << u"notAllowed"_s;
        QTest::newRow("controller while flashing")
            << Gateway::flashing << QString() << test::kController << test::kControllerPassword
            << u"authorized controller"_s;
    }
    void loginOutcomes()
    {
        QFETCH(Gateway, gateway);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, outcome);
        test::SessionFixture f;
        QVERIFY(f.started);
        // Set for all rows, but only the wrong password row has it in its expected text.
        f.standIn->setLockoutSeconds(30);
        switch (gateway) {
        case Gateway::normal: break;
        case Gateway::unreachable: f.standIn->dropConnections(-1); break;
        case Gateway::failing: f.standIn->setStatusOverride(u"rest"_s, 500); break;
        case Gateway::roleLookupFails:
            // The override names the path of one user, so the other requests of the login are
            // still answered normally. The failing case above uses the shorter path rest and ends
            // the whole login in an error.
            f.standIn->setStatusOverride(u"rest/system/users/administrator"_s, 500);
            break;
        case Gateway::flashing: f.standIn->setFirmwareUpdateMessage(u"Flashing image"_s); break;
        case Gateway::readyForReboot: f.standIn->setFirmwareUpdateMessage(u"UpdateOk"_s); break;
        // The cubit must be replaced before connect; the recorder below listens on the bus and so
        // also hears the new one.
        case Gateway::userUnknown: f.cubit = f.makeCubit(std::make_shared<NoUsers>()); break;
        }
        test::StreamRecorder<std::shared_ptr<const OrbilumeConnectionState>> onBus(
            f.bus.on<OrbilumeConnectionState>());

        // connect takes the password before the user name, while the fixture's login takes the
        // user name first.
        f.run(f.cubit->connect(address.isEmpty() ? f.host : address, password, user));
        test::flushEvents();

        QCOMPARE(describe(f.cubit->state()), outcome);
        const bool authorized = f.cubit->state().kind() == Kind::authorized;
        // The scope and the registered Orbilume follow the authorized state in both directions, so
        // a refused login must leave neither behind.
        QCOMPARE(f.scopes->hasLoggedInScope(), authorized);
        QCOMPARE(f.registry.isRegistered<domain::Orbilume>(), authorized);
        // With an update running the administrator is refused only after the user was read, so the
        // user stays set although the state is notAllowed. A user who was not found leaves it
        // empty.
        QCOMPARE(f.cubit->user().has_value(),
                 authorized || gateway == Gateway::flashing || gateway == Gateway::readyForReboot);
        QVERIFY(!onBus.values().empty());
        // The last state on the bus has to equal the cubit's own, so bus listeners end up with the
        // same result.
        QCOMPARE(*onBus.values().back(), f.cubit->state());
        if (authorized) {
            QCOMPARE(*f.registry.get<domain::Orbilume>(), *f.adapter->currentOrbilume());
            // The user carries the password for the admin role, and also when the role look-up
            // failed and the role fell back to controller. An ordinary controller login carries
            // none.
            QCOMPARE(f.cubit->user()->password().has_value(),
                     f.cubit->user()->role() == domain::UserRole::admin
                         || gateway == Gateway::roleLookupFails);
        }
        f.logout();
    }

    void lockOutCountsDownOnTheClock()
    {
        test::SessionFixture f;
        QVERIFY(f.started);
        f.standIn->setLockoutSeconds(2);
        test::StreamRecorder<OrbilumeConnectionState> states(f.cubit->stream());

        f.login(u"administrator"_s, u"Wrong-pass1"_s);
        const auto first = f.cubit->state();
        QCOMPARE(first.authTimeout(), 2);
        // The state counts as loading while the wait lasts and stops doing so when the wait
        // reaches 0.
        QVERIFY(first.isLoading());
        // The wait is not lowered second by second: at 1999 ms the state still equals the first
        // one with its 2 seconds, and one millisecond later the wait drops straight to 0.
        f.clock.advance(std::chrono::milliseconds(1999));
        QCOMPARE(f.cubit->state(), first);
        f.clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(f.cubit->state().authTimeout(), 0);
        // Only the wait ends; the refusal with its reasons stays visible.
        QCOMPARE(f.cubit->state().validation(), first.validation());
        QVERIFY(!f.cubit->state().isLoading());

        // The same refusal again is a new state of its own.
        f.login(u"administrator"_s, u"Wrong-pass1"_s);
        test::flushEvents();
        QVERIFY(f.cubit->state().validation() != first.validation());
        // Both print the same text, so the difference found above is not in the reasons or the
        // wait.
        QCOMPARE(describe(f.cubit->state()), describe(first));
        // A reset and a new login leave the old timer nothing to change.
        f.run(f.cubit->resetFailureEvent());
        f.login();
        // Five seconds go well past the 2 second lockout of the second refusal, so a timer left
        // over from it would fire within this step and could replace the authorized state.
        f.clock.advance(std::chrono::seconds(5));
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        f.logout();
    }

    void sessionScopeExistsExactlyWhileAuthorized()
    {
        test::SessionFixture f;
        QVERIFY(f.started);
        struct SessionObject
        {
        };
        int released = 0;
        // Set before the login, because the registrations are applied when the session scope is
        // created. The disposer counts how often a session object is released with its scope.
        f.sessionRegistrations = [&released](core::ServiceRegistry &registry) {
            registry.registerLazySingleton<SessionObject>(
                [](core::ServiceRegistry &) { return std::make_shared<SessionObject>(); }, {},
                [&released](SessionObject &) { ++released; });
        };
        std::vector<bool> scopeWhileAuthorized;
        // Compares scope and state at every emission, not only at the end, so a scope that appears
        // too late or goes too late is noticed as well.
        auto watching = f.cubit->stream().listen([&](const OrbilumeConnectionState &state) {
            scopeWhileAuthorized.push_back((state.kind() == Kind::authorized)
                                           == f.scopes->hasLoggedInScope());
        });

        f.login();
        // The registration is lazy, so this first get creates the object; the disposer needs an
        // instance to release.
        QVERIFY(f.registry.get<SessionObject>());
        const int userReads = requestsTo(f, u"GET rest/system/users/administrator"_s);

        // Reconnecting drops the old session scope and pushes a new one: the login and the
        // reconnect make 2 pushes, and the object of the first scope is released once.
        f.run(f.cubit->reconnect());
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        QCOMPARE(f.scopePushes, 2);
        QCOMPARE(released, 1);
        QVERIFY(f.cubit->user()->role() == domain::UserRole::admin);
        // The count of user reads is unchanged, so reconnect keeps the role it already knows and
        // does not ask the gateway again.
        QCOMPARE(requestsTo(f, u"GET rest/system/users/administrator"_s), userReads);
        // Creates the object of the second scope, which the logout then releases as number 2.
        QVERIFY(f.registry.get<SessionObject>());

        f.logout();
        test::flushEvents();
        QCOMPARE(released, 2);
        QVERIFY(!f.scopes->hasLoggedInScope());
        QVERIFY(!f.registry.isRegistered<domain::Orbilume>());
        QVERIFY(!f.cubit->user());
        QVERIFY(!f.adapter->currentOrbilume());
        QCOMPARE(describe(f.cubit->state()),
                 u"unauthorized address=none user=none password=none wait=0"_s);
        QVERIFY(!scopeWhileAuthorized.empty());
        // all_of is true for an empty range, hence the check before it that states were seen at
        // all.
        QVERIFY(std::all_of(scopeWhileAuthorized.begin(), scopeWhileAuthorized.end(),
                            [](bool held) { return held; }));

        // Outside `authorized` logout and reconnect change nothing; a reset
        // changes nothing while authorized.
        const auto clean = f.cubit->state();
        f.run(f.cubit->disconnect());
        f.run(f.cubit->reconnect());
        QCOMPARE(f.cubit->state(), clean);
        f.login();
        const auto authorized = f.cubit->state();
        f.run(f.cubit->resetFailureEvent());
        QCOMPARE(f.cubit->state(), authorized);
        f.logout();
    }

    void logoutWhileSessionWorkIsPending_data()
    {
        QTest::addColumn<SessionWork>("work");
        QTest::newRow("preloading") << SessionWork::preloading;
        QTest::newRow("user change") << SessionWork::userChange;
        QTest::newRow("session status check") << SessionWork::statusCheck;
    }
    void logoutWhileSessionWorkIsPending()
    {
        QFETCH(SessionWork, work);
        test::SessionFixture f;
        QVERIFY(f.started);
        // The session objects the work uses live in the session scope.
        auto *fixture = &f;
        // These are the types startWork asks the registry for. The lambdas keep a plain pointer to
        // the fixture, which must therefore outlive the session scope.
        f.sessionRegistrations = [fixture](core::ServiceRegistry &registry) {
            registry.registerFactory<domain::OrbilumeInitialConfigurationLoader>(
                [fixture](core::ServiceRegistry &) {
                    return std::make_shared<test::ShowChildrenLoader>(fixture->caller);
                });
            registry.registerLazySingleton<domain::UserRepository>(
                [fixture](core::ServiceRegistry &) {
                    return std::make_shared<infrastructure::RestUserRepository>(fixture->systemApi,
                                                                                fixture->adapter);
                });
            registry.registerLazySingleton<domain::GatewaySessionReader>(
                [fixture](core::ServiceRegistry &) {
                    return std::make_shared<infrastructure::RestGatewaySessionReader>(
                        fixture->systemApi);
                });
        };
        f.login();
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        // Taken after the login, so that growth of the log can only come from the work started
        // below.
        const auto before = f.standIn->requestLog().size();
        // The gateway takes the request and never answers it.
        f.standIn->setSilent(true);

        PendingWork pending = startWork(work, f);
        // Logging out before the request has reached the gateway would not test a pending
        // operation, so the test waits for the log to grow.
        QVERIFY(test::runUntil([&] { return f.standIn->requestLog().size() > before; }));
        // The gateway is still silent, so the logout gets the fake clock too and must finish
        // without an answer.
        test::runTask(f.cubit->disconnect(), &f.clock);
        // Releases the cubit while its task is still suspended; the task lives on in the optional
        // and is awaited next.
        pending.holder.reset();
        // The request fails on the client's time-outs; nothing of the
        // released session is touched.
        const QString failure = test::failureOf(std::move(*pending.task), &f.clock);

        // A user change and a status check must report a failure when their request gets no
        // answer. Preloading may also end without one, so for it only the state after the logout
        // counts.
        QVERIFY2(failure != u"none"_s || work == SessionWork::preloading, qPrintable(failure));
        QVERIFY(!f.scopes->hasLoggedInScope());
        QCOMPARE(describe(f.cubit->state()),
                 u"unauthorized address=none user=none password=none wait=0"_s);
    }

    void scopeServiceKeepsOneSessionScope()
    {
        core::ServiceRegistry registry;
        int pushes = 0;
        application::ScopeService scopes(registry,
                                         [&pushes](core::ServiceRegistry &) { ++pushes; });
        // Dropping without an open session scope does nothing and leaves the root scope current.
        test::runTask(scopes.dropLoggedInScope());
        QCOMPARE(registry.currentScopeName(),
                 QString::fromLatin1(core::ServiceRegistry::rootScopeName));

        scopes.initializeLoggedInScope();
        // A second scope is refused before its registrations run, so the push count stays at 1 and
        // the first scope can still be dropped.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, scopes.initializeLoggedInScope());
        QCOMPARE(pushes, 1);
        test::runTask(scopes.dropLoggedInScope());
        QVERIFY(!scopes.hasLoggedInScope());
        QCOMPARE(registry.currentScopeName(),
                 QString::fromLatin1(core::ServiceRegistry::rootScopeName));
    }

    void releasedWhileALoginIsPending()
    {
        test::SessionFixture f;
        QVERIFY(f.started);
        f.standIn->setSilent(true);
        // Only started, not awaited: the test keeps the task so that it can release the cubit in
        // the middle of the login.
        auto login = f.cubit->connect(f.host, test::kStandInPassword, u"administrator"_s);
        QVERIFY(test::runUntil([&] { return !f.standIn->requestLog().empty(); }));

        f.cubit.reset();
        // The unanswered login ends on the client's time-outs; the released
        // holder is not touched and no session scope appears.
        const QString failure = test::failureOf(std::move(login), &f.clock);

        // The login may end quietly or with ObjectReleasedError; any other failure, such as a
        // time-out reaching the caller, fails the test.
        QVERIFY2(failure == u"none"_s || failure == u"ObjectReleasedError"_s, qPrintable(failure));
        QVERIFY(!f.scopes->hasLoggedInScope());
    }

    void freshGatewayGetsANewAdministratorPassword()
    {
        test::SessionFixture f(true);
        QVERIFY(f.started);
        // Both migration fakes below share this one script.
        auto script = std::make_shared<test::MigrationScript>();
        // Built directly and not taken from the session scope, so the same reader serves the
        // checks before and after the logout.
        auto session = std::make_shared<infrastructure::RestGatewaySessionReader>(f.systemApi);
        const QString newPassword = u"N3w-admin!pass"_s;
        f.login();
        const domain::User admin = *f.cubit->user();

        application::PasswordRequiresUpdateCubit check(session);
        f.run(check.checkPasswordRequiresUpdate(admin));
        QCOMPARE(check.state(), application::PasswordRequiresUpdateState::required);

        application::UserManagementCubit management(f.users, f.bus, f.clock);
        // An administrator changing the own password passes the new one first and then the current
        // one.
        f.run(management.changePassword(admin, newPassword, test::kStandInPassword));
        QCOMPARE(f.standIn->user(u"administrator"_s)->password, newPassword);

        // Later requests are signed with the new password; the migration
        // check then keeps the configuration from now on.
        application::ConfigurationMigrationCubit migration(
            session, std::make_shared<test::FakeStructureDatabaseMigration>(script),
            std::make_shared<test::FakeConfigurationMigrationAdapter>(script));
        // Clears the requests of the login and the password change, so that the comparison below
        // sees what follows from here.
        f.standIn->clearRequestLog();
        f.run(migration.checkIfMigrationIsRequired(admin));
        QCOMPARE(migration.state().kind,
                 application::ConfigurationMigrationState::Kind::notRequired);
        // (The save the password change left pending goes out first.)
        QCOMPARE(f.requests()
                     .filter(u"rest/system/session"_s)
                     .filter(QRegularExpression(u"^(GET|PUT)"_s)),
                 (QStringList{u"GET rest/system/session"_s, u"PUT rest/system/session"_s}));
        f.logout();

        // The gateway keeps both for its lifetime.
        f.login(u"administrator"_s, test::kStandInPassword);
        QCOMPARE(describe(f.cubit->state()),
                 u"unauthorized address=none user=none password=wrong wait=0"_s);
        f.login(u"administrator"_s, newPassword);
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        application::PasswordRequiresUpdateCubit again(session);
        f.run(again.checkPasswordRequiresUpdate(*f.cubit->user()));
        QCOMPARE(again.state(), application::PasswordRequiresUpdateState::notRequired);
        f.logout();
        // The cubits are closed only after the last logout, when none of their operations is
        // pending.
        f.run(check.close());
        f.run(again.close());
        f.run(management.close());
        f.run(migration.close());
    }

    void credentialsAreRememberedByTheGatewayKey_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("remembered by serial number") << true << u"a4:5e:60:0b:1c:ff"_s << false;
        // Without a serial number the entry is stored under the host address.
        QTest::newRow("remembered by address") << true << QString() << false;
        QTest::newRow("unticked forgets") << false << u"a4:5e:60:0b:1c:ff"_s << false;
        QTest::newRow("a refusing store does not stop the login") << true << QString() << true;
    }
    void credentialsAreRememberedByTheGatewayKey()
    {
        QFETCH(bool, remember);
        QFETCH(QString, serialNumber);
        QFETCH(bool, storeFails);
        test::SessionFixture f;
        QVERIFY(f.started);
        const QString key = serialNumber.isEmpty() ? f.host : serialNumber;
        // The old entry makes the three results distinct: it is replaced when remembering, removed
        // when not, and left as it was when the store refuses to write.
        f.secureStorage->credentials.insert(key, {u"old"_s, u"Old-pass1"_s});
        f.secureStorage->failWrites = storeFails;
        f.connectionPreferences->setSavePassword(remember);

        f.login(u"administrator"_s, test::kStandInPassword,
                serialNumber.isEmpty() ? std::nullopt : std::optional<QString>(serialNumber));

        // Holds in each row, as storing the credentials must not decide whether the login
        // succeeds.
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        // value gives an empty entry for a missing key, so removal is checked with contains
        // further down.
        const auto stored = f.secureStorage->credentials.value(key);
        if (storeFails) {
            QCOMPARE(stored.username, u"old"_s);
        } else if (remember) {
            QCOMPARE(stored, (domain::UserCredentials{u"administrator"_s, test::kStandInPassword}));
        } else {
            QVERIFY(!f.secureStorage->credentials.contains(key));
        }
        // The address is remembered even when the password is not; only the refusing store leaves
        // it unset.
        QCOMPARE(f.connectionPreferences->lastManualConnectedAddress(),
                 storeFails ? std::nullopt : std::optional<QString>(f.host));
        f.logout();
    }
};

QTEST_GUILESS_MAIN(TstOrbilumeConnectionCubit)
#include "tst_orbilume_connection_cubit.moc"
