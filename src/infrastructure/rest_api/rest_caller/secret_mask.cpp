#include "secret_mask.h"

#include <QStringView>

#include <array>

namespace orbilume::infrastructure {

namespace {

bool isSecretName(QStringView name)
{
    static constexpr std::array<const char16_t *, 7> kWords{
        u"password", u"passwd", u"passphrase", u"psk", u"key", u"secret", u"token"};
    for (const char16_t *word : kWords) {
        if (name.contains(QStringView(word), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

/// The index just past the string token that starts with the quote at
/// `start`; the end of the text for an unterminated string.
qsizetype stringEnd(const QString &text, qsizetype start)
{
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'"') {
            return i + 1;
        }
    }
    return text.size();
}

bool isFollowedByColon(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!text[i].isSpace()) {
            return text[i] == u':';
        }
    }
    return false;
}

} // namespace

QString maskSecrets(const QString &body)
{
    const QString mask = u'"' + QLatin1String(kSecretMask) + u'"';
    QString masked;
    masked.reserve(body.size());
    int depth = 0;
    // While set, every text value nested deeper than this depth is a secret.
    int secretDepth = -1;
    // The member just read is a secret; its value comes next.
    bool secretValueNext = false;
    for (qsizetype i = 0; i < body.size();) {
        const QChar c = body[i];
        if (c == u'"') {
            const qsizetype end = stringEnd(body, i);
            const QStringView token = QStringView(body).mid(i, end - i);
            if (isFollowedByColon(body, end)) {
                masked += token;
                secretValueNext = secretDepth < 0 && isSecretName(token);
            } else {
                masked += secretValueNext || secretDepth >= 0 ? QStringView(mask) : token;
                secretValueNext = false;
            }
            i = end;
            continue;
        }
        if (c == u'{' || c == u'[') {
            if (secretValueNext) {
                secretDepth = depth;
                secretValueNext = false;
            }
            ++depth;
        } else if (c == u'}' || c == u']') {
            --depth;
            if (depth <= secretDepth) {
                secretDepth = -1;
            }
        } else if (c == u',') {
            // A secret member whose value was no text, object or list.
            secretValueNext = false;
        }
        masked += c;
        ++i;
    }
    return masked;
}

QString maskSignature(const QString &url)
{
    static const QString kParameter = QStringLiteral("hmac=");
    QString masked = url;
    for (qsizetype at = masked.indexOf(kParameter); at >= 0;
         at = masked.indexOf(kParameter, at + 1)) {
        if (at > 0 && masked[at - 1] != u'?' && masked[at - 1] != u'&') {
            continue;
        }
        const qsizetype start = at + kParameter.size();
        qsizetype end = masked.indexOf(u'&', start);
        if (end < 0) {
            end = masked.size();
        }
        masked.replace(start, end - start, QLatin1String(kSecretMask));
    }
    return masked;
}

} // namespace orbilume::infrastructure
