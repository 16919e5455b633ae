#pragma once

#include "application/utils/update_state_holder.h"
#include "core/clock.h"
#include "domain/orbilume_system/user_repository.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// Creates and deletes gateway users and changes passwords, one action at a
/// time (an action while another runs is ignored). Every state also goes to
/// the event bus, which is how the user list follows the changes.
class UserManagementCubit : public UpdateStateHolder<domain::User>
{
public:
    /// How long a created or deleted user stays in progress, so the list
    /// does not flicker.
    static constexpr core::Milliseconds kSettleDelay{300};

    UserManagementCubit(std::shared_ptr<domain::UserRepository> repository, core::EventBus &bus,
                        core::Clock &clock);

    /// Creates a controller. An invalid name or password raises `InputError`
    /// before anything is emitted.
    QCoro::Task<> createUser(QString username, QString password);
    QCoro::Task<> deleteUser(domain::User user);
    /// An invalid new password raises `InputError` before anything is
    /// emitted; the old one is passed on as typed.
    QCoro::Task<> changePassword(domain::User user, QString newPassword,
                                 std::optional<QString> oldPassword);

private:
    std::shared_ptr<domain::UserRepository> m_repository;
    core::Clock &m_clock;
};

} // namespace orbilume::application
