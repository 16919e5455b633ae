/*
 * Implements the gateway user value: its construction, a copy with another password, a text form
 * that masks the password, and a hash over name and role.
 */
#include "user.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString toString(UserRole role)
{
    return role == UserRole::admin ? QStringLiteral("UserRole.admin")
                                   : QStringLiteral("UserRole.controller");
}

User::User(Username username, std::optional<Password> password, UserRole role)
    : m_username(std::move(username))
    , m_password(std::move(password))
    , m_role(role)
{}

// Replaces the password outright: std::nullopt gives a user without a password instead of keeping
// the present one. Name and role carry over unchanged.
User User::copyWith(std::optional<Password> password) const
{
    return User(m_username, std::move(password), m_role);
}

QString User::toString() const
{
    return detail::TextForm(QStringLiteral("User"))
        .field("username", m_username.text())
        .field("password", m_password ? QStringLiteral("***") : QStringLiteral("null"))
        .field("role", m_role)
        .text();
}

size_t qHash(const User &user, size_t seed)
{
    // The password is left out: hashing it would add nothing to equal users.
    return detail::hashFields(seed, user.username(), user.role());
}

} // namespace orbilume::domain
