#include "secret_mask.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace orbilume::infrastructure {

namespace {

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

/// The character a one-letter escape stands for: \b \f \n \r \t are
/// control characters, everything else (\" \\ \/, and letters JSON does not
/// know) is the character itself.
QChar escapedCharacter(QChar letter)
{
    switch (letter.unicode()) {
    case u'b': return u'\b';
    case u'f': return u'\f';
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u't': return u'\t';
    default: return letter;
    }
}

/// The text of a string token without its quotes and with its escapes
/// resolved, so that "pass\u0077ord" reads as the name it stands for and
/// "\token" as a tab followed by "oken". A surrogate pair written as two
/// \u escapes becomes the two UTF-16 units of its character. A \u escape
/// without four hexadecimal digits reads as its letters.
QString unescaped(QStringView token)
{
    const QStringView inner = token.mid(
        1, token.endsWith(u'"') && token.size() > 1 ? token.size() - 2 : token.size() - 1);
    QString text;
    text.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'\\' || i + 1 >= inner.size()) {
            text += inner[i];
            continue;
        }
        const QChar escaped = inner[++i];
        if (escaped == u'u' && i + 4 < inner.size()) {
            bool ok = false;
            const ushort unit = inner.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                text += QChar(unit);
                i += 4;
                continue;
            }
        }
        text += escapedCharacter(escaped);
    }
    return text;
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

bool isStructural(QChar c)
{
    return c == u'"' || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':'
           || c.isSpace();
}

/// The index just past the bare token (number, true, false, null, or any
/// other unquoted word) that starts at `start`.
qsizetype bareTokenEnd(const QString &text, qsizetype start)
{
    qsizetype i = start;
    while (i < text.size() && !isStructural(text[i])) {
        ++i;
    }
    return i;
}

} // namespace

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

QString maskSecrets(const QString &body)
{
    const QString mask = u'"' + QLatin1String(kSecretMask) + u'"';
    QString masked;
    masked.reserve(body.size());
    // The nesting depth; a stray closing bracket never takes it below zero.
    int depth = 0;
    // While set, every value nested deeper than this depth is a secret.
    int secretDepth = -1;
    // The member just read is a secret; its value comes next.
    bool secretValueNext = false;
    for (qsizetype i = 0; i < body.size();) {
        const QChar c = body[i];
        if (c == u'"') {
            const qsizetype end = stringEnd(body, i);
            const QStringView token = QStringView(body).mid(i, end - i);
            // What follows a secret's name is its value, even before a colon.
            if (!secretValueNext && isFollowedByColon(body, end)) {
                masked += token;
                secretValueNext = secretDepth < 0 && isSecretName(unescaped(token));
            } else {
                masked += secretValueNext || secretDepth >= 0 ? QStringView(mask) : token;
                secretValueNext = false;
            }
            i = end;
            continue;
        }
        if (!isStructural(c)) {
            // A number, true, false or null: under a secret it becomes the
            // mask text, which keeps the JSON valid.
            const qsizetype end = bareTokenEnd(body, i);
            masked += secretValueNext || secretDepth >= 0 ? QStringView(mask)
                                                          : QStringView(body).mid(i, end - i);
            secretValueNext = false;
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
            depth = std::max(depth - 1, 0);
            if (depth <= secretDepth) {
                secretDepth = -1;
            }
        } else if (c == u',') {
            // A secret member without a value.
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
