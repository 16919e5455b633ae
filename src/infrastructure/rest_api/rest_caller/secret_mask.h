#pragma once

#include <QString>

namespace orbilume::infrastructure {

/// The text shown in logs in place of a secret.
inline constexpr auto kSecretMask = "********";

/// `body` with the text value of every JSON member whose name marks a secret
/// (passwords, Wi-Fi keys and pass phrases, tokens) replaced by `kSecretMask`.
/// Works on any text, also on JSON that does not decode, so that nothing
/// that reaches a log carries a secret in the clear.
QString maskSecrets(const QString &body);

} // namespace orbilume::infrastructure
