#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <variant>

namespace orbilume::tools {

/// The one client the portal knows: its identifier, its secret and the
/// redirect address registered for it.
struct PortalClient
{
    QString id;
    QString secret;
    QString redirectUri = QStringLiteral("orbilume://app/authorized");
};

/// Who an access token was issued for.
enum class TokenAudience
{
    /// The portal itself (user status, firmware, token exchange).
    portal,
    /// The monitoring cloud, exchanged for a portal token.
    monitoring,
};

/// The authorization server's state: authorization codes with their PKCE
/// challenges (each redeemable once), and the access and refresh tokens it
/// issued. Works on texts only; the routes turn them into answers.
class OAuthAuthority
{
public:
    /// Why a token request was refused: the OAuth error code and its text.
    struct Refusal
    {
        QByteArray error;
        QString description;
    };
    /// A token answer's fields.
    struct Issued
    {
        QString accessToken;
        std::optional<QString> refreshToken;
        qint64 expiresIn = 0;
        QDateTime expires;
    };

    explicit OAuthAuthority(PortalClient client);

    const PortalClient &client() const { return m_client; }
    void setAccessTokenLifetime(qint64 seconds) { m_lifetime = seconds; }

    /// A code for an authorization request, or the refusal (unknown client,
    /// another redirect address, no S256 challenge).
    std::variant<QString, Refusal> authorize(const QString &clientId, const QString &redirectUri,
                                             const QString &responseType, const QString &challenge,
                                             const QString &challengeMethod);
    /// Whether the client authenticated itself (the secret compared in constant time).
    bool authenticates(const QString &clientId, const QString &secret) const;
    /// Redeems `code`: once only, with the redirect address of its request and
    /// the verifier whose S256 digest is its challenge. A second use revokes
    /// what the first one issued.
    std::variant<Issued, Refusal> redeem(const QString &code, const QString &redirectUri,
                                         const QString &verifier);
    /// A new access token for a refresh token it issued.
    std::variant<Issued, Refusal> refresh(const QString &refreshToken);
    /// A monitoring-cloud token in exchange for a valid portal token.
    std::optional<Issued> exchange(const QString &portalToken);

    /// Whether `token` is a valid, unexpired access token for `audience`.
    bool accepts(const QString &token, TokenAudience audience) const;
    /// Ends the access token and the refresh token of its sign-in.
    void revoke(const QString &accessToken);
    /// Every access token issued so far is refused from now on.
    void expireAccessTokens();
    /// Every refresh token is refused from now on.
    void revokeRefreshTokens();

    /// The S256 challenge of `verifier`: its SHA-256 digest, base64url without padding.
    static QString challengeOf(const QString &verifier);

private:
    struct PendingCode
    {
        QString redirectUri;
        QString challenge;
        QDateTime expires;
        bool redeemed = false;
        /// What its redemption issued, revoked when the code comes again.
        QString accessToken;
    };
    struct AccessToken
    {
        TokenAudience audience;
        QDateTime expires;
        QString refreshToken;
    };

    Issued issue(TokenAudience audience, bool withRefreshToken);

    PortalClient m_client;
    qint64 m_lifetime = 3600;
    std::map<QString, PendingCode> m_codes;
    std::map<QString, AccessToken> m_accessTokens;
    std::map<QString, bool> m_refreshTokens;
};

} // namespace orbilume::tools
