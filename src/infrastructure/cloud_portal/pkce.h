#pragma once

#include <QString>

class QRandomGenerator;

namespace orbilume::infrastructure::pkce {

/// The 66 characters a code verifier is drawn from: "A" to "Z", "a" to "z",
/// "0" to "9", "-", ".", "_" and "~".
inline constexpr char kVerifierAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
inline constexpr int kVerifierLength = 128;

/// A fresh code verifier: 128 characters of the alphabet, each drawn
/// uniformly from `random` (the system's cryptographically secure generator
/// in the program).
QString makeCodeVerifier(QRandomGenerator &random);

/// The "S256" code challenge of a verifier: the SHA-256 digest of its ASCII
/// bytes in base64url without padding.
QString codeChallenge(const QString &verifier);

} // namespace orbilume::infrastructure::pkce
