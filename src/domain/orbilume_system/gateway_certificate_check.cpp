/*
 * Formats a certificate's SHA-256 digest as readable text for comparison.
 */
#include "gateway_certificate_check.h"

namespace orbilume::domain {

QString GatewayCertificate::fingerprint() const
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

} // namespace orbilume::domain
