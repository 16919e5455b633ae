/*
 * Takes a login from entered credentials to an open session and back, publishing each step as a
 * state that is also fired on the event bus. connect() builds the address for logIn(), which
 * connects the service; admit() settles user and role, and openSession() fills the registry and
 * publishes the session. endSession() undoes this, while reconnect() renews scope and connection
 * but keeps the user. The checking state works as a lock: logIn(), disconnect() and reconnect()
 * return at once while it is set. Coroutines check a lifetime token after waiting, before they use
 * members again.
 */
#include "orbilume_connection_cubit.h"

#include "scope_service.h"

#include "application/credentials/connection_preferences.h"
#include "core/event_bus.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/connection_error.h"
#include "domain/orbilume_system/input_error.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/user_repository.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = OrbilumeConnectionState::Kind;
using domain::CredentialsValidation;
using domain::InputErrorReason;

namespace {

const QString kConnectionSection = u"connection"_s;

void logFailure(const QString &what, const std::exception &error)
{
    core::QvLogger::instance().logData(what + u": "_s + QString::fromUtf8(error.what()),
                                       core::LogLevel::warning, kConnectionSection);
}

// Asked for administrators only: while the firmware is in one of these two states admit() turns
// them away, whereas users with other roles still get in.
bool refusesAdministrators(domain::FirmwareUpdateStateEnum state)
{
    return state == domain::FirmwareUpdateStateEnum::flashing
           || state == domain::FirmwareUpdateStateEnum::readyForReboot;
}

} // namespace

OrbilumeConnectionCubit::OrbilumeConnectionCubit(
    std::shared_ptr<domain::OrbilumeConnectionService> connectionService,
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> firmwareUpdate,
    std::shared_ptr<domain::UserRepository> userRepository,
    std::shared_ptr<ScopeService> scopeService, core::EventBus &eventBus,
    std::shared_ptr<ConnectionPreferences> preferences, core::ServiceRegistry &registry,
    core::Clock &clock)
    : StateHolder(
        OrbilumeConnectionState::unauthorized(std::make_shared<const CredentialsValidation>(), 0))
    , m_connectionService(std::move(connectionService))
    , m_firmwareUpdate(std::move(firmwareUpdate))
    , m_userRepository(std::move(userRepository))
    , m_scopeService(std::move(scopeService))
    , m_preferences(std::move(preferences))
    , m_registry(registry)
    , m_clock(clock)
{
    // The bus is a root-scope singleton that outlives the holder.
    core::EventBus *bus = &eventBus;
    // Captures the bus pointer rather than this, so forwarding a state needs nothing from the
    // holder.
    m_busBridge =
        stream().listen([bus](const OrbilumeConnectionState &state) { bus->fire(state); });
}

OrbilumeConnectionCubit::~OrbilumeConnectionCubit() = default;

QCoro::Task<> OrbilumeConnectionCubit::connect(QString address, QString password, QString username,
                                               std::optional<QString> serialNumber)
{
    auto alive = lifetime().token();
    // The local copy keeps the preferences alive while the coroutine is suspended, even if the
    // holder goes away meanwhile. The other coroutines copy their services for the same reason.
    auto preferences = m_preferences;
    try {
        auto remembering =
            preferences->handleCredentials(address, password, serialNumber, username);
        co_await remembering;
    } catch (const std::exception &error) {
        // Remembering is a convenience: a secure store that refuses the
        // write must not keep the user from logging in.
        logFailure(u"Remembering the login failed"_s, error);
    }
    // port() and logIn() below need the holder, so the coroutine must not go on without it.
    alive.ensure();

    // Optional, because the address is built inside the try block but used after it. An address
    // that is refused ends the attempt here, before the checking state is entered.
    std::optional<domain::OrbilumeAddress> orbilumeAddress;
    try {
        orbilumeAddress.emplace(domain::IP(address), port());
    } catch (const domain::InputError &error) {
        publishRefusal(error);
        co_return;
    }
    auto login = logIn(*orbilumeAddress, std::move(password), std::move(username));
    co_await login;
}

QCoro::Task<> OrbilumeConnectionCubit::logIn(domain::OrbilumeAddress address, QString password,
                                             QString username)
{
    // Checking is also set while a session ends or reconnects, so a login during either is
    // dropped, not queued.
    if (state().kind() == Kind::checking) {
        co_return;
    }
    auto alive = lifetime().token();
    if (state().kind() == Kind::authorized) {
        // A login over a running session ends that session first, so the
        // registry never holds two session scopes.
        auto ending = endSession();
        co_await ending;
        alive.ensure();
    }
    // Needed after endSession() too, which leaves the state at unauthorized.
    emit(OrbilumeConnectionState::checking());

    // Checked before the service is contacted, so malformed input is reported without a connection
    // attempt and with no waiting time.
    const auto validation = CredentialsValidation::check(address.ip().text(), username);
    if (!validation.isValid()) {
        m_user.reset();
        emit(OrbilumeConnectionState::unauthorized(
            std::make_shared<const CredentialsValidation>(validation), 0));
        co_return;
    }

    auto service = m_connectionService;
    // The handlers below only note a connection failure; it is published after them, once the
    // holder is known to be alive.
    std::optional<domain::ConnectionError> failure;
    try {
        const domain::Username name(username);
        auto connecting = service->connect(address, name, domain::Password(password, false));
        const domain::Orbilume orbilume = co_await connecting;
        alive.ensure();
        auto admitting = admit(orbilume, std::move(password), name);
        co_await admitting;
    } catch (const core::ObjectReleasedError &) {
        // Passed on instead of being turned into a state, as the holder that would publish it is
        // gone.
        throw;
    } catch (const domain::InputError &error) {
        // The exception may arrive after a wait during which the holder was released, and
        // publishRefusal() uses its state and timer.
        if (alive) {
            publishRefusal(error);
        }
        co_return;
    } catch (const domain::ConnectionErrorException &error) {
        failure = error.error;
    } catch (const domain::DomainErrorException &) {
        // A domain error without a connection reason of its own is shown as unknown.
        failure = domain::ConnectionError::unknown;
    }
    if (failure) {
        alive.ensure();
        emit(OrbilumeConnectionState::error(*failure));
    }
}

// Decides whether a connected login becomes a session. A user who is not found is refused, a
// lookup that throws falls back to the controller role, and an administrator must also pass the
// firmware check. Errors of the firmware query are not caught here and reach the handlers in
// logIn().
QCoro::Task<> OrbilumeConnectionCubit::admit(domain::Orbilume orbilume, QString password,
                                             domain::Username username)
{
    auto alive = lifetime().token();
    auto users = m_userRepository;
    std::optional<domain::User> user;
    try {
        auto finding = users->findByName(username);
        user = co_await finding;
    } catch (const std::exception &error) {
        // Not fatal: the session goes on with the restricted role.
        logFailure(u"The user's role could not be read"_s, error);
        user.emplace(username, domain::Password(password, false), domain::UserRole::controller);
    }
    alive.ensure();
    m_user = user;
    // An empty result means the lookup worked but found no such user, unlike the failure above,
    // which supplies a fallback.
    if (!m_user) {
        emit(OrbilumeConnectionState::notAllowed());
        co_return;
    }
    if (m_user->role() == domain::UserRole::admin) {
        // Replaces the administrator that was looked up with a copy made with the password just
        // entered.
        m_user = m_user->copyWith(domain::Password(password, false));
        auto firmware = m_firmwareUpdate;
        auto reading = firmware->getFirmwareUpdateState();
        const domain::FirmwareUpdateInformation information = co_await reading;
        alive.ensure();
        if (refusesAdministrators(information.state)) {
            emit(OrbilumeConnectionState::notAllowed());
            co_return;
        }
    }
    openSession(orbilume);
}

// Needs m_user to be set, as it is dereferenced below: admit() has checked it, and reconnect()
// starts from an authorized state and leaves it in place.
void OrbilumeConnectionCubit::openSession(const domain::Orbilume &orbilume)
{
    // Nothing may be registered for a closed holder, which would no longer publish the session.
    if (isClosed()) {
        return;
    }
    // Scope and gateway are in the registry before `authorized` is
    // published, so every listener finds the session's objects.
    m_scopeService->initializeLoggedInScope();
    m_registry.registerSingleton<domain::Orbilume>(std::make_shared<domain::Orbilume>(orbilume));
    emit(OrbilumeConnectionState::authorized(*m_user, orbilume.advertisement()));
}

QCoro::Task<> OrbilumeConnectionCubit::disconnect()
{
    if (state().kind() != Kind::authorized) {
        co_return;
    }
    auto ending = endSession();
    co_await ending;
}

// Tears the session down in a fixed order: gateway, scope, connection, user. Failures while
// dropping the scope or disconnecting are logged and do not stop the later steps, so the form
// always gets back to the clean state if the holder still lives.
QCoro::Task<> OrbilumeConnectionCubit::endSession()
{
    auto alive = lifetime().token();
    if (m_registry.isRegistered<domain::Orbilume>()) {
        m_registry.unregister<domain::Orbilume>();
    }
    auto scopes = m_scopeService;
    auto service = m_connectionService;
    // Leave the state while the scope goes, so that a second logout meanwhile
    // finds nothing to end.
    emit(OrbilumeConnectionState::checking());
    try {
        auto dropping = scopes->dropLoggedInScope();
        co_await dropping;
    } catch (const std::exception &error) {
        // A session object that failed to release must not keep the user in.
        logFailure(u"Releasing the session failed"_s, error);
    }
    try {
        auto disconnecting = service->disconnect();
        co_await disconnecting;
    } catch (const std::exception &error) {
        logFailure(u"Disconnecting failed"_s, error);
    }
    // Checked only after both waits, so scope and connection are released even if the holder went
    // away in between.
    alive.ensure();
    m_user.reset();
    publishClean();
}

// Runs only from an authorized state and keeps m_user, so no new login or role lookup takes place.
// The scope is dropped before the connection is renewed, and openSession() builds a new one for
// the gateway that the service then reports.
QCoro::Task<> OrbilumeConnectionCubit::reconnect()
{
    if (state().kind() != Kind::authorized) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(OrbilumeConnectionState::checking());
    auto scopes = m_scopeService;
    auto service = m_connectionService;
    // Stays empty if one of the steps below throws, which makes the check after the try block
    // cover failures as well as a missing gateway.
    std::optional<domain::Orbilume> current;
    try {
        auto dropping = scopes->dropLoggedInScope();
        co_await dropping;
        // The stream is closed for the time of the reconnect and set up again at the end, once the
        // session is open.
        auto closing = service->closeSessionErrorStream();
        co_await closing;
        auto reconnecting = service->reconnect();
        co_await reconnecting;
        current = service->getCurrentOrbilume();
    } catch (const std::exception &error) {
        logFailure(u"Reconnecting failed"_s, error);
    }
    alive.ensure();
    if (!current) {
        // No gateway to go on with: the session ends; no scope is pushed for it.
        auto disconnecting = service->disconnect();
        co_await disconnecting;
        alive.ensure();
        m_user.reset();
        publishClean();
        co_return;
    }
    openSession(*current);
    service->setupSessionErrorStream();
}

// Puts a refused or failed login back to a clean form. Checking and authorized are left alone, so
// a call at the wrong moment cannot disturb a running login or session.
QCoro::Task<> OrbilumeConnectionCubit::resetFailureEvent()
{
    const Kind kind = state().kind();
    if (kind == Kind::notAllowed || kind == Kind::error || kind == Kind::unauthorized) {
        publishClean();
    }
    co_return;
}

QCoro::Task<> OrbilumeConnectionCubit::close()
{
    // Cancelled before the base class closes, so the timer does not fire into a closing holder.
    m_lockoutTimer.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

void OrbilumeConnectionCubit::publishRefusal(const domain::InputError &error)
{
    if (isClosed()) {
        return;
    }
    // Only the address and password reasons come from the error, with none where it gives no
    // reason; the reason between them is fixed to none.
    auto validation = std::make_shared<const CredentialsValidation>(CredentialsValidation{
        error.address.value_or(InputErrorReason::none), InputErrorReason::none,
        error.password.value_or(InputErrorReason::none)});
    emit(OrbilumeConnectionState::unauthorized(validation, error.seconds));
    // Without a waiting time the state just published is final and needs no timer.
    if (error.seconds <= 0) {
        return;
    }
    // The connect button stays busy until the wait is over; a timer that ends
    // after the form has moved on changes nothing.
    const auto alive = lifetime().token();
    m_lockoutTimer = m_clock.startTimer(std::chrono::seconds(error.seconds), [this, alive,
                                                                              validation] {
        // The validation is compared by pointer, and each refusal creates its own object. If a
        // refusal with 30 seconds is followed by one with 0, the first timer still runs, but its
        // pointer no longer matches and the newer state stays, even when both hold equal reasons.
        if (alive && state().kind() == Kind::unauthorized && state().validation() == validation) {
            emit(OrbilumeConnectionState::unauthorized(validation, 0));
        }
    });
}

// Publishes the same state the constructor starts with: an empty validation and no waiting time.
// The new validation object also keeps an older lockout timer from matching.
void OrbilumeConnectionCubit::publishClean()
{
    emit(OrbilumeConnectionState::unauthorized(std::make_shared<const CredentialsValidation>(), 0));
}

} // namespace orbilume::application
