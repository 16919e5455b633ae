#pragma once

#include <QString>
#include <QStringView>

namespace orbilume::infrastructure {

/// The text shown in logs in place of a secret.
inline constexpr auto kSecretMask = "********";

/// Whether a member of this name (its escapes resolved) holds a secret.
bool isSecretName(QStringView name);

/// `body` with every value that belongs to a JSON member whose name
/// marks a secret (passwords, Wi-Fi keys and pass phrases, tokens) replaced by
/// `kSecretMask` as a JSON text, whatever its type (text, number, boolean or null).
/// When such a member holds an object or a list, every value inside it is
/// masked, so that {"password": {"old": .., "new": ..}}
/// shows neither password. Works on any text, also on JSON that does not
/// decode, so that nothing that reaches a log carries a secret in the clear;
/// everything else, layout included, stays as it was.
QString maskSecrets(const QString &body);

/// `url` with the value of its "hmac" parameter replaced by `kSecretMask`: a
/// logged signed URL of a request without body could be sent again as it is.
QString maskSignature(const QString &url);

} // namespace orbilume::infrastructure
