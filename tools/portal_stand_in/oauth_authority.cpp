/*
 * Keeps the state of an OAuth authorization server in three maps: codes, access tokens and refresh
 * tokens. authorize() stores a code with its challenge, redeem() trades it for a portal token and
 * a refresh token, refresh() issues further portal tokens, and exchange() trades a portal token
 * for a monitoring one. All tokens are made in issue() and checked in accepts(). Nothing here
 * locks, so calls must not overlap.
 */
#include "oauth_authority.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

/// A fresh unguessable text of 32 random bytes, base64url without padding.
QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts in 32-bit words, so the 32 bytes are 8 words; the size must stay a multiple
    // of four or the last bytes would remain uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Collects the differences of all bytes instead of stopping at the first, so the time taken
    // does not tell how many leading bytes match. Only the length shows.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

/// RFC 7636 section 4.1: 43 to 128 unreserved characters.
bool isVerifier(const QString &text)
{
    static const QRegularExpression form(u"^[A-Za-z0-9._~-]{43,128}$"_s);
    return form.match(text).hasMatch();
}

OAuthAuthority::Refusal refusal(const char *error, const QString &description)
{
    return OAuthAuthority::Refusal{QByteArray(error), description};
}

} // namespace

OAuthAuthority::OAuthAuthority(PortalClient client)
    : m_client(std::move(client))
{}

QString OAuthAuthority::challengeOf(const QString &verifier)
{
    // The 256 bits of the digest make 43 characters of six bits each, the length authorize()
    // insists on.
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::variant<QString, OAuthAuthority::Refusal>
OAuthAuthority::authorize(const QString &clientId, const QString &redirectUri,
                          const QString &responseType, const QString &challenge,
                          const QString &challengeMethod)
{
    if (clientId != m_client.id) {
        return refusal("unauthorized_client", u"unknown client"_s);
    }
    if (redirectUri != m_client.redirectUri) {
        return refusal("invalid_request", u"redirect_uri is not registered"_s);
    }
    if (responseType != u"code"_s) {
        return refusal("unsupported_response_type", u"only the code flow"_s);
    }
    // base64url of 32 bytes without padding.
    if (challengeMethod != u"S256"_s || challenge.size() != 43) {
        return refusal("invalid_request", u"an S256 code challenge is required"_s);
    }
    const QString code = randomToken();
    // The code is good for ten minutes. The redirect address and the challenge are kept because
    // redeem() must compare them with what the token request brings.
    m_codes[code] = PendingCode{
        redirectUri, challenge, QDateTime::currentDateTimeUtc().addSecs(600), false, {}};
    return code;
}

bool OAuthAuthority::authenticates(const QString &clientId, const QString &secret) const
{
    // An empty configured secret matches nobody, so a client set up without one cannot sign in
    // with an empty text.
    return clientId == m_client.id && !m_client.secret.isEmpty()
           && equalInConstantTime(secret.toUtf8(), m_client.secret.toUtf8());
}

std::variant<OAuthAuthority::Issued, OAuthAuthority::Refusal>
OAuthAuthority::redeem(const QString &code, const QString &redirectUri, const QString &verifier)
{
    // Codes stay in the map after use; otherwise a second use would look like an unknown code and
    // could not revoke anything.
    const auto found = m_codes.find(code);
    if (found == m_codes.end()) {
        return refusal("invalid_grant", u"unknown authorization code"_s);
    }
    PendingCode &pending = found->second;
    if (pending.redeemed) {
        // RFC 6749 section 4.1.2: a code used twice revokes what it gave.
        revoke(pending.accessToken);
        return refusal("invalid_grant", u"the authorization code was used already"_s);
    }
    // Set before the checks below, so a failed attempt uses the code up as well. A retry then ends
    // in the branch above, where the still empty access token revokes nothing.
    pending.redeemed = true;
    if (pending.expires < QDateTime::currentDateTimeUtc()) {
        return refusal("invalid_grant", u"the authorization code has expired"_s);
    }
    if (redirectUri != pending.redirectUri) {
        return refusal("invalid_grant", u"redirect_uri differs from the authorization request"_s);
    }
    if (!isVerifier(verifier) || challengeOf(verifier) != pending.challenge) {
        return refusal("invalid_grant", u"the code verifier does not match the challenge"_s);
    }
    Issued issued = issue(TokenAudience::portal, true);
    // Remembered so that a second use of the code can find and revoke this sign-in.
    pending.accessToken = issued.accessToken;
    return issued;
}

std::variant<OAuthAuthority::Issued, OAuthAuthority::Refusal>
OAuthAuthority::refresh(const QString &refreshToken)
{
    const auto found = m_refreshTokens.find(refreshToken);
    // A revoked refresh token is still in the map with the value false and is refused like an
    // unknown one.
    if (refreshToken.isEmpty() || found == m_refreshTokens.end() || !found->second) {
        return refusal("invalid_grant", u"unknown refresh token"_s);
    }
    Issued issued = issue(TokenAudience::portal, false);
    // The refresh token is not replaced. Linking it to the new access token lets revoke() end
    // both.
    m_accessTokens[issued.accessToken].refreshToken = refreshToken;
    return issued;
}

std::optional<OAuthAuthority::Issued> OAuthAuthority::exchange(const QString &portalToken)
{
    if (!accepts(portalToken, TokenAudience::portal)) {
        return std::nullopt;
    }
    // The new token has no link to the portal token, so revoking the portal token later leaves it
    // valid.
    return issue(TokenAudience::monitoring, false);
}

bool OAuthAuthority::accepts(const QString &token, TokenAudience audience) const
{
    const auto found = m_accessTokens.find(token);
    // A token is refused from the very second of its expiry, so a lifetime of 0 gives tokens that
    // are never accepted.
    return !token.isEmpty() && found != m_accessTokens.end() && found->second.audience == audience
           && found->second.expires > QDateTime::currentDateTimeUtc();
}

void OAuthAuthority::revoke(const QString &accessToken)
{
    const auto found = m_accessTokens.find(accessToken);
    if (found == m_accessTokens.end()) {
        return;
    }
    if (const auto refresh = m_refreshTokens.find(found->second.refreshToken);
        refresh != m_refreshTokens.end()) {
        refresh->second = false;
    }
    // Erased last, because the lookup of the refresh token above still reads this entry.
    m_accessTokens.erase(found);
}

void OAuthAuthority::expireAccessTokens()
{
    // The refresh tokens stay valid, so a client can recover through refresh().
    m_accessTokens.clear();
}

void OAuthAuthority::revokeRefreshTokens()
{
    for (auto &[token, valid] : m_refreshTokens) {
        valid = false;
    }
}

OAuthAuthority::Issued OAuthAuthority::issue(TokenAudience audience, bool withRefreshToken)
{
    Issued issued;
    issued.accessToken = randomToken();
    issued.expiresIn = m_lifetime;
    issued.expires = QDateTime::currentDateTimeUtc().addSecs(m_lifetime);
    // The map entry is created here; without a refresh token its link stays empty until refresh()
    // sets it.
    AccessToken &stored = m_accessTokens[issued.accessToken];
    stored.audience = audience;
    stored.expires = issued.expires;
    if (withRefreshToken) {
        issued.refreshToken = randomToken();
        m_refreshTokens[*issued.refreshToken] = true;
        stored.refreshToken = *issued.refreshToken;
    }
    return issued;
}

} // namespace orbilume::tools
