/*
 * Draws the random verifier and state of a sign-in and derives the challenge that belongs to a
 * verifier. Both texts come from the same loop and differ only in length.
 */
#include "pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orbilume::infrastructure::pkce {

namespace {

QString randomUnreservedText(QRandomGenerator &random, int length)
{
    // Leaves out the array's closing null: 67 - 1 = 66.
    constexpr int alphabetSize = int(sizeof(kVerifierAlphabet)) - 1;
    QString text;
    text.reserve(length);
    // Bytes from 198 (3 * 66) on are drawn again, so that every character
    // has the same chance.
    constexpr int limit = 256 / alphabetSize * alphabetSize;
    while (text.size() < length) {
        const int byte = int(random.generate() & 0xFF);
        // Byte 197 gives index 65, the "~"; 198 would start again at index 0 and favour the first
        // characters, so it adds nothing and the loop goes round once more.
        if (byte < limit) {
            text.append(QLatin1Char(kVerifierAlphabet[byte % alphabetSize]));
        }
    }
    return text;
}

} // namespace

QString makeCodeVerifier(QRandomGenerator &random)
{
    return randomUnreservedText(random, kVerifierLength);
}

QString makeState(QRandomGenerator &random)
{
    return randomUnreservedText(random, kStateLength);
}

QString codeChallenge(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace orbilume::infrastructure::pkce
