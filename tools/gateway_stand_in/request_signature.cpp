/*
 * Finds out who signed a raw request by recomputing the keyed hash over target and body. The
 * target is cut at its last "hmac=", the user is read from the part before it, the caller's lookup
 * supplies the password, and the computed hex text is compared with the received one. Cutting and
 * hashing work on the still encoded bytes, since decoding them first would change the hashed text.
 */
#include "request_signature.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace orbilume::tools {

namespace {

QString signingUser(const QByteArray &signedTarget)
{
    QString user;
    const qsizetype queryAt = signedTarget.indexOf('?');
    if (queryAt >= 0) {
        for (const QByteArray &parameter : signedTarget.mid(queryAt + 1).split('&')) {
            if (parameter.startsWith("username=")) {
                user = QUrl::fromPercentEncoding(parameter.mid(9));
            }
        }
    }
    return user;
}

/// Compares every byte so that the time taken tells nothing about the key.
bool sameInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    int difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= a[i] ^ b[i];
    }
    return difference == 0;
}

} // namespace

std::optional<QString> verifiedSigner(const QByteArray &rawTarget, const QByteArray &body,
                                      const PasswordLookup &passwordOf)
{
    const QByteArray target = rawTarget.startsWith('/') ? rawTarget.mid(1) : rawTarget;
    const qsizetype hmacAt = target.lastIndexOf("hmac=");
    // Below 1 covers both a missing "hmac=" (-1) and one at the very start, and keeps the index
    // hmacAt - 1 valid.
    if (hmacAt < 1 || (target[hmacAt - 1] != '&' && target[hmacAt - 1] != '?')) {
        return std::nullopt;
    }
    // For "rest?username=a&hmac=0f" the signature is "0f" and the hashed target is
    // "rest?username=a".
    const QByteArray signature = target.mid(hmacAt + 5);
    const QByteArray signedTarget = target.left(hmacAt - 1);
    const QString user = signingUser(signedTarget);
    const std::optional<QString> password = passwordOf(user);
    if (!password) {
        return std::nullopt;
    }
    const QByteArray expected =
        QMessageAuthenticationCode::hash(signedTarget + body, password->toUtf8(),
                                         QCryptographicHash::Sha1)
            .toHex();
    if (!sameInConstantTime(signature, expected)) {
        return std::nullopt;
    }
    return user;
}

} // namespace orbilume::tools
