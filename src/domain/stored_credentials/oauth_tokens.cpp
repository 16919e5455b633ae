/*
 * Builds a text form that masks both tokens and a hash over their real values; a missing refresh
 * token stays missing instead of being masked.
 */
#include "oauth_tokens.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString OAuthTokens::toString() const
{
    return detail::TextForm(QStringLiteral("OAuthTokens"))
        .field("accessToken", detail::maskedText(accessToken))
        .field("refreshToken",
               refreshToken ? std::optional(detail::maskedText(*refreshToken)) : std::nullopt)
        .text();
}

size_t qHash(const OAuthTokens &tokens, size_t seed)
{
    return detail::hashFields(seed, tokens.accessToken, tokens.refreshToken);
}

} // namespace orbilume::domain
