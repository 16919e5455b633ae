#include "pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orbilume::infrastructure::pkce {

QString makeCodeVerifier(QRandomGenerator &random)
{
    constexpr int alphabetSize = int(sizeof(kVerifierAlphabet)) - 1;
    QString verifier;
    verifier.reserve(kVerifierLength);
    // Bytes from 198 (3 * 66) on are drawn again, so that every character
    // has the same chance.
    constexpr int limit = 256 / alphabetSize * alphabetSize;
    while (verifier.size() < kVerifierLength) {
        const int byte = int(random.generate() & 0xFF);
        if (byte < limit) {
            verifier.append(QLatin1Char(kVerifierAlphabet[byte % alphabetSize]));
        }
    }
    return verifier;
}

QString codeChallenge(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace orbilume::infrastructure::pkce
