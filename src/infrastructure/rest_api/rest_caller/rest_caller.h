#pragma once

#include "communication_monitor.h"
#include "http_client_provider.h"
#include "i_rest_caller.h"
#include "reply_watch.h"

#include "core/async_mutex.h"
#include "core/lifetime.h"

#include <QNetworkReply>

#include <memory>

class QMessageAuthenticationCode;

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::infrastructure {

class DownloadFileWriter;
class SignedFileBody;

/// How long and how large the answers the REST caller waits for may be. A
/// try that passes a bound fails like a try without answer.
struct RestCallerLimits
{
    /// All tries of one request together, from the start of its first try
    /// until its whole answer is in: a silent gateway holds the request
    /// queue no longer than this.
    core::Milliseconds requestBudget{60000};
    /// The longest pause between the bytes of an answer once its status came.
    core::Milliseconds stallTimeout{10000};
    /// The largest REST answer: far above a large site's show-children answer.
    qint64 maxAnswerBytes = qint64(64) * 1024 * 1024;
    /// The longest pause of a file download or backup upload, in either
    /// direction, from the start of the transfer.
    core::Milliseconds transferStallTimeout{30000};
    /// The largest file download.
    qint64 maxDownloadBytes = qint64(1024) * 1024 * 1024;
    /// The largest backup upload.
    qint64 maxUploadBytes = qint64(1024) * 1024 * 1024;
    /// Answers larger than this are decoded on a worker thread, so that the
    /// event loop keeps running meanwhile.
    qint64 inlineDecodeBytes = 256 * 1024;
};

/// The REST caller: owns the HTTPS client, signs every request with
/// HMAC-SHA1 over its path, query and body, lets one request be in flight at
/// a time (arrival order) for as long as it lives, tries each up to three
/// times within one time budget (a POST that was sent is never sent again),
/// bounds every answer in time and size, reports every answer to the communication monitor, and
/// asks the gateway to save its configuration 30 s after the first unsaved
/// write. A save still pending when the client is reset or the timer is
/// cancelled is carried out, not dropped.
class RestCaller final : public IRestCaller
{
public:
    static constexpr core::Milliseconds kDefaultRequestTimeout{8000};
    static constexpr core::Milliseconds kSaveDelay{30000};
    static constexpr core::Milliseconds kSaveRequestTimeout{3000};
    static constexpr core::Milliseconds kSaveSecondRequestTimeout{5000};
    /// Bounds all tries of a request together.
    static constexpr core::Milliseconds kRequestBudget = RestCallerLimits().requestBudget;
    static constexpr int kTries = 3;

    /// `registry` is where the session's gateway object is looked up; without
    /// one no save is ever scheduled.
    RestCaller(std::shared_ptr<HttpClientProvider> provider,
               std::shared_ptr<CommunicationMonitor> monitor, std::shared_ptr<ApiUtils> apiUtils,
               core::Clock &clock, core::ServiceRegistry *registry, RestCallerLimits limits = {});
    ~RestCaller() override;

    QCoro::Task<QvResponse> request(RequestType type, QString path,
                                    RequestOptions options = {}) override;
    QCoro::Task<std::optional<DownloadAnswer>> downloadFile(QString path,
                                                            QString targetFile) override;
    QCoro::Task<std::optional<HttpAnswer>> uploadBackup(QString path, QString archiveFile) override;

    void updateConnectionParameters(const domain::OrbilumeAddress &address,
                                    const domain::Password &password,
                                    const domain::Username &username) override;
    std::optional<domain::OrbilumeAddress> connectionAddress() const override;
    void setMacAddressFilter(const QString &macAddress) override;
    void resetClient() override;
    void cancelSaveTimer() override;
    /// Whether a request or the save holds the queue: sent and not yet
    /// answered (or failed), or about to be sent.
    bool hasRequestInFlight() const { return m_lock->isLocked(); }

    const ApiUtils &apiUtils() const override { return *m_apiUtils; }

    /// `path` with the non-empty `parameters` appended after "?", or after
    /// "&" when the path already has a query.
    static QString joinQuery(const QString &path, const QStringList &parameters);

private:
    using Answer = RestAnswer;
    using TryOutcome = RestTryOutcome;
    using TryBounds = RestTryBounds;

    /// What a request works for: this caller and the registry it serves. A
    /// caller that outlives its registry (a waiting frame still holds it)
    /// ends its requests instead of trying again with the registry's clock,
    /// client and session.
    struct WorkToken
    {
        core::LifetimeToken caller;
        std::optional<core::LifetimeToken> registry;

        bool isAlive() const { return caller && (!registry || *registry); }
        explicit operator bool() const { return isAlive(); }
        /// Throws `ObjectReleasedError` when either is gone.
        void ensure() const
        {
            if (!isAlive()) {
                throw core::ObjectReleasedError();
            }
        }
    };
    WorkToken workToken() const;

    QString usernameParameter() const;
    QString sign(const QByteArray &data) const;
    /// Throws before any connection parameters were set.
    void ensureConnectionParameters() const;
    QUrl createUri(const QString &path, const QString &body) const;
    QCoro::Task<std::optional<Answer>>
    threadsafeRequest(RequestType type, QUrl url, QString body,
                      core::OrderedSet<int> codesIgnoredByMonitoring,
                      core::Milliseconds firstTimeout, core::Milliseconds laterTimeout);
    /// One try. With a `writer`, the answer's body goes to it rather than
    /// into the answer; with a `bodyDevice`, the request's body is read from
    /// it rather than taken from `body`.
    QCoro::Task<TryOutcome> sendOnce(std::shared_ptr<HttpClient> client, QByteArray method,
                                     QUrl url, QByteArray body, QByteArray contentType,
                                     TryBounds bounds, bool resendable,
                                     std::shared_ptr<DownloadFileWriter> writer,
                                     std::unique_ptr<QIODevice> bodyDevice = nullptr);
    /// The path and query a transfer's signature covers, before its body.
    QString transferSignedPath(const QString &path) const;
    /// One signed try outside the request queue on a download client, for a
    /// file download (without `body`) or a backup upload (`what` names it in
    /// the log). The signature covers the path and the body; no MAC filter is
    /// added. The answer only for status 200.
    QCoro::Task<std::optional<Answer>> transfer(QByteArray method, QString path,
                                                std::unique_ptr<SignedFileBody> body, QString what,
                                                std::shared_ptr<DownloadFileWriter> writer);
    void startSaveTimer();
    bool checkShouldNotSave() const;
    /// Starts the save now when one is pending.
    void flushPendingSave();
    QCoro::Task<> save();
    void replaceClient();

    std::shared_ptr<HttpClientProvider> m_provider;
    std::shared_ptr<CommunicationMonitor> m_monitor;
    std::shared_ptr<ApiUtils> m_apiUtils;
    core::Clock &m_clock;
    core::ServiceRegistry *m_registry;
    core::LifetimeToken m_registryAlive;
    RestCallerLimits m_limits;

    domain::OrbilumeAddress m_address;
    /// Whether `m_address` came from the connection parameters (it starts
    /// as the factory default).
    bool m_hasConnectionParameters = false;
    domain::Username m_username;
    /// Rises when the gateway or the user changes: a request that waited for
    /// its turn across that belongs to a session that has ended.
    quint64 m_signer = 0;
    std::unique_ptr<QMessageAuthenticationCode> m_signingKey;
    /// The key of `m_signingKey`, for signatures made on a worker thread.
    QByteArray m_signingSecret;
    QString m_macFilter;
    std::shared_ptr<HttpClient> m_client;
    /// Never replaced: the gateway serves one connection at a time, so a
    /// request queued before a client reset and one after it must not run
    /// side by side.
    std::shared_ptr<core::AsyncMutex> m_lock;
    core::Timer m_saveTimer;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
