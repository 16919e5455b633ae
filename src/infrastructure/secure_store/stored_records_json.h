#pragma once

#include "domain/stored_credentials/ip_auto_complete_options.h"
#include "domain/stored_credentials/oauth_tokens.h"
#include "domain/stored_credentials/qv_one_user_details.h"
#include "domain/stored_credentials/user_credentials.h"

#include <QString>

#include <optional>

namespace orbilume::infrastructure {

// The JSON texts of the records kept in the secure store and the
// preferences. Readers throw `dto::JsonTypeError` for unusable text; their
// messages never quote the text, since it may hold a secret.

QString toJsonText(const domain::UserCredentials &credentials);
/// Nothing when "username" or "password" is missing or no text.
std::optional<domain::UserCredentials> userCredentialsFromJsonText(const QString &text);

/// "refreshToken" is written only when present.
QString toJsonText(const domain::OAuthTokens &tokens);
/// "accessToken" must be a text; a missing or null "refreshToken" reads as none.
domain::OAuthTokens oauthTokensFromJsonText(const QString &text);

QString toJsonText(const domain::QvOneUserDetails &details);
/// All three texts are required.
domain::QvOneUserDetails qvOneUserDetailsFromJsonText(const QString &text);

QString toJsonText(const domain::IpAutoCompleteOptions &options);
/// A missing or null "options" reads as the empty list; every element must
/// be a text.
domain::IpAutoCompleteOptions ipAutoCompleteOptionsFromJsonText(const QString &text);

} // namespace orbilume::infrastructure
