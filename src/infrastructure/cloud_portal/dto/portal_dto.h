#pragma once

// The cloud portal's JSON answers: the token renewal, the user status and
// the firmware version.

#include "infrastructure/rest_api/dto/dto_support.h"

#include <QString>

#include <optional>

namespace orbilume::infrastructure::dto {

/// The token renewal's answer. Only "access_token" is used; the text form
/// masks it.
class RestToken
{
#define ORBILUME_REST_TOKEN_FIELDS(X)                                                              \
    X(QString, accessToken, "access_token", Secret)                                                \
    X(QString, tokenType, "token_type", Required)                                                  \
    X(qint64, expires, "expires", Required)                                                        \
    X(qint64, expiresIn, "expires_in", Required)
    ORBILUME_DTO(RestToken, "RestToken", ORBILUME_REST_TOKEN_FIELDS)
#undef ORBILUME_REST_TOKEN_FIELDS
};

/// The user signed in to the portal, inside the user status.
class QvOneUser
{
#define ORBILUME_QV_ONE_USER_FIELDS(X)                                                             \
    X(QString, firstname, "firstname", Required)                                                   \
    X(QString, lastname, "lastname", Required)                                                     \
    X(QString, username, "username", Required)                                                     \
    X(QString, email, "email", Required)
    ORBILUME_DTO(QvOneUser, "User", ORBILUME_QV_ONE_USER_FIELDS)
#undef ORBILUME_QV_ONE_USER_FIELDS
};

/// The answer of the user-status request.
class RestUserStatus
{
#define ORBILUME_REST_USER_STATUS_FIELDS(X)                                                        \
    X(QString, status, "status", Required)                                                         \
    X(std::optional<QvOneUser>, user, "user", Optional)
    ORBILUME_DTO(RestUserStatus, "RestUserStatus", ORBILUME_REST_USER_STATUS_FIELDS)
#undef ORBILUME_REST_USER_STATUS_FIELDS
};

/// The newest firmware version of an edition. The portal answers with a
/// bare JSON text (or null), not an object; the object form {"version"} is
/// what it writes.
struct RestFirmwareVersion
{
    std::optional<QString> version;

    /// Reads the bare answer: a text or null; anything else fails.
    static RestFirmwareVersion fromAnswer(const Json &json);
    /// {"version": ...} when there is a version, else {}.
    Json toJson() const;
    QString toString() const;
    bool operator==(const RestFirmwareVersion &) const = default;
};

} // namespace orbilume::infrastructure::dto
