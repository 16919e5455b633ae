#pragma once

#include <QString>

namespace orbilume::domain {

/// A remembered gateway login, kept in the secure store. Its text form
/// never shows the password.
struct UserCredentials
{
    QString username;
    QString password;

    /// "UserCredentials(username: <name>, password: ***)".
    QString toString() const;
    bool operator==(const UserCredentials &) const = default;
};

} // namespace orbilume::domain
