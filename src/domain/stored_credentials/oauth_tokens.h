#pragma once

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The cloud portal's tokens, kept in the secure store. The text form
/// masks both tokens.
struct OAuthTokens
{
    QString accessToken;
    std::optional<QString> refreshToken = std::nullopt;

    /// "OAuthTokens(accessToken: ***, refreshToken: ***)" ("null" for no
    /// refresh token).
    QString toString() const;
    bool operator==(const OAuthTokens &) const = default;
};

size_t qHash(const OAuthTokens &tokens, size_t seed = 0);

} // namespace orbilume::domain
