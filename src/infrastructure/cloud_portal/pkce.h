#pragma once

#include <QString>

class QRandomGenerator;

namespace orbilume::infrastructure::pkce {

/// The 66 characters a code verifier is drawn from: "A" to "Z", "a" to "z",
/// "0" to "9", "-", ".", "_" and "~".
inline constexpr char kVerifierAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
inline constexpr int kVerifierLength = 128;
/// About 190 bits: a state no other page can guess.
inline constexpr int kStateLength = 32;

/// A fresh code verifier: 128 characters of the alphabet, each drawn
/// uniformly from `random` (the system's cryptographically secure generator
/// in the program).
QString makeCodeVerifier(QRandomGenerator &random);
/// A fresh "state" value of the authorization request, drawn as a verifier is.
QString makeState(QRandomGenerator &random);

/// The "S256" code challenge of a verifier: the SHA-256 digest of its ASCII
/// bytes in base64url without padding.
QString codeChallenge(const QString &verifier);

} // namespace orbilume::infrastructure::pkce
