/*
 * Manages the gateway's user accounts through the system API and hands them out as domain users.
 * Each coroutine that uses members after a wait takes a lifetime token first and checks it on
 * resuming, because the repository may be destroyed meanwhile. A password change takes one of two
 * routes: through recreate, which chains delete_ and create, or through changePassword, which
 * translates the API's errors into domain errors.
 */
#include "rest_user_repository.h"

#include "domain/orbilume_system/user_recreation_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// Filtered out in findAll only; findByName does not check for it.
const QString kHiddenUser = u"masterslave"_s;

} // namespace

RestUserRepository::RestUserRepository(
    std::shared_ptr<ISystemRestApi> systemApi,
    std::shared_ptr<domain::OrbilumeConnectionAdapter> connection)
    : m_systemApi(std::move(systemApi))
    , m_connection(std::move(connection))
{}

// The password stays empty. Any account that is not a super user becomes a controller.
domain::User RestUserRepository::toDomain(const dto::User &user)
{
    return domain::User(domain::Username(user.name()), std::nullopt,
                        user.isSuperUser() ? domain::UserRole::admin
                                           : domain::UserRole::controller);
}

QCoro::Task<core::OrderedSet<domain::User>> RestUserRepository::findAll()
{
    auto alive = m_lifetime.token();
    auto reading = m_systemApi->getUserList();
    const dto::UserList list = co_await reading;
    alive.ensure();
    core::OrderedSet<domain::User> users;
    users.insert(toDomain(list.adminUser()));
    for (const dto::User &user : list.users()) {
        if (user.name() != kHiddenUser) {
            users.insert(toDomain(user));
        }
    }
    co_return users;
}

// The result holds a user whenever the read succeeds; this method does not turn a failed read into
// an empty optional.
QCoro::Task<std::optional<domain::User>> RestUserRepository::findByName(domain::Username username)
{
    auto alive = m_lifetime.token();
    auto reading = m_systemApi->getUser(username.text());
    const dto::User user = co_await reading;
    alive.ensure();
    co_return toDomain(user);
}

QCoro::Task<domain::User> RestUserRepository::create(domain::User user, domain::Password password)
{
    auto alive = m_lifetime.token();
    auto creating = m_systemApi->createUser(user.username().text(), password.text());
    co_await creating;
    alive.ensure();
    // The user is read back, so the returned role is the one the gateway assigned and not the one
    // passed in.
    auto reading = m_systemApi->getUser(user.username().text());
    const dto::User created = co_await reading;
    alive.ensure();
    co_return toDomain(created);
}

QCoro::Task<> RestUserRepository::delete_(domain::User user)
{
    // Checked before any request is sent. This also covers updatePassword without an old password:
    // for an administrator, recreate calls delete_, which throws here, so the account is left
    // untouched.
    if (user.role() == domain::UserRole::admin) {
        throw domain::DomainErrorException(domain::DomainError::unsupported);
    }
    auto alive = m_lifetime.token();
    auto deleting = m_systemApi->deleteUser(user.username().text());
    co_await deleting;
    alive.ensure();
}

QCoro::Task<domain::User>
RestUserRepository::updatePassword(domain::User user, domain::Password newPassword,
                                   std::optional<domain::Password> oldPassword)
{
    auto alive = m_lifetime.token();
    if (!oldPassword) {
        auto recreating = recreate(user, newPassword);
        domain::User recreated = co_await recreating;
        alive.ensure();
        co_return recreated;
    }
    auto changing = changePassword(user, newPassword, *oldPassword);
    co_await changing;
    alive.ensure();
    // Reached only when the gateway has accepted the change; a failure has already left through
    // changePassword. Changing another user's password must not alter the one the session signs
    // with, hence the name comparison.
    const auto current = m_connection->currentOrbilume();
    if (current && current->username() == user.username()) {
        m_connection->updatePassword(newPassword);
    }
    co_return user;
}

QCoro::Task<domain::User> RestUserRepository::recreate(domain::User user,
                                                       domain::Password newPassword)
{
    auto alive = m_lifetime.token();
    // Stays outside the try block: if the deletion fails, its own error reaches the caller, and
    // UserRecreationError is kept for failures after the deletion has succeeded.
    auto deleting = delete_(user);
    co_await deleting;
    alive.ensure();
    try {
        auto creating = create(user, newPassword);
        domain::User created = co_await creating;
        co_return created;
    } catch (const core::ObjectReleasedError &) {
        // Must come before the catch-all, which would otherwise report a released object as a
        // failed re-creation.
        throw;
    } catch (const domain::DomainErrorException &error) {
        // The old account is already deleted here, so the error carries the user name along with
        // the cause.
        throw domain::UserRecreationError(user.username().text(), error.error);
    } catch (...) {
        throw domain::UserRecreationError(user.username().text(),
                                          domain::DomainError::technicalError);
    }
}

QCoro::Task<> RestUserRepository::changePassword(domain::User user, domain::Password newPassword,
                                                 domain::Password oldPassword)
{
    try {
        auto changing = m_systemApi->changeUserPassword(user.username().text(), oldPassword.text(),
                                                        newPassword.text());
        co_await changing;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const ConnectionErrorException &error) {
        // A wrong old password is the one failure the caller can tell apart, as
        // insufficientRights; the others become technicalError.
        if (error.error == ConnectionError::wrongPassword) {
            throw domain::DomainErrorException(domain::DomainError::insufficientRights);
        }
        throw domain::DomainErrorException(domain::DomainError::technicalError);
    } catch (...) {
        throw domain::DomainErrorException(domain::DomainError::technicalError);
    }
}

} // namespace orbilume::infrastructure
