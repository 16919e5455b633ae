#pragma once

#include "authorization_code_grant.h"
#include "oauth2_caller.h"
#include "rest_quenta_one_uri.h"

#include "core/completer.h"
#include "core/lifetime.h"

#include <QRandomGenerator>

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

class CloudStream;

/// Who the program is towards the portal: its client and its redirect address.
struct OAuth2ClientIdentity
{
    QString clientId;
    QString clientSecret;
    QString redirectUri;
};

/// The portal's one OAuth2 client, shared by every user of the portal: the
/// sign-in with an authorization code and PKCE, the client rebuilt from
/// stored tokens, authorized requests and streamed downloads. Requests that
/// start while stored tokens are being renewed wait for that renewal, so
/// that none goes out without a token.
class OAuth2RestCaller final : public OAuth2Caller
{
public:
    /// The answer size a download assumes when the portal announces none.
    static constexpr qint64 kAssumedDownloadBytes = 215000000;

    /// `random` draws the code verifiers; the system's secure generator
    /// unless a test passes its own.
    OAuth2RestCaller(RestQuentaOneUri uris, OAuth2ClientIdentity identity,
                     std::shared_ptr<CloudHttpClient> http, core::Clock &clock,
                     QRandomGenerator *random = QRandomGenerator::system());
    ~OAuth2RestCaller() override;

    /// What a redirect link carries back, its query read by name.
    struct SignInLink
    {
        QString code;
        QString state;
    };
    /// The code and state of `link`; none when it is not the redirect
    /// address with a "code" parameter.
    static std::optional<SignInLink> signInLinkOf(const QString &link, const QString &redirectUri);

    /// Whether `link` answers the pending sign-in: the redirect address with
    /// a code and the state of the last authorization address, whose grant
    /// still waits. Any other link (a stale one, one another page opened)
    /// is not for this sign-in and must not use up its grant.
    bool isPendingSignInLink(QString link) const override;

    QUrl getAuthorizationUri() override;
    QCoro::Task<> extractAuthCodeAndLogin(QString link) override;
    domain::OAuthTokens getAccessAndRefreshToken() override;
    QCoro::Task<> createClientWithoutTokens() override;
    QCoro::Task<> createClientWithTokens(domain::OAuthTokens tokens) override;
    QCoro::Task<> createClientWithExchangedToken(QString token) override;
    void deleteClient() override;
    QCoro::Task<QvResponse> request(RequestType type, QString address, QString body = {},
                                    Headers headers = {}) override;
    QCoro::Task<QvResponse> downloadFromEndPoint(QString address, QString filePath,
                                                 DownloadCallbacks callbacks) override;
    QCoro::Task<> cancelCurrentDownload() override;

private:
    struct Download;

    /// The client once no renewal runs; fails without one.
    QCoro::Task<std::shared_ptr<OAuth2Client>> currentClient();
    QCoro::Task<domain::OAuthTokens> renewAccessToken(domain::OAuthTokens tokens);
    std::shared_ptr<OAuth2Client> makeClient(OAuth2Credentials credentials) const;

    RestQuentaOneUri m_uris;
    OAuth2ClientIdentity m_identity;
    std::shared_ptr<CloudHttpClient> m_http;
    core::Clock &m_clock;
    QRandomGenerator *m_random;
    std::shared_ptr<OAuth2Client> m_client;
    std::unique_ptr<AuthorizationCodeGrant> m_grant;
    std::optional<core::Completer<>> m_renewal;
    std::shared_ptr<Download> m_download;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
