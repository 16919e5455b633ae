#pragma once

#include "get_users_state.h"

#include "application/utils/update_state.h"
#include "core/async_mutex.h"
#include "core/event_bus.h"
#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/orbilume_system/user_repository.h"

#include <memory>

namespace orbilume::application {

/// The gateway's user list. It follows every user change made anywhere
/// through the event bus: users in progress leave the list quietly, finished
/// ones come back (a re-created user at the end), a failure reloads the list.
/// The bus events are handled one at a time, in arrival order.
class GetUsersCubit : public core::StateHolder<GetUsersState>
{
public:
    GetUsersCubit(std::shared_ptr<domain::UserRepository> repository, const core::EventBus &bus);

    QCoro::Task<> loadUsers();

private:
    QCoro::Task<> handleUpdate(std::shared_ptr<const UpdateState<domain::User>> update);
    void publish(GetUsersState::Kind kind, core::OrderedSet<domain::User> users = {},
                 std::optional<domain::DomainError> error = std::nullopt);

    std::shared_ptr<domain::UserRepository> m_repository;
    core::OrderedMap<QString, domain::User> m_usersByName;
    core::AsyncMutex m_mutex;
    quint64 m_emissions = 0;
};

} // namespace orbilume::application
