/*
 * Runs user changes against the repository and reports each as an in-progress state followed by a
 * finished or failed one. The three actions share one path: refuse when busy, validate input where
 * there is any, emit progress, await the repository, then emit the outcome. The lifetime is
 * checked after each await, before the holder is used again.
 */
#include "user_management_cubit.h"

#include "user_recreation_failure.h"

#include "domain/domain_error.h"
#include "domain/orbilume_system/user_recreation_error.h"

namespace orbilume::application {

using domain::User;

UserManagementCubit::UserManagementCubit(std::shared_ptr<domain::UserRepository> repository,
                                         core::EventBus &bus, core::Clock &clock)
    : UpdateStateHolder(bus)
    , m_repository(std::move(repository))
    , m_clock(clock)
{}

QCoro::Task<> UserManagementCubit::createUser(QString username, QString password)
{
    // The guard precedes validation, so invalid input given while another action runs is dropped
    // without an error.
    if (isCurrentlyBusy()) {
        co_return;
    }
    const User user(domain::Username(username), std::nullopt, domain::UserRole::controller);
    const domain::Password validPassword(password);
    auto alive = lifetime().token();
    // The set is empty because the user doesn't exist yet; the user list has nothing to take out.
    emit(UpdateInProgress<User>({}));
    try {
        auto repository = m_repository;
        auto creating = repository->create(user, validPassword);
        const User created = co_await creating;
        alive.ensure();
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        // The holder may also be released during the pause, so the check after the creation is not
        // enough.
        alive.ensure();
        emit(UpdateFinished<User>({created}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<User>(error.error));
    }
}

QCoro::Task<> UserManagementCubit::deleteUser(User user)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    // Naming the user here is what makes the list drop it; the finished state below is empty, so
    // it stays out.
    emit(UpdateInProgress<User>({user}));
    try {
        auto repository = m_repository;
        auto deleting = repository->delete_(user);
        co_await deleting;
        alive.ensure();
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        alive.ensure();
        emit(UpdateFinished<User>({}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<User>(error.error));
    }
}

QCoro::Task<> UserManagementCubit::changePassword(User user, QString newPassword,
                                                  std::optional<QString> oldPassword)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    const domain::Password validNewPassword(newPassword);
    std::optional<domain::Password> typedOldPassword;
    if (oldPassword) {
        typedOldPassword.emplace(*oldPassword, false);
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<User>({user}));
    try {
        auto repository = m_repository;
        auto updating = repository->updatePassword(user, validNewPassword, typedOldPassword);
        const User updated = co_await updating;
        alive.ensure();
        // Carries the user returned by the repository, not the one passed in. No settling pause is
        // made here, unlike in the other two actions.
        emit(UpdateFinished<User>({updated}));
    } catch (const domain::UserRecreationError &error) {
        alive.ensure();
        // This is still an UpdateFailure, so the user list reloads on it as on any other failure.
        emit(UserRecreationFailure(error.username, error.error));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<User>(error.error));
    }
}

} // namespace orbilume::application
