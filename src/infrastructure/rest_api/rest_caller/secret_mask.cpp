#include "secret_mask.h"

#include <QRegularExpression>

namespace orbilume::infrastructure {

QString maskSecrets(const QString &body)
{
    // A member name containing one of the words, then a JSON string value
    // (escaped quotes included).
    static const QRegularExpression secretMember(
        QStringLiteral(R"re(("[^"]*(?:password|passwd|passphrase|psk|key|secret|token)[^"]*"\s*:\s*)"(?:[^"\\]|\\.)*")re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = body;
    masked.replace(secretMember, QStringLiteral("\\1\"") + QLatin1String(kSecretMask)
                                     + QStringLiteral("\""));
    return masked;
}

} // namespace orbilume::infrastructure
