#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace orbilume::tools {

/// The password a user signs with, or nothing for an unknown user.
using PasswordLookup = std::function<std::optional<QString>(const QString &user)>;

/// Checks the signature of a request: "hmac" (the last query parameter) must
/// be the hex HMAC-SHA1 of everything before it in the raw target (without
/// the leading "/" and the separator before "hmac") followed by the raw body,
/// keyed with the password of the user named by "username". Returns that
/// user, or nothing when the signature is missing or wrong.
std::optional<QString> verifiedSigner(const QByteArray &rawTarget, const QByteArray &body,
                                      const PasswordLookup &passwordOf);

} // namespace orbilume::tools
