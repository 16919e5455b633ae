#pragma once

#include "domain/stored_credentials/oauth_tokens.h"
#include "infrastructure/rest_api/rest_caller/qv_response.h"
#include "infrastructure/rest_api/rest_caller/request_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace orbilume::infrastructure {

/// The OAuth2 client of a cloud: signing in with an authorization code,
/// rebuilding the client from stored tokens, and authorized requests and
/// downloads.
class OAuth2Caller
{
public:
    using Headers = QList<std::pair<QString, QString>>;

    struct DownloadCallbacks
    {
        /// The whole body is in the target file.
        std::function<QCoro::Task<>()> onDone;
        /// The share received, in percent (beyond 100 when the answer
        /// announced no length and the body is larger than assumed).
        std::function<void(int)> onProgress;
        /// The download failed; the text says why.
        std::function<void(QString)> onFailure;
    };

    virtual ~OAuth2Caller() = default;

    /// A fresh authorization address (a new grant and code verifier each time).
    virtual QUrl getAuthorizationUri() = 0;
    /// Whether `link` is the redirect of the sign-in under way (its state).
    virtual bool isPendingSignInLink(QString link) const = 0;
    /// Exchanges the code of the redirect `link`; the client is then signed
    /// in. `OAuth2StateError` for a link that is not the pending sign-in's,
    /// which leaves that sign-in waiting.
    virtual QCoro::Task<> extractAuthCodeAndLogin(QString link) = 0;
    /// The tokens of the current client; fails without one.
    virtual domain::OAuthTokens getAccessAndRefreshToken() = 0;
    virtual QCoro::Task<> createClientWithoutTokens() = 0;
    /// Renews the access token first, then restores the client.
    virtual QCoro::Task<> createClientWithTokens(domain::OAuthTokens tokens) = 0;
    virtual QCoro::Task<> createClientWithExchangedToken(QString token) = 0;
    virtual void deleteClient() = 0;

    /// The answer whatever its status; transport errors reach the caller.
    virtual QCoro::Task<QvResponse> request(RequestType type, QString address, QString body = {},
                                            Headers headers = {}) = 0;
    /// Streams the GET of `address` into `filePath`; returns when the
    /// transfer has started or failed to start, the outcome comes through
    /// the callbacks.
    virtual QCoro::Task<QvResponse> downloadFromEndPoint(QString address, QString filePath,
                                                         DownloadCallbacks callbacks) = 0;
    virtual QCoro::Task<> cancelCurrentDownload() = 0;
};

} // namespace orbilume::infrastructure
