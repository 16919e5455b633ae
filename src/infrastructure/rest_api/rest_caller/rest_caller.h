#pragma once

#include "communication_monitor.h"
#include "http_client_provider.h"
#include "i_rest_caller.h"

#include "core/async_mutex.h"
#include "core/lifetime.h"

#include <QNetworkReply>

#include <memory>

class QMessageAuthenticationCode;

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::infrastructure {

/// The REST caller: owns the HTTPS client, signs every request with
/// HMAC-SHA1 over its path, query and body, lets one request be in flight at
/// a time (arrival order), tries each up to three times, reports every answer
/// to the communication monitor, and asks the gateway to save its
/// configuration 30 s after the first unsaved write.
class RestCaller final : public IRestCaller
{
public:
    static constexpr core::Milliseconds kDefaultRequestTimeout{8000};
    static constexpr core::Milliseconds kSaveDelay{30000};
    static constexpr core::Milliseconds kSaveRequestTimeout{3000};
    static constexpr core::Milliseconds kSaveSecondRequestTimeout{5000};
    /// Bounds the wait for the answer's status once a request has been sent.
    static constexpr core::Milliseconds kAnswerTimeout{60000};
    static constexpr int kTries = 3;

    /// `registry` is where the session's gateway object is looked up; without
    /// one no save is ever scheduled.
    RestCaller(std::shared_ptr<HttpClientProvider> provider,
               std::shared_ptr<CommunicationMonitor> monitor, std::shared_ptr<ApiUtils> apiUtils,
               core::Clock &clock, core::ServiceRegistry *registry);
    ~RestCaller() override;

    QCoro::Task<QvResponse> request(RequestType type, QString path,
                                    RequestOptions options = {}) override;
    QCoro::Task<std::optional<HttpAnswer>> downloadFile(QString path) override;
    QCoro::Task<std::optional<HttpAnswer>> uploadBackup(QString path, QByteArray archive) override;

    void updateConnectionParameters(const domain::OrbilumeAddress &address,
                                    const domain::Password &password,
                                    const domain::Username &username) override;
    void setMacAddressFilter(const QString &macAddress) override;
    void resetClient() override;
    void cancelSaveTimer() override;

    const ApiUtils &apiUtils() const override { return *m_apiUtils; }

    /// `path` with the non-empty `parameters` appended after "?", or after
    /// "&" when the path already has a query.
    static QString joinQuery(const QString &path, const QStringList &parameters);

private:
    struct Answer
    {
        int statusCode = 0;
        QByteArray body;
        std::optional<qint64> changeCounter;
        std::optional<QString> lastChangedBy;
    };
    struct TryOutcome
    {
        std::optional<Answer> answer;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
    };

    QString usernameParameter() const;
    QString sign(const QByteArray &data) const;
    QUrl createUri(const QString &path, const QString &body) const;
    QCoro::Task<std::optional<Answer>>
    threadsafeRequest(RequestType type, QUrl url, QString body,
                      core::OrderedSet<int> codesIgnoredByMonitoring,
                      core::Milliseconds firstTimeout, core::Milliseconds laterTimeout);
    QCoro::Task<TryOutcome> sendOnce(std::shared_ptr<HttpClient> client, QByteArray method,
                                     QUrl url, QByteArray body, QByteArray contentType,
                                     std::optional<core::Milliseconds> openTimeout);
    /// One signed try outside the request queue on a download client, for a
    /// file download or a backup upload (`what` names it in the log). The
    /// signature covers the path and the body; no MAC filter is added.
    QCoro::Task<std::optional<HttpAnswer>> transfer(QByteArray method, QString path,
                                                    QByteArray body, QByteArray contentType,
                                                    QString what);
    void startSaveTimer();
    bool checkShouldNotSave() const;
    QCoro::Task<> save();

    std::shared_ptr<HttpClientProvider> m_provider;
    std::shared_ptr<CommunicationMonitor> m_monitor;
    std::shared_ptr<ApiUtils> m_apiUtils;
    core::Clock &m_clock;
    core::ServiceRegistry *m_registry;

    domain::OrbilumeAddress m_address;
    domain::Username m_username;
    std::unique_ptr<QMessageAuthenticationCode> m_signingKey;
    QString m_macFilter;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<core::AsyncMutex> m_lock;
    core::Timer m_saveTimer;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
