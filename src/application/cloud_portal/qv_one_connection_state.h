#pragma once

#include "domain/stored_credentials/qv_one_user_details.h"

#include <optional>

namespace orbilume::application {

/// The sign-in to the cloud portal as the connection page's menu shows it.
/// `isOnline` and `userDetails` belong to `loggedIn`: whether the portal
/// accepted the client at the last check, and the user once known.
struct QvOneConnectionState
{
    enum class Kind
    {
        loggedOut,
        loggingIn,
        loggedIn,
        loggingOut,
        error,
        reLoginNecessary,
    };

    Kind kind = Kind::loggedOut;
    bool isOnline = false;
    std::optional<domain::QvOneUserDetails> userDetails = std::nullopt;

    static QvOneConnectionState of(Kind kind) { return {kind}; }
    static QvOneConnectionState loggedIn(bool isOnline,
                                         std::optional<domain::QvOneUserDetails> details)
    {
        return {Kind::loggedIn, isOnline, std::move(details)};
    }
    bool operator==(const QvOneConnectionState &) const = default;
};

} // namespace orbilume::application
