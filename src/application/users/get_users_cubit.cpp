/*
 * Keeps the users in a map keyed by user name and publishes them as list states. A full read
 * refills the map, while bus events patch it and then publish the result. Both paths number their
 * states through the same counter.
 */
#include "get_users_cubit.h"

#include "core/detach.h"
#include "core/event_listeners.h"

namespace orbilume::application {

using domain::User;

GetUsersCubit::GetUsersCubit(std::shared_ptr<domain::UserRepository> repository,
                             const core::EventBus &bus)
    : StateHolder(GetUsersState{})
    , m_repository(std::move(repository))
{
    const auto alive = lifetime().token();
    auto updates = bus.on<UpdateState<User>>();
    listeners().addDisposer(
        [subscription = std::make_shared<core::Subscription>(
             updates.listen([this, alive](const std::shared_ptr<const UpdateState<User>> &update) {
                 // The token is checked before the holder is touched, since the callback captures
                 // it as a plain pointer.
                 if (alive) {
                     core::detach(handleUpdate(update), QStringLiteral("User list update"));
                 }
             }))] { subscription->cancel(); });
}

void GetUsersCubit::publish(GetUsersState::Kind kind, core::OrderedSet<User> users,
                            std::optional<domain::DomainError> error)
{
    // The counter takes part in the state comparison: two loads of the same users end in emissions
    // 2 and 4, which differ.
    emit(GetUsersState{kind, std::move(users), error, ++m_emissions});
}

QCoro::Task<> GetUsersCubit::loadUsers()
{
    auto alive = lifetime().token();
    publish(GetUsersState::Kind::loading);
    try {
        auto repository = m_repository;
        auto reading = repository->findAll();
        const core::OrderedSet<User> users = co_await reading;
        alive.ensure();
        m_usersByName.clear();
        for (const User &user : users) {
            m_usersByName.set(user.username().text(), user);
        }
        publish(GetUsersState::Kind::loaded, users);
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publish(GetUsersState::Kind::failure, {}, error.error);
    }
}

QCoro::Task<> GetUsersCubit::handleUpdate(std::shared_ptr<const UpdateState<User>> update)
{
    auto alive = lifetime().token();
    // The guard lives until the coroutine ends, so a reload after a failure also finishes before
    // the next event is handled. loadUsers takes no lock itself and can therefore be awaited from
    // here.
    auto locking = m_mutex.lock();
    auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    if (const auto *inProgress = dynamic_cast<const UpdateInProgress<User> *>(update.get())) {
        for (const User &user : inProgress->updatingData) {
            m_usersByName.remove(user.username().text());
        }
    } else if (const auto *finished = dynamic_cast<const UpdateFinished<User> *>(update.get())) {
        // A finished deletion carries no users: the deleted one already left the map while in
        // progress and simply isn't put back.
        for (const User &user : finished->updatedData) {
            m_usersByName.set(user.username().text(), user);
        }
        core::OrderedSet<User> users;
        for (const auto &[name, user] : m_usersByName) {
            users.insert(user);
        }
        publish(GetUsersState::Kind::loaded, std::move(users));
    } else if (dynamic_cast<const UpdateFailure<User> *>(update.get()) != nullptr) {
        // The failed update's users were already taken out of the map, so only a fresh read brings
        // back those that still exist.
        auto loading = loadUsers();
        co_await loading;
    }
}

} // namespace orbilume::application
