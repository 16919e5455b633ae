#pragma once

// The session flag ("rest/system/session"), the body of a refused login and
// the gateway's user accounts ("rest/system/users").

#include "dto_support.h"

namespace orbilume::infrastructure::dto {

class SessionDto
{
#define ORBILUME_SESSION_DTO_FIELDS(X) X(bool, persistentSaving, "persistentSaving", Required)
    ORBILUME_DTO(SessionDto, "SessionDto", ORBILUME_SESSION_DTO_FIELDS)
#undef ORBILUME_SESSION_DTO_FIELDS
};

/// The body of a 401 or 403 answer to the login request.
class AuthFailure
{
#define ORBILUME_AUTH_FAILURE_FIELDS(X)                                                            \
    X(std::optional<qint64>, authFailureCount, "authFailureCount", Optional)                       \
    X(std::optional<qint64>, nextAuthInSecs, "nextAuthInSecs", Optional)
    ORBILUME_DTO(AuthFailure, "AuthFailure", ORBILUME_AUTH_FAILURE_FIELDS)
#undef ORBILUME_AUTH_FAILURE_FIELDS
};

/// A user account of the gateway (not the domain's user).
class User
{
#define ORBILUME_USER_FIELDS(X)                                                                    \
    X(QString, name, "username", Required)                                                         \
    X(bool, isSuperUser, "superUser", Default, false)                                              \
    X(QList<QString>, accessList, "accessList", Default)
    ORBILUME_DTO(User, "User", ORBILUME_USER_FIELDS)
#undef ORBILUME_USER_FIELDS
};

class UserList
{
#define ORBILUME_USER_LIST_FIELDS(X)                                                               \
    X(User, adminUser, "superUser", Required)                                                      \
    X(QList<User>, users, "users", Required)
    ORBILUME_DTO(UserList, "UserList", ORBILUME_USER_LIST_FIELDS)
#undef ORBILUME_USER_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
