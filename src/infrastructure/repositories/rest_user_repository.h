#pragma once

#include "core/lifetime.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/user_repository.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's user accounts on "rest/system/users". The list shows the
/// administrator first and never the internal user "masterslave". A password
/// change without the old password deletes and re-creates the user; with it
/// the gateway checks the old one, and the session signs with the new one
/// when it is the session's own user.
class RestUserRepository final : public domain::UserRepository
{
public:
    RestUserRepository(std::shared_ptr<ISystemRestApi> systemApi,
                       std::shared_ptr<domain::OrbilumeConnectionAdapter> connection);

    QCoro::Task<core::OrderedSet<domain::User>> findAll() override;
    QCoro::Task<std::optional<domain::User>> findByName(domain::Username username) override;
    QCoro::Task<domain::User> create(domain::User user, domain::Password password) override;
    QCoro::Task<> delete_(domain::User user) override;
    QCoro::Task<domain::User> updatePassword(domain::User user, domain::Password newPassword,
                                             std::optional<domain::Password> oldPassword) override;

    /// `InputError` for a name that is not a valid user name.
    static domain::User toDomain(const dto::User &user);

private:
    QCoro::Task<domain::User> recreate(domain::User user, domain::Password newPassword);
    QCoro::Task<> changePassword(domain::User user, domain::Password newPassword,
                                 domain::Password oldPassword);

    std::shared_ptr<ISystemRestApi> m_systemApi;
    std::shared_ptr<domain::OrbilumeConnectionAdapter> m_connection;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
