#pragma once

#include "credentials.h"

#include <QString>

#include <optional>

namespace orbilume::domain {

/// `admin` is the gateway's super user; every other user is a `controller`.
enum class UserRole
{
    admin,
    controller,
};

/// "UserRole.<member>".
QString toString(UserRole role);

/// A gateway user. Users read from the gateway carry no password; the login
/// attaches the entered one to the logged-in user.
class User
{
public:
    User(Username username, std::optional<Password> password, UserRole role);

    const Username &username() const { return m_username; }
    const std::optional<Password> &password() const { return m_password; }
    UserRole role() const { return m_role; }

    User copyWith(std::optional<Password> password) const;

    /// Names the user and role; the password is shown only as "***" so
    /// that the text may reach a log.
    QString toString() const;

    bool operator==(const User &) const = default;

private:
    Username m_username;
    std::optional<Password> m_password;
    UserRole m_role;
};

size_t qHash(const User &user, size_t seed = 0);

} // namespace orbilume::domain
