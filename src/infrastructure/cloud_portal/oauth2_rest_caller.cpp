/*
 * Runs the sign-in, the authorized requests and the file downloads of a cloud through one current
 * OAuth2Client. getAuthorizationUri starts a grant, whose redirect extractAuthCodeAndLogin trades
 * for a client; stored tokens take the way through createClientWithTokens instead. Requests and
 * downloads get their client from currentClient, which holds them back while stored tokens are
 * being renewed. They then keep their own share of it, so replacing or deleting the client does
 * not disturb them. One download is current at a time, and its over flag decides whether late
 * stream events still count.
 */
#include "oauth2_rest_caller.h"

#include "pkce.h"

#include "core/detach.h"
#include "core/qv_logger.h"
#include "dto/portal_dto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"communication"_s;

void log(const QString &message, core::LogLevel level)
{
    core::QvLogger::instance().logData(message, level, kSection);
}

} // namespace

/// The running download: its stream and its file, shared with the stream's
/// callbacks so that a cancel or a later download ends them.
struct OAuth2RestCaller::Download
{
    std::unique_ptr<CloudStream> stream;
    QFile file;
    DownloadCallbacks callbacks;
    // The announced length or an assumed one; progress is reckoned against it, so it is set before
    // reading starts.
    qint64 total = 0;
    qint64 received = 0;
    // Once true it stays so; the stream callbacks look at it first and then do nothing more.
    bool over = false;

    // Ends the bookkeeping only: the stream is left to the caller, and a partly written file stays
    // on disk.
    void finish()
    {
        over = true;
        file.close();
    }
};

// The clock and the random generator are not owned and must outlive this object; the clock also
// has to outlive the clients made here, which keep a reference to it. The generator must not be
// null when a sign-in starts.
OAuth2RestCaller::OAuth2RestCaller(RestQuentaOneUri uris, OAuth2ClientIdentity identity,
                                   std::shared_ptr<CloudHttpClient> http, core::Clock &clock,
                                   QRandomGenerator *random)
    : m_uris(std::move(uris))
    , m_identity(std::move(identity))
    , m_http(std::move(http))
    , m_clock(clock)
    , m_random(random)
{}

// A waiting downloadFromEndPoint may still hold its share of the download, so it is marked over
// here rather than just released.
OAuth2RestCaller::~OAuth2RestCaller()
{
    if (m_download) {
        m_download->finish();
    }
}

std::optional<OAuth2RestCaller::SignInLink>
OAuth2RestCaller::signInLinkOf(const QString &link, const QString &redirectUri)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()
        || url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != QUrl(redirectUri)) {
        return std::nullopt;
    }
    const QUrlQuery query(url);
    if (!query.hasQueryItem(u"code"_s)) {
        return std::nullopt;
    }
    return SignInLink{query.queryItemValue(u"code"_s, QUrl::FullyDecoded),
                      query.queryItemValue(u"state"_s, QUrl::FullyDecoded)};
}

bool OAuth2RestCaller::isPendingSignInLink(QString link) const
{
    const auto carried = signInLinkOf(link, m_identity.redirectUri);
    return carried && m_grant && m_grant->awaitsCode() && !carried->state.isEmpty()
           && carried->state == m_grant->state();
}

// Replaces the pending grant, so the redirect of an address handed out earlier no longer matches
// the state and is refused.
QUrl OAuth2RestCaller::getAuthorizationUri()
{
    m_grant = std::make_unique<AuthorizationCodeGrant>(
        m_identity.clientId, m_identity.clientSecret,
        AuthorizationCodeGrant::Endpoints{QUrl(m_uris.authorizationEndpoint()),
                                          QUrl(m_uris.tokenV2())},
        pkce::makeCodeVerifier(*m_random), pkce::makeState(*m_random), m_http, m_clock);
    return m_grant->getAuthorizationUrl(m_identity.redirectUri);
}

QCoro::Task<> OAuth2RestCaller::extractAuthCodeAndLogin(QString link)
{
    auto alive = m_lifetime.token();
    if (!isPendingSignInLink(link)) {
        throw OAuth2StateError("The link is not the redirect of the pending sign-in");
    }
    // The check above has shown that the link parses and that a grant is waiting, which is why
    // neither is tested again.
    const QString code = signInLinkOf(link, m_identity.redirectUri)->code;
    try {
        auto exchanging = m_grant->handleAuthorizationCode(code);
        std::shared_ptr<OAuth2Client> client = co_await exchanging;
        alive.ensure();
        // Set only after the exchange has succeeded; a failed sign-in leaves the previous client
        // in use.
        m_client = std::move(client);
    } catch (const OAuth2AuthorizationError &) {
        log(u"OAuth2 authentication error."_s, core::LogLevel::info);
        throw;
    }
    log(u"OAuth2 authentication complete."_s, core::LogLevel::info);
}

domain::OAuthTokens OAuth2RestCaller::getAccessAndRefreshToken()
{
    if (!m_client) {
        throw std::runtime_error("OAuth2Client is not initialized.");
    }
    return {m_client->credentials().accessToken, m_client->credentials().refreshToken};
}

std::shared_ptr<OAuth2Client> OAuth2RestCaller::makeClient(OAuth2Credentials credentials) const
{
    return std::make_shared<OAuth2Client>(m_http, m_clock, std::move(credentials));
}

QCoro::Task<> OAuth2RestCaller::createClientWithoutTokens()
{
    // Empty credentials have no expiry, so this client does send its requests, with a bearer
    // header that holds no token.
    m_client = makeClient({});
    co_return;
}

// Puts a token-less client in place, renews through it, then swaps in the restored client and
// releases the waiting requests. A failed renewal does not fail the restore: renewAccessToken then
// hands back the tokens it was given.
QCoro::Task<> OAuth2RestCaller::createClientWithTokens(domain::OAuthTokens tokens)
{
    auto alive = m_lifetime.token();
    // Requests started meanwhile wait for the restored client instead of
    // going out with the token-less one.
    core::Completer<> renewal;
    m_renewal = renewal;
    m_client = makeClient({});
    auto renewing = renewAccessToken(tokens);
    const domain::OAuthTokens renewed = co_await renewing;
    // The members are gone here, but the local completer is not: the waiting requests are released
    // before the error is raised.
    if (!alive) {
        renewal.complete();
        throw core::ObjectReleasedError();
    }
    // Neither an expiry nor a token endpoint is passed, so this client never counts as expired and
    // does not renew itself; renewal happens only by calling this method again.
    m_client = makeClient({.accessToken = renewed.accessToken,
                           .refreshToken = renewed.refreshToken,
                           .clientId = m_identity.clientId,
                           .clientSecret = m_identity.clientSecret});
    // A later call may have put its own renewal here meanwhile; clearing that one would let
    // requests past it too early.
    if (m_renewal && m_renewal->sameAs(renewal)) {
        m_renewal.reset();
    }
    // Comes after the client is set and the member cleared, so a released request finds both in
    // their final state.
    renewal.complete();
}

QCoro::Task<domain::OAuthTokens> OAuth2RestCaller::renewAccessToken(domain::OAuthTokens tokens)
{
    // Touches no member after its first wait: the caller checks its lifetime.
    CloudRequest request{
        .method = "POST",
        .url = QUrl(m_uris.tokenV2()),
        .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
        .body = formEncode({{u"client_id"_s, m_identity.clientId},
                            {u"client_secret"_s, m_identity.clientSecret},
                            {u"grant_type"_s, u"refresh_token"_s},
                            {u"redirect_uri"_s, m_identity.redirectUri},
                            {u"refresh_token"_s, tokens.refreshToken.value_or(QString())}}),
    };
    // Sent by the token-less client that the caller has just put in place.
    std::shared_ptr<OAuth2Client> client = m_client;
    // Starts as a copy, of which only the access token is replaced; the refresh token stays the
    // one passed in.
    domain::OAuthTokens renewed = tokens;
    try {
        auto sending = client->send(std::move(request));
        const CloudAnswer answer = co_await sending;
        if (answer.body.size() > kMaxTokenAnswerBytes) {
            throw std::runtime_error("the token answer is too large");
        }
        // Whatever the status: an answer without a token fails to read.
        const dto::Json json = dto::Json::parse(answer.body.toStdString(), nullptr, false);
        renewed.accessToken = dto::RestToken::fromJson(json).accessToken();
    } catch (...) {
        log(u"OAuth2Client cloud not refresh client credentials. User is offline or has to login again."_s,
            core::LogLevel::verbose);
    }
    co_return renewed;
}

QCoro::Task<> OAuth2RestCaller::createClientWithExchangedToken(QString token)
{
    m_client = makeClient({.accessToken = std::move(token)});
    co_return;
}

// Requests in flight hold their own share and run on; a new one fails in currentClient until
// another client is made.
void OAuth2RestCaller::deleteClient()
{
    m_client.reset();
}

QCoro::Task<std::shared_ptr<OAuth2Client>> OAuth2RestCaller::currentClient()
{
    auto alive = m_lifetime.token();
    // Tested again after each wait, as another restore may have begun before this request resumes.
    while (m_renewal) {
        auto waiting = m_renewal->wait();
        co_await waiting;
        alive.ensure();
    }
    if (!m_client) {
        throw std::runtime_error("OAuth2Client is not initialized.");
    }
    // A copy: g++ 12 moves from a member named in co_return.
    std::shared_ptr<OAuth2Client> client = m_client;
    co_return client;
}

QCoro::Task<QvResponse> OAuth2RestCaller::request(RequestType type, QString address, QString body,
                                                  Headers headers)
{
    auto alive = m_lifetime.token();
    auto waiting = currentClient();
    // The request in flight keeps the client it started with.
    std::shared_ptr<OAuth2Client> client = co_await waiting;
    alive.ensure();
    CloudRequest request{.method = httpMethod(type), .url = QUrl(address)};
    // A DELETE goes out without the caller's headers, and only PUT and POST carry the body; for
    // other types both are dropped without an error.
    if (type != RequestType::delete_) {
        for (const auto &[name, value] : headers) {
            request.setHeader(name.toUtf8(), value.toUtf8());
        }
    }
    if (type == RequestType::put || type == RequestType::post) {
        request.body = body.toUtf8();
    }
    auto sending = client->send(std::move(request));
    const CloudAnswer answer = co_await sending;
    log(u"OAuth2Client Response: %1 - %2"_s.arg(answer.status).arg(address),
        core::LogLevel::verbose);
    // Error statuses are returned too, except a 401 that names a Bearer error, which has already
    // been raised by send.
    co_return QvResponse(QString::fromUtf8(answer.body), answer.status);
}

QCoro::Task<QvResponse> OAuth2RestCaller::downloadFromEndPoint(QString address, QString filePath,
                                                               DownloadCallbacks callbacks)
{
    auto alive = m_lifetime.token();
    auto waiting = currentClient();
    std::shared_ptr<OAuth2Client> client = co_await waiting;
    alive.ensure();
    // The new download takes the place of a running one, which is stopped here without a call to
    // its onFailure. This happens only after a client was obtained, so a download that fails for
    // want of one leaves the running one alone.
    if (m_download) {
        m_download->stream.reset();
        m_download->finish();
    }
    auto download = std::make_shared<Download>();
    download->callbacks = callbacks;
    m_download = download;
    // Marks the download over before calling out, so a callback that cancels or starts a download
    // finds this one already ended.
    auto fail = [download](const QString &why) {
        log(u"OAuth2Client file download error: "_s + why, core::LogLevel::info);
        download->finish();
        if (download->callbacks.onFailure) {
            download->callbacks.onFailure(why);
        }
    };
    std::optional<CloudStream::Head> head;
    try {
        // Only authorize is used, not send, because send would wait for a whole answer while this
        // body is to be streamed. A 401 therefore ends in the status check below.
        auto authorizing = client->authorize(CloudRequest{.url = QUrl(address)});
        CloudRequest request = co_await authorizing;
        alive.ensure();
        download->stream = m_http->openStream(std::move(request));
        auto heading = download->stream->head(core::Milliseconds(30000));
        head = co_await heading;
        alive.ensure();
        // A cancel while the head is awaited ends the stream without a head;
        // that is no failure.
        if (!head && !download->over && !download->stream->timedOut()) {
            throw CloudTransportError(download->stream->error().toStdString());
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        // After a cancel the error still reaches the awaiting caller, but onFailure stays silent.
        if (!download->over) {
            fail(QString::fromUtf8(error.what()));
        }
        throw;
    }
    if (download->over) {
        // Cancelled while waiting for the answer.
        co_return QvResponse({}, 408);
    }
    // No head at this point means a timeout, shown as 408. Any status but 200, other successes
    // included, counts as a failure and is returned as 408; the real status is found only in the
    // text for onFailure.
    const int status = head ? head->status : 408;
    if (status != 200) {
        download->stream.reset();
        fail(u"the portal answered with status %1"_s.arg(status));
        co_return QvResponse(head ? QString::fromUtf8(head->reason) : QString(), 408);
    }
    download->total = head->length.value_or(kAssumedDownloadBytes);
    // The old file has to go first, since NewOnly refuses to open an existing one.
    QFile::remove(filePath);
    download->file.setFileName(filePath);
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath())
        || !download->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly)) {
        download->stream.reset();
        const QString why = u"OAuth2Client unable to create file for download"_s;
        fail(why);
        throw std::runtime_error(why.toStdString());
    }
    // The download owns the stream and the stream holds these callbacks; a shared pointer in them
    // would close a circle that keeps the download alive.
    const std::weak_ptr<Download> weak = download;
    download->stream->read(
        [weak](QByteArray chunk) {
            const auto running = weak.lock();
            if (!running || running->over) {
                return false;
            }
            // A short write, as on a full disk, counts as a failure. The error text is read before
            // finish closes the file, and the download is marked over before the stream is
            // cancelled, so the end callback cannot report a second outcome.
            if (running->file.write(chunk) != chunk.size()) {
                const QString why = running->file.errorString();
                log(u"OAuth2Client file download error: "_s + why, core::LogLevel::info);
                running->finish();
                running->stream->cancel();
                if (running->callbacks.onFailure) {
                    running->callbacks.onFailure(why);
                }
                return false;
            }
            running->received += chunk.size();
            log(u"OAuth2Client download progress: %1"_s.arg(running->received),
                core::LogLevel::info);
            if (running->callbacks.onProgress) {
                // Reckoned in double, since whole numbers would give 0 until the end; the fraction
                // is cut off, so 2 of 3 bytes report 66.
                running->callbacks.onProgress(
                    int(double(running->received) / double(running->total) * 100.0));
            }
            return true;
        },
        [weak, filePath, status](QString error) {
            const auto running = weak.lock();
            if (!running || running->over) {
                return;
            }
            // The file is closed before onDone is called, so its contents are written out when the
            // callback opens it.
            running->finish();
            if (!error.isEmpty()) {
                log(u"OAuth2Client file download failed with status code %1"_s.arg(status),
                    core::LogLevel::info);
                if (running->callbacks.onFailure) {
                    running->callbacks.onFailure(error);
                }
                return;
            }
            log(u"OAuth2Client file download success: %1}"_s.arg(filePath), core::LogLevel::info);
            if (running->callbacks.onDone) {
                // onDone returns a task and this callback cannot await it, so it is detached to
                // run on its own.
                core::detach(running->callbacks.onDone(), u"download done"_s);
            }
        });
    // Says only that the transfer has begun; the body may still be on its way.
    co_return QvResponse({}, 200);
}

QCoro::Task<> OAuth2RestCaller::cancelCurrentDownload()
{
    if (m_download && !m_download->over) {
        // There is no stream yet while the request is being authorized, and a cancel can arrive
        // then.
        if (m_download->stream) {
            m_download->stream->cancel();
        }
        // downloadFromEndPoint sees this flag when its wait for the head ends and answers 408
        // without reporting a failure.
        m_download->finish();
    }
    co_return;
}

} // namespace orbilume::infrastructure
