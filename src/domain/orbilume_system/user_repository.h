#pragma once

#include "user.h"

#include "core/ordered_set.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// The gateway's user accounts (implemented on the gateway's system API).
class UserRepository
{
public:
    virtual ~UserRepository() = default;

    virtual QCoro::Task<core::OrderedSet<User>> findAll() = 0;
    virtual QCoro::Task<std::optional<User>> findByName(Username username) = 0;
    /// Creates the user and answers it as read back from the gateway.
    virtual QCoro::Task<User> create(User user, Password password) = 0;
    /// Refuses users with role `admin` with `DomainErrorException(unsupported)`
    /// (`delete` is a C++ keyword).
    virtual QCoro::Task<> delete_(User user) = 0;
    /// With the old password the gateway checks it (a wrong one fails with
    /// `DomainErrorException(insufficientRights)`); without it the user is
    /// deleted and created again with the new password.
    virtual QCoro::Task<User> updatePassword(User user, Password newPassword,
                                             std::optional<Password> oldPassword) = 0;
};

} // namespace orbilume::domain
